#pragma once
// The steps of start-up that only give tables and variables their first values. Each step calls
// the routines of the floors and subsystems that own the values, in the order the start-up has
// always set them (model/model_defaults.h, render/render_defaults.h and the other *_defaults.h).

// The first global flags and small tables; ends by calling InitSessionState.
void InitGlobalState();
// The values of the editors that the global state starts from.
void InitSessionState();
// The star kinds of the sky and the frame-matching matrix.
void InitEarlyTables();
// The work tables of the viewport drawing, the profile editor, the tools and
// the deformer.
void DimWorkTables();
// The defaults that close InitApplication: the first tool mode and the values
// of the tools, the mesh editor, the generators and the render output.
void SetClosingApplicationDefaults();
// The defaults of every editor, in the order the program sets them.
void SetEditorDefaults();
