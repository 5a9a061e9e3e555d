#pragma once
#include <string>

// The parts of the material editor that are not built yet: the builders, command handlers and
// refreshers of the texture page, the material
// library's commands and its thumbnail reader.
// Stand-in: each records its call (model/call_record.h) and does nothing else.

// Page 1: texture, and the block of the chosen pattern's values.
void BuildTexturePage();
void HandleTexturePageCommand();
void RefreshTexturePage();
void DestroyTexturePatternBlock();

// The material library: the commands 52 (save), 53 (load; also a double-click on the grid) and
// 195 (delete), and the thumbnail reader of the grid (leaves the cell black).
void RunMaterialLibraryCommand(int command);
void ReadMaterialThumbnail(const std::string& path, int item);
