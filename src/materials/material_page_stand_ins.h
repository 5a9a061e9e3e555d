#pragma once
#include <string>

// The part of the material editor that is not built yet: the material library's commands and
// its thumbnail reader.
// Stand-in: each records its call (model/call_record.h) and does nothing else.

// The material library: the commands 52 (save), 53 (load; also a double-click on the grid) and
// 195 (delete), and the thumbnail reader of the grid (leaves the cell black).
void RunMaterialLibraryCommand(int command);
void ReadMaterialThumbnail(const std::string& path, int item);
