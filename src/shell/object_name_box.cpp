#include "shell/object_name_box.h"

#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/viewport_mouse.h"
#include "model/object_naming.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "shell/dialog_window_events.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"

namespace {

// The name box's layout in characters: the new-object box shows the object number and its
// counts above the field; the box after a join shows the field alone.
struct NameBoxLayout {
    int widthChars, heightChars;  // window: width x CharWidth + 2, height x CharHeight
    int topChars;                 // below the anchor's top
    int fieldCommand;
};

NameBoxLayout LayoutOf(const ObjectNameBox& box) {
    return box.joined ? NameBoxLayout{36, 7, 3, 4} : NameBoxLayout{30, 9, 1, 6};
}

plat::Rect AnchorRect(const ObjectNameBox& box, bool dialog) {
    if (dialog) return plat::GetWindowRect(DialogWindowHandle);
    if (plat::WindowExists(MainWindow)) return plat::GetClientAreaOnScreen(MainWindow);
    return plat::Rect{0, 0, 0, 0};
}

}  // namespace

std::string RunObjectNameBox(const ObjectNameBox& box) {
    const NameBoxLayout l = LayoutOf(box);
    const bool dialog = box.overDialog && plat::WindowExists(DialogWindowHandle);
    const plat::Rect anchor = AnchorRect(box, dialog);
    const int width = l.widthChars * CharWidth + 2;
    const int height = l.heightChars * CharHeight;

    plat::WindowParams p;
    p.owner = dialog ? DialogWindowHandle : MainWindow;
    p.style = plat::kStyleDialogFrame;
    p.rect.left = anchor.left + 2 * CharWidth;
    p.rect.top = anchor.top + l.topChars * CharHeight;
    p.rect.right = p.rect.left + width;
    p.rect.bottom = p.rect.top + height;
    const plat::WindowId win = OpenSharedDialogWindow(5, p);
    if (win == 0) return box.name;
    if (dialog) plat::EnableWindow(DialogWindowHandle, false);

    const int group = CreateGroupBox(win, CharWidth, CharWidth, (l.widthChars - 2) * CharWidth,
                                     height - 2 * CharWidth - 2, box.title, 0, 0);
    int y = CharWidth + CharHeight / 2 + CharHeight;
    if (!box.joined) {
        CreateLabel(win, 2 * CharWidth, y, box.numberLine);
        CreateLabel(win, 2 * CharWidth, y + CharHeight, box.pointsLine);
        CreateLabel(win, 2 * CharWidth, y + 2 * CharHeight, box.facetsLine);
        y += 4 * CharHeight;
    } else {
        y = CharWidth + 3 * CharHeight;
    }
    const int field =
        CreateEditField(win, l.fieldCommand, 0, group, 255, 20, 1, 0, y, box.fieldCaption, box.name, KindTextField, 0);
    plat::ActivateWindow(win);
    DrawControls(win);

    plat::SetCapture(win);
    MouseCaptured = 1;
    // The edit box opens over the field at once; the box stays until a name is given.
    // Esc leaves the box with the offered name, as Enter on it untouched does.
    std::string name;
    EditEscapeCancels = 1;
    while (name.empty() && plat::WindowExists(win)) {
        name = EditFieldText(win, field);
        if (EditCancelled) {
            name = box.name;
            break;
        }
    }
    EditEscapeCancels = 0;
    EditCancelled = 0;
    if (name.empty()) name = box.name.empty() ? "OB" + std::to_string(box.object) : box.name;
    while (plat::MouseButtons() != 0 && plat::WindowExists(win)) plat::WaitEvents();
    if (MouseCaptured) {
        plat::ReleaseCapture();
        MouseCaptured = 0;
    }
    DestroyWindowControls(win);
    if (dialog) {
        plat::EnableWindow(DialogWindowHandle, true);
        plat::ActivateWindow(DialogWindowHandle);
    }
    if (plat::WindowExists(win)) plat::DestroyWindow(win);
    Win5Handle = 0;
    plat::DoEvents();
    return name;
}
