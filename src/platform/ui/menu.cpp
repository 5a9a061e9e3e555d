// Menus: the item model, the layout and painting of pop-ups, and the modal menu loop that tracks
// pop-ups and the menu bar by mouse and keyboard.
#include <algorithm>
#include <cctype>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/ui_internal.h"

namespace plat {
using namespace ui_detail;

// ---- text helpers --------------------------------------------------------------------------

std::string MenuDisplayText(const std::string& text) {
    // Drops single & marks, turns && into one & and stops at the tab before the shortcut: "&Save
    // && Exit\tCtrl+S" becomes "Save & Exit".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t') break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') { out += '&'; ++i; }
            continue;
        }
        out += c;
    }
    return out;
}

// The upper-case character after the first single &, or 0 if there is none: "Save && E&xit" gives
// X. The loop condition adds to i instead of subtracting from size(), which would wrap round for
// an empty text, and it makes a & at the very end count for nothing.
char MenuAccelerator(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\t') break;
        if (text[i] == '&') {
            // Skips both characters of the pair; otherwise the second & would be taken for a
            // marker.
            if (text[i + 1] == '&') { ++i; continue; }
            return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

// Keeps the & marks, unlike MenuDisplayText, because the painting code leaves them to DrawText.
static std::string LabelPart(const std::string& text) {
    auto tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

static std::string ShortcutPart(const std::string& text) {
    auto tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// ---- model ---------------------------------------------------------------------------------

static MenuData* FindMenu(MenuId id) {
    // Null for an id that is not in the table. Ids can outlive their menus, in items or in calling
    // code, so each caller checks the result.
    auto& m = S().menus;
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}

static MenuId NewMenu(bool bar) {
    auto& st = S();
    // Ids come from a running counter and are not taken back when a menu is destroyed, so an old
    // id finds nothing instead of some newer menu.
    MenuId id = st.nextMenu++;
    MenuData d;
    d.id = id;
    d.bar = bar;
    st.menus[id] = std::move(d);
    return id;
}

MenuId CreateMenuBar() { return NewMenu(true); }
MenuId CreatePopupMenu() { return NewMenu(false); }
bool MenuExists(MenuId menu) { return FindMenu(menu) != nullptr; }

static void MenusChanged() { MarkDirty(); }

// Destroys the menu with its sub-menus, even those that another menu also refers to, and takes it
// off the windows that show it.
void DestroyMenu(MenuId menu) {
    MenuData* m = FindMenu(menu);
    if (!m) return;
    std::vector<MenuId> subs;
    for (auto& it : m->items)
        if (it.submenu) subs.push_back(it.submenu);
    // The sub-menu ids were copied first because m is invalid from here on. Erasing before the
    // recursion also ends it when menus refer to each other: the second visit finds nothing.
    S().menus.erase(menu);
    for (MenuId s : subs) DestroyMenu(s);
    for (auto& [id, w] : S().windows)
        if (w->menu == menu) SetWindowMenu(id, 0);
    MenusChanged();
}

void InsertMenuItem(MenuId menu, int position, const MenuItem& item) {
    MenuData* m = FindMenu(menu);
    if (!m) return;
    int n = static_cast<int>(m->items.size());
    // Positions outside the list are accepted: a negative one inserts at the front, a large one at
    // the end. The append functions rely on this by passing 1 << 30.
    position = std::clamp(position, 0, n);
    m->items.insert(m->items.begin() + position, item);
    MenusChanged();
}

void AppendMenuItem(MenuId menu, unsigned flags, int command, const std::string& text) {
    MenuItem it;
    it.flags = flags;
    it.command = command;
    it.text = text;
    InsertMenuItem(menu, 1 << 30, it);
}

void AppendSeparator(MenuId menu) { AppendMenuItem(menu, kMenuSeparator, 0, ""); }

void AppendSubmenu(MenuId menu, MenuId submenu, const std::string& text, unsigned flags) {
    MenuItem it;
    it.flags = flags;
    it.text = text;
    it.submenu = submenu;
    InsertMenuItem(menu, 1 << 30, it);
}

void AppendPictureItem(MenuId menu, int command, std::shared_ptr<const Bitmap> picture, unsigned flags) {
    MenuItem it;
    it.flags = flags | kMenuPicture;
    it.command = command;
    // The item shares ownership of the picture, so the caller may let go of its own pointer.
    it.picture = std::move(picture);
    InsertMenuItem(menu, 1 << 30, it);
}

bool DeleteMenuItemAt(MenuId menu, int position) {
    MenuData* m = FindMenu(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return false;
    // A sub-menu of the item is not destroyed with it; it stays in the table under its id.
    m->items.erase(m->items.begin() + position);
    MenusChanged();
    return true;
}

int MenuItemCount(MenuId menu) {
    MenuData* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : 0;
}

// Returns a copy, so callers can keep using it while the menu changes. A position out of range
// gives a default item.
MenuItem GetMenuItemAt(MenuId menu, int position) {
    MenuData* m = FindMenu(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return {};
    return m->items[position];
}

// The item with the command, searched depth-first through sub-menus.
static MenuItem* FindItem(MenuId menu, int command, int depth = 0) {
    // The depth limit ends the search if sub-menus refer back to each other. The pointer returned
    // points into the item list and must not be kept across insertions or deletions.
    MenuData* m = FindMenu(menu);
    if (!m || depth > 16) return nullptr;
    // Items of this level are tried before any sub-menu is entered, so a command here wins over
    // the same command deeper down, even in a sub-menu listed earlier. Items that open a sub-menu
    // do not match by command.
    for (auto& it : m->items)
        if (!it.submenu && !(it.flags & kMenuSeparator) && it.command == command) return &it;
    for (auto& it : m->items)
        if (it.submenu)
            if (MenuItem* f = FindItem(it.submenu, command, depth + 1)) return f;
    return nullptr;
}

// Once the item has a sub-menu, FindItem passes over it, so later calls that look for this command
// no longer find this item.
bool SetItemSubmenu(MenuId menu, int command, MenuId submenu) {
    MenuItem* it = FindItem(menu, command);
    if (!it) return false;
    it->submenu = submenu;
    MenusChanged();
    return true;
}

bool CheckMenuItem(MenuId menu, int command, bool checked) {
    MenuItem* it = FindItem(menu, command);
    if (!it) return false;
    it->flags = checked ? (it->flags | kMenuChecked) : (it->flags & ~kMenuChecked);
    MenusChanged();
    return true;
}

bool EnableMenuItem(MenuId menu, int command, bool enabled) {
    MenuItem* it = FindItem(menu, command);
    if (!it) return false;
    // Enabling clears both the grayed and the disabled bit, while disabling sets only the grayed
    // one. An item that had just the disabled bit does not get it back after being enabled and
    // disabled again.
    it->flags = enabled ? (it->flags & ~(kMenuGrayed | kMenuDisabled)) : (it->flags | kMenuGrayed);
    MenusChanged();
    return true;
}

// Works by position and so also reaches items with a sub-menu, such as the titles of a bar, which
// the version by command cannot find.
bool EnableMenuItemAt(MenuId menu, int position, bool enabled) {
    MenuData* m = FindMenu(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return false;
    unsigned& f = m->items[position].flags;
    f = enabled ? (f & ~(kMenuGrayed | kMenuDisabled)) : (f | kMenuGrayed);
    MenusChanged();
    return true;
}

bool SetMenuItemText(MenuId menu, int command, const std::string& text) {
    MenuItem* it = FindItem(menu, command);
    if (!it) return false;
    it->text = text;
    MenusChanged();
    return true;
}

bool IsMenuItemChecked(MenuId menu, int command) {
    MenuItem* it = FindItem(menu, command);
    return it && (it->flags & kMenuChecked);
}

// An unknown command counts as not enabled.
bool IsMenuItemEnabled(MenuId menu, int command) {
    MenuItem* it = FindItem(menu, command);
    return it && !(it->flags & (kMenuGrayed | kMenuDisabled));
}

std::string GetMenuItemText(MenuId menu, int command) {
    MenuItem* it = FindItem(menu, command);
    return it ? it->text : std::string();
}

void SetWindowMenu(WindowId window, MenuId menuBar) {
    Win* w = Find(window);
    // Only top-level windows carry a menu bar. Menu 0 takes the bar away, and an id without a menu
    // is ignored. The menu replaced is not destroyed.
    if (!w || w->parent) return;
    if (menuBar && !MenuExists(menuBar)) return;
    if (w->menu == menuBar) return;
    // The client area is measured on both sides of the change, because the bar can take height
    // from it. Resize is raised only if the size differs, so exchanging one bar for another of the
    // same height raises none.
    Rect before = GetClientRect(window);
    w->menu = menuBar;
    ResizeBitmap(*w);
    Rect after = GetClientRect(window);
    MarkDirty();
    if (before.Width() != after.Width() || before.Height() != after.Height()) {
        Event e;
        e.kind = EventKind::Resize;
        e.window = window;
        e.width = after.Width();
        e.height = after.Height();
        Deliver(e);
    }
}

MenuId GetWindowMenu(WindowId window) { Win* w = Find(window); return w ? w->menu : 0; }
void DrawMenuBar(WindowId window) { MarkDirty(); }

// ---- layout --------------------------------------------------------------------------------

static Dc& MeasureDc() {
    // Created at the first use and kept from then on, so text can be measured before any pop-up
    // window exists.
    static Dc* dc = CreateMemoryDc();
    return *dc;
}

static int TextWidth(const std::string& s) { return s.empty() ? 0 : MeasureDc().TextExtent(s).cx; }

// Pixel sizes shared by LayoutPopup, which reserves the space, and PopupClass::Paint, which draws
// into it. The check mark goes into the left margin and the sub-menu arrow into the right one.
constexpr int kCheckMargin = 20, kArrowMargin = 20, kPopupEdge = 3, kSeparatorHeight = 9;

// Holds one rectangle per menu item under the same index, separators included, so an index found
// by position can be used directly on the menu.
struct PopupLayout {
    std::vector<Rect> items;  // in the pop-up's client coordinates
    int width = 0, height = 0;
};

// The first pass sorts the items into columns and finds each column's width and height; the second
// places them. With a menu height of 20, item, separator, item gives 20 + 9 + 20 = 49, and the two
// edges of 3 make the pop-up 55 high.
static PopupLayout LayoutPopup(MenuId menu) {
    PopupLayout lay;
    MenuData* m = FindMenu(menu);
    if (!m) return lay;
    const int itemH = GetSystemMetric(Metric::MenuHeight);
    struct Col { int first, last, width, height; };
    std::vector<Col> cols;
    std::vector<int> heights;
    int n = static_cast<int>(m->items.size());
    for (int i = 0; i < n; ++i) {
        const MenuItem& it = m->items[i];
        // The first item opens a column with or without the flag; after that each column break
        // starts another to the right.
        if (cols.empty() || (it.flags & kMenuColumnBreak)) cols.push_back({i, i, 0, 0});
        int w = 0, h = 0;
        if (it.flags & kMenuSeparator) {
            h = kSeparatorHeight;
        } else if ((it.flags & kMenuPicture) && it.picture) {
            // Two pixels on each side plus half the check margin: a picture 32 wide takes 46.
            // Paint places it with the same numbers.
            w = it.picture->Width() + 4 + kCheckMargin / 2;
            h = it.picture->Height() + 4;
        } else {
            std::string sc = ShortcutPart(it.text);
            // Left margin, label, a gap of 24 before a shortcut, and right margin. A label of 50
            // with a shortcut of 40 needs 20 + 50 + 24 + 40 + 20 = 154.
            w = kCheckMargin + TextWidth(MenuDisplayText(it.text)) + (sc.empty() ? 0 : 24 + TextWidth(sc)) + kArrowMargin;
            h = itemH;
        }
        Col& c = cols.back();
        c.last = i;
        c.width = std::max(c.width, w);
        heights.push_back(h);
        c.height += h;
    }
    lay.items.resize(n);
    int x = kPopupEdge;
    int maxH = 0;
    for (auto& c : cols) {
        // The width of a column is that of its widest item, but at least 40, and all its items get
        // it, so the highlight spans the column.
        c.width = std::max(c.width, 40);
        int y = kPopupEdge;
        for (int i = c.first; i <= c.last; ++i) {
            lay.items[i] = Rect{x, y, x + c.width, y + heights[i]};
            y += heights[i];
        }
        maxH = std::max(maxH, c.height);
        x += c.width;
    }
    lay.width = x + kPopupEdge;
    lay.height = maxH + 2 * kPopupEdge;
    // An empty menu still gets a small box, 40 by 10.
    if (n == 0) lay.width = 40, lay.height = 2 * kPopupEdge + 4;
    return lay;
}

// Bar items, in window coordinates.
static std::vector<Rect> LayoutBar(const Win& w) {
    // Empty when the window shows no bar. Each title is its text width plus 16, starting 2 pixels
    // in: with the bar at 0, texts of 30 and 40 take 2 to 48 and 48 to 104. Painting and hit
    // testing both use these rectangles.
    std::vector<Rect> out;
    Rect bar = MenuBarRectInWindow(w);
    MenuData* m = FindMenu(w.menu);
    if (!m || bar.Empty()) return out;
    int x = bar.left + 2;
    for (auto& it : m->items) {
        int width = TextWidth(MenuDisplayText(it.text)) + 16;
        out.push_back(Rect{x, bar.top + 1, x + width, bar.bottom - 1});
        x += width;
    }
    return out;
}

// Used both to find the title under the pointer and to place its pop-up. A missing window or a
// position out of range gives an empty rectangle.
Rect MenuBarItemScreenRect(WindowId window, int position) {
    Win* w = Find(window);
    if (!w) return {};
    auto items = LayoutBar(*w);
    if (position < 0 || position >= static_cast<int>(items.size())) return {};
    Point o = WindowOriginOnScreen(*w);
    return items[position].Offset(o.x, o.y);
}

// ---- the menu loop -------------------------------------------------------------------------

namespace {

// One open pop-up. The layout is relative to the pop-up, so adding the corner of screen gives an
// item's place on the screen. A sel of -1 means that nothing is highlighted.
struct Level {
    MenuId menu = 0;
    WindowId popup = 0;
    int sel = -1;
    PopupLayout layout;
    Rect screen;
};

// State of one run of the menu loop. The last level is the innermost pop-up and the one the keys
// act on. A barWindow of 0 means a free pop-up without a bar, and a result of 0 means nothing was
// chosen. While keyboard is set and no pop-up is open, passing over a title does not open it.
struct Tracker {
    WindowId barWindow = 0;
    int barSel = -1;
    std::vector<Level> levels;
    bool done = false;
    int result = 0;
    bool keyboard = false;
};

// Set while a menu loop runs. It leads both the input and the painting of the pop-ups to the
// running tracker, which lives on the stack of the function that opened the menu.
Tracker* g_tracker = nullptr;

// Holds the index of its level and not a pointer, since the list of levels may move in memory as
// it grows. Declining the focus leaves it with the window the menu was opened from.
class PopupClass : public WindowClass {
public:
    explicit PopupClass(int level) : level_(level) {}
    bool WantsFocus() const override { return false; }
    void HandleEvent(Event& e) override {
        if (e.kind == EventKind::Paint) Paint(e.window);
        e.consumed = true;
    }

private:
    void Paint(WindowId window);
    int level_;
};

void DrawCheck(Dc& dc, int x, int cy, ColorRef c) {
    ScopedSelect pen(dc, CreatePen(PenSolid, 1, c), ScopedSelect::Owned);
    // The same stroke is drawn three times, each one pixel lower, which makes it three pixels
    // thick.
    for (int k = 0; k < 3; ++k) {
        dc.MoveTo(x, cy - 1 + k);
        dc.LineTo(x + 3, cy + 2 + k);
        dc.LineTo(x + 9, cy - 4 + k);
    }
}

void DrawArrow(Dc& dc, int x, int cy, ColorRef c) {
    // Four columns of 7, 5, 3 and 1 pixels form a triangle pointing right.
    for (int k = 0; k < 4; ++k) dc.FillRectColor(Rect{x + k, cy - 3 + k, x + k + 1, cy + 4 - k}, c);
}

void PopupClass::Paint(WindowId window) {
    // A level leaves the list before its window is destroyed, so a late paint can ask for an index
    // that is gone.
    if (!g_tracker || level_ >= static_cast<int>(g_tracker->levels.size())) return;
    Level& lv = g_tracker->levels[level_];
    MenuData* m = FindMenu(lv.menu);
    if (!m) return;
    Dc& dc = WindowDC(window);
    Rect all = GetClientRect(window);
    ColorRef face = GetSysColor(SysColor::Menu);
    dc.FillRectColor(all, face);
    // raised edge
    dc.FillRectColor(Rect{0, 0, all.right, 1}, GetSysColor(SysColor::ButtonLight));
    dc.FillRectColor(Rect{0, 0, 1, all.bottom}, GetSysColor(SysColor::ButtonLight));
    dc.FillRectColor(Rect{0, all.bottom - 1, all.right, all.bottom}, GetSysColor(SysColor::ButtonDarkShadow));
    dc.FillRectColor(Rect{all.right - 1, 0, all.right, all.bottom}, GetSysColor(SysColor::ButtonDarkShadow));
    dc.FillRectColor(Rect{1, all.bottom - 2, all.right - 1, all.bottom - 1}, GetSysColor(SysColor::ButtonShadow));
    dc.FillRectColor(Rect{all.right - 2, 1, all.right - 1, all.bottom - 1}, GetSysColor(SysColor::ButtonShadow));
    dc.SetBkMode(BkTransparent);
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
        const MenuItem& it = m->items[i];
        Rect r = lv.layout.items[i];
        if (it.flags & kMenuSeparator) {
            int y = r.top + r.Height() / 2;
            dc.FillRectColor(Rect{r.left + 1, y - 1, r.right - 1, y}, GetSysColor(SysColor::ButtonShadow));
            dc.FillRectColor(Rect{r.left + 1, y, r.right - 1, y + 1}, GetSysColor(SysColor::ButtonHighlight));
            continue;
        }
        // Only the grayed bit changes the look. An item with just the disabled bit is drawn as
        // usual although it cannot be chosen.
        bool grey = (it.flags & kMenuGrayed) != 0;
        bool hi = i == lv.sel;
        // Grayed items get the highlight as well, because the keyboard stops on them.
        if (hi) dc.FillRectColor(r, GetSysColor(SysColor::Highlight));
        ColorRef text = grey ? GetSysColor(SysColor::GrayText)
                             : GetSysColor(hi ? SysColor::HighlightText : SysColor::MenuText);
        int cy = r.top + r.Height() / 2;
        if ((it.flags & kMenuPicture) && it.picture) {
            // Half the check margin stays free on the left, enough for the check mark.
            int px = r.left + 2 + kCheckMargin / 2, py = r.top + 2;
            Bitmap& bmp = WindowBitmap(window);
            for (int y = 0; y < it.picture->Height(); ++y)
                for (int x = 0; x < it.picture->Width(); ++x) bmp.Put(px + x, py + y, it.picture->At(x, y));
            if (it.flags & kMenuChecked) DrawCheck(dc, r.left + 1, cy, text);
            continue;
        }
        if (it.flags & kMenuChecked) DrawCheck(dc, r.left + 5, cy, text);
        dc.SetTextColor(text);
        // Label and shortcut share this rectangle, one aligned left and the other right, so the
        // shortcuts of a column line up. The shortcut is drawn with DtNoPrefix, so a & in it shows
        // as it is.
        Rect tr{r.left + kCheckMargin, r.top, r.right - kArrowMargin, r.bottom};
        dc.DrawText(LabelPart(it.text), &tr, DtLeft | DtVCenter | DtSingleLine);
        std::string sc = ShortcutPart(it.text);
        if (!sc.empty()) dc.DrawText(sc, &tr, DtRight | DtVCenter | DtSingleLine | DtNoPrefix);
        if (it.submenu) DrawArrow(dc, r.right - 12, cy, text);
    }
}

// Two separate tests: an item that is grayed or disabled can be highlighted, but not chosen or
// opened. A separator can be neither.
bool Selectable(const MenuItem& it) { return !(it.flags & kMenuSeparator); }
bool Choosable(const MenuItem& it) { return !(it.flags & (kMenuSeparator | kMenuGrayed | kMenuDisabled)); }

void Repaint(Level& lv) {
    if (lv.popup) InvalidateRect(lv.popup, nullptr, false);
}

void CloseLevelsFrom(Tracker& t, std::size_t from) {
    while (t.levels.size() > from) {
        // Closes from the innermost pop-up outward. The entry is removed before its window is
        // destroyed, so nothing that runs during the destruction finds a level whose window is
        // going away.
        WindowId p = t.levels.back().popup;
        t.levels.pop_back();
        DestroyWindow(p);
    }
}

int FirstSelectable(MenuId menu) {
    MenuData* m = FindMenu(menu);
    if (!m) return -1;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i)
        if (Selectable(m->items[i])) return i;
    return -1;
}

// Opens a pop-up level at a screen point; alt is the point to use when it does not fit to the
// right or below (the left edge of a parent item, the top of a bar).
void OpenLevel(Tracker& t, MenuId menu, int x, int y, int altRight, int altBottom, bool selectFirst) {
    Level lv;
    lv.menu = menu;
    lv.layout = LayoutPopup(menu);
    int w = lv.layout.width, h = lv.layout.height;
    int sw = ScreenWidth(), sh = ScreenHeight();
    // On a screen 800 wide, a pop-up of 150 at x 700 does not fit. With altRight 600 it goes to
    // 450, ending at that point; if that does not fit either, it is pushed against the screen edge
    // at 650. The vertical rule is the same.
    if (x + w > sw) x = altRight >= 0 && altRight - w >= 0 ? altRight - w : std::max(0, sw - w);
    if (y + h > sh) y = altBottom >= 0 && altBottom - h >= 0 ? altBottom - h : std::max(0, sh - h);
    lv.screen = Rect{x, y, x + w, y + h};
    lv.sel = selectFirst ? FirstSelectable(menu) : -1;
    int index = static_cast<int>(t.levels.size());
    // The level is entered before its window is created, so the window's class can already find
    // it. The id is then stored through the index, which stays right even if the list has moved.
    t.levels.push_back(lv);
    WindowParams p;
    // The pop-up must not become the active window: the window with the menu stays active, and its
    // focus is kept.
    p.style = kStyleNoActivate | kStyleTopmost;
    p.rect = lv.screen;
    p.background = GetSysColor(SysColor::Menu);
    p.windowClass = std::make_shared<PopupClass>(index);
    p.name = "";
    WindowId id = CreateWindow(p);
    t.levels[index].popup = id;
}

void OpenBarPopup(Tracker& t, bool selectFirst) {
    CloseLevelsFrom(t, 0);
    Win* w = Find(t.barWindow);
    if (!w) { t.done = true; return; }
    MenuItem it = GetMenuItemAt(w->menu, t.barSel);
    MarkDirty();
    // A title without a sub-menu, or a grayed one, is just highlighted; the pop-up open before is
    // closed all the same.
    if (!it.submenu || !Choosable(it)) return;
    Rect r = MenuBarItemScreenRect(t.barWindow, t.barSel);
    // Opens under the title. If there is no room, it is aligned to the title's right edge or
    // placed above the bar.
    OpenLevel(t, it.submenu, r.left, r.bottom, r.right, r.top, selectFirst);
}

// Only marks the end; RunTracker closes the pop-ups and returns the command after the current
// input has been dealt with.
void Choose(Tracker& t, int command) {
    t.result = command;
    t.done = true;
}

// Acts on item i of level k: opens its sub-menu or chooses its command.
void Activate(Tracker& t, std::size_t k, int i, bool keyboard) {
    if (k >= t.levels.size()) return;
    Level& lv = t.levels[k];
    MenuItem it = GetMenuItemAt(lv.menu, i);
    if (!Selectable(it)) return;
    // The highlight moves even to an item that cannot be chosen, so its accelerator letter still
    // shows where it is.
    lv.sel = i;
    Repaint(lv);
    if (it.submenu) {
        if (!Choosable(it)) return;
        CloseLevelsFrom(t, k + 1);
        // Fetched again because closing the deeper levels changed the list and destroyed windows.
        Level& again = t.levels[k];
        Rect r = again.layout.items[i].Offset(again.screen.left, again.screen.top);
        // The new pop-up overlaps its parent by 2 pixels, and starting one edge higher puts its
        // first item level with the parent item. Failing that, it opens to the left or ends at the
        // item's bottom.
        OpenLevel(t, it.submenu, r.right - 2, r.top - kPopupEdge, r.left + 2, r.bottom, keyboard);
        return;
    }
    if (Choosable(it)) Choose(t, it.command);
}

// The level and item under a screen point; false when the point is on no pop-up.
bool ItemAt(Tracker& t, int x, int y, std::size_t& level, int& item) {
    // Searches from the innermost pop-up, because a sub-menu overlaps its parent. A point on the
    // edge or below a short column gives that level with item -1.
    for (std::size_t k = t.levels.size(); k-- > 0;) {
        Level& lv = t.levels[k];
        if (!lv.screen.Contains(x, y)) continue;
        level = k;
        item = -1;
        for (int i = 0; i < static_cast<int>(lv.layout.items.size()); ++i)
            if (lv.layout.items[i].Offset(lv.screen.left, lv.screen.top).Contains(x, y)) item = i;
        return true;
    }
    return false;
}

int BarItemAt(Tracker& t, int x, int y) {
    if (!t.barWindow) return -1;
    for (int i = 0; i < MenuItemCount(GetWindowMenu(t.barWindow)); ++i)
        if (MenuBarItemScreenRect(t.barWindow, i).Contains(x, y)) return i;
    return -1;
}

void MoveSelection(Tracker& t, int dir) {
    if (t.levels.empty()) return;
    Level& lv = t.levels.back();
    int n = MenuItemCount(lv.menu);
    if (n == 0) return;
    int i = lv.sel;
    for (int step = 0; step < n; ++step) {
        // Without a selection, Down starts at the first item and Up at the last. Adding n keeps
        // the value positive when wrapping: from item 0 of 5 upward, (0 - 1 + 5) % 5 is 4. The
        // step count ends the search in a menu of separators only.
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (Selectable(GetMenuItemAt(lv.menu, i))) break;
    }
    lv.sel = i;
    Repaint(lv);
}

void SwitchBar(Tracker& t, int dir) {
    int n = MenuItemCount(GetWindowMenu(t.barWindow));
    if (n == 0) return;
    bool wasOpen = !t.levels.empty();
    // Wraps round at both ends of the bar. If a pop-up was open, the next title's opens with its
    // first item selected; otherwise only the highlight moves.
    t.barSel = ((t.barSel < 0 ? 0 : t.barSel) + dir + n) % n;
    if (wasOpen) OpenBarPopup(t, true);
    else { CloseLevelsFrom(t, 0); MarkDirty(); }
}

void TrackerKey(Tracker& t, int key) {
    auto& st = S();
    if (key == vk::Menu || key == vk::F1 + 9) { t.done = true; return; }
    if (key == vk::Escape) {
        // Each Escape goes back one step: out of a sub-menu to its parent, from the first pop-up
        // to the bar, and from the bare bar, or a free pop-up, out of the loop.
        if (t.levels.size() > 1) CloseLevelsFrom(t, t.levels.size() - 1);
        else if (t.levels.size() == 1 && t.barWindow) {
            // The bar stays selected as after Alt: passing over a title no longer opens its menu,
            // so that the click on it does.
            CloseLevelsFrom(t, 0);
            t.keyboard = true;
            MarkDirty();
        } else {
            t.done = true;
        }
        return;
    }
    if (key == vk::Up || key == vk::Down) {
        // On the bare bar both arrows open the pop-up with its first item selected.
        if (t.levels.empty() && t.barWindow) OpenBarPopup(t, true);
        else MoveSelection(t, key == vk::Down ? 1 : -1);
        return;
    }
    if (key == vk::Left) {
        // Inside a sub-menu Left closes just that one; in the first pop-up it goes to the previous
        // title.
        if (t.levels.size() > 1) CloseLevelsFrom(t, t.levels.size() - 1);
        else if (t.barWindow) SwitchBar(t, -1);
        return;
    }
    if (key == vk::Right) {
        if (!t.levels.empty()) {
            Level& lv = t.levels.back();
            MenuItem it = GetMenuItemAt(lv.menu, lv.sel);
            // Right enters a sub-menu if the selected item has one. Otherwise it goes to the next
            // title, which closes the pop-ups at every depth.
            if (lv.sel >= 0 && it.submenu && Choosable(it)) { Activate(t, t.levels.size() - 1, lv.sel, true); return; }
        }
        if (t.barWindow) SwitchBar(t, 1);
        return;
    }
    if (key == vk::Return || key == vk::Space) {
        if (!t.levels.empty()) {
            Level& lv = t.levels.back();
            if (lv.sel >= 0) Activate(t, t.levels.size() - 1, lv.sel, true);
        } else if (t.barWindow && t.barSel >= 0) {
            MenuItem it = GetMenuItemAt(GetWindowMenu(t.barWindow), t.barSel);
            if (it.submenu) OpenBarPopup(t, true);
            else if (Choosable(it)) Choose(t, it.command);
        }
        return;
    }
    bool letter = (key >= vk::KeyA && key <= vk::KeyA + 25) || (key >= vk::Key0 && key <= vk::Key0 + 9);
    if (!letter || (st.keys[vk::Control])) return;
    // The key codes of letters and digits equal their upper-case characters, and MenuAccelerator
    // returns upper case, so the two can be compared directly.
    char c = static_cast<char>(key);
    if (!t.levels.empty()) {
        Level& lv = t.levels.back();
        int n = MenuItemCount(lv.menu);
        for (int i = 0; i < n; ++i) {
            MenuItem it = GetMenuItemAt(lv.menu, i);
            if (Selectable(it) && !(it.flags & kMenuPicture) && MenuAccelerator(it.text) == c) {
                // The first match is taken. If it cannot be chosen, it is highlighted and the menu
                // stays open.
                Activate(t, t.levels.size() - 1, i, true);
                return;
            }
        }
        return;
    }
    if (t.barWindow) {
        MenuId bar = GetWindowMenu(t.barWindow);
        for (int i = 0; i < MenuItemCount(bar); ++i)
            if (MenuAccelerator(GetMenuItemAt(bar, i).text) == c) {
                t.barSel = i;
                MenuItem it = GetMenuItemAt(bar, i);
                if (it.submenu) OpenBarPopup(t, true);
                else if (Choosable(it)) Choose(t, it.command);
                return;
            }
    }
}

// True means the input is used up and RouteInput does nothing more with it.
bool TrackerInput(Tracker& t, const RawInput& in) {
    auto& st = S();
    switch (in.kind) {
        case RawInput::Kind::MouseMove: {
            std::size_t k;
            int i;
            if (ItemAt(t, in.x, in.y, k, i)) {
                Level& lv = t.levels[k];
                // Acts only when the item changes. Going back from a sub-menu to the item that
                // opened it therefore leaves the sub-menu open, while another item closes it.
                if (i != lv.sel) {
                    lv.sel = i >= 0 && Selectable(GetMenuItemAt(lv.menu, i)) ? i : -1;
                    Repaint(lv);
                    CloseLevelsFrom(t, k + 1);
                    if (lv.sel >= 0 && GetMenuItemAt(lv.menu, lv.sel).submenu) Activate(t, k, lv.sel, false);
                }
            } else {
                int b = BarItemAt(t, in.x, in.y);
                if (b >= 0 && b != t.barSel && (!t.levels.empty() || !t.keyboard)) {
                    t.barSel = b;
                    OpenBarPopup(t, false);
                }
            }
            return true;
        }
        case RawInput::Kind::MouseDown: {
            // The button state is kept here because these presses do not reach MouseDownInput.
            st.buttons |= in.button;
            std::size_t k;
            int i;
            // A press on an item does nothing yet; the release chooses. So the button can be
            // pressed on the bar, moved down to an item and let go there.
            if (ItemAt(t, in.x, in.y, k, i)) return true;
            int b = BarItemAt(t, in.x, in.y);
            if (b >= 0) {
                // A second press on the title of an open pop-up closes the menu. Any other press
                // on a title opens it and ends keyboard mode.
                if (b == t.barSel && !t.levels.empty()) t.done = true;
                else { t.barSel = b; t.keyboard = false; OpenBarPopup(t, false); }
                return true;
            }
            t.done = true;  // a press outside the menus dismisses them
            return true;
        }
        case RawInput::Kind::MouseUp: {
            st.buttons &= ~in.button;
            std::size_t k;
            int i;
            if (ItemAt(t, in.x, in.y, k, i)) {
                if (i >= 0) {
                    MenuItem it = GetMenuItemAt(t.levels[k].menu, i);
                    // Sub-menus open as the pointer moves onto their item, so the release on one
                    // changes nothing.
                    if (!it.submenu) Activate(t, k, i, false);
                }
                return true;
            }
            int b = BarItemAt(t, in.x, in.y);
            if (b >= 0 && b == t.barSel) {
                MenuItem it = GetMenuItemAt(GetWindowMenu(t.barWindow), b);
                if (!it.submenu && Choosable(it)) Choose(t, it.command);
            }
            return true;
        }
        case RawInput::Kind::KeyDown:
            st.keys[in.key & 255] = true;
            TrackerKey(t, in.key);
            return true;
        case RawInput::Kind::KeyUp:
            st.keys[in.key & 255] = false;
            return true;
        // Swallowed, so that a letter used to pick an item is not typed into the focus window as
        // well.
        case RawInput::Kind::Char:
        case RawInput::Kind::Wheel:
            return true;
        default:
            return false;  // resizes, drops and close requests go their usual way
    }
}

// Runs a nested event loop until a choice or dismissal sets done, or the window of the bar is
// gone. Input reaches the tracker through g_tracker, which must be set before the first wait.
int RunTracker(Tracker& t) {
    auto& st = S();
    Tracker* outer = g_tracker;
    g_tracker = &t;
    ++st.menuLoopDepth;
    MarkDirty();
    while (!t.done) {
        if (t.barWindow && !Find(t.barWindow)) break;
        WaitEvents();
    }
    // The pop-ups are closed while g_tracker still points to this tracker. The result is returned
    // only after that, so a command does not run under an open menu.
    CloseLevelsFrom(t, 0);
    --st.menuLoopDepth;
    g_tracker = outer;
    MarkDirty();
    return t.result;
}

}  // namespace

int TrackPopupMenu(MenuId popup, int screenX, int screenY, WindowId owner, unsigned flags, bool notifyOwner) {
    if (g_tracker || !MenuExists(popup)) return 0;
    Tracker t;
    int x = screenX;
    // With the flag, screenX is the right edge: at 500, a pop-up 120 wide starts at 380.
    if (flags & kTrackRightAligned) x -= LayoutPopup(popup).width;
    OpenLevel(t, popup, x, screenY, screenX, screenY, false);
    int result = RunTracker(t);
    if (notifyOwner && result && Find(owner)) {
        Event e;
        e.kind = EventKind::MenuCommand;
        e.command = result;
        // The command is posted to the owner and 0 returned, so the caller does not act on it a
        // second time. If the owner no longer exists, the command is returned instead.
        PostEvent(owner, e);
        return 0;
    }
    return result;
}

bool MenuLoopActive() { return g_tracker != nullptr; }
// This and the next queries speak of the innermost open pop-up. With the bar alone active there is
// none, and they give 0 or -1.
MenuId OpenPopupMenu() { return g_tracker && !g_tracker->levels.empty() ? g_tracker->levels.back().menu : 0; }
int HighlightedMenuItem() { return g_tracker && !g_tracker->levels.empty() ? g_tracker->levels.back().sel : -1; }
WindowId OpenPopupWindow() { return g_tracker && !g_tracker->levels.empty() ? g_tracker->levels.back().popup : 0; }

Rect PopupItemScreenRect(int position) {
    if (!g_tracker || g_tracker->levels.empty()) return {};
    Level& lv = g_tracker->levels.back();
    if (position < 0 || position >= static_cast<int>(lv.layout.items.size())) return {};
    return lv.layout.items[position].Offset(lv.screen.left, lv.screen.top);
}

namespace ui_detail {

bool MenuTrackerInput(const RawInput& in) { return g_tracker && TrackerInput(*g_tracker, in); }

int MenuBarHighlight(WindowId window) {
    return g_tracker && g_tracker->barWindow == window ? g_tracker->barSel : -1;
}

// Returns only when the menu is closed. It does nothing while another menu loop runs, or for a
// window without menu items.
void OpenMenuBar(WindowId window, int index, bool fromKeyboard, bool openPopup) {
    if (g_tracker) return;
    Win* w = Find(window);
    if (!w || !w->menu || MenuItemCount(w->menu) == 0) return;
    Tracker t;
    t.barWindow = window;
    t.barSel = std::clamp(index, 0, MenuItemCount(w->menu) - 1);
    t.keyboard = fromKeyboard;
    if (openPopup) OpenBarPopup(t, fromKeyboard);
    int result = RunTracker(t);
    // The window may have been destroyed during the loop. By now g_tracker no longer points to
    // this menu, so the command's handler can open one of its own.
    if (result && Find(window)) {
        Event e;
        e.kind = EventKind::MenuCommand;
        e.window = window;
        e.command = result;
        Deliver(e);
    }
}

bool HandleMenuKey(const RawInput& in) {
    auto& st = S();
    WindowId win = GetActiveWindow();
    Win* w = Find(win);
    if (!w || !w->menu || !IsInputEnabled(win)) return false;
    if (in.kind == RawInput::Kind::KeyDown) {
        int key = in.key & 255;
        // F1 + 9 is F10, which selects the first title without opening it, as releasing Alt alone
        // does below.
        if (key == vk::F1 + 9 && !st.keys[vk::Menu]) {
            OpenMenuBar(win, 0, true, false);
            return true;
        }
        bool letter = (key >= vk::KeyA && key <= vk::KeyA + 25) || (key >= vk::Key0 && key <= vk::Key0 + 9);
        // Ctrl rules the accelerator out, so Ctrl+Alt with a letter does not open a menu.
        if (letter && st.keys[vk::Menu] && !st.keys[vk::Control]) {
            MenuId bar = w->menu;
            for (int i = 0; i < MenuItemCount(bar); ++i)
                if (MenuAccelerator(GetMenuItemAt(bar, i).text) == static_cast<char>(key)) {
                    st.keys[vk::Menu] = false;  // the menu loop owns the keyboard from here on
                    OpenMenuBar(win, i, true, true);
                    return true;
                }
        }
        return false;
    }
    // KeyInput clears altAlone after this call, so the mark still tells whether another key or a
    // click came between press and release.
    if (in.kind == RawInput::Kind::KeyUp && (in.key & 255) == vk::Menu && st.altAlone) {
        st.altAlone = false;
        OpenMenuBar(win, 0, true, false);
        return true;
    }
    return false;
}

// The id counter is left as it is, so ids from before the reset do not name the menus created
// after it.
void ResetMenus() {
    auto& st = S();
    st.menus.clear();
    g_tracker = nullptr;
}

void DrawMenuBarItems(Win& w, Dc& dc, const Rect& barOnScreen, int highlighted, bool open) {
    MenuData* m = FindMenu(w.menu);
    dc.FillRectColor(barOnScreen, GetSysColor(SysColor::Menu));
    if (!m) return;
    auto items = LayoutBar(w);
    Point o = WindowOriginOnScreen(w);
    dc.SetBkMode(BkTransparent);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        Rect r = items[i].Offset(o.x, o.y);
        const MenuItem& it = m->items[i];
        // A disabled window shows all its titles gray, whatever their own flags say.
        bool grey = (it.flags & kMenuGrayed) || !w.enabled;
        if (i == highlighted) {
            // A title with its pop-up open is filled with the highlight colour; one that is merely
            // selected gets a raised outline one pixel wide.
            if (open) dc.FillRectColor(r, GetSysColor(SysColor::Highlight));
            else {
                dc.FillRectColor(Rect{r.left, r.top, r.right, r.top + 1}, GetSysColor(SysColor::ButtonHighlight));
                dc.FillRectColor(Rect{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(SysColor::ButtonHighlight));
                dc.FillRectColor(Rect{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(SysColor::ButtonShadow));
                dc.FillRectColor(Rect{r.right - 1, r.top, r.right, r.bottom}, GetSysColor(SysColor::ButtonShadow));
            }
        }
        dc.SetTextColor(grey ? GetSysColor(SysColor::GrayText)
                             : GetSysColor(i == highlighted && open ? SysColor::HighlightText : SysColor::MenuText));
        Rect tr = r;
        dc.DrawText(LabelPart(it.text), &tr, DtCenter | DtVCenter | DtSingleLine);
    }
}

bool MenuBarOpen(WindowId window) { return g_tracker && g_tracker->barWindow == window && !g_tracker->levels.empty(); }

}  // namespace ui_detail
}  // namespace plat
