#include "generators/generator_dialogs.h"

#include "model/call_record.h"

void RunGroundPlaneDialog() { RecordStandInCall("RunGroundPlaneDialog"); }
void RunNurbsDialog() { RecordStandInCall("RunNurbsDialog"); }
void SetNurbsSubdivision(int step) { RecordStandInCall("SetNurbsSubdivision", step); }
void ConvertNurbsToMesh() { RecordStandInCall("ConvertNurbsToMesh"); }
void InsertNurbsRowOrColumn(int command) { RecordStandInCall("InsertNurbsRowOrColumn", command); }
void DeleteNurbsRowOrColumn(int command) { RecordStandInCall("DeleteNurbsRowOrColumn", command); }
void SelectRecentLandscapeFolder(int k) { RecordStandInCall("SelectRecentLandscapeFolder", k); }
void ShowHeightUnderCursor(int, int, bool show) { RecordStandInCall("ShowHeightUnderCursor", show ? 1 : 0); }
