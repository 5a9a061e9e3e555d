#pragma once
#include <string>

// The parts of the material editor that are not built yet: the preview render, the builders,
// command handlers and refreshers of the surface, texture, bitmap-layer, landscape-layer and
// waves pages, and the material library's commands.
// Stand-in: each records its call (model/call_record.h) and does nothing else; the surface
// page's builder creates the object options block and its handler passes every command to the
// block, so that the block shows and works on the first page.

// Renders the preview of the edited material into PreviewBuffer. Stand-in.
void RenderMaterialPreview();

// Page 0: surface.
void BuildSurfacePage();
void HandleSurfacePageCommand();
void RefreshSurfacePage();
// Page 1: texture, and the block of the chosen pattern's values.
void BuildTexturePage();
void HandleTexturePageCommand();
void RefreshTexturePage();
void DestroyTexturePatternBlock();
// Page 2: bitmap layers.
void BuildBitmapsPage();
void HandleBitmapsPageCommand();
void RefreshBitmapsPage();
// Page 4: landscape layers.
void BuildLandscapeLayersPage();
void HandleLandscapeLayerCommand();
void RefreshLandscapeLayersPage();
// Page 5: waves.
void BuildWavesPage();
void HandleWavesPageCommand();
void RefreshWavesPage();

// The material library: the commands 52 (save), 53 (load; also a double-click on the grid) and
// 195 (delete), and the thumbnail reader of the grid (leaves the cell black).
void RunMaterialLibraryCommand(int command);
void ReadMaterialThumbnail(const std::string& path, int item);
