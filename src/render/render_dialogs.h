#pragma once
// The render settings dialogs as the menus reach them (the render window: render_window.h).
// Stand-in: each records its call (model/call_record.h); lacks the dialogs.
#include "render/render_window.h"  // ShowRenderWindow

void RunRenderSettingsDialog();
void RunAnimationSettingsDialog();
