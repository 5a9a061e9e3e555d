#pragma once
// A top-level dialog-styled window for the control tests.
#include <string>

#include "platform/ui/window.h"

namespace ui_test_support {

inline plat::WindowId MakeDialogWindow(plat::Rect rect, const std::string& title = "", plat::WindowId owner = 0) {
    plat::WindowParams p;
    p.style = plat::kStyleDialog;
    p.owner = owner;
    p.rect = rect;
    p.title = title;
    return plat::CreateWindow(p);
}

}  // namespace ui_test_support
