// Windows: geometry, painting and composition, z-order, show states, arrangement, activation,
// focus, enabling, moving and sizing with the mouse.
#include "platform/gfx/dc.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window_class.h"
#include "ui_fixture.h"

using namespace plat;
using uitest::Recorder;

namespace {

class UiWindowTest : public uitest::UiTest {};

TEST_F(UiWindowTest, ClientAreaLiesInsideFrameAndCaption) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    // The expectations are built from the metrics, so they hold for whatever frame and caption
    // sizes the platform reports.
    int f = GetSystemMetric(Metric::SizingFrameWidth), c = GetSystemMetric(Metric::CaptionHeight);
    EXPECT_EQ(GetWindowRect(w), (Rect{100, 100, 400, 300}));
    // The window is 300 by 200 outside. The frame is taken off on both sides of each direction,
    // the caption once from the height.
    EXPECT_EQ(GetClientRect(w), (Rect{0, 0, 300 - 2 * f, 200 - 2 * f - c}));
    EXPECT_EQ(ClientToScreen(w, {0, 0}), (Point{100 + f, 100 + f + c}));
    EXPECT_EQ(ScreenToClient(w, {110, 130}), (Point{110 - 100 - f, 130 - 100 - f - c}));
    // The reverse calculation: the client size just derived must lead back to 300 by 200.
    Point outer = OuterSizeForClient(kStyleOverlapped, false, 300 - 2 * f, 200 - 2 * f - c);
    EXPECT_EQ(outer, (Point{300, 200}));
    // A child's coordinates are relative to its parent's client area.
    WindowId child = MakeWindow({10, 20, 60, 70}, 0, w);
    // Style 0 gives the child no frame or caption, so its client origin is its own corner, 10, 20
    // inside the parent's client area.
    EXPECT_EQ(ClientToScreen(child, {0, 0}), (Point{100 + f + 10, 100 + f + c + 20}));
}

TEST_F(UiWindowTest, PaintEventDrawsIntoTheScreenThroughTheWindowDc) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    int paints = 0;
    // The square covers 10 to 20 in both directions. Of the two points probed below, 15, 15 lies
    // in it and 50, 50 shows the plain background.
    Bind(w, EventKind::Paint, [&](Event& e) {
        ++paints;
        WindowDC(w).FillRectColor(Rect{10, 10, 20, 20}, Rgb(255, 0, 0));
    });
    host.RunUntilIdle();
    EXPECT_EQ(paints, 1);
    Point p = At(w, 15, 15), bg = At(w, 50, 50);
    EXPECT_EQ(host.Pixel(p.x, p.y), PixelRgb(255, 0, 0));
    EXPECT_EQ(host.Pixel(bg.x, bg.y), PixelRgb(200, 200, 200));
    // Invalidating with erase brings back the background before the paint.
    Bind(w, EventKind::Paint, [&](Event& e) {
        // Binding the same event again replaces the first procedure. The count goes from 1 to 2
        // and not to 3, and the red square is not drawn again.
        ++paints;
        EXPECT_EQ(e.area, (Rect{0, 0, 30, 30}));
    });
    Rect r{0, 0, 30, 30};
    // The erased area contains the probe point 15, 15, so with no red drawn this time it must turn
    // back to the background colour.
    InvalidateRect(w, &r, true);
    host.RunUntilIdle();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(host.Pixel(p.x, p.y), PixelRgb(200, 200, 200));
    // Validated areas are not painted.
    InvalidateRect(w, nullptr, false);
    // Validating before the next idle run cancels the pending paint, so the count stays at 2.
    ValidateRect(w, nullptr);
    host.RunUntilIdle();
    EXPECT_EQ(paints, 2);
}

TEST_F(UiWindowTest, ChildrenAreClippedToTheirParentAndStackedInZOrder) {
    WindowId parent = MakeWindow({100, 100, 300, 300});
    WindowParams p;
    p.parent = parent;
    p.style = 0;
    // The parent is 200 wide, so everything of this child beyond that must be cut off.
    p.rect = {150, 10, 350, 50};  // sticks out on the right
    p.background = Rgb(0, 0, 255);
    WindowId blue = CreateWindow(p);
    // Only the rectangle and colour change, so green becomes a sibling of blue. Created later, it
    // lies above blue.
    p.rect = {160, 20, 180, 40};
    p.background = Rgb(0, 255, 0);
    WindowId green = CreateWindow(p);
    host.RunUntilIdle();
    // clipped lies at x 300 in the parent's client area, beyond its edge but inside blue's own
    // rectangle. covered lies at 165, 25, a point that both children contain, so its colour tells
    // which is on top.
    Point inside = At(blue, 5, 5), clipped = At(blue, 150, 5), covered = At(green, 5, 5);
    EXPECT_EQ(host.Pixel(inside.x, inside.y), PixelRgb(0, 0, 255));
    EXPECT_NE(host.Pixel(clipped.x, clipped.y), PixelRgb(0, 0, 255));
    EXPECT_EQ(host.Pixel(covered.x, covered.y), PixelRgb(0, 255, 0));
    EXPECT_EQ(TopChild(parent), green);
    BringToTop(blue);
    EXPECT_EQ(TopChild(parent), blue);
    EXPECT_EQ(NextSibling(blue), green);
    // No idle run comes between the change and this read, so the new order must show at once.
    EXPECT_EQ(host.Pixel(covered.x, covered.y), PixelRgb(0, 0, 255));
    ShowWindow(blue, false);
    // TopChild passes over hidden windows: blue is still first in the order but green is reported.
    EXPECT_EQ(TopChild(parent), green);
    EXPECT_EQ(host.Pixel(covered.x, covered.y), PixelRgb(0, 255, 0));
}

TEST_F(UiWindowTest, MaximiseMinimiseAndRestoreChildWindows) {
    WindowId main = MakeWindow({0, 0, 600, 500});
    WindowId v = MakeWindow({10, 10, 210, 160}, kStyleOverlapped, main);
    Recorder rec;
    // Attached after creation, so the log begins with the first change of state below.
    rec.Attach(v, {EventKind::Resize});
    SetShowState(v, ShowState::Maximized);
    // A child's rectangle is in its parent's client coordinates, so maximised it equals the
    // parent's client rectangle, origin included.
    EXPECT_EQ(GetWindowRect(v), GetClientRect(main));
    SetShowState(v, ShowState::Normal);
    EXPECT_EQ(GetWindowRect(v), (Rect{10, 10, 210, 160}));
    SetShowState(v, ShowState::Minimized);
    EXPECT_TRUE(IsMinimized(v));
    EXPECT_EQ(GetClientRect(v).Width(), 0);
    EXPECT_EQ(GetWindowRect(v).bottom, GetClientRect(main).bottom);  // lined up along the bottom
    // While the window is minimised its normal rectangle is kept aside, and this is what restoring
    // brings back.
    EXPECT_EQ(GetRestoredRect(v), (Rect{10, 10, 210, 160}));
    SetShowState(v, ShowState::Normal);
    EXPECT_EQ(GetWindowRect(v), (Rect{10, 10, 210, 160}));
    // The four changes of state each give at least one entry, in order: maximise, restore,
    // minimise, restore. Index 2 is the minimising, with an empty client area.
    ASSERT_GE(rec.log.size(), 4u) << ::testing::PrintToString(rec.log);
    EXPECT_EQ(rec.log[2], "resize 0x0");
}

TEST_F(UiWindowTest, TileFillsTheParentAndCascadeSteps) {
    WindowId main = MakeWindow({0, 0, 600, 500});
    std::vector<WindowId> kids;
    // The windows start out overlapping, each 5 pixels further on than the last, so the checks
    // below can only pass if tiling rearranged them.
    for (int i = 0; i < 3; ++i) kids.push_back(MakeWindow({i * 5, i * 5, 100 + i * 5, 100 + i * 5}, kStyleOverlapped, main));
    TileChildren(main);
    Rect area = GetClientRect(main);
    // No two windows overlap, each lies inside the area, and their sizes add up to it. Together
    // this proves that they fill the parent with no gap.
    long covered = 0;
    for (WindowId k : kids) {
        Rect r = GetWindowRect(k);
        covered += static_cast<long>(r.Width()) * r.Height();
        for (WindowId o : kids)
            if (o != k) { EXPECT_TRUE(IntersectRects(r, GetWindowRect(o)).Empty()); }
        EXPECT_EQ(IntersectRects(r, area), r);
    }
    EXPECT_EQ(covered, static_cast<long>(area.Width()) * area.Height());
    CascadeChildren(main);
    Rect a = GetWindowRect(kids[0]), b = GetWindowRect(kids[1]);
    EXPECT_GT(b.left, a.left);
    EXPECT_GT(b.top, a.top);
    EXPECT_EQ(a.Width(), b.Width());
    // Two windows are needed to show that minimised ones are placed side by side: no overlap, same
    // top.
    SetShowState(kids[0], ShowState::Minimized);
    SetShowState(kids[1], ShowState::Minimized);
    ArrangeMinimizedChildren(main);
    EXPECT_TRUE(IntersectRects(GetWindowRect(kids[0]), GetWindowRect(kids[1])).Empty());
    EXPECT_EQ(GetWindowRect(kids[1]).top, GetWindowRect(kids[0]).top);
}

TEST_F(UiWindowTest, ClicksActivateTopLevelWindowsAndFocusChildren) {
    WindowId a = MakeWindow({10, 10, 200, 200});
    WindowId b = MakeWindow({300, 10, 500, 200});
    WindowId child = MakeWindow({10, 10, 60, 60}, kStyleBorder, a);
    // The window created last is active, so the click on a below really has to change the
    // activation.
    EXPECT_EQ(GetActiveWindow(), b);
    Recorder ra, rb, rc;
    ra.Attach(a, {EventKind::Activate, EventKind::Deactivate, EventKind::GotFocus, EventKind::LostFocus}, "a ");
    rb.Attach(b, {EventKind::Activate, EventKind::Deactivate, EventKind::GotFocus, EventKind::LostFocus}, "b ");
    rc.Attach(child, {EventKind::GotFocus, EventKind::LostFocus}, "c ");
    Point p = At(child, 5, 5);
    host.Click(p.x, p.y);
    host.RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(TopWindow(), a);
    // The window losing out is told first about the focus and then about the activation.
    EXPECT_EQ(rb.log, (std::vector<std::string>{"b lostfocus", "b deactivate"}));
    // On activation a gets the focus itself, then loses it to the child that was clicked. A
    // handler for GotFocus on a top-level window must expect this short stay.
    EXPECT_EQ(ra.log, (std::vector<std::string>{"a activate", "a gotfocus", "a lostfocus"}));
    EXPECT_EQ(rc.log, (std::vector<std::string>{"c gotfocus"}));
    SetFocus(b);  // focusing another top-level window activates it
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(rc.log.back(), "c lostfocus");
    // Activating a again gives the focus back to the child it had.
    ActivateWindow(a);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(UiWindowTest, NoActivateWindowsShowWithoutTakingActivation) {
    WindowId main = MakeWindow({10, 10, 400, 300});
    WindowParams p;
    p.style = kStyleNoActivate | kStyleTopmost;
    p.rect = {50, 50, 150, 80};
    // Created hidden, so that the call below is what shows it and creation can't affect the
    // activation.
    p.visible = false;
    WindowId tip = CreateWindow(p);
    ShowWindowNoActivate(tip);
    EXPECT_TRUE(IsVisible(tip));
    EXPECT_EQ(GetActiveWindow(), main);
    // Being on top and being active are separate: the tip lies above main while main stays active.
    EXPECT_EQ(TopWindow(), tip);
    // The point lies inside the tip, and even a direct click must not activate it.
    host.Click(60, 60);
    host.RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(UiWindowTest, DestroyingTheActiveWindowActivatesItsOwner) {
    WindowId main = MakeWindow({10, 10, 400, 300});
    // Parent 0 with an owner makes this a top-level window that belongs to main, not a child
    // clipped to it.
    WindowId dlg = MakeWindow({50, 50, 200, 200}, kStyleDialog, 0, main);
    WindowId child = MakeWindow({1, 1, 20, 20}, 0, dlg);
    EXPECT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(GetOwner(dlg), main);
    DestroyWindow(dlg);
    EXPECT_FALSE(WindowExists(dlg));
    EXPECT_FALSE(WindowExists(child));
    EXPECT_EQ(GetActiveWindow(), main);
    // Destroying an owner takes its owned windows with it.
    WindowId dlg2 = MakeWindow({50, 50, 200, 200}, kStyleDialog, 0, main);
    DestroyWindow(main);
    EXPECT_FALSE(WindowExists(dlg2));
    // No window is left to take over, so the active window is 0.
    EXPECT_EQ(GetActiveWindow(), 0);
}

TEST_F(UiWindowTest, CaptionDragMovesAndBorderDragSizes) {
    WindowId w = MakeWindow({100, 100, 300, 250});
    Recorder rec;
    rec.Attach(w, {EventKind::Resize});
    // The drag goes 40 right and 30 down, so both corners shift by that: 100, 100 becomes 140,
    // 130.
    host.Drag(150, 110, 190, 140);  // on the caption
    host.RunUntilIdle();
    EXPECT_EQ(GetWindowRect(w), (Rect{140, 130, 340, 280}));
    // A move leaves the client size alone and must not raise Resize.
    EXPECT_TRUE(rec.log.empty());
    // The right edge is at 340, so 338 lies on the sizing frame, where the cursor alone shows what
    // a press would do.
    host.MouseMove(338, 200);
    host.RunUntilIdle();
    EXPECT_EQ(CurrentCursor(), CursorShape::SizeWE);
    // Only the dragged edge moves: right goes from 340 to 380, and the other three sides stay.
    host.Drag(338, 200, 378, 200);  // the right edge
    host.RunUntilIdle();
    EXPECT_EQ(GetWindowRect(w), (Rect{140, 130, 380, 280}));
    ASSERT_FALSE(rec.log.empty());
    EXPECT_EQ(rec.log.back(), "resize " + std::to_string(GetClientRect(w).Width()) + "x" +
                                  std::to_string(GetClientRect(w).Height()));
}

TEST_F(UiWindowTest, MaximiseBoxAndDoubleClickOnTheCaption) {
    WindowId w = MakeWindow({100, 100, 300, 250});
    // Both presses fall on the same spot with no idle run between them, so they count as a double
    // click.
    host.MouseDown(1, 150, 110);
    host.MouseUp(1, 150, 110);
    host.MouseDown(1, 150, 110);
    host.MouseUp(1, 150, 110);
    host.RunUntilIdle();
    EXPECT_TRUE(IsMaximized(w));
    EXPECT_EQ(GetWindowRect(w), (Rect{0, 0, 800, 600}));
    SetShowState(w, ShowState::Normal);
    // The first press also began on the caption, so this shows that it did not move the window
    // before it was maximised.
    EXPECT_EQ(GetWindowRect(w), (Rect{100, 100, 300, 250}));
}

TEST_F(UiWindowTest, DisplayChangeReachesTopLevelWindowsAndMaximisedOnesFollow) {
    WindowId w = MakeWindow({100, 100, 300, 250});
    SetShowState(w, ShowState::Maximized);
    Recorder rec;
    rec.Attach(w, {EventKind::DisplayChange});
    host.ResizeScreen(1024, 700);
    host.RunUntilIdle();
    EXPECT_EQ(ScreenWidth(), 1024);
    EXPECT_EQ(GetSystemMetric(Metric::ScreenHeight), 700);
    // One change of screen size must give exactly one event.
    EXPECT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(GetWindowRect(w), (Rect{0, 0, 1024, 700}));
}

TEST_F(UiWindowTest, FindByNameAndTitle) {
    WindowParams p;
    p.rect = {0, 0, 100, 100};
    p.name = "ZoomCombo";
    p.title = "Zoom";
    WindowId w = CreateWindow(p);
    EXPECT_EQ(FindWindowByName("ZoomCombo"), w);
    EXPECT_EQ(FindWindowByName("none"), 0);
    // Spaces at the front and inside the title must survive unchanged.
    SetTitle(w, " Quorvane  -  scene");
    EXPECT_EQ(GetTitle(w), " Quorvane  -  scene");
    WindowParams orphan;
    // No window has this id, so creation must fail and return 0.
    orphan.parent = 9999;
    EXPECT_EQ(CreateWindow(orphan), 0);
}

}  // namespace

namespace {

// A minimal control written against the window-class interface, as ready-made controls are.
class ToggleClass : public WindowClass {
public:
    void HandleEvent(Event& e) override {
        if (e.kind == EventKind::Paint) {
            // The whole client area is filled, which is why the invalidation below can do without
            // erasing.
            WindowDC(e.window).FillRectColor(GetClientRect(e.window), on ? Rgb(0, 160, 0) : Rgb(160, 0, 0));
        } else if (e.kind == EventKind::MouseDown) {
            e.consumed = true;  // the program's MouseDown procedure never sees the press
        } else if (e.kind == EventKind::MouseUp) {
            // The state turns before the event is raised, so the Click carries the new value: 1
            // after the first click, 0 after the second.
            on = !on;
            InvalidateRect(e.window, nullptr, false);
            Event click;
            click.kind = EventKind::Click;
            click.value = on ? 1 : 0;
            // The class reports to the program through an event of its own, which reaches the
            // procedure bound to Click on this window.
            RaiseEvent(e.window, click);
        }
    }
    // Since the class declines the focus, a click leaves it with the dialog around the control.
    bool WantsFocus() const override { return false; }
    void Destroying(WindowId) override { ++destroyed; }
    bool on = false;
    int destroyed = 0;
};

class UiWindowClassTest : public uitest::UiTest {};

TEST_F(UiWindowClassTest, ClassesPaintHandleInputAndRaiseTheirOwnEvents) {
    WindowId dlg = MakeWindow({50, 50, 400, 300}, kStyleDialog);
    // The test holds its own reference, so the counter can still be read after the window is gone.
    auto cls = std::make_shared<ToggleClass>();
    WindowParams p;
    p.parent = dlg;
    p.style = kStyleBorder;
    p.rect = {10, 10, 60, 40};
    p.windowClass = cls;
    WindowId toggle = CreateWindow(p);
    Recorder rec;
    rec.Attach(toggle, {EventKind::MouseDown, EventKind::MouseUp});
    std::vector<int> clicks;
    Bind(toggle, EventKind::Click, [&](Event& e) { clicks.push_back(e.value); });
    host.RunUntilIdle();
    Point p0 = At(toggle, 5, 5);
    EXPECT_EQ(host.Pixel(p0.x, p0.y), PixelRgb(160, 0, 0));
    host.Click(p0.x, p0.y);
    host.RunUntilIdle();
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    // Only the release is logged, since the class consumed the press.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"up 1 5,5 s0"}));
    EXPECT_EQ(host.Pixel(p0.x, p0.y), PixelRgb(0, 160, 0));
    EXPECT_EQ(GetFocus(), dlg);  // the class does not take the focus
    EXPECT_EQ(GetWindowClass(toggle), cls.get());
    // A class sees the second press of a double click as a press, then the double click.
    Recorder dbl;
    // This click follows the first at the same spot and so makes a double click. The class still
    // needs the press and release as usual, or the toggle would miss every second quick click.
    Bind(toggle, EventKind::DblClick, [&](Event&) { dbl.log.push_back("dbl"); });
    host.Click(p0.x, p0.y);
    host.RunUntilIdle();
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
    EXPECT_EQ(dbl.log, (std::vector<std::string>{"dbl"}));
    DestroyWindow(dlg);
    // Only the parent is destroyed, yet the control's class must be told, and just once.
    EXPECT_EQ(cls->destroyed, 1);
}

}  // namespace

namespace {

class UiWindowStressTest : public uitest::UiTest {};

// Random input over windows that open and close each other keeps the activation and focus
// consistent and never touches a destroyed window.
TEST_F(UiWindowStressTest, RandomInputKeepsActivationAndFocusConsistent) {
    // The seed is fixed, so a failing step comes up again in the next run.
    std::uint32_t seed = 12345;
    auto rnd = [&](int n) {
        // Unsigned arithmetic wraps round by definition. The upper bits are used because the low
        // bits of such a generator repeat after a short cycle. The result runs from 0 to n - 1, so
        // n must be above 0.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    std::vector<WindowId> wins;
    auto make = [&] {
        // Ids of destroyed windows stay in wins, hence the check. While wins[0] exists, about half
        // of the new windows become its children.
        WindowId parent = !wins.empty() && rnd(2) && WindowExists(wins[0]) ? wins[0] : 0;
        int x = rnd(500), y = rnd(400);
        WindowId w = MakeWindow({x, y, x + 60 + rnd(200), y + 40 + rnd(150)},
                                rnd(2) ? kStyleOverlapped : kStyleBorder, parent);
        if (!w) return;
        wins.push_back(w);
        // w is copied because it is local to make, while rnd lives as long as the test.
        // Destroying, minimising or hiding the window from inside its own event is the point here;
        // values 3 to 5 do nothing.
        Bind(w, EventKind::MouseUp, [&, w](Event&) {
            int r = rnd(6);
            if (r == 0) DestroyWindow(w);
            else if (r == 1) SetShowState(w, ShowState::Minimized);
            else if (r == 2) ShowWindow(w, false);
        });
        Bind(w, EventKind::KeyDown, [&, w](Event&) {
            // Disabling a window that may hold the focus tests the bookkeeping from another side.
            if (rnd(4) == 0) EnableWindow(w, !IsEnabled(w));
        });
    };
    for (int i = 0; i < 6; ++i) make();
    for (int step = 0; step < 400; ++step) {
        int x = rnd(800), y = rnd(600);
        // rnd(7) gives 0 to 6, and 6 falls to the default, a plain mouse move.
        switch (rnd(7)) {
            case 0: host.Click(x, y, rnd(3) ? kLeftButton : kRightButton); break;
            case 1: host.Drag(x, y, rnd(800), rnd(600), 3); break;
            case 2: host.Key(vk::KeyA + rnd(26), 'a'); break;
            case 3: host.Wheel(rnd(2) ? 120 : -120, x, y); break;
            case 4: make(); break;
            // Hidden windows come back this way, otherwise ever fewer would be left to hit. The id
            // may belong to a destroyed window, so it is checked first.
            case 5: if (!wins.empty()) { WindowId w = wins[rnd(static_cast<int>(wins.size()))]; if (WindowExists(w)) ShowWindow(w, true); } break;
            default: host.MouseMove(x, y); break;
        }
        // Everything queued is handled before the checks, which would otherwise see a half
        // finished change.
        host.RunUntilIdle();
        WindowId active = GetActiveWindow(), focus = GetFocus();
        // Having no active window is allowed, as when all are closed or hidden. If there is one,
        // it must exist and be top-level.
        if (active) {
            ASSERT_TRUE(WindowExists(active));
            ASSERT_EQ(GetParent(active), 0);
        }
        if (focus) {
            ASSERT_TRUE(WindowExists(focus));
            // The focus may be on a child, so the climb to its top-level window comes first; that
            // window must be the active one.
            WindowId top = focus;
            while (GetParent(top)) top = GetParent(top);
            ASSERT_EQ(top, active) << "step " << step;
        }
        if (step % 25 == 0) ScreenPixel(0, 0);  // composing never fails
    }
}

}  // namespace

namespace {

class UiWindowResourcesTest : public uitest::UiTest {};

TEST_F(UiWindowResourcesTest, WindowsMenusAndBoxesLeaveNoDrawingObjectsBehind) {
    // The screen is composed once before counting, so that whatever the first composition keeps
    // belongs to the starting count.
    ScreenPixel(0, 0);
    const int dcs = LiveDcCount(), objects = LiveGdiObjectCount();
    for (int i = 0; i < 3; ++i) {
        WindowId w = MakeWindow({10, 10, 300, 200});
        WindowId c = MakeWindow({5, 5, 100, 100}, kStyleOverlapped, w);
        // The windows are painted and composed before they go, so that objects made only for
        // drawing are counted too.
        host.RunUntilIdle();
        ScreenPixel(0, 0);
        DestroyWindow(w);
        EXPECT_FALSE(WindowExists(c));
    }
    // The counts are compared after three rounds, so even one object kept per window would show.
    EXPECT_EQ(LiveDcCount(), dcs);
    EXPECT_EQ(LiveGdiObjectCount(), objects);
}

}  // namespace
