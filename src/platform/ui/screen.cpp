// The window table, geometry, z-order, show states, enabling, invalidation and the composition
// of the screen from the windows' own client bitmaps (focus and activation: focus.cpp).
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "platform/ui/metrics.h"
#include "platform/ui/ui_internal.h"

namespace plat {
namespace ui_detail {

void DcDeleter::operator()(Dc* dc) const { DeleteDc(dc); }

State& S() {
    static State state;
    return state;
}

Win* Find(WindowId id) {
    auto& st = S();
    auto it = st.windows.find(id);
    return it == st.windows.end() ? nullptr : it->second.get();
}

WindowId TopLevelOf(WindowId id) {
    Win* w = Find(id);
    while (w && w->parent) w = Find(w->parent);
    return w ? w->id : 0;
}

bool IsAncestor(WindowId ancestor, WindowId id) {
    for (Win* w = Find(id); w; w = Find(w->parent))
        if (w->id == ancestor) return true;
    return false;
}

std::vector<WindowId>& SiblingList(Win& w) {
    if (w.parent) return Find(w.parent)->children;
    return S().topLevel;
}

long long NowMs() { return TickCount(); }

void MarkDirty() { S().screenDirty = true; }

int FrameThickness(unsigned style) {
    if (style & kStyleSizingBorder) return GetSystemMetric(Metric::SizingFrameWidth);
    if (style & kStyleDialogFrame) return GetSystemMetric(Metric::FixedFrameWidth);
    if (style & kStyleSunkenEdge) return GetSystemMetric(Metric::EdgeWidth);
    if (style & (kStyleBorder | kStyleCaption)) return GetSystemMetric(Metric::BorderWidth);
    return 0;
}

int CaptionHeightOf(unsigned style) {
    if (!(style & kStyleCaption)) return 0;
    return GetSystemMetric((style & kStyleToolWindow) ? Metric::SmallCaptionHeight : Metric::CaptionHeight);
}

static bool HasMenuBar(const Win& w) { return w.menu != 0 && w.parent == 0; }

Rect CaptionRectInWindow(const Win& w) {
    int f = FrameThickness(w.style);
    int c = CaptionHeightOf(w.style);
    if (c == 0) return {};
    return {f, f, std::max(f, w.rect.Width() - f), f + c};
}

Rect MenuBarRectInWindow(const Win& w) {
    if (!HasMenuBar(w) || w.show == ShowState::Minimized) return {};
    int f = FrameThickness(w.style);
    int top = f + CaptionHeightOf(w.style);
    return {f, top, std::max(f, w.rect.Width() - f), top + GetSystemMetric(Metric::MenuHeight)};
}

Rect ClientRectInWindow(const Win& w) {
    if (w.show == ShowState::Minimized) return {};
    int f = FrameThickness(w.style);
    int top = f + CaptionHeightOf(w.style) + (HasMenuBar(w) ? GetSystemMetric(Metric::MenuHeight) : 0);
    Rect r{f, top, w.rect.Width() - f, w.rect.Height() - f};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

Rect CaptionBoxRect(const Win& w, Hit box) {
    Rect cap = CaptionRectInWindow(w);
    if (cap.Empty()) return {};
    int bw = cap.Height() - 2;  // square boxes, one pixel in from the caption's edges
    int slot = 0;
    bool tool = (w.style & kStyleToolWindow) != 0;
    auto boxAt = [&](int n) { return Rect{cap.right - 2 - (n + 1) * bw - n * 2, cap.top + 2,
                                          cap.right - 2 - n * bw - n * 2, cap.bottom - 2}; };
    if (w.style & kStyleSysMenu) {
        if (box == Hit::CloseBox) return boxAt(slot);
        ++slot;
    }
    if (tool) return {};
    if (w.style & (kStyleMaximizeBox | kStyleMinimizeBox)) {
        if (box == Hit::MaxBox) return (w.style & kStyleMaximizeBox) || w.show == ShowState::Minimized ? boxAt(slot) : Rect{};
        ++slot;
        if (box == Hit::MinBox) return (w.style & kStyleMinimizeBox) ? boxAt(slot) : Rect{};
    }
    return {};
}

Point WindowOriginOnScreen(const Win& w) {
    Point p{w.rect.left, w.rect.top};
    for (Win* a = Find(w.parent); a; a = Find(a->parent)) {
        Rect c = ClientRectInWindow(*a);
        p.x += a->rect.left + c.left;
        p.y += a->rect.top + c.top;
    }
    return p;
}

Rect ClipOnScreen(const Win& w) {
    Rect clip{0, 0, S().screenW, S().screenH};
    for (Win* a = Find(w.parent); a; a = Find(a->parent)) {
        Point o = WindowOriginOnScreen(*a);
        clip = IntersectRects(clip, ClientRectInWindow(*a).Offset(o.x, o.y));
    }
    return clip;
}

Hit HitTest(const Win& w, int sx, int sy) {
    Point o = WindowOriginOnScreen(w);
    int x = sx - o.x, y = sy - o.y;
    if (x < 0 || y < 0 || x >= w.rect.Width() || y >= w.rect.Height()) return Hit::None;
    for (Hit b : {Hit::CloseBox, Hit::MaxBox, Hit::MinBox})
        if (CaptionBoxRect(w, b).Contains(x, y)) return b;
    if ((w.style & kStyleSizingBorder) && w.show == ShowState::Normal) {
        int f = FrameThickness(w.style);
        int corner = std::max(f, GetSystemMetric(Metric::CaptionHeight));
        bool l = x < f, r = x >= w.rect.Width() - f, t = y < f, b = y >= w.rect.Height() - f;
        bool lc = x < corner, rc = x >= w.rect.Width() - corner, tc = y < corner, bc = y >= w.rect.Height() - corner;
        if ((t && lc) || (l && tc)) return Hit::TopLeft;
        if ((t && rc) || (r && tc)) return Hit::TopRight;
        if ((b && lc) || (l && bc)) return Hit::BottomLeft;
        if ((b && rc) || (r && bc)) return Hit::BottomRight;
        if (l) return Hit::Left;
        if (r) return Hit::Right;
        if (t) return Hit::Top;
        if (b) return Hit::Bottom;
    }
    if (CaptionRectInWindow(w).Contains(x, y)) return Hit::Caption;
    if (MenuBarRectInWindow(w).Contains(x, y)) return Hit::MenuBar;
    if (ClientRectInWindow(w).Contains(x, y)) return Hit::Client;
    return Hit::Border;
}

void ResizeBitmap(Win& w) {
    Rect c = ClientRectInWindow(w);
    int cw = std::max(0, c.Width()), ch = std::max(0, c.Height());
    if (!w.bitmap) w.bitmap = std::make_unique<Bitmap>();
    if (w.bitmap->Width() != cw || w.bitmap->Height() != ch) {
        w.bitmap->Resize(cw, ch, PixelFromColor(w.background));
        if (w.dc) w.dc->SetSurface(w.bitmap.get());
        w.invalid = Rect{0, 0, cw, ch};
        w.eraseInvalid = true;
    }
}

void Post(const Event& e) { S().events.push_back(e); }

void Deliver(Event& e) {
    if (S().shuttingDown) return;
    Win* w = Find(e.window);
    if (!w) return;
    std::shared_ptr<WindowClass> cls = w->cls;
    if (cls) {
        cls->HandleEvent(e);
        if (e.consumed) return;
        w = Find(e.window);
        if (!w) return;
    }
    EventHandler h = w->handlers[static_cast<int>(e.kind)];
    if (h) h(e);
}

WindowId MainAppWindow() {
    WindowId best = 0;
    long order = 0;
    for (auto& [id, w] : S().windows)
        if (!w->parent && (best == 0 || w->createOrder < order)) best = id, order = w->createOrder;
    return best;
}

}  // namespace ui_detail

using namespace ui_detail;

// ---- rectangles ----------------------------------------------------------------------------

// ---- creation and destruction --------------------------------------------------------------

static void SendResize(Win& w) {
    Rect c = ClientRectInWindow(w);
    Event e;
    e.kind = EventKind::Resize;
    e.window = w.id;
    e.width = c.Width();
    e.height = c.Height();
    Deliver(e);
}

WindowId CreateWindow(const WindowParams& p) {
    auto& st = S();
    if (!st.ready) InitScreen(st.screenW, st.screenH);
    if (p.parent && !Find(p.parent)) return 0;
    if (p.owner && !Find(p.owner)) return 0;
    auto w = std::make_unique<Win>();
    w->id = st.nextId++;
    w->parent = p.parent;
    w->owner = p.parent ? 0 : TopLevelOf(p.owner);
    w->style = p.style;
    w->rect = p.rect;
    if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
    if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
    w->restored = w->rect;
    w->title = p.title;
    w->name = p.name;
    w->visible = p.visible;
    w->background = p.background;
    w->cls = p.windowClass;
    w->createOrder = ++st.createCounter;
    w->bitmap = std::make_unique<Bitmap>();
    w->dc.reset(CreateSurfaceDc(w->bitmap.get()));
    WindowId id = w->id;
    Win& ref = *w;
    st.windows[id] = std::move(w);
    auto& sib = SiblingList(ref);
    // New windows go on top of their siblings (below topmost top-level windows).
    auto pos = sib.begin();
    if (!ref.parent && !(ref.style & kStyleTopmost))
        while (pos != sib.end() && Find(*pos) && (Find(*pos)->style & kStyleTopmost)) ++pos;
    sib.insert(pos, id);
    ResizeBitmap(ref);
    if (p.show != ShowState::Normal) SetShowState(id, p.show);
    else SendResize(ref);
    if (!WindowExists(id)) return 0;
    MarkDirty();
    Win* nw = Find(id);
    if (nw && nw->visible && !nw->parent && !(nw->style & kStyleNoActivate)) ActivateWindow(id);
    return WindowExists(id) ? id : 0;
}

bool WindowExists(WindowId window) { return window != 0 && Find(window) != nullptr; }

void DestroyWindow(WindowId window) {
    auto& st = S();
    Win* w = Find(window);
    if (!w) return;
    if (w->cls) {
        auto cls = w->cls;
        cls->Destroying(window);
        w = Find(window);
        if (!w) return;
    }
    // Owned top-level windows and children go first.
    std::vector<WindowId> owned;
    for (auto& [id, o] : st.windows)
        if (o->owner == window) owned.push_back(id);
    for (WindowId o : owned) DestroyWindow(o);
    w = Find(window);
    if (!w) return;
    std::vector<WindowId> kids = w->children;
    for (WindowId k : kids) DestroyWindow(k);
    w = Find(window);
    if (!w) return;
    WindowId parent = w->parent, owner = w->owner;
    FocusDeparture departure = FocusLeavesDestroyed(window);
    if (st.ncDragWindow == window) st.ncDragWindow = 0;
    if (st.ncPressWindow == window) st.ncPressWindow = 0;
    if (st.lastClickWindow == window) st.lastClickWindow = 0;
    w = Find(window);
    if (!w) return;
    auto& sib = SiblingList(*w);
    sib.erase(std::remove(sib.begin(), sib.end(), window), sib.end());
    w->dc.reset();
    st.windows.erase(window);
    MarkDirty();
    FocusAfterDestroy(window, parent, owner, departure);
}

WindowId GetParent(WindowId window) { Win* w = Find(window); return w ? w->parent : 0; }
WindowId GetOwner(WindowId window) { Win* w = Find(window); return w ? w->owner : 0; }
unsigned GetStyle(WindowId window) { Win* w = Find(window); return w ? w->style : 0; }
WindowClass* GetWindowClass(WindowId window) { Win* w = Find(window); return w ? w->cls.get() : nullptr; }
std::string GetWindowName(WindowId window) { Win* w = Find(window); return w ? w->name : std::string(); }

void SetStyle(WindowId window, unsigned style) {
    Win* w = Find(window);
    if (!w || w->style == style) return;
    Rect before = ClientRectInWindow(*w);
    w->style = style;
    ResizeBitmap(*w);
    if (ClientRectInWindow(*w).Width() != before.Width() || ClientRectInWindow(*w).Height() != before.Height())
        SendResize(*w);
    MarkDirty();
}

WindowId FindWindowByName(const std::string& name) {
    if (name.empty()) return 0;
    for (auto& [id, w] : S().windows)
        if (w->name == name) return id;
    return 0;
}

void SetTitle(WindowId window, const std::string& title) {
    if (Win* w = Find(window)) { w->title = title; MarkDirty(); }
}
std::string GetTitle(WindowId window) { Win* w = Find(window); return w ? w->title : std::string(); }

void SetBackground(WindowId window, ColorRef color) {
    Win* w = Find(window);
    if (!w) return;
    w->background = color;
    InvalidateRect(window, nullptr, true);
}
ColorRef GetBackground(WindowId window) { Win* w = Find(window); return w ? w->background : 0; }

// ---- geometry ------------------------------------------------------------------------------

Rect GetWindowRect(WindowId window) { Win* w = Find(window); return w ? w->rect : Rect{}; }

Rect GetClientRect(WindowId window) {
    Win* w = Find(window);
    if (!w) return {};
    Rect c = ClientRectInWindow(*w);
    return {0, 0, c.Width(), c.Height()};
}

Rect GetClientAreaOnScreen(WindowId window) {
    Win* w = Find(window);
    if (!w) return {};
    Point o = WindowOriginOnScreen(*w);
    return ClientRectInWindow(*w).Offset(o.x, o.y);
}

Point ClientToScreen(WindowId window, Point p) {
    Rect c = GetClientAreaOnScreen(window);
    return {p.x + c.left, p.y + c.top};
}

Point ScreenToClient(WindowId window, Point p) {
    Rect c = GetClientAreaOnScreen(window);
    return {p.x - c.left, p.y - c.top};
}

Point OuterSizeForClient(unsigned style, bool hasMenu, int cw, int ch) {
    int f = FrameThickness(style);
    return {cw + 2 * f, ch + 2 * f + CaptionHeightOf(style) + (hasMenu ? GetSystemMetric(Metric::MenuHeight) : 0)};
}

static void ApplyRect(Win& w, const Rect& r, bool repaint, const Rect* clientBefore = nullptr) {
    Rect oldClient = clientBefore ? *clientBefore : ClientRectInWindow(w);
    bool moved = r.left != w.rect.left || r.top != w.rect.top;
    w.rect = r;
    if (w.rect.right < w.rect.left) w.rect.right = w.rect.left;
    if (w.rect.bottom < w.rect.top) w.rect.bottom = w.rect.top;
    Rect c = ClientRectInWindow(w);
    bool sized = c.Width() != oldClient.Width() || c.Height() != oldClient.Height();
    WindowId id = w.id;
    ResizeBitmap(w);
    MarkDirty();
    if (moved) {
        Event e;
        e.kind = EventKind::Move;
        e.window = id;
        e.x = r.left;
        e.y = r.top;
        Deliver(e);
    }
    Win* again = Find(id);
    if (sized && again) {
        SendResize(*again);
        // Maximised children follow their parent's client area.
        if ((again = Find(id)))
            for (WindowId k : std::vector<WindowId>(again->children)) {
                Win* kw = Find(k);
                if (kw && kw->show == ShowState::Maximized) ApplyRect(*kw, GetClientRect(id), true);
                else if (kw && kw->show == ShowState::Minimized) ArrangeMinimizedChildren(id);
            }
    }
    if (repaint && (again = Find(id)) && !sized) MarkDirty();
}

void MoveWindow(WindowId window, int left, int top, int width, int height, bool repaint) {
    Win* w = Find(window);
    if (!w) return;
    Rect r{left, top, left + std::max(0, width), top + std::max(0, height)};
    if (w->show == ShowState::Normal) w->restored = r;
    ApplyRect(*w, r, repaint);
}

Rect GetRestoredRect(WindowId window) {
    Win* w = Find(window);
    if (!w) return {};
    return w->show == ShowState::Normal ? w->rect : w->restored;
}

void SetRestoredRect(WindowId window, const Rect& rect) {
    Win* w = Find(window);
    if (!w) return;
    if (w->show == ShowState::Normal) MoveWindow(window, rect.left, rect.top, rect.Width(), rect.Height());
    else w->restored = rect;
}

// ---- show state ----------------------------------------------------------------------------

bool IsVisible(WindowId window) {
    for (Win* w = Find(window); w; w = Find(w->parent))
        if (!w->visible) return false;
    return Find(window) != nullptr;
}

void ShowWindow(WindowId window, bool visible) {
    Win* w = Find(window);
    if (!w || w->visible == visible) {
        if (w && visible && !w->parent && !(w->style & kStyleNoActivate) && GetActiveWindow() != window)
            ActivateWindow(window);
        return;
    }
    w->visible = visible;
    MarkDirty();
    if (visible) {
        if (!w->parent && !(w->style & kStyleNoActivate)) ActivateWindow(window);
        return;
    }
    FocusLeavesHidden(window);
}

void ShowWindowNoActivate(WindowId window) {
    Win* w = Find(window);
    if (!w) return;
    w->visible = true;
    auto& sib = SiblingList(*w);
    sib.erase(std::remove(sib.begin(), sib.end(), window), sib.end());
    sib.insert(sib.begin(), window);
    MarkDirty();
}

ShowState GetShowState(WindowId window) { Win* w = Find(window); return w ? w->show : ShowState::Normal; }
bool IsMinimized(WindowId window) { return GetShowState(window) == ShowState::Minimized; }
bool IsMaximized(WindowId window) { return GetShowState(window) == ShowState::Maximized; }

static Rect MaximizedRect(const Win& w) {
    if (w.parent) return GetClientRect(w.parent);
    return {0, 0, S().screenW, S().screenH};
}

void SetShowState(WindowId window, ShowState state) {
    Win* w = Find(window);
    if (!w) return;
    if (w->show == state) return;
    if (w->show == ShowState::Normal) w->restored = w->rect;
    ShowState old = w->show;
    Rect clientBefore = ClientRectInWindow(*w);
    w->show = state;
    WindowId parent = w->parent;
    if (state == ShowState::Normal) ApplyRect(*w, w->restored, true, &clientBefore);
    else if (state == ShowState::Maximized) ApplyRect(*w, MaximizedRect(*w), true, &clientBefore);
    else {
        int h = CaptionHeightOf(w->style | kStyleCaption) + 2 * FrameThickness(w->style);
        ApplyRect(*w, Rect{0, 0, GetSystemMetric(Metric::MinimizedWidth), h}, true, &clientBefore);
        if (parent) ArrangeMinimizedChildren(parent);
        else {
            // Top-level windows line up along the bottom of the screen.
            int x = 0;
            for (auto& [id, o] : S().windows)
                if (!o->parent && o->show == ShowState::Minimized && id != window) x += o->rect.Width();
            if ((w = Find(window))) ApplyRect(*w, Rect{x, S().screenH - h, x + w->rect.Width(), S().screenH}, true);
        }
        if (GetActiveWindow() == window) {
            Win* again = Find(window);
            ActivateNextAfter(window, again ? again->owner : 0);
        }
    }
    if (old == ShowState::Minimized && parent) ArrangeMinimizedChildren(parent);
    MarkDirty();
}

// ---- z-order -------------------------------------------------------------------------------

static void RaiseInList(Win& w) {
    auto& sib = SiblingList(w);
    sib.erase(std::remove(sib.begin(), sib.end(), w.id), sib.end());
    auto pos = sib.begin();
    if (!w.parent && !(w.style & kStyleTopmost))
        while (pos != sib.end() && Find(*pos) && (Find(*pos)->style & kStyleTopmost)) ++pos;
    sib.insert(pos, w.id);
}

namespace ui_detail {
void RaiseWithOwned(WindowId id) {
    Win* w = Find(id);
    if (!w) return;
    RaiseInList(*w);
    if (w->parent) return;
    std::vector<WindowId> owned;  // keep their order: raise from bottom to top
    for (auto it = S().topLevel.rbegin(); it != S().topLevel.rend(); ++it) {
        Win* o = Find(*it);
        if (o && o->owner == id) owned.push_back(*it);
    }
    for (WindowId o : owned) RaiseWithOwned(o);
}
}  // namespace ui_detail

void BringToTop(WindowId window) {
    Win* w = Find(window);
    if (!w) return;
    for (Win* a = w; a; a = Find(a->parent)) RaiseInList(*a);
    RaiseWithOwned(TopLevelOf(window));
    MarkDirty();
    if (!w->parent && !(w->style & kStyleNoActivate) && w->visible) ActivateWindow(window);
}

WindowId TopChild(WindowId parent) {
    Win* p = Find(parent);
    if (!p) return 0;
    for (WindowId k : p->children)
        if (Find(k)->visible) return k;
    return 0;
}

WindowId FirstChild(WindowId parent) {
    Win* p = Find(parent);
    return p && !p->children.empty() ? p->children.front() : 0;
}

WindowId NextSibling(WindowId window) {
    Win* w = Find(window);
    if (!w) return 0;
    auto& sib = SiblingList(*w);
    auto it = std::find(sib.begin(), sib.end(), window);
    return (it != sib.end() && it + 1 != sib.end()) ? *(it + 1) : 0;
}

WindowId TopWindow() {
    for (WindowId t : S().topLevel)
        if (Find(t)->visible) return t;
    return 0;
}

static std::vector<WindowId> ArrangeableChildren(WindowId parent, bool minimized) {
    std::vector<WindowId> out;
    Win* p = Find(parent);
    if (!p) return out;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {  // bottom to top
        Win* k = Find(*it);
        if (k->visible && (k->style & kStyleCaption) && (k->show == ShowState::Minimized) == minimized)
            out.push_back(*it);
    }
    return out;
}

void CascadeChildren(WindowId parent) {
    Rect area = GetClientRect(parent);
    int step = GetSystemMetric(Metric::CaptionHeight) + GetSystemMetric(Metric::SizingFrameHeight);
    int w = area.Width() * 3 / 4, h = area.Height() * 3 / 4;
    int n = 0;
    for (WindowId k : ArrangeableChildren(parent, false)) {
        if (IsMaximized(k)) SetShowState(k, ShowState::Normal);
        int x = (n * step) % std::max(1, area.Width() - w + 1);
        int y = (n * step) % std::max(1, area.Height() - h + 1);
        MoveWindow(k, x, y, w, h);
        ++n;
    }
    auto kids = ArrangeableChildren(parent, false);
    for (WindowId k : kids) BringToTop(k);
}

void TileChildren(WindowId parent) {
    auto kids = ArrangeableChildren(parent, false);
    if (kids.empty()) return;
    Rect area = GetClientRect(parent);
    bool anyMin = !ArrangeableChildren(parent, true).empty();
    if (anyMin) area.bottom -= CaptionHeightOf(kStyleCaption) + 2 * GetSystemMetric(Metric::SizingFrameHeight);
    int n = static_cast<int>(kids.size());
    int cols = 1;
    while (cols * cols < n) ++cols;
    int rows = (n + cols - 1) / cols;
    // Windows of the top of the z-order get the first cells; later columns may hold fewer rows.
    std::reverse(kids.begin(), kids.end());
    int i = 0;
    for (int c = 0; c < cols; ++c) {
        int inCol = n / cols + (c >= cols - n % cols && n % cols ? 1 : 0);
        if (n % cols == 0) inCol = rows;
        int x0 = area.left + area.Width() * c / cols, x1 = area.left + area.Width() * (c + 1) / cols;
        for (int r = 0; r < inCol && i < n; ++r, ++i) {
            int y0 = area.top + area.Height() * r / inCol, y1 = area.top + area.Height() * (r + 1) / inCol;
            if (IsMaximized(kids[i])) SetShowState(kids[i], ShowState::Normal);
            MoveWindow(kids[i], x0, y0, x1 - x0, y1 - y0);
        }
    }
}

void ArrangeMinimizedChildren(WindowId parent) {
    Rect area = GetClientRect(parent);
    int x = 0, y = area.bottom;
    bool first = true;
    for (WindowId k : ArrangeableChildren(parent, true)) {
        Win* w = Find(k);
        int iw = w->rect.Width(), ih = w->rect.Height();
        if (first) y = area.bottom - ih, first = false;
        if (x + iw > area.Width() && x > 0) x = 0, y -= ih;
        w->rect = Rect{x, y, x + iw, y + ih};
        x += iw;
    }
    MarkDirty();
}

// ---- enabling ------------------------------------------------------------------------------

// Controls draw themselves greyed by LooksEnabled: repaint a child window's descendants when
// its state changes. A top-level window's own state does not change their look.
static void InvalidateTree(Win& w) {
    InvalidateRect(w.id, nullptr, true);
    for (WindowId k : w.children)
        if (Win* kw = Find(k)) InvalidateTree(*kw);
}

void EnableWindow(WindowId window, bool enabled) {
    Win* w = Find(window);
    if (!w || w->enabled == enabled) return;
    w->enabled = enabled;
    if (!enabled) FocusLeavesDisabled(window);
    if ((w = Find(window)) && w->parent) InvalidateTree(*w);
    MarkDirty();
}

bool IsEnabled(WindowId window) { Win* w = Find(window); return w && w->enabled; }

bool IsInputEnabled(WindowId window) {
    if (!Find(window)) return false;
    for (Win* w = Find(window); w; w = Find(w->parent))
        if (!w->enabled) return false;
    return true;
}

bool LooksEnabled(WindowId window) {
    Win* w = Find(window);
    if (!w || !w->enabled) return false;
    for (w = Find(w->parent); w && w->parent; w = Find(w->parent))
        if (!w->enabled) return false;
    return true;
}

void AcceptFiles(WindowId window, bool accept) { if (Win* w = Find(window)) w->acceptFiles = accept; }
bool AcceptsFiles(WindowId window) { Win* w = Find(window); return w && w->acceptFiles; }

// ---- painting ------------------------------------------------------------------------------

void InvalidateRect(WindowId window, const Rect* rect, bool erase) {
    Win* w = Find(window);
    if (!w) return;
    Rect all = GetClientRect(window);
    Rect r = rect ? IntersectRects(*rect, all) : all;
    if (r.Empty()) return;
    w->invalid = UnionRects(w->invalid, r);
    w->eraseInvalid = w->eraseInvalid || erase;
}

void ValidateRect(WindowId window, const Rect* rect) {
    Win* w = Find(window);
    if (!w) return;
    if (!rect || (rect->left <= w->invalid.left && rect->top <= w->invalid.top &&
                  rect->right >= w->invalid.right && rect->bottom >= w->invalid.bottom)) {
        w->invalid = Rect{};
        w->eraseInvalid = false;
    }
}

bool HasPendingPaint(WindowId window) {
    Win* w = Find(window);
    return w && !w->invalid.Empty();
}

static void PaintOne(WindowId id) {
    Win* w = Find(id);
    if (!w || w->invalid.Empty()) return;
    Rect area = w->invalid;
    bool erase = w->eraseInvalid;
    w->invalid = Rect{};
    w->eraseInvalid = false;
    if (erase) {
        Pixel bg = PixelFromColor(w->background);
        Rect r = IntersectRects(area, Rect{0, 0, w->bitmap->Width(), w->bitmap->Height()});
        for (int y = r.top; y < r.bottom; ++y) std::fill(w->bitmap->Row(y) + r.left, w->bitmap->Row(y) + r.right, bg);
    }
    Event e;
    e.kind = EventKind::Paint;
    e.window = id;
    e.area = area;
    MarkDirty();
    Deliver(e);
}

void UpdateWindow(WindowId window) {
    PaintOne(window);
    Win* w = Find(window);
    if (!w) return;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) UpdateWindow(*it);
}

Dc& WindowDC(WindowId window) {
    static Dc* spare = nullptr;
    Win* w = Find(window);
    MarkDirty();
    if (w) return *w->dc;
    if (!spare) spare = CreateMemoryDc();
    return *spare;
}

Bitmap& WindowBitmap(WindowId window) {
    static Bitmap empty;
    Win* w = Find(window);
    MarkDirty();
    return w ? *w->bitmap : empty;
}

std::uint32_t GetWindowPixel(WindowId window, int x, int y) {
    Win* w = Find(window);
    return w ? w->bitmap->Get(x, y) : 0;
}

// ---- pending paints, used by the pump -----------------------------------------------------------

namespace ui_detail {
static void CollectPaints(const std::vector<WindowId>& list, std::vector<WindowId>& out) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Win* w = Find(*it);
        if (!w) continue;
        if (!w->invalid.Empty()) out.push_back(*it);
        CollectPaints(w->children, out);
    }
}

bool PaintPending() {
    std::vector<WindowId> ids;
    CollectPaints(S().topLevel, ids);
    return !ids.empty();
}

void DeliverPaints() {
    std::vector<WindowId> ids;
    CollectPaints(S().topLevel, ids);
    for (WindowId id : ids) PaintOne(id);
}
}  // namespace ui_detail

// ---- composition -------------------------------------------------------------------------

static void BlitClient(Bitmap& screen, const Win& w, const Rect& clip) {
    Point o = WindowOriginOnScreen(w);
    Rect c = ClientRectInWindow(w).Offset(o.x, o.y);
    Rect r = IntersectRects(c, clip);
    if (r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y) {
        const Pixel* src = w.bitmap->Row(y - c.top) + (r.left - c.left);
        std::memcpy(screen.Row(y) + r.left, src, sizeof(Pixel) * r.Width());
    }
}

static void ComposeWindow(Bitmap& screen, Dc& dc, WindowId id, const Rect& parentClip) {
    Win* w = Find(id);
    if (!w || !w->visible) return;
    Point o = WindowOriginOnScreen(*w);
    Rect outer = w->rect.Offset(o.x - w->rect.left, o.y - w->rect.top);
    Rect clip = IntersectRects(outer, parentClip);
    if (clip.Empty()) return;
    DrawNonClient(*w, dc, clip);
    BlitClient(screen, *w, clip);
    if (w->show == ShowState::Minimized) return;
    Rect clientClip = IntersectRects(ClientRectInWindow(*w).Offset(o.x, o.y), clip);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) ComposeWindow(screen, dc, *it, clientClip);
}

const Bitmap& ScreenBitmap() {
    auto& st = S();
    if (!st.screen) st.screen = std::make_unique<Bitmap>(st.screenW, st.screenH, 0);
    if (!st.screenDirty) return *st.screen;
    st.screenDirty = false;
    ++st.compositions;
    if (st.screen->Width() != st.screenW || st.screen->Height() != st.screenH) st.screen->Resize(st.screenW, st.screenH);
    st.screen->Fill(PixelFromColor(GetSysColor(SysColor::Desktop)));
    if (!st.screenDc) st.screenDc.reset(CreateSurfaceDc(st.screen.get()));
    st.screenDc->SetSurface(st.screen.get());
    Rect all{0, 0, st.screenW, st.screenH};
    for (auto it = st.topLevel.rbegin(); it != st.topLevel.rend(); ++it) ComposeWindow(*st.screen, *st.screenDc, *it, all);
    return *st.screen;
}

std::uint32_t ScreenPixel(int x, int y) { return ScreenBitmap().Get(x, y); }
long ScreenCompositionCount() { return S().compositions; }

}  // namespace plat
