#pragma once
// The render settings dialogs and the render window as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the dialogs and the window.

void RunRenderSettingsDialog();
void RunAnimationSettingsDialog();
// Shows the render window, restoring or reopening it when needed.
void ShowRenderWindow();
