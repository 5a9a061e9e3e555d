// The frame of the common dialogs: window, labels, tab order, keys and the modal loop.
#include "platform/ui/dialogs_form.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"

namespace plat {
namespace ctl {

namespace {

// Runs the window behind a common dialog: it paints labels, routes keys, keeps the tab order and
// holds the outcome. A dialog adds its controls and callbacks to a DialogForm, then calls Run,
// which pumps until Finish sets the flags. Keys from the controls and from the form's own window
// meet in KeyFromControl. Open forms are kept in one shared list with the newest last, and the
// lookups at the end of the file use that last form.
std::vector<DialogForm*>& Forms() {
    static std::vector<DialogForm*> forms;
    return forms;
}

// The checked state lives in this object, one per check box, and DialogForm::Checked reads it from
// there.
class CheckBoxClass : public WindowClass {
public:
    bool checked = false;
    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        switch (e.kind) {
            case EventKind::Paint: {
                Dc& dc = WindowDC(w);
                Rect c = GetClientRect(w);
                dc.FillRectColor(c, GetSysColor(SysColor::ButtonFace));
                int s = 13, y = (c.Height() - s) / 2;
                Rect box{0, y, s, y + s};
                dc.FillRectColor(box, GetSysColor(SysColor::Window));
                SunkenEdge(dc, box);
                if (checked) {
                    ColorRef ink = GetSysColor(LooksEnabled(w) ? SysColor::WindowText : SysColor::GrayText);
                    for (int i = 0; i < 7; ++i) {
                        // The tick is seven columns, each 3 pixels tall. Their tops lie at y+5, 6,
                        // 7, 8, 7, 6, 5: a short stroke down, then a longer one up.
                        int x = 3 + i, yy = i < 3 ? y + 5 + i : y + 9 - (i - 2);
                        dc.FillRectColor(Rect{x, yy, x + 1, yy + 3}, ink);
                    }
                }
                Rect t{s + 5, 0, c.right, c.bottom};
                Text(dc, GetTitle(w), t, DtLeft | DtVCenter,
                     GetSysColor(LooksEnabled(w) ? SysColor::ButtonText : SysColor::GrayText));
                if (GetFocus() == w) {
                    int tw = TextWidth(GetTitle(w));
                    dc.DrawFocusRect(Rect{t.left - 2, 1, std::min(c.right, t.left + tw + 2), c.bottom - 1});
                }
                break;
            }
            case EventKind::MouseUp:
                // A release outside the box is ignored, so the user can back out of a click by
                // dragging away.
                if (e.button == kLeftButton && GetClientRect(w).Contains(e.x, e.y)) Toggle(w);
                break;
            case EventKind::KeyDown:
                if (e.key == vk::Space) {
                    Toggle(w);
                    // Consuming Space keeps it from the bound procedure; other keys pass on to the
                    // form, so Tab, Enter and Esc still work here.
                    e.consumed = true;
                }
                break;
            case EventKind::GotFocus:
            case EventKind::LostFocus: InvalidateRect(w, nullptr, false); break;
            default: break;
        }
    }
    void Toggle(WindowId w) {
        // The state flips before Click is raised, so a handler that calls Checked sees the new
        // value, which the event also carries as 1 or 0.
        checked = !checked;
        InvalidateRect(w, nullptr, false);
        Raise(w, EventKind::Click, checked ? 1 : 0);
    }
};

}  // namespace

class FormClass : public WindowClass {
public:
    explicit FormClass(DialogForm* f) : f_(f) {}
    bool WantsFocus() const override { return false; }
    void HandleEvent(Event& e) override {
        switch (e.kind) {
            case EventKind::Paint: {
                Dc& dc = WindowDC(e.window);
                for (auto& l : f_->labels_)
                    Text(dc, l.text, l.r, l.format | DtNoPrefix, GetSysColor(SysColor::ButtonText));
                if (f_->onPaint) f_->onPaint(dc);
                break;
            }
            case EventKind::Close:
                // The close is refused even when the dialog is to end: Finish only stops the loop,
                // and the window goes with the DialogForm's destructor.
                e.cancel = true;
                if (f_->onCancel) f_->onCancel();
                else f_->Finish(false);
                break;
            case EventKind::KeyDown: f_->KeyFromControl(e); break;
            case EventKind::MouseDown:
            case EventKind::MouseMove:
            case EventKind::MouseUp:
            case EventKind::DblClick:
                if (f_->onMouse) f_->onMouse(e);
                break;
            default: break;
        }
    }

private:
    DialogForm* f_;
};

DialogForm::DialogForm(WindowId owner, const std::string& title, int clientWidth, int clientHeight)
    : modal_(owner) {
    window_ = modal_.CreateDialogWindow(title, clientWidth, clientHeight, std::make_shared<FormClass>(this));
    Forms().push_back(this);
}

// Erasing by value keeps the list right even if forms are not destroyed in reverse order. The form
// leaves the list before its window closes, so name lookups no longer reach it.
DialogForm::~DialogForm() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    modal_.Close();
}

ControlSpec DialogForm::Spec(Rect r, const std::string& name, const std::string& text) const {
    ControlSpec s;
    s.parent = window_;
    s.rect = r;
    s.name = name;
    s.text = text;
    return s;
}

void DialogForm::AddLabel(Rect r, const std::string& text, unsigned format) {
    labels_.push_back(Label{r, text, format});
    InvalidateRect(window_, &r, true);
}

// A control of 0 is not entered in the tab order. Bind replaces an earlier handler, so binding
// KeyDown on the control afterwards would cut it off from the form's keys; onKey is the place for
// extra ones.
WindowId DialogForm::Add(WindowId control, const std::string& name) {
    if (!control) return 0;
    controls_.emplace_back(name, control);
    Bind(control, EventKind::KeyDown, [this](Event& e) { KeyFromControl(e); });
    return control;
}

// isDefault goes to the button alone. Enter arriving at the form runs onDefault, which the dialog
// has to set itself.
WindowId DialogForm::AddButton(Rect r, const std::string& name, const std::string& text, bool isDefault,
                               std::function<void()> onClick) {
    WindowId b = Add(CreateButton(Spec(r, name, text), isDefault), name);
    Bind(b, EventKind::Click, [onClick](Event&) {
        if (onClick) onClick();
    });
    return b;
}

WindowId DialogForm::AddCheckBox(Rect r, const std::string& name, const std::string& text, bool checked) {
    auto cls = std::make_shared<CheckBoxClass>();
    cls->checked = checked;
    return Add(CreateControlWindow(Spec(r, name, text), 0, cls, GetSysColor(SysColor::ButtonFace)), name);
}

bool DialogForm::Checked(WindowId checkBox) {
    auto* c = As<CheckBoxClass>(checkBox);
    return c && c->checked;
}

WindowId DialogForm::Control(const std::string& name) const {
    for (auto& [n, w] : controls_)
        if (n == name) return w;
    return 0;
}

// Keys that arrive after Finish are dropped, so a second Enter still in the queue cannot run the
// default action again.
void DialogForm::KeyFromControl(Event& e) {
    if (done_) return;
    if (onKey && onKey(e)) {
        e.consumed = true;
        return;
    }
    if (e.key == vk::Tab) {
        e.consumed = true;
        int n = static_cast<int>(controls_.size());
        if (n == 0) return;
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (controls_[i].second == GetFocus()) at = i;
        bool back = e.shift & kShiftBit;
        for (int k = 1; k <= n; ++k) {
            int start = at >= 0 ? at : (back ? 0 : n - 1);
            // Adding n before the second remainder wraps negative values: with 7 controls,
            // Shift+Tab from 0 gives -1, then 6. When no control has the focus, the start is
            // chosen so that Tab lands on the first control and Shift+Tab on the last. Hidden and
            // disabled ones are passed over, for at most one full round.
            int i = ((start + (back ? -k : k)) % n + n) % n;
            WindowId c = controls_[i].second;
            if (IsVisible(c) && IsInputEnabled(c)) {
                SetFocus(c);
                if (IsEditBox(c)) SetEditSelection(c, 0, static_cast<int>(GetEditText(c).size()));  // as typed over
                return;
            }
        }
    } else if (e.key == vk::Return) {
        e.consumed = true;
        if (onDefault) onDefault();
    } else if (e.key == vk::Escape) {
        e.consumed = true;
        if (onCancel) onCancel();
        else Finish(false);
    }
}

bool DialogForm::Run(WindowId focus) {
    modal_.Run(window_, focus, done_);
    // A loop that ends without Finish counts as cancelled.
    return done_ && ok_;
}

// Only flags change here, so the controls can still be read after Run returns.
void DialogForm::Finish(bool ok) {
    done_ = true;
    ok_ = ok;
}

}  // namespace ctl

// With one dialog opened over another, the newest is meant; 0 means that none is open.
WindowId ActiveCommonDialog() { return ctl::Forms().empty() ? 0 : ctl::Forms().back()->Window(); }

WindowId CommonDialogControl(const std::string& name) {
    return ctl::Forms().empty() ? 0 : ctl::Forms().back()->Control(name);
}

}  // namespace plat
