#pragma once
// The render dialogs and the render window as the menus reach them.
#include "render/autostereo_dialog.h"
#include "render/render_window.h"  // ShowRenderWindow

// The render settings dialog (render/render_settings_dialog.cpp).
void RunRenderSettingsDialog();
