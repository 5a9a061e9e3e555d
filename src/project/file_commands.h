#pragma once
// The file commands of the main menu, dropped files and the path check of the writers.
// Stand-in: RunFileCommand records its call and treats a save as written to CurrentFilePath;
// lacks the project reader and writer and the file dialogs.
#include <cstdint>
#include <string>
#include <vector>

inline std::string CurrentFilePath;         // the path the last file dialog or command used
inline std::uint8_t DroppedFileOpened = 0;  // a dropped or command-line file was opened

// 3 open, 4 merge, 5 save, 6 save as, 7 save the current object group.
void RunFileCommand(std::int32_t id);
// The calls RunFileCommand received, oldest first (tests read them).
inline std::vector<std::int32_t> FileCommandLog;
// What the stand-in save does: the path it "writes" (empty: the user gave no path) and whether
// the write succeeds (clears SceneModified).
inline std::string StandInSavePath;
inline bool StandInSaveSucceeds = true;

// Opens the first dropped file like the open command; the path is taken whole.
void OpenDroppedFile(const std::vector<std::string>& files);

// 0 for an empty path, "\" alone or a path ending in "\"; with refuseReadOnly 0 after message
// 244 when the file exists and cannot be written; with testCreate 0 after message 245 when the
// file cannot be created; else 1.
std::int32_t CheckFilePath(const std::string& path, bool refuseReadOnly, bool testCreate);

// Empties the scene; the views are marked dirty and repainted.
void ClearScene();
