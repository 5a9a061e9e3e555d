// List boxes and drop-down combo boxes.
#include "platform/ui/controls_list.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_scroll_geometry.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/screen.h"

namespace plat {
using namespace ctl;

namespace {

// Shows lists of text entries, either in a window of their own or dropped down from a field that
// displays the chosen one. Both use the same entry store and the same row surface, whose Layout
// clamps the first shown row and sets up the scroll bar before rows are drawn or hit. The
// drop-down list is a separate window without entries of its own: it reads them through a pointer
// to its combo, which opens it, handles the keys for it and destroys it. User choices store the
// index and then raise Click; the program functions at the end change the model and repaint
// without raising it.
struct ListModel {
    std::vector<std::string> items;
    int index = -1;
    int Count() const { return static_cast<int>(items.size()); }
    // The next entry after `from` (wrapping) whose text starts with c, without case; -1 none.
    int FindByLetter(int from, int c) const {
        int n = Count();
        // k = 1 starts after the current entry and k = n comes back to it last: with 4 entries and
        // from = 2 the order is 3, 0, 1, 2. An empty list skips the loop, so there is no division
        // by zero.
        for (int k = 1; k <= n; ++k) {
            int i = ((from < 0 ? -1 : from) + k) % n;
            const std::string& s = items[i];
            // The cast keeps bytes above 127 from reaching tolower as negative values, which it
            // does not accept. Only the first byte of the entry is compared.
            if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == std::tolower(c)) return i;
        }
        return -1;
    }
};

// Painting, hit testing and the height of the drop-down list all rely on this one value, so they
// stay in step.
int ItemHeight() { return LineHeight() + 2; }

// A window that shows entries of a model in rows with a vertical bar when they do not fit: the
// list box itself and the drop-down list of a combo box.
class ListSurface : public WindowClass {
public:
    // The first entry shown. It may be set to any value, provided Layout runs before it is used.
    int top = 0;

    virtual ListModel& Model() = 0;
    virtual int Marked() const = 0;  // the entry drawn highlighted

    // Counts whole rows only: a height of 100 with rows of 18 gives 5. The minimum of 1 keeps
    // paging and scrolling working in a very low window.
    int Rows(WindowId w) const { return std::max(1, GetClientRect(w).Height() / ItemHeight()); }

    void Layout(WindowId w) {
        Rect c = GetClientRect(w);
        int n = Model().Count(), rows = Rows(w);
        // With 20 entries and 8 rows, top stays within 0 to 12, so the last page is always full. A
        // list that fits gets 0.
        top = std::clamp(top, 0, std::max(0, n - rows));
        barShown_ = n > rows;
        int sw = GetSystemMetric(Metric::VScrollWidth);
        bar_.vertical = true;
        bar_.r = Rect{c.right - sw, 0, c.right, c.bottom};
        bar_.min = 0;
        bar_.max = std::max(0, n - 1);
        bar_.page = rows;
        bar_.value = top;
    }

    Rect ItemRect(WindowId w, int i) {
        Layout(w);
        Rect c = GetClientRect(w);
        // Entries scrolled out of view or past the end give an empty rectangle.
        if (i < top || i >= Model().Count() || i >= top + Rows(w)) return Rect{};
        int right = barShown_ ? bar_.r.left : c.right;
        // With top 3 and rows 18 high, entry 5 starts at y = 36.
        int y = (i - top) * ItemHeight();
        return Rect{0, y, right, std::min(c.bottom, y + ItemHeight())};
    }

    int ItemAt(WindowId w, int x, int y) {
        Layout(w);
        Rect c = GetClientRect(w);
        if (!c.Contains(x, y) || (barShown_ && x >= bar_.r.left)) return -1;
        int i = top + y / ItemHeight();
        // The second test refuses the strip below the last whole row: with a height of 100 and
        // rows of 18, y = 95 falls in row 5, but only rows 0 to 4 are shown.
        return i < Model().Count() && i < top + Rows(w) ? i : -1;
    }

    // Scrolls no further than needed: with 8 rows and top 0, entry 10 sets top to 3. A negative
    // index, meaning no entry, leaves the view alone.
    void EnsureVisible(WindowId w, int i) {
        int rows = Rows(w);
        if (i < 0) return;
        if (i < top) top = i;
        if (i >= top + rows) top = i - rows + 1;
        Layout(w);
    }

    void Paint(WindowId w, bool focused) {
        Layout(w);
        Dc& dc = WindowDC(w);
        Rect c = GetClientRect(w);
        bool enabled = LooksEnabled(w);
        dc.FillRectColor(c, GetSysColor(enabled ? SysColor::Window : SysColor::ButtonFace));
        int n = Model().Count(), mark = Marked();
        for (int i = top; i < n && i < top + Rows(w); ++i) {
            Rect r = ItemRect(w, i);
            bool hi = i == mark;
            if (hi) dc.FillRectColor(r, GetSysColor(SysColor::Highlight));
            Text(dc, Model().items[i], Rect{r.left + 2, r.top, r.right - 1, r.bottom}, DtLeft | DtVCenter | DtNoPrefix,
                 GetSysColor(!enabled ? SysColor::GrayText : hi ? SysColor::HighlightText : SysColor::WindowText));
            // The focus frame is drawn only on the highlighted entry, so a list without one shows
            // no frame.
            if (hi && focused) dc.DrawFocusRect(r);
        }
        if (barShown_) bar_.Draw(dc, barPressed_, enabled);
    }

    // Mouse on the bar: true when the event was the bar's.
    bool BarMouseDown(WindowId w, int x, int y) {
        Layout(w);
        if (!barShown_) return false;
        using P = ScrollGeometry::Part;
        P part = bar_.HitPart(x, y);
        if (!bar_.r.Contains(x, y)) return false;
        // A press on the bar that hits none of its parts still counts as the bar's, so callers do
        // not look for an entry there.
        if (part == P::None) return true;
        barPressed_ = part;
        if (part == P::Thumb) {
            // Remembers where on the thumb the press landed, so the thumb does not jump to the
            // pointer on the first move.
            grab_ = y - bar_.Thumb().top;
            // For the thumb the method returns at once with the capture held; BarMouseMove and
            // BarMouseUp do the rest.
            SetCapture(w);
            return true;
        }
        // An open drop-down list already holds the capture to notice presses outside it, so it
        // must still have it after the bar was used.
        bool wasCaptured = GetCapture() == w;
        SetCapture(w);
        auto step = [this, w, part] {
            int before = top;
            int rows = Rows(w);
            if (part == P::LineBack) --top;
            else if (part == P::LineForward) ++top;
            else if (part == P::PageBack) top -= rows;
            else top += rows;
            // Layout clamps top, so the comparison below turns false at either end of the list and
            // the repeating stops.
            Layout(w);
            InvalidateRect(w, nullptr, false);
            return top != before;
        };
        // RepeatWhileHeld expects the first step to be done already, so a short click moves
        // exactly once.
        step();
        RepeatWhileHeld(w, step);
        barPressed_ = P::None;
        if (!wasCaptured && GetCapture() == w) ReleaseCapture();
        InvalidateRect(w, nullptr, false);
        return true;
    }
    // Covers only the thumb. While an arrow or page area is held, moves must not be taken for a
    // drag.
    bool BarDragging() const { return barPressed_ == ScrollGeometry::Part::Thumb; }
    void BarMouseMove(WindowId w, int y) {
        Layout(w);
        // Turns the pointer into a distance along the track: y = 50, grabbed 4 pixels into the
        // thumb and with an arrow 16 long, gives 30.
        int v = bar_.ValueAtThumb(y - grab_ - bar_.Arrow());
        if (v != top) {
            top = v;
            Layout(w);
            InvalidateRect(w, nullptr, false);
        }
    }
    void BarMouseUp(WindowId w, bool keepCapture) {
        barPressed_ = ScrollGeometry::Part::None;
        // The list box lets the capture go here; the drop-down list passes keepCapture, as it
        // needs it until it closes.
        if (!keepCapture && GetCapture() == w) ReleaseCapture();
        InvalidateRect(w, nullptr, false);
    }
    void Wheel(WindowId w, int delta) {
        // 120 moves up three entries and -240 moves down six. The division drops fractions, so a
        // delta below 120 does nothing.
        top -= (delta / 120) * 3;
        Layout(w);
        InvalidateRect(w, nullptr, false);
    }

protected:
    ScrollGeometry bar_;
    bool barShown_ = false;
    ScrollGeometry::Part barPressed_ = ScrollGeometry::Part::None;
    int grab_ = 0;
};

// The index a navigation key moves to, or -2 when the key does not navigate.
int NavigateTo(int key, int index, int count, int rows) {
    // Leaving early for an empty list keeps count - 1 below from becoming -1.
    if (count == 0) return -2;
    switch (key) {
        case vk::Up: return std::max(0, index - 1);
        // With nothing chosen (-1), both Down and Up lead to entry 0.
        case vk::Down: return std::min(count - 1, index + 1);
        // A page moves one row less than is shown, so one entry stays in view: 8 rows move by 7.
        case vk::Prior: return std::max(0, index - std::max(1, rows - 1));
        // No choice counts as entry 0, so with 8 rows the first Page Down reaches entry 7, or the
        // last entry of a shorter list.
        case vk::Next: return std::min(count - 1, (index < 0 ? 0 : index) + std::max(1, rows - 1));
        case vk::Home: return 0;
        case vk::End: return count - 1;
        default: return -2;
    }
}

void RaiseClick(WindowId w, int index) { Raise(w, EventKind::Click, index); }

// The typed character after the bound KeyPress procedure saw it (0: dropped).
int FilteredChar(Event& e) {
    e.consumed = true;
    // The procedure changes a copy; the caller's event is only marked consumed, and the new
    // character goes back as the result.
    Event k = e;
    RaiseEvent(e.window, k);
    return k.character;
}

// ---- list box ------------------------------------------------------------------------------

class ListBoxClass : public ListSurface {
public:
    ListModel model;
    ListModel& Model() override { return model; }
    int Marked() const override { return model.index; }

    // Index, scroll and repaint are done before Click is raised, so its procedure already reads
    // the new choice.
    void Choose(WindowId w, int i) {
        model.index = i;
        EnsureVisible(w, i);
        InvalidateRect(w, nullptr, false);
        RaiseClick(w, i);
    }

    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        switch (e.kind) {
            case EventKind::Paint: Paint(w, GetFocus() == w); break;
            case EventKind::GotFocus:
            case EventKind::LostFocus:
            case EventKind::Resize: InvalidateRect(w, nullptr, false); break;
            case EventKind::MouseDown:
                // The bar gets the press first; only when it declines can an entry be hit.
                if (e.button != kLeftButton || BarMouseDown(w, e.x, e.y)) break;
                // A press on the entry already chosen raises Click again, unlike the keys, which
                // skip an unchanged index.
                if (int i = ItemAt(w, e.x, e.y); i >= 0) Choose(w, i);
                break;
            case EventKind::MouseMove:
                if (BarDragging()) BarMouseMove(w, e.y);
                break;
            case EventKind::MouseUp:
                if (BarDragging() && e.button == kLeftButton) BarMouseUp(w, false);
                break;
            case EventKind::MouseWheel: Wheel(w, e.delta); break;
            case EventKind::KeyDown: {
                int i = NavigateTo(e.key, model.index, model.Count(), Rows(w));
                if (i == -2) break;
                // Set even when the index stays the same, so Down on the last entry still counts
                // as handled.
                e.consumed = true;
                if (i != model.index) Choose(w, i);
                break;
            }
            case EventKind::KeyPress: {
                int c = FilteredChar(e);
                // Lets through neither a dropped character (0) nor the space, so these never
                // search.
                if (c > 32 && c < 256) {
                    int i = model.FindByLetter(model.index, c);
                    if (i >= 0 && i != model.index) Choose(w, i);
                }
                break;
            }
            default: break;
        }
    }
};

// ---- combo box -----------------------------------------------------------------------------

class ComboClass;

// The pointer to the combo is not owning, so this window must be gone before the combo object is;
// ComboClass::Destroying sees to that.
class DropListClass : public ListSurface {
public:
    DropListClass(ComboClass* combo, WindowId comboWindow) : combo_(combo), comboWindow_(comboWindow) {}
    ListModel& Model() override;
    int Marked() const override { return hot; }
    // The focus stays with the combo, which handles the keys for the open list and closes it when
    // the focus leaves.
    bool WantsFocus() const override { return false; }
    void HandleEvent(Event& e) override;
    // The highlighted entry. It is separate from the model's index, so moving over the list
    // changes nothing until an entry is chosen.
    int hot = -1;

private:
    ComboClass* combo_;
    WindowId comboWindow_;
};

class ComboClass : public WindowClass {
public:
    ListModel model;
    int listRows = 8;
    WindowId popup = 0;

    // The list is owned by the top-level window, not by the combo, so it has to be closed
    // explicitly here.
    void Destroying(WindowId) override { ClosePopup(); }

    DropListClass* Drop() { return popup ? As<DropListClass>(popup) : nullptr; }

    void Open(WindowId w) {
        if (popup || !IsInputEnabled(w)) return;
        int n = model.Count();
        // An empty list still opens with one blank row; 20 entries with listRows 8 open with 8
        // rows and scroll.
        int rows = std::clamp(n, 1, std::max(1, listRows));
        Rect outer = GetWindowRect(w);
        Point o = ClientToScreen(GetParent(w), Point{outer.left, outer.top});
        // Without a parent the rectangle already holds screen coordinates, so the conversion is
        // undone.
        if (!GetParent(w)) o = Point{outer.left, outer.top};
        int h = rows * ItemHeight() + 2;
        int y = o.y + outer.Height();
        // Opens upwards only when the list does not fit below and does fit above. On a screen 600
        // high, a combo 20 high at 530 with a list of 146 would end at 696, so the list goes to
        // 384.
        if (y + h > ScreenHeight() && o.y - h >= 0) y = o.y - h;
        auto cls = std::make_shared<DropListClass>(this, w);
        WindowParams p;
        // Climbs to the outermost window, which becomes the owner of the list.
        WindowId top = w;
        while (GetParent(top)) top = GetParent(top);
        p.owner = top;
        p.style = kStyleBorder | kStyleNoActivate | kStyleTopmost;
        p.rect = Rect{o.x, y, o.x + outer.Width(), y + h};
        p.background = GetSysColor(SysColor::Window);
        p.windowClass = cls;
        cls->hot = model.index;
        popup = CreateWindow(p);
        if (!popup) return;
        // Tries to show the chosen entry first, and the Layout inside EnsureVisible corrects it:
        // with 20 entries and 8 rows, index 15 gives top 12, while index 2 stays at 2.
        cls->top = std::max(0, model.index);
        cls->EnsureVisible(popup, model.index);
        // With the capture, the list also receives presses outside it, which close it, and the
        // release of a press that began on the combo.
        SetCapture(popup);
        InvalidateRect(w, nullptr, false);
    }

    void ClosePopup() {
        WindowId p = popup;
        // Cleared before the window is destroyed, so a nested call finds no list and does not
        // destroy it twice.
        popup = 0;
        if (p) {
            if (GetCapture() == p) ReleaseCapture();
            DestroyWindow(p);
        }
    }

    void Close(WindowId w, int chosen) {
        ClosePopup();
        // Checks that the combo's window is still there after the list is gone, before its index
        // is changed or Click raised.
        if (!WindowExists(w)) return;
        InvalidateRect(w, nullptr, false);
        // A chosen of -1 closes without a choice. Choosing the current entry again does raise
        // Click.
        if (chosen >= 0 && chosen < model.Count()) {
            model.index = chosen;
            RaiseClick(w, chosen);
        }
    }

    void Select(WindowId w, int i) {
        // Takes the -1 of a failed letter search as no change, and raises no Click for the entry
        // already chosen.
        if (i < 0 || i == model.index) return;
        model.index = i;
        InvalidateRect(w, nullptr, false);
        RaiseClick(w, i);
    }

    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        switch (e.kind) {
            case EventKind::Paint: Paint(w); break;
            case EventKind::GotFocus: InvalidateRect(w, nullptr, false); break;
            case EventKind::LostFocus:
                ClosePopup();
                InvalidateRect(w, nullptr, false);
                break;
            case EventKind::MouseDown:
                if (e.button == kLeftButton) {
                    if (popup) Close(w, -1);
                    else Open(w);
                }
                break;
            case EventKind::KeyDown: Key(w, e); break;
            case EventKind::KeyPress: {
                int c = FilteredChar(e);
                if (c <= 32 || c >= 256) break;
                // While the list is open, a letter only moves the highlight; with the list closed,
                // it chooses at once and raises Click.
                if (auto* d = Drop()) {
                    int i = model.FindByLetter(d->hot, c);
                    if (i >= 0) {
                        d->hot = i;
                        d->EnsureVisible(popup, i);
                        InvalidateRect(popup, nullptr, false);
                    }
                } else {
                    Select(w, model.FindByLetter(model.index, c));
                }
                break;
            }
            default: break;
        }
    }

private:
    void Key(WindowId w, Event& e) {
        bool alt = e.shift & kAltBit;
        if (auto* d = Drop()) {
            e.consumed = true;
            // vk::F1 + 3 is F4, as the function keys have consecutive codes. F4 and Alt with Up or
            // Down accept the highlighted entry; Escape gives it up.
            if (e.key == vk::Escape || (alt && (e.key == vk::Up || e.key == vk::Down)) || e.key == vk::F1 + 3) {
                Close(w, e.key == vk::Escape ? -1 : d->hot);
            } else if (e.key == vk::Return || e.key == vk::Tab) {
                Close(w, d->hot);
            } else {
                int i = NavigateTo(e.key, d->hot, model.Count(), d->Rows(popup));
                // The only negative result is -2, for a key that does not navigate. It is handed
                // back as not consumed.
                if (i >= 0) {
                    d->hot = i;
                    d->EnsureVisible(popup, i);
                    InvalidateRect(popup, nullptr, false);
                } else {
                    e.consumed = false;
                }
            }
            return;
        }
        if (e.key == vk::F1 + 3 || (alt && e.key == vk::Down)) {
            Open(w);
            e.consumed = true;
            return;
        }
        // There is no list window to measure while closed, so a page is taken from listRows: 8
        // gives steps of 7.
        int i = NavigateTo(e.key, model.index, model.Count(), listRows);
        if (i == -2) return;
        e.consumed = true;
        Select(w, i);
    }

    void Paint(WindowId w) {
        Dc& dc = WindowDC(w);
        Rect c = GetClientRect(w);
        bool enabled = LooksEnabled(w);
        // While the list is open it shows the highlight, so the field is drawn without its own.
        bool focused = GetFocus() == w && !popup;
        int bw = std::min(c.Width(), GetSystemMetric(Metric::VScrollWidth));
        Rect field{c.left, c.top, c.right - bw, c.bottom};
        dc.FillRectColor(field, GetSysColor(enabled ? SysColor::Window : SysColor::ButtonFace));
        Rect text = Inset(field, 1);
        if (focused) dc.FillRectColor(text, GetSysColor(SysColor::Highlight));
        // Without a valid choice the field is painted empty.
        std::string s = model.index >= 0 && model.index < model.Count() ? model.items[model.index] : std::string();
        Text(dc, s, Rect{text.left + 2, text.top, text.right, text.bottom}, DtLeft | DtVCenter | DtNoPrefix,
             GetSysColor(!enabled ? SysColor::GrayText : focused ? SysColor::HighlightText : SysColor::WindowText));
        if (focused) dc.DrawFocusRect(text);
        ArrowBox(dc, Rect{c.right - bw, c.top, c.right, c.bottom}, 1, popup != 0, enabled);
    }
};

// Defined outside its class because it needs the full ComboClass, which is only declared at that
// point.
ListModel& DropListClass::Model() { return combo_->model; }

void DropListClass::HandleEvent(Event& e) {
    WindowId w = e.window;
    switch (e.kind) {
        case EventKind::Paint: Paint(w, false); break;
        case EventKind::MouseMove:
            if (BarDragging()) BarMouseMove(w, e.y);
            else if (int i = ItemAt(w, e.x, e.y); i >= 0 && i != hot) {
                hot = i;
                InvalidateRect(w, nullptr, false);
            }
            break;
        case EventKind::MouseDown:
            if (!GetClientRect(w).Contains(e.x, e.y)) {
                // Closing destroys this very window, so the handler returns at once and does not
                // use it again.
                combo_->Close(comboWindow_, -1);  // a press outside closes without a choice
                return;
            }
            if (e.button == kLeftButton && BarMouseDown(w, e.x, e.y)) break;
            if (int i = ItemAt(w, e.x, e.y); i >= 0) {
                // A press only highlights; the choice is made on release, so the user can still
                // slide to another entry.
                hot = i;
                InvalidateRect(w, nullptr, false);
            }
            break;
        case EventKind::MouseUp:
            if (e.button != kLeftButton) break;
            if (BarDragging()) {
                // Keeps the capture, since the list stays open after its thumb is released.
                BarMouseUp(w, true);
                break;
            }
            // Released over an entry (also after pressing the combo and dragging down): chosen.
            if (int i = ItemAt(w, e.x, e.y); i >= 0) combo_->Close(comboWindow_, i);
            break;
        case EventKind::MouseWheel: Wheel(w, e.delta); break;
        default: break;
    }
}

ListBoxClass* LBox(WindowId w) { return As<ListBoxClass>(w); }
ComboClass* Combo(WindowId w) { return As<ComboClass>(w); }

// Lets the functions below serve list boxes and combo boxes alike; nullptr means the window is
// neither.
ListModel* ModelOf(WindowId w) {
    if (auto* l = LBox(w)) return &l->model;
    if (auto* c = Combo(w)) return &c->model;
    return nullptr;
}

void Refresh(WindowId w) {
    // Brings top back into range after entries were added or removed.
    if (auto* l = LBox(w)) l->Layout(w);
    if (auto* c = Combo(w); c && c->popup) {
        // Keeps the highlight inside a list that got shorter: hot 4 with 3 entries left becomes 2,
        // and -1 when none are left.
        if (auto* d = c->Drop()) d->hot = std::min(d->hot, c->model.Count() - 1);
        InvalidateRect(c->popup, nullptr, false);
    }
    InvalidateRect(w, nullptr, false);
}

}  // namespace

WindowId CreateListBox(const ControlSpec& spec) {
    return CreateControlWindow(spec, kStyleSunkenEdge, std::make_shared<ListBoxClass>(), GetSysColor(SysColor::Window));
}

WindowId CreateComboBox(const ControlSpec& spec, int listRows) {
    auto cls = std::make_shared<ComboClass>();
    cls->listRows = std::max(1, listRows);
    return CreateControlWindow(spec, kStyleSunkenEdge, cls, GetSysColor(SysColor::Window));
}

bool IsListControl(WindowId window) { return ModelOf(window) != nullptr; }

void ListAddItem(WindowId list, const std::string& text) {
    if (auto* m = ModelOf(list)) {
        m->items.push_back(text);
        Refresh(list);
    }
}

void ListInsertItem(WindowId list, int index, const std::string& text) {
    auto* m = ModelOf(list);
    if (!m) return;
    // An index out of range appends the entry instead of failing.
    if (index < 0 || index > m->Count()) index = m->Count();
    m->items.insert(m->items.begin() + index, text);
    // The choice stays on the same entry, not the same number: with entry 2 chosen, inserting at 1
    // makes it 3.
    if (m->index >= index) ++m->index;
    Refresh(list);
}

bool ListRemoveItem(WindowId list, int index) {
    auto* m = ModelOf(list);
    if (!m || index < 0 || index >= m->Count()) return false;
    m->items.erase(m->items.begin() + index);
    // Removing the chosen entry leaves none chosen; removing an earlier one moves the index down
    // with its entry. Neither raises Click.
    if (m->index == index) m->index = -1;
    else if (m->index > index) --m->index;
    Refresh(list);
    return true;
}

void ListClear(WindowId list) {
    if (auto* m = ModelOf(list)) {
        m->items.clear();
        m->index = -1;
        if (auto* l = LBox(list)) l->top = 0;
        Refresh(list);
    }
}

int ListCount(WindowId list) {
    auto* m = ModelOf(list);
    return m ? m->Count() : 0;
}

std::string ListItem(WindowId list, int index) {
    auto* m = ModelOf(list);
    return m && index >= 0 && index < m->Count() ? m->items[index] : std::string();
}

int ListFind(WindowId list, const std::string& text) {
    auto* m = ModelOf(list);
    if (!m) return -1;
    // Compares whole entries with case, unlike the search by letter; of equal entries the first is
    // found.
    auto it = std::find(m->items.begin(), m->items.end(), text);
    return it == m->items.end() ? -1 : static_cast<int>(it - m->items.begin());
}

void SetListIndex(WindowId list, int index) {
    auto* m = ModelOf(list);
    // -1 is accepted and clears the choice; other values out of range leave it as it was.
    if (!m || index < -1 || index >= m->Count()) return;
    m->index = index;
    if (auto* l = LBox(list)) l->EnsureVisible(list, index);
    Refresh(list);
}

int GetListIndex(WindowId list) {
    auto* m = ModelOf(list);
    return m ? m->index : -1;
}

// With nothing chosen the index is -1, for which ListItem returns an empty string.
std::string GetListText(WindowId list) { return ListItem(list, GetListIndex(list)); }

void SetListTopIndex(WindowId list, int index) {
    if (auto* l = LBox(list)) {
        // Takes any value, because Refresh runs Layout, which clamps it.
        l->top = index;
        Refresh(list);
    }
}

int GetListTopIndex(WindowId list) {
    if (auto* l = LBox(list)) {
        // Clamps first, since the window may have been resized since top was last set.
        l->Layout(list);
        return l->top;
    }
    return 0;
}

int ListVisibleRows(WindowId list) {
    if (auto* l = LBox(list)) return l->Rows(list);
    // A combo has rows to count only while its list is open; otherwise the result is 0.
    if (auto* c = Combo(list); c && c->popup)
        if (auto* d = c->Drop()) return d->Rows(c->popup);
    return 0;
}

void SetComboListRows(WindowId combo, int rows) {
    // A list that is already open keeps its height; Open reads the new value the next time.
    if (auto* c = Combo(combo)) c->listRows = std::max(1, rows);
}

void SetComboDroppedDown(WindowId combo, bool open) {
    auto* c = Combo(combo);
    if (!c) return;
    // Closing from the program passes -1, so the choice stays and no Click is raised.
    if (open) c->Open(combo);
    else c->Close(combo, -1);
}

bool ComboDroppedDown(WindowId combo) {
    auto* c = Combo(combo);
    return c && c->popup != 0;
}

WindowId ComboListWindow(WindowId combo) {
    auto* c = Combo(combo);
    return c ? c->popup : 0;
}

Rect ListItemRect(WindowId list, int index) {
    if (auto* l = LBox(list)) return l->ItemRect(list, index);
    // For a combo the rectangle is in the coordinates of the drop-down window, not of the combo,
    // and is empty while the list is closed.
    if (auto* c = Combo(list); c && c->popup)
        if (auto* d = c->Drop()) return d->ItemRect(c->popup, index);
    return Rect{};
}

}  // namespace plat
