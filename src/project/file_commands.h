#pragma once
// The file commands of the main menu and dropped files.
// Stand-in: RunFileCommand records its call and treats a save as written to StandInSavePath;
// lacks the file dialogs and the calls of the project reader and writer.
#include <cstdint>
#include <string>
#include <vector>

#include "project/line_layer.h"  // CurrentFilePath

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
