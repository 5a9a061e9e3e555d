#pragma once
// Shell routines the menus reach whose windows and dialogs are built later.
// Stand-in: each records its call (model/call_record.h); lacks the dialogs, the object tree
// window and the settings writer.

void RunPreferencesDialog();
void RunViewportColorsDialog();
// mode 1: the About window opened from the Help menu.
void RunAboutWindow(int mode);
void ShowSceneStatistics();
void ShowObjectInfo();
// Writes the settings file; 1 with the viewport layout.
void SaveSettingsFile(int withLayout);
