#pragma once
// The render dialogs and the render window as the menus reach them.
#include "render/autostereo_dialog.h"

// The render settings dialog (render/render_settings_dialog.cpp).
void RunRenderSettingsDialog();
// Shows the render window, restoring or reopening it when needed.
// Stand-in: records its call (model/call_record.h); lacks the window.
void ShowRenderWindow();
