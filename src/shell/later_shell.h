#pragma once
// Shell routines the menus reach whose windows are built later.
// Stand-in: records its call (model/call_record.h); lacks the settings writer.

// Writes the settings file; 1 with the viewport layout.
void SaveSettingsFile(int withLayout);
