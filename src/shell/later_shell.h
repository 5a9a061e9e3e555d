#pragma once
// Shell routines the menus reach whose windows are built later.
// Stand-in: each records its call (model/call_record.h); lacks the object tree window and the
// settings writer.

void RunObjectTreeWindow();
// 280..283: show, hide, select or deselect the object tree's marked rows.
void HandleTreeRectangleCommand(int command);
// Writes the settings file; 1 with the viewport layout.
void SaveSettingsFile(int withLayout);
