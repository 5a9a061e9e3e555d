#pragma once
// The generator dialogs and the patch-surface commands as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the dialogs and the generators.

// 121..129 the mesh primitives, 130..133 the analytic ones.
void RunPrimitiveDialog(int command);
void RunGroundPlaneDialog();
void RunTextObjectDialog();
void RunNurbsDialog();
void RunFormulaDialog();
void RunLandscapeEditor();
void CreateHelperObject();
// The patch-surface commands of the viewport context menu on the current object.
void SetNurbsSubdivision(int step);
void ConvertNurbsToMesh();
void InsertNurbsRowOrColumn(int command);
void DeleteNurbsRowOrColumn(int command);
