// Message boxes: a dialog window with an icon, the text and a row of push buttons, run in a modal
// loop with its owner disabled (modal.h). Also the example of a modal dialog built on window
// classes.
#include <algorithm>
#include <cctype>

#include "platform/font/font.h"
#include "platform/gfx/dc.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"
#include "platform/ui/modal.h"
#include "platform/ui/ui_internal.h"

namespace plat {
using namespace ui_detail;

namespace {

// Turns a request for a message into one int answer. MessageBox and MessageBoxCustom fill a spec
// and pass it to RunMessageBox, which evens it out, offers it to the hook and, failing an answer
// there, lays out a window and runs it. Clicks, keys and the close event all end in Finish, which
// stores the result and raises the flag the modal loop was given. The button handlers, the window
// class and the list of open boxes share one BoxState on RunMessageBox's stack, so it has to stay
// in place until the loop is over.
constexpr int kPad = 12, kIcon = 32, kButtonH = 23, kButtonMinW = 75, kGap = 8;

// Buttons, captions and results are parallel by index. Handlers keep the address of this object,
// so it must not be moved or copied while its window is open.
struct BoxState {
    MessageBoxSpec spec;
    WindowId window = 0;
    std::vector<WindowId> buttons;
    bool done = false;
    int result = 0;
};

// Open boxes, the innermost last. The pointers are not owned: they refer to locals of
// RunMessageBox calls still running.
std::vector<BoxState*>& Boxes() {
    static std::vector<BoxState*> boxes;
    return boxes;
}

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

// Created on first use and then kept, so text can be measured before the box has a window.
Dc& MeasureDc() {
    static Dc* dc = CreateMemoryDc();
    return *dc;
}

// Only records the choice; RunMessageBox closes the window after the loop returns, so handlers can
// call this while the window is still in use.
void Finish(BoxState& b, int result) {
    b.result = result;
    b.done = true;
}

int FocusedButton(BoxState& b) {
    for (std::size_t i = 0; i < b.buttons.size(); ++i)
        if (b.buttons[i] == GetFocus()) return static_cast<int>(i);
    return -1;
}

void BoxKey(BoxState& b, int key) {
    int n = static_cast<int>(b.buttons.size());
    int f = FocusedButton(b);
    if (key == vk::Return || key == vk::Space) {
        // With the focus on none of the buttons, Enter and Space take the default one.
        int i = f >= 0 ? f : b.spec.defaultButton;
        if (i >= 0 && i < n) Finish(b, b.spec.results[i]);
    } else if (key == vk::Escape) {
        // A cancelResult of 0 means the box cannot be cancelled, so Esc is ignored.
        if (b.spec.cancelResult != 0) Finish(b, b.spec.cancelResult);
    } else if (key == vk::Left || key == vk::Right || key == vk::Tab || key == vk::Up || key == vk::Down) {
        bool back = key == vk::Left || key == vk::Up || (key == vk::Tab && (ModifierState() & kShiftBit));
        // Adding n - 1 steps back without going negative. With 3 buttons, back from 0 gives (0 +
        // 2) % 3 = 2, and forward from 2 gives 0.
        if (n > 0) SetFocus(b.buttons[((f < 0 ? 0 : f) + (back ? n - 1 : 1)) % n]);
    } else if ((key >= vk::KeyA && key < vk::KeyA + 26) || (key >= vk::Key0 && key < vk::Key0 + 10)) {
        // Accelerators work without Alt: plain Y picks "&Yes". If two captions share a letter, the
        // first wins.
        for (int i = 0; i < n; ++i)
            if (MenuAccelerator(b.spec.captions[i]) == static_cast<char>(key)) {
                Finish(b, b.spec.results[i]);
                return;
            }
    }
}

// A push button of the box: a click, Space or Enter chooses it; other keys go to the box.
WindowId AddBoxButton(BoxState& box, int index, Rect r) {
    ControlSpec s;
    s.parent = box.window;
    s.rect = r;
    s.text = box.spec.captions[index];
    WindowId b = CreateButton(s);
    Bind(b, EventKind::Click, [&box, index](Event&) { Finish(box, box.spec.results[index]); });
    Bind(b, EventKind::KeyDown, [&box](Event& e) { BoxKey(box, e.key); });
    return b;
}

void DrawIcon(Dc& dc, BoxIcon icon, int x, int y) {
    if (icon == BoxIcon::None) return;
    SavedDrawState saved(dc);
    ColorRef fill = icon == BoxIcon::Error ? Rgb(210, 32, 32)
                  : icon == BoxIcon::Warning ? Rgb(250, 205, 30) : Rgb(40, 90, 220);
    ColorRef ink = icon == BoxIcon::Warning ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
    {
        ScopedSelect pen(dc, CreatePen(PenSolid, 1, icon == BoxIcon::Warning ? Rgb(120, 90, 0) : fill),
                         ScopedSelect::Owned);
        ScopedSelect brush(dc, CreateSolidBrush(fill), ScopedSelect::Owned);
        if (icon == BoxIcon::Warning) {
            // For an icon at 0,0 the corners are (16,1), (31,30) and (0,30).
            Point tri[3] = {{x + kIcon / 2, y + 1}, {x + kIcon - 1, y + kIcon - 2}, {x, y + kIcon - 2}};
            dc.Polygon(tri, 3);
        } else {
            dc.Ellipse(x, y, x + kIcon, y + kIcon);
        }
    }
    int cx = x + kIcon / 2;
    if (icon == BoxIcon::Error) {
        ScopedSelect cross(dc, CreatePen(PenSolid, 3, ink), ScopedSelect::Owned);
        dc.MoveTo(x + 10, y + 10); dc.LineTo(x + 22, y + 22);
        dc.MoveTo(x + 22, y + 10); dc.LineTo(x + 10, y + 22);
        return;
    }
    // Error and None have already returned, so "!" is left for Warning alone.
    const char* glyph = icon == BoxIcon::Information ? "i" : icon == BoxIcon::Question ? "?" : "!";
    FontDesc big = UiFontDesc();
    big.height = -20;
    big.weight = 700;
    ScopedSelect font(dc, CreateFontHandle(big), ScopedSelect::Owned);
    dc.SetBkMode(BkTransparent);
    dc.SetTextColor(ink);
    Rect r{cx - 12, y + (icon == BoxIcon::Warning ? 6 : 0), cx + 12, y + kIcon};
    dc.DrawText(glyph, &r, DtCenter | DtVCenter | DtSingleLine | DtNoPrefix);
}

class BoxClass : public WindowClass {
public:
    explicit BoxClass(BoxState* box) : box_(box) {}
    bool WantsFocus() const override { return false; }
    void HandleEvent(Event& e) override {
        if (e.kind == EventKind::Paint) Paint(e.window);
        else if (e.kind == EventKind::Close) {
            // The window must survive the close request, because the loop and RunMessageBox still
            // use it; the request only counts as a cancel, if the box has one.
            e.cancel = true;
            if (box_->spec.cancelResult != 0) Finish(*box_, box_->spec.cancelResult);
        } else if (e.kind == EventKind::KeyDown) BoxKey(*box_, e.key);
        else if (e.kind == EventKind::Activate && !box_->buttons.empty()) {
            int i = std::clamp(box_->spec.defaultButton, 0, static_cast<int>(box_->buttons.size()) - 1);
            // Focus moves to the default button only from the box itself or from nowhere, so a
            // button the user had reached keeps it on reactivation.
            if (GetFocus() == e.window || GetFocus() == 0) SetFocus(box_->buttons[i]);
        }
        e.consumed = true;
    }
    Rect textRect;

private:
    void Paint(WindowId w) {
        Dc& dc = WindowDC(w);
        DrawIcon(dc, box_->spec.icon, kPad, kPad);
        dc.SetBkMode(BkTransparent);
        dc.SetTextColor(GetSysColor(SysColor::WindowText));
        Rect r = textRect;
        // Apart from DtCalcRect, these flags must match those used for measuring, or the lines
        // could break differently from the space reserved.
        dc.DrawText(box_->spec.text, &r, DtLeft | DtWordBreak | DtNoPrefix | DtExpandTabs);
    }
    BoxState* box_;
};

// A box's text, title, icon and default button; the buttons are the caller's.
MessageBoxSpec BoxSpec(WindowId owner, const std::string& text, const std::string& title, BoxIcon icon,
                       int defaultButton) {
    MessageBoxSpec s;
    s.owner = owner;
    s.text = text;
    s.title = title;
    s.icon = icon;
    s.defaultButton = defaultButton;
    return s;
}

}  // namespace

int RunMessageBox(const MessageBoxSpec& specIn) {
    MessageBoxSpec spec = specIn;
    // Captions without a result get 0, which keeps results[i] valid for each button.
    if (spec.results.size() < spec.captions.size()) spec.results.resize(spec.captions.size(), 0);
    if (spec.captions.empty()) {
        spec.captions = {"OK"};
        spec.results = {kIdOk};
        if (spec.cancelResult == 0) spec.cancelResult = kIdOk;
    }
    // Needs at least one caption, which the step above ensures; later code indexes results and
    // buttons with this value unchecked.
    spec.defaultButton = std::clamp(spec.defaultButton, 0, static_cast<int>(spec.captions.size()) - 1);
    if (Hook()) {
        // Calling a copy lets the hook replace or clear itself through SetMessageBoxHook while it
        // runs. An empty answer falls through to the real box.
        MessageBoxHook hook = Hook();
        if (std::optional<int> answer = hook(spec)) return *answer;
    }
    // With no screen to show it on, the box answers at once with the cancel result, or else the
    // default button's.
    if (!ScreenReady()) return spec.cancelResult != 0 ? spec.cancelResult : spec.results[spec.defaultButton];
    BoxState box;
    box.spec = spec;
    // Text and buttons measured in the interface font.
    Dc& m = MeasureDc();
    // A 1024 pixel wide screen gives 682 - 24 - 32 = 626 for the text before it wraps.
    int maxTextW = std::max(200, ScreenWidth() * 2 / 3 - 2 * kPad - kIcon);
    Rect tr{0, 0, maxTextW, 0};
    if (!spec.text.empty()) m.DrawText(spec.text, &tr, DtLeft | DtWordBreak | DtNoPrefix | DtExpandTabs | DtCalcRect);
    int tw = std::max(0, tr.Width()), th = std::max(0, tr.Height());
    std::vector<int> bw;
    int buttonsW = 0;
    for (auto& c : spec.captions) {
        int w = std::max(kButtonMinW, m.TextExtent(MenuDisplayText(c)).cx + 20);
        bw.push_back(w);
        buttonsW += w;
    }
    buttonsW += kGap * (static_cast<int>(bw.size()) - 1);
    bool icon = spec.icon != BoxIcon::None;
    int textLeft = kPad + (icon ? kIcon + kPad : 0);
    // With an icon, 200 wide text and three 75 wide buttons, the text needs 56 + 200 + 12 = 268
    // and the buttons 241 + 24 = 265, so the width is 268.
    int cw = std::max({textLeft + tw + kPad, buttonsW + 2 * kPad, 160});
    int bodyH = std::max(th, icon ? kIcon : 0);
    int ch = kPad + bodyH + kPad + kButtonH + kPad;
    auto cls = std::make_shared<BoxClass>(&box);
    // Text shorter than the icon is centred beside it: 16 high in a body of 32 starts at 12 + 8 =
    // 20.
    cls->textRect = Rect{textLeft, kPad + (bodyH - th) / 2, textLeft + tw, kPad + (bodyH - th) / 2 + th};
    ctl::ModalOwner modal(spec.owner);
    // The window has to exist before the buttons, which take it as their parent.
    box.window = modal.CreateDialogWindow(spec.title, cw, ch, cls);
    int bx = (cw - buttonsW) / 2, by = kPad + bodyH + kPad;
    for (std::size_t i = 0; i < spec.captions.size(); ++i) {
        box.buttons.push_back(AddBoxButton(box, static_cast<int>(i), Rect{bx, by, bx + bw[i], by + kButtonH}));
        bx += bw[i] + kGap;
    }
    Boxes().push_back(&box);
    modal.Run(box.window, box.buttons[spec.defaultButton], box.done);
    // The loop can end without a choice; the answer is then the same as with no screen.
    if (!box.done) box.result = spec.cancelResult != 0 ? spec.cancelResult : spec.results[spec.defaultButton];
    auto& list = Boxes();
    // Removes this box by address, which also works if the list was cleared meanwhile. It must
    // happen before box goes out of scope.
    list.erase(std::remove(list.begin(), list.end(), &box), list.end());
    modal.Close();
    return box.result;
}

int MessageBox(WindowId owner, const std::string& text, const std::string& title, BoxButtons buttons,
               BoxIcon icon, int defaultButton) {
    MessageBoxSpec s = BoxSpec(owner, text, title, icon, defaultButton);
    switch (buttons) {
        case BoxButtons::Ok: s.captions = {"OK"}; s.results = {kIdOk}; s.cancelResult = kIdOk; break;
        case BoxButtons::OkCancel: s.captions = {"OK", "Cancel"}; s.results = {kIdOk, kIdCancel}; s.cancelResult = kIdCancel; break;
        // No cancel result here: Esc and the close button do nothing, so the user has to pick Yes
        // or No.
        case BoxButtons::YesNo: s.captions = {"&Yes", "&No"}; s.results = {kIdYes, kIdNo}; s.cancelResult = 0; break;
        case BoxButtons::YesNoCancel:
            s.captions = {"&Yes", "&No", "Cancel"};
            s.results = {kIdYes, kIdNo, kIdCancel};
            s.cancelResult = kIdCancel;
            break;
    }
    return RunMessageBox(s);
}

int MessageBoxCustom(WindowId owner, const std::string& text, const std::string& title,
                     const std::vector<std::string>& captions, BoxIcon icon, int defaultButton, int cancelIndex) {
    MessageBoxSpec s = BoxSpec(owner, text, title, icon, defaultButton);
    s.captions = captions;
    // Results are the indices shifted by one so that 0 can mean "no cancel".
    for (std::size_t i = 0; i < captions.size(); ++i) s.results.push_back(static_cast<int>(i) + 1);
    s.cancelResult = cancelIndex >= 0 ? cancelIndex + 1 : 0;
    // Returns early because RunMessageBox would put in an OK button the caller never listed.
    if (captions.empty()) return cancelIndex;
    // Undoes the shift: the second button's result 2 comes back as index 1.
    return RunMessageBox(s) - 1;
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

WindowId ActiveMessageBox() { return Boxes().empty() ? 0 : Boxes().back()->window; }

WindowId MessageBoxButton(int index) {
    if (Boxes().empty()) return 0;
    auto& b = *Boxes().back();
    return index >= 0 && index < static_cast<int>(b.buttons.size()) ? b.buttons[index] : 0;
}

namespace ui_detail {
// Forgets the open boxes without closing their windows or ending their loops.
void ResetMessageBoxes() { Boxes().clear(); }
}  // namespace ui_detail

}  // namespace plat
