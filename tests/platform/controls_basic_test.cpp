// Push buttons, frames used as drawing surfaces, progress bars and static texts.
#include <algorithm>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/metrics.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

class BasicControlsTest : public uitest::ControlsTest {
protected:
    BasicControlsTest() { formRect = {100, 100, 500, 400}; }
};

TEST_F(BasicControlsTest, ButtonClicksOnlyWhenReleasedOverItOrByKey) {
    WindowId b = CreateButton(Spec({10, 10, 90, 33}, "&OK"));
    int clicks = 0;
    Bind(b, EventKind::Click, [&](Event&) { ++clicks; });
    Point in = At(b, 20, 10), out = At(b, 200, 10);
    host.Click(in.x, in.y);
    Run();
    EXPECT_EQ(clicks, 1);
    host.Drag(in.x, in.y, out.x, out.y);  // pressed, then released elsewhere
    Run();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetCapture(), 0);
    SetFocus(b);
    host.Key(vk::Space);
    host.Key(vk::Return);
    Run();
    EXPECT_EQ(clicks, 3);
    EnableWindow(b, false);
    host.Click(in.x, in.y);
    Run();
    EXPECT_EQ(clicks, 3);
}

TEST_F(BasicControlsTest, PressedButtonLooksPressed) {
    WindowId b = CreateButton(Spec({10, 10, 90, 33}, "Go"));
    Run();
    // The raised edge is light at the top-left corner; pressed it turns to the shadow colour.
    EXPECT_EQ(GetWindowPixel(b, 1, 1), PixelFromColor(GetSysColor(SysColor::ButtonHighlight)));
    Point p = At(b, 20, 10);
    host.MouseDown(kLeftButton, p.x, p.y);
    Run();
    EXPECT_EQ(GetWindowPixel(b, 1, 1), PixelFromColor(GetSysColor(SysColor::ButtonShadow)));
    host.MouseUp(kLeftButton, p.x, p.y);
    Run();
}

TEST_F(BasicControlsTest, ButtonOnADisabledPanelTurnsGreyAndComesBackWhenEnabled) {
    WindowId panel = CreateFrame(Spec({10, 10, 210, 110}), GetSysColor(SysColor::ButtonFace), false);
    ControlSpec s;
    s.parent = panel;
    s.rect = {10, 10, 110, 40};
    s.text = "Render";
    WindowId b = CreateButton(s);
    Run();
    auto pixels = [&] {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x) px.push_back(GetWindowPixel(b, x, y));
        return px;
    };
    const std::uint32_t grey = PixelFromColor(GetSysColor(SysColor::GrayText));
    auto greyCount = [&](const std::vector<std::uint32_t>& px) { return std::count(px.begin(), px.end(), grey); };
    std::vector<std::uint32_t> before = pixels();
    EnableWindow(panel, false);  // the button's own state is unchanged: the panel repaints it
    Run();
    EXPECT_GT(greyCount(pixels()), greyCount(before) + 10);  // the caption in grey
    EnableWindow(panel, true);
    Run();
    EXPECT_TRUE(pixels() == before);
}

TEST_F(BasicControlsTest, FrameHandsMouseWheelAndPaintToItsProcedures) {
    WindowId f = CreateFrame(Spec({50, 50, 250, 200}), Rgb(255, 255, 255));
    uitest::Recorder rec;
    rec.Attach(f, {EventKind::MouseDown, EventKind::DblClick, EventKind::MouseWheel});
    int paints = 0;
    Bind(f, EventKind::Paint, [&](Event& e) {
        ++paints;
        WindowDC(e.window).FillRectColor(Rect{0, 0, 4, 4}, Rgb(255, 0, 0));
    });
    InvalidateRect(f, nullptr);
    Point p = At(f, 30, 40);
    host.Click(p.x, p.y);
    host.Click(p.x, p.y);
    host.Wheel(-120, p.x, p.y);
    Run();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"down 1 30,40 s0", "dbl 30,40", "wheel -120 k0"}));
    EXPECT_GE(paints, 1);
    EXPECT_EQ(GetWindowPixel(f, 1, 1), PixelRgb(255, 0, 0));
    EXPECT_EQ(GetWindowPixel(f, 100, 100), PixelRgb(255, 255, 255));
    EXPECT_EQ(GetFocus(), f);
}

TEST_F(BasicControlsTest, ProgressBarFillsItsShareAndKeepsTheValueInRange) {
    WindowId bar = CreateProgressBar(Spec({10, 10, 214, 30}), 0, 4);
    SetProgressValue(bar, 2);
    Run();
    ColorRef fill = GetSysColor(SysColor::Highlight);
    Rect c = GetClientRect(bar);
    int rightmost = -1;
    for (int x = 0; x < c.Width(); ++x)
        if (GetWindowPixel(bar, x, c.Height() / 2) == PixelFromColor(fill)) rightmost = x;
    EXPECT_EQ(GetWindowPixel(bar, 3, c.Height() / 2), PixelFromColor(fill));
    EXPECT_GE(rightmost, c.Width() / 2 - 14);  // half the inside, less at most one gap and block
    EXPECT_LE(rightmost, c.Width() / 2);
    SetProgressValue(bar, 99);
    EXPECT_EQ(GetProgressValue(bar), 4);
    SetProgressRange(bar, 0, 1);
    EXPECT_EQ(GetProgressValue(bar), 1);
    EXPECT_EQ(GetProgressMax(bar), 1);
}

// The columns of a static text that hold text pixels: the first and the last (-1 when none).
std::pair<int, int> InkColumns(WindowId label) {
    const Rect c = GetClientRect(label);
    const std::uint32_t face = PixelFromColor(GetSysColor(SysColor::ButtonFace));
    int first = -1, last = -1;
    for (int x = 0; x < c.Width(); ++x)
        for (int y = 0; y < c.Height(); ++y)
            if (GetWindowPixel(label, x, y) != face) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(BasicControlsTest, StaticTextIsLaidOutByItsFormatAndRedrawnWhenChanged) {
    const WindowId left = CreateStaticText(Spec({10, 10, 310, 30}, "12345"));
    const WindowId right = CreateStaticText(Spec({10, 40, 310, 60}, "12345"), DtRight);
    Run();
    const auto [l0, l1] = InkColumns(left);
    const auto [r0, r1] = InkColumns(right);
    ASSERT_GE(l0, 0);
    EXPECT_LT(l0, 3);
    EXPECT_LT(l1, 150);
    EXPECT_GT(r0, 150);
    EXPECT_GT(r1, 296);
    // The same text at both ends: the ink spans the same width.
    EXPECT_EQ(l1 - l0, r1 - r0);
    // A shorter text leaves nothing of the longer one behind; an empty one leaves the face.
    SetControlText(right, "1");
    Run();
    EXPECT_EQ(GetControlText(right), "1");
    EXPECT_LT(InkColumns(right).second - InkColumns(right).first, (r1 - r0) / 2);
    SetControlText(right, "");
    Run();
    EXPECT_EQ(InkColumns(right).first, -1);
    // A click on it leaves the focus where it was.
    const WindowId b = CreateButton(Spec({10, 70, 90, 93}, "OK"));
    SetFocus(b);
    const Point at = At(left, 5, 5);
    host.Click(at.x, at.y);
    Run();
    EXPECT_EQ(GetFocus(), b);
}

}  // namespace
