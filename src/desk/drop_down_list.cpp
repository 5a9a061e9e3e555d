// The drop-down lists of the tool bars and dialogs and the one key procedure of every combo box.
#include "desk/tool_bars.h"

#include <string>

#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "ui/char_measures.h"

void ComboBkgVBpath_KeyPress(plat::Event& e) { e.character = 32; }

plat::WindowId CreateDropDownList(plat::WindowId parent, int x, int y, int width, const std::string& name, int rows) {
    plat::ControlSpec spec;
    spec.parent = parent;
    spec.rect = {x, y, x + width, y + CharHeight + 8};
    spec.name = name;
    const plat::WindowId combo = plat::CreateComboBox(spec, rows);
    plat::Bind(combo, plat::EventKind::KeyPress, ComboBkgVBpath_KeyPress);
    return combo;
}
