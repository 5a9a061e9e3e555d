/*
 * Chooses the pointer shape by testing a client point against the animation editor's panel
 * rectangle 2, its edges included.
 */
#include "animation/animation_commands.h"

#include "desk/dialog_windows.h"
#include "ui/program_windows.h"

int AnimEditorPointerShape(plat::WindowId window, int x, int y) {
    if (Win4DialogId != OwnerAnimationEditor || window != DialogWindowHandle || PanelRect.size() <= 2) return 0;
    const auto& p = PanelRect[2];
    return x >= p[0] && x <= p[2] && y >= p[1] && y <= p[3] ? 4 : 0;
}
