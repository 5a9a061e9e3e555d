#pragma once
// The steps of start-up that only give tables and variables their first values:
// the global state, the early tables, the screen size, the library layouts,
// the work tables of the other parts of the program and every editor default.

#include <string>

// The first global flags and small tables; ends by calling InitSessionState.
void InitGlobalState();
// The values of the editors that the global state starts from.
void InitSessionState();
// The star kinds of the sky and the frame-matching matrix.
void InitEarlyTables();
// The drawing state of the own rasteriser.
void ResetRasterState();
// ScreenWidth and ScreenHeight from the primary screen.
void ReadScreenSize();
// The five libraries' roots, layouts and recent-folder lists, from the program
// folder (ending in a separator).
void SetLibraryDefaults(const std::string& folder);
// The default viewport colours and their stored copy.
void InitViewportColors();
// The work tables of the viewport drawing, the profile editor, the tools and
// the deformer.
void DimWorkTables();
// The defaults that close InitApplication: the first tool mode and the values
// of the tools, the mesh editor, the generators and the render output.
void SetClosingApplicationDefaults();
// The defaults of every editor, in the order the program sets them.
void SetEditorDefaults();
