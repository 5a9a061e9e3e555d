#include "generators/landscape_library.h"

#include "model/call_record.h"

void ShowLandscapeLibrary() { RecordStandInCall("ShowLandscapeLibrary"); }
void ForgetLandscapeThumbnails() { RecordStandInCall("ForgetLandscapeThumbnails"); }
void ChooseLandscapeLibraryFolder() { RecordStandInCall("ChooseLandscapeLibraryFolder"); }
void ShowLandscapeRecentFolders() { RecordStandInCall("ShowRecentFoldersMenu", 3); }
void SaveLandscapeToLibrary() { RecordStandInCall("SaveLandscapeToLibrary"); }
void DeleteLandscapeLibraryFile() { RecordStandInCall("DeleteLandscapeLibraryFile"); }
