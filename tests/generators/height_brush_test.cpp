// The height brush driven as a user paints: the landscape editor opened from the menu command, the
// edit page chosen, the mouse pressed, moved and let go over the preview. The heights expected
// are worked out from the brush's rules on a flat field of known spacing, not read from the
// brush.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "generators/generator_settings.h"
#include "generators/height_brush.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/material_editor_state.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "shell/menu_commands.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace {

constexpr int kEditPage = 35;  // the edit page's tab

class HeightBrushTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        shell_test::ShellDialogTest::SetUp();
        SetLandscapeStartValues();
        LandscapeGenerated = 0;
        LandscapePage = 0;
        DeleteLandscapeUndoFiles();
    }
    void TearDown() override {
        DeleteLandscapeUndoFiles();
        shell_test::ShellDialogTest::TearDown();
    }
    // The brush the tests paint with, set once the editor is open (its first turn resets the
    // parameters): raise, full amount everywhere it reaches, circle, 500 units across the
    // 10,000-unit square field, no edit limits.
    int mode_ = 1, shape_ = 1;
    // The editor on its edit page over a flat field of height h; the steps queued after run in
    // its loop, then Esc closes it.
    void Paint(double h, const std::function<void()>& steps) {
        ThenClick(&DialogWindowHandle, kEditPage);
        Then([this, h] {
            LandscapeBrushMode = mode_;
            LandscapeBrushShape = shape_;
            LandscapeBrushProfile = 4;
            LandscapeBrushStrength = 1;
            LandscapeBrushRadius = 0.1;
            LandscapeEditLimitYMax = LandscapeEditLimitYMin = 0;
            for (int j = 1; j <= LandscapeGridZ; ++j)
                for (int i = 1; i <= LandscapeGridX; ++i) LandscapeHeights(i, j) = static_cast<float>(h);
            LandscapeMinY = LandscapeMaxY = h;
        });
        steps();
        ThenKey(plat::vk::Escape, 27);
        RunMenuCommand(CommandLandscape);
    }
    // The screen point of the preview pixel over grid point (i, j) of the 100 x 100 field, which
    // fills the square inside of the preview frame (s pixels): pixel x lies over column
    // floor(x 100 / s) + 1.
    plat::Point Over(int i, int j) const {
        const double s = plat::GetClientRect(FracRenderFrame).right;
        const auto pixel = [s](int k) { return static_cast<int>(std::ceil((k - 1) * s / 100)); };
        return plat::ClientToScreen(FracRenderFrame, {pixel(i), pixel(j)});
    }
    void ThenPress(int i, int j) {
        Then([this, i, j] {
            const plat::Point p = Over(i, j);
            host_->MouseDown(plat::kLeftButton, p.x, p.y);
        });
    }
    // One application of the brush over grid point (i, j), as a press or a move of a stroke
    // makes it.
    void ThenApply(int i, int j) {
        Then([this, i, j] {
            const plat::Point p = plat::ScreenToClient(FracRenderFrame, Over(i, j));
            ApplyHeightBrush(p.x, p.y);
        });
    }
    void ThenRelease(int i, int j) {
        Then([this, i, j] {
            const plat::Point p = Over(i, j);
            host_->MouseUp(plat::kLeftButton, p.x, p.y);
        });
    }
    static double H(int i, int j) { return LandscapeHeights(i, j); }
};

TEST_F(HeightBrushTest, TheFieldIsTheOneThePreviewShows) {
    struct Case {
        int nx, nz;
    } cases[] = {{100, 100}, {1000, 175}, {60, 200}};
    PreviewWidth = PreviewHeight = 256;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nx) + " x " + std::to_string(c.nz));
        LandscapeGridX = static_cast<std::int16_t>(c.nx);
        LandscapeGridZ = static_cast<std::int16_t>(c.nz);
        // The preview draws the picture at the nearest integers of k nx by k nz, centred.
        const double k = std::min(256.0 / c.nx, 256.0 / c.nz);
        const int w = static_cast<int>(std::lround(k * c.nx)), h = static_cast<int>(std::lround(k * c.nz));
        const int ox = (256 - w) / 2, oy = (256 - h) / 2;
        int col = 0, row = 0;
        ASSERT_TRUE(LandscapePixelToGrid(ox, oy, col, row));
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 1);
        ASSERT_TRUE(LandscapePixelToGrid(ox + w - 1, oy + h - 1, col, row));
        EXPECT_EQ(col, static_cast<int>(std::floor((w - 1.0) * c.nx / w)) + 1);
        EXPECT_EQ(row, static_cast<int>(std::floor((h - 1.0) * c.nz / h)) + 1);
        if (ox > 0) EXPECT_FALSE(LandscapePixelToGrid(ox - 1, oy, col, row));
        if (oy > 0) EXPECT_FALSE(LandscapePixelToGrid(ox, oy - 1, col, row));
        if (oy > 0) EXPECT_FALSE(LandscapePixelToGrid(ox, oy + h, col, row));
        // An axis without margin is not tested: the strip beyond the picture is column nx + 1.
        if (ox == 0 && w < 256) {
            ASSERT_TRUE(LandscapePixelToGrid(w, oy, col, row));
            EXPECT_EQ(col, c.nx + 1);
        }
    }
    PreviewWidth = PreviewHeight = 0;
    SetLandscapeStartValues();
}

// One application at grid point (50, 50) on a flat field: the points the brush reaches
// move by the full amount (profile 4), 10 units (2 % of a height range of 0, but at least 10).
// Grid spacing 10,000 / 99: the point 4 cells off on both axes lies 571 units away, inside
// the square but outside the circle; 5 cells off on one axis lies 505 units away, outside both.
TEST_F(HeightBrushTest, ASquareReachesItsCornersACircleDoesNot) {
    struct Case {
        int shape;
        double corner, edge4, edge5;
    } cases[] = {{1, 0, 10, 0}, {2, 10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape == 1 ? "circle" : "square");
        shape_ = c.shape;
        double centre = 0, corner = 0, edge4 = 0, edge5 = 0;
        Paint(0, [&] {
            ThenApply(50, 50);
            ThenCheck([&] { centre = H(50, 50), corner = H(54, 54), edge4 = H(54, 50), edge5 = H(50, 55); });
        });
        EXPECT_DOUBLE_EQ(centre, 10);
        EXPECT_DOUBLE_EQ(corner, c.corner);
        EXPECT_DOUBLE_EQ(edge4, c.edge4);
        EXPECT_DOUBLE_EQ(edge5, c.edge5);
        EXPECT_EQ(LandscapeEdited, 1);
    }
}

TEST_F(HeightBrushTest, ModesAndLimitsOnOneApplication) {
    struct Case {
        const char* what;
        int mode;
        double start;
        std::function<void()> set;
        double centre;
    } cases[] = {
        {"lower", 2, 0, [] {}, -10},
        {"towards the target at full strength", 3, 40, [] { LandscapeBrushTargetHeight = -25; }, -25},
        {"the mean of a flat field keeps it", 4, 40, [] {}, 40},
        // 2 % of a range of 1000 is 20 per application.
        {"a wider range gives a larger step", 1, 0, [] { LandscapeMaxY = 1000; }, 20},
        {"the upper limit stops the raise", 1, 0,
         [] {
             LandscapeEditLimitYMax = 1;
             LandscapeEditYMax = 4;
         },
         4},
        {"the lower limit stops the lowering", 2, 0,
         [] {
             LandscapeEditLimitYMin = 1;
             LandscapeEditYMin = -3;
         },
         -3},
        {"without a limit the world limit holds", 1, 0, [] { LandscapeMaxY = 1e12; }, static_cast<double>(WorldLimit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mode_ = c.mode;
        double centre = 0;
        Paint(c.start, [&] {
            Then(c.set);
            ThenApply(50, 50);
            ThenCheck([&] { centre = H(50, 50); });
        });
        EXPECT_FLOAT_EQ(centre, static_cast<float>(c.centre));
    }
}

// Smoothing at full strength over a field at 100 next to its edge: the missing neighbours count
// as height 0, so the edge point sinks by at least the 4/18 of the kernel that lies outside,
// while a point two columns in loses only what its already smoothed neighbours pass on.
TEST_F(HeightBrushTest, SmoothingPullsTheEdgeTowardsZero) {
    mode_ = 5;
    double edge = 0, inside = 0, outside = 0;
    Paint(100, [&] {
        ThenApply(1, 50);
        ThenCheck([&] { edge = H(1, 50), inside = H(3, 50), outside = H(1, 60); });
    });
    EXPECT_LE(edge, 100 * 14.0 / 18 + 1e-4);
    EXPECT_GT(edge, 0);
    EXPECT_GT(inside, edge + 10);
    EXPECT_LT(inside, 100);
    EXPECT_FLOAT_EQ(outside, 100);  // beyond the brush
}

// A stroke: pressed, held still over two loop turns, moved, let go. Every turn while the button
// is held applies the brush again; the whole stroke is one step of the landscape's history.
TEST_F(HeightBrushTest, AHeldBrushKeepsWorkingAndAStrokeIsOneStep) {
    std::vector<double> centre;
    int stepsBefore = 0, stepsAfter = 0, active = -1;
    bool marker = false;
    Paint(0, [&] {
        ThenCheck([&] { stepsBefore = LandscapeUndoCount; });
        ThenPress(50, 50);
        ThenCheck([&] { centre.push_back(H(50, 50)); });
        ThenCheck([&] { centre.push_back(H(50, 50)); });
        Then([&] {
            const plat::Point p = Over(70, 50);
            host_->MouseMove(p.x, p.y);
        });
        ThenRelease(70, 50);
        ThenCheck([&] {
            stepsAfter = LandscapeUndoCount;
            active = LandscapeBrushActive;
            marker = !ControlDetailTable[static_cast<std::size_t>(LandscapeEditedMarker)].Hidden;
            centre.push_back(H(70, 50));
        });
    });
    ASSERT_EQ(centre.size(), 3u);
    EXPECT_GT(centre[1], centre[0]);  // held still, the next turn raised it again
    EXPECT_GT(centre[2], 0);          // the move painted where the pointer went
    EXPECT_EQ(stepsAfter, stepsBefore + 1);
    EXPECT_EQ(active, 0);
    EXPECT_TRUE(marker);
}

// The readout beside the preview: written in the shadow colour while the pointer is over the
// field on any page, blank once the pointer leaves the preview for the editor window.
TEST_F(HeightBrushTest, TheReadoutFollowsThePointer) {
    const auto shadowPixels = [] {
        const std::size_t bar = static_cast<std::size_t>(LandscapeColorMapBar);
        const std::size_t check = static_cast<std::size_t>(LandscapeShadeCheck);
        const std::uint32_t shadow = (UiShadowRgb.r << 16) | (UiShadowRgb.g << 8) | UiShadowRgb.b;
        int n = 0;
        for (int y = ControlTop[check]; y < ControlTop[check] + CharHeight; ++y)
            for (int x = ControlRight[bar] - 1 - 9 * CharWidth; x < ControlRight[bar] - 1; ++x)
                n += plat::GetWindowPixel(DialogWindowHandle, x, y) == shadow;
        return n;
    };
    int over = -1, away = -1, shown = -1;
    Then([&] {
        const plat::Point p = Over(30, 30);
        host_->MouseMove(p.x, p.y);
    });
    ThenCheck([&] {
        over = shadowPixels();
        shown = HeightReadoutShown;
    });
    Then([&] {
        const plat::Point p = plat::ClientToScreen(DialogWindowHandle, {2, 2});
        host_->MouseMove(p.x, p.y);
    });
    ThenCheck([&] { away = shadowPixels(); });
    ThenKey(plat::vk::Escape, 27);
    RunMenuCommand(CommandLandscape);
    EXPECT_GT(over, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(away, 0);
}

}  // namespace
