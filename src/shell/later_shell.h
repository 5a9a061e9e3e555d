#pragma once
// Shell routines the menus reach whose windows and dialogs are built later.
// Stand-in: each records its call (model/call_record.h); lacks the dialogs and the object tree
// window.

void RunPreferencesDialog();
void RunObjectTreeWindow();
void RunViewportColorsDialog();
// mode 1: the About window opened from the Help menu.
void RunAboutWindow(int mode);
void ShowSceneStatistics();
void ShowObjectInfo();
// 280..283: show, hide, select or deselect the object tree's marked rows.
void HandleTreeRectangleCommand(int command);
