#pragma once
// The light and background editors as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the editors.

void RunLightEditor();
void RunBackgroundEditor();
// Makes recent folder k of the background library current. Stand-in: records its call.
void SelectRecentBackgroundFolder(int k);
