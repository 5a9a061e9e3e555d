#pragma once
// The frame of a common dialog (for use inside src/platform/ui only): a modal top-level window
// with painted labels, controls in a tab order, a default and a cancel action, and the loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls_basic.h"
#include "platform/ui/events.h"
#include "platform/ui/modal.h"

namespace plat {
class Dc;
}

namespace plat::ctl {

class DialogForm {
public:
    // Opens the window hidden, centred over the owner's top-level window (or the screen), with
    // a client area of the given size; the owner stays disabled until the form is destroyed.
    DialogForm(WindowId owner, const std::string& title, int clientWidth, int clientHeight);
    ~DialogForm();
    DialogForm(const DialogForm&) = delete;
    DialogForm& operator=(const DialogForm&) = delete;

    WindowId Window() const { return window_; }
    ControlSpec Spec(Rect r, const std::string& name, const std::string& text = "") const;
    void AddLabel(Rect r, const std::string& text, unsigned format = 0);
    // Adds a control to the tab order under a name; Tab, Enter and Esc pressed in it reach the form.
    WindowId Add(WindowId control, const std::string& name);
    WindowId AddButton(Rect r, const std::string& name, const std::string& text, bool isDefault,
                       std::function<void()> onClick);
    // A check box drawn by the form's window system (Space or a click toggles it).
    WindowId AddCheckBox(Rect r, const std::string& name, const std::string& text, bool checked);
    static bool Checked(WindowId checkBox);
    WindowId Control(const std::string& name) const;

    std::function<void()> onDefault;   // Enter outside a button
    std::function<void()> onCancel;    // Esc and the close box (default: Finish(false))
    std::function<void(Dc&)> onPaint;  // draws more on the dialog's client area
    std::function<void(Event&)> onMouse;  // mouse events on the dialog's own client area
    std::function<bool(Event&)> onKey;    // sees a control's keys first; true when it took the key

    // Shows the dialog, gives the focus to `focus`, and pumps until Finish.
    bool Run(WindowId focus);
    void Finish(bool ok);
    bool Finished() const { return done_; }

    void KeyFromControl(Event& e);  // Tab, Enter and Esc handling

private:
    ModalOwner modal_;
    WindowId window_ = 0;
    bool done_ = false, ok_ = false;
    struct Label {
        Rect r;
        std::string text;
        unsigned format;
    };
    std::vector<Label> labels_;
    std::vector<std::pair<std::string, WindowId>> controls_;  // tab order
    friend class FormClass;
};

}  // namespace plat::ctl
