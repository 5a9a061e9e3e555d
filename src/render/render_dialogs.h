#pragma once
// The render dialogs and the render window as the menus reach them.
#include "render/autostereo_dialog.h"
#include "render/render_window.h"  // ShowRenderWindow

// The render settings dialog (render/render_settings_dialog.cpp).
void RunRenderSettingsDialog();
// The animation render settings that the Scene menu opens: the autostereogram dialog, whose
// settings serve its still and its animated render. No other animation settings dialog exists.
inline void RunAnimationSettingsDialog() { RunAutostereogramDialog(); }
