#pragma once
// The file commands of the main menu (Open, Merge, Save, Save As, Save Group), the recent
// projects, dropped files and the file named on the command line: each chooses its file, checks
// the path and goes by the file's extension to the project reader and writer or to the model
// importers and exporters.
#include <cstdint>
#include <string>
#include <vector>

#include "project/line_layer.h"  // CurrentFilePath

inline std::uint8_t DroppedFileOpened = 0;  // a dropped or command-line file was opened

// CommandOpenMerge[0] open, [1] merge, CommandSave, CommandSaveAs, CommandSaveGroup; any other
// number does nothing. A file to open without a dialog waits in DroppedFilePath while
// DroppedFilePending is set. A project becomes the current project (recent list, name, title)
// only once its read was not refused.
void RunFileCommand(std::int32_t id);

// Opens the first dropped file like the open command; further files of the drop are ignored.
void OpenDroppedFile(const std::vector<std::string>& files);
