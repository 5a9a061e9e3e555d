#include "shell/later_shell.h"

#include "model/call_record.h"

void RunPreferencesDialog() { RecordStandInCall("RunPreferencesDialog"); }
void RunViewportColorsDialog() { RecordStandInCall("RunViewportColorsDialog"); }
void RunAboutWindow(int mode) { RecordStandInCall("RunAboutWindow", mode); }
void ShowSceneStatistics() { RecordStandInCall("ShowSceneStatistics"); }
void ShowObjectInfo() { RecordStandInCall("ShowObjectInfo"); }
void SaveSettingsFile(int withLayout) { RecordStandInCall("SaveSettingsFile", withLayout); }
