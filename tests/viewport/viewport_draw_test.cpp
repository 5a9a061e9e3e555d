// Drawing viewport windows: what is drawn, what is only copied, and the layers on the window.
#include <memory>

#include "../model/object_scene.h"
#include "../shell/shell_fixture.h"
#include "desk/desk_state.h"
#include "environment/active_lights.h"
#include "exchange/import_objects.h"
#include "model/key_tables.h"
#include "model/object_bounds.h"
#include "model/scene_objects.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "project/tree_order.h"
#include "render/render_settings.h"
#include "tools/tool_state.h"
#include "viewport/tool_overlays.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace viewport_test {
namespace {

// Calls DrawViewport on the shell's view windows and tells a fresh drawing from a copied back
// buffer by the change in ViewportRenderCount, ToolOverlayPassCount and one probed window pixel.
// The dirty flags, viewport records and scene tables are globals, so a test sets them first,
// draws, then reads the results. The fixture has the views painted once beforehand, which is what
// lets a test treat a view it has not marked dirty as clean. The last two tests go without
// DrawViewport: one copies a backdrop into a memory bitmap, the other asks the key tables whether
// an object is hidden.
constexpr plat::Pixel kMarker = 0x00FF00FF;

class DrawViewportTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        PrepareMainModeLoop();
        host_->RunUntilIdle();  // the first paint of every view
        // These flags are globals that tests set to 255 and leave set. Clearing them here and in
        // TearDown keeps them from reaching the next test, even when an ASSERT ends one early.
        RenderRunning = 0;
        SuppressViewOverlay = 0;
    }
    void TearDown() override {
        RenderRunning = 0;
        SuppressViewOverlay = 0;
        ShellTest::TearDown();
    }
    // The probed pixel: at mid-height, a quarter of the width in from the left, clear of the
    // start-up camera's line of sight, which runs down through the middle of the front view.
    plat::Pixel Probe(int slot) {
        const plat::Rect r = plat::GetClientRect(ViewWindow(slot));
        return plat::GetWindowPixel(ViewWindow(slot), r.Width() / 4, r.Height() / 2);
    }
    // Paints the window only, not the back buffer, so a marker that survives DrawViewport would
    // mean the window was not painted at all.
    void Smear(int slot) {
        const plat::Rect r = plat::GetClientRect(ViewWindow(slot));
        plat::WindowDC(ViewWindow(slot)).FillRectColor(r, plat::ColorFromPixel(kMarker));
    }
    // Puts a colour into the probed pixel of the slot's back buffer.
    void MarkBackBuffer(int slot, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        ViewportRecord& v = ViewportRecordTable[slot];
        // The same integer divisions as in Probe, so both name one pixel as long as the record's
        // size equals the client area. Rows are packed at three bytes a pixel: at 200 x 100 the
        // pixel is (50, 50) and its index (50 * 200 + 50) * 3 = 30150.
        const std::size_t i = (static_cast<std::size_t>(v.ClientHeight / 2) * v.ClientWidth + v.ClientWidth / 4) * 3;
        v.ColorBuffer[i] = r, v.ColorBuffer[i + 1] = g, v.ColorBuffer[i + 2] = b;
    }
    // Set while the fixture is constructed, before SetUp runs, so it holds the background colours
    // of that moment.
    const plat::Pixel background_ =
        plat::PixelRgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
};

TEST_F(DrawViewportTest, ADirtyViewIsDrawnAndACleanOneOnlyCopied) {
    const int plane = 1;
    ASSERT_NE(ViewportRecordTable[plane].ViewType, 0);
    // Clean: the window shows the back buffer as it is, nothing is drawn again.
    MarkBackBuffer(plane, 1, 2, 3);
    Smear(plane);
    long drawn = ViewportRenderCount;
    DrawViewport(ViewWindow(plane));
    EXPECT_EQ(ViewportRenderCount, drawn);
    EXPECT_EQ(Probe(plane), plat::PixelRgb(1, 2, 3));
    // Dirty: drawn again (the marker is painted over) and clean afterwards.
    ViewportDirty[plane] = true;
    DrawViewport(ViewWindow(plane));
    EXPECT_EQ(ViewportRenderCount, drawn + 1);
    EXPECT_FALSE(ViewportDirty[plane]);
    // Both old contents are ruled out: the colour put into the back buffer and the marker put on
    // the window.
    EXPECT_NE(Probe(plane), plat::PixelRgb(1, 2, 3));
    EXPECT_NE(Probe(plane), kMarker);
    // The slot's rectangle tables follow its client area.
    const plat::Rect c = plat::GetClientRect(ViewWindow(plane));
    // Right and bottom are inclusive: a client area 200 wide gives a right edge of 199 and a
    // centre of 100.
    EXPECT_EQ(ViewRectRight[plane], c.Width() - 1);
    EXPECT_EQ(ViewRectBottom[plane], c.Height() - 1);
    EXPECT_EQ(ViewCenterX[plane], c.Width() / 2);
    EXPECT_EQ(ViewCenterY[plane], c.Height() / 2);
    EXPECT_EQ(CurrentViewport, plane);
    EXPECT_EQ(CurrentViewType, ViewportRecordTable[plane].ViewType);
}

TEST_F(DrawViewportTest, AMinimisedViewBecomesCleanWithoutDrawingAndNoViewDrawsNothing) {
    plat::SetShowState(ViewWindow(2), plat::ShowState::Minimized);
    ViewportDirty[2] = true;
    const long drawn = ViewportRenderCount, overlays = ToolOverlayPassCount;
    DrawViewport(ViewWindow(2));
    EXPECT_FALSE(ViewportDirty[2]);
    EXPECT_EQ(ViewportRenderCount, drawn);
    EXPECT_EQ(ToolOverlayPassCount, overlays);

    // The fixture does not reset this global, so it is put back by hand at the end. The checks in
    // between are EXPECTs, which carry on after a failure and so still reach that line.
    const int count = ViewportCount;
    ViewportCount = 0;
    ViewportDirty[1] = true;
    DrawViewport(ViewWindow(1));
    EXPECT_TRUE(ViewportDirty[1]);
    EXPECT_EQ(ViewportRenderCount, drawn);
    ViewportCount = count;
}

TEST_F(DrawViewportTest, DuringARenderADirtyViewShowsOnlyItsBackgroundAndStaysDirty) {
    RenderRunning = 255;
    // A slot other than the one drawn, because an ordinary DrawViewport moves CurrentViewport to
    // its own slot and the change would show.
    CurrentViewport = 0;
    const long drawn = ViewportRenderCount, overlays = ToolOverlayPassCount;
    Smear(1);
    MarkBackBuffer(1, 1, 2, 3);
    ViewportDirty[1] = true;
    DrawViewport(ViewWindow(1));
    EXPECT_EQ(Probe(1), background_);  // not the back buffer
    EXPECT_TRUE(ViewportDirty[1]);
    EXPECT_EQ(ViewportRenderCount, drawn);
    EXPECT_EQ(CurrentViewport, 0);  // the render keeps its slot
    // A clean view is copied but gets no overlays either.
    DrawViewport(ViewWindow(2));
    EXPECT_EQ(ToolOverlayPassCount, overlays);
}

TEST_F(DrawViewportTest, OverlaysLieOnPlaneViewsOnlyAndCanBeSuppressed) {
    long overlays = ToolOverlayPassCount;
    DrawViewport(ViewWindow(1));  // clean: copied, then the overlays
    // The increment also moves the expected count on, so the checks below demand that no further
    // pass is added.
    EXPECT_EQ(ToolOverlayPassCount, ++overlays);
    ASSERT_EQ(ViewportRecordTable[3].ViewType, 0);
    ViewportDirty[3] = true;
    DrawViewport(ViewWindow(3));  // the camera view
    EXPECT_EQ(ToolOverlayPassCount, overlays);
    SuppressViewOverlay = 255;
    DrawViewport(ViewWindow(1));
    EXPECT_EQ(ToolOverlayPassCount, overlays);
}

TEST_F(DrawViewportTest, OnlyTheLitShadingsCollectTheAreaLights) {
    const int n = test_scene::AddTriangle(0);
    ObjectRecordTable[n].AreaLight = 1;
    ObjectVisible(ObjectGroup, n) = 1;
    const int shadings[3] = {2, 3, 4}, collected[3] = {-1, 1, 1};
    for (int k = 0; k < 3; ++k) {
        // -1 is a count no collection can produce, so finding it afterwards means the lights were
        // not collected. Setting it again each round keeps the previous round's result from
        // passing.
        LuminousObjectCount = -1;
        ViewportRecordTable[1].Shading = static_cast<std::int16_t>(shadings[k]);
        ViewportDirty[1] = true;
        DrawViewport(ViewWindow(1));
        EXPECT_EQ(LuminousObjectCount, collected[k]) << "shading " << shadings[k];
    }
    EXPECT_EQ(ShadedCameraDrawing, 0);
    EXPECT_EQ(DimHiddenOverlay, 0);
}

TEST_F(DrawViewportTest, TheShadedCameraViewDrawsTheFacetsInTheWindow) {
    const int camera = 3;
    ASSERT_EQ(ViewportRecordTable[camera].ViewType, 0);
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    // A red square across the middle of the view, facing the camera.
    const int n = test_scene::AddObject({{-300, -300, 400}, {300, -300, 400}, {300, 300, 400}, {-300, 300, 400}},
                                        {{1, 3, 2}, {1, 4, 3}});
    FinishImportedObject(n);
    MaterialColor1R[n] = 1, MaterialColor1G[n] = 0, MaterialColor1B[n] = 0;
    FacetObjectColor = 1;
    // Must be read before the loop draws: the window still shows its first paint, made before the
    // square existed.
    const plat::Pixel background = Probe(camera);
    struct Case {
        int shading;
        bool redOnly;  // a red material under white lights: no green, no blue
    };
    for (const Case c : {Case{0, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
        ViewportRecordTable[camera].Shading = static_cast<std::int16_t>(c.shading);
        ViewportDirty[camera] = true;
        DrawViewport(ViewWindow(camera));
        const plat::Pixel shown = Probe(camera);
        // Checks both directions: shading 0 must leave the probed pixel as it was, the others must
        // cover it.
        EXPECT_EQ(shown != background, c.redOnly) << "shading " << c.shading;
        if (c.redOnly) {
            EXPECT_GT(plat::PixelRed(shown), 0) << "shading " << c.shading;
            EXPECT_EQ(plat::PixelGreen(shown), 0) << "shading " << c.shading;
            EXPECT_EQ(plat::PixelBlue(shown), 0) << "shading " << c.shading;
        }
        // Here the material colour appears at full strength, 1 becoming 255. For shadings 3 and 4
        // some red is enough.
        if (c.shading == 2) {
            EXPECT_EQ(shown, plat::PixelRgb(255, 0, 0));
        }
        EXPECT_EQ(ShadedCameraDrawing, 0);
        // The next round draws from the same point table, so coordinates left in another space
        // would spoil it.
        EXPECT_NEAR(PointZ[ObjectFirstPoint[n]], 400, 1e-9) << "back in world space, shading " << c.shading;
    }
}

TEST_F(DrawViewportTest, TheBackdropIsCentredAndALargerOneCutEvenly) {
    std::unique_ptr<plat::Dc> dc(plat::CreateMemoryDc());
    const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(10, 8);
    const plat::GdiHandle old = dc->Select(bitmap);
    dc->FillRectColor({0, 0, 10, 8}, plat::Rgb(0, 0, 0));
    DrawDC = dc.get();
    OpenGLOn = 1;
    CurrentViewport = 1;
    ViewRectLeft[1] = 0, ViewRectTop[1] = 0, ViewRectRight[1] = 9, ViewRectBottom[1] = 7;
    ViewportRecord& r = ViewportRecordTable[1];
    // Each pixel encodes its own position, red as column + 1 and green as row + 1. Starting at 1
    // keeps a copied pixel from looking like the black ground.
    auto picture = [&r](int w, int h) {
        r.BackdropWidth = w, r.BackdropHeight = h;
        r.BackdropPixels.assign(static_cast<std::size_t>(w) * h * 3, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &r.BackdropPixels[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = static_cast<std::uint8_t>(x + 1), p[1] = static_cast<std::uint8_t>(y + 1), p[2] = 9;
            }
    };
    r.BackdropOn = 1;
    picture(4, 2);
    BlitViewportBackdrop();
    EXPECT_EQ(dc->GetPixel(3, 3), plat::Rgb(1, 1, 9));  // (10 - 4) / 2, (8 - 2) / 2
    // The picture's last pixel: column 3 + 4 - 1 = 6, row 3 + 2 - 1 = 4.
    EXPECT_EQ(dc->GetPixel(6, 4), plat::Rgb(4, 2, 9));
    EXPECT_EQ(dc->GetPixel(2, 3), plat::Rgb(0, 0, 0));
    picture(14, 10);
    BlitViewportBackdrop();
    EXPECT_EQ(dc->GetPixel(0, 0), plat::Rgb(3, 2, 9));    // 2 columns and 1 row cut on each side
    // Window pixel (9, 7) plus the cut of (2, 1) is picture pixel (11, 8), hence 12 and 9.
    EXPECT_EQ(dc->GetPixel(9, 7), plat::Rgb(12, 9, 9));
    // Switched off, or without OpenGL, nothing is drawn.
    dc->FillRectColor({0, 0, 10, 8}, plat::Rgb(0, 0, 0));
    r.BackdropOn = 0;
    BlitViewportBackdrop();
    r.BackdropOn = 1;
    OpenGLOn = 0;
    BlitViewportBackdrop();
    // One look covers both calls, since the 14 x 10 picture would have covered this pixel either
    // time.
    EXPECT_EQ(dc->GetPixel(5, 4), plat::Rgb(0, 0, 0));
    // DrawDC only borrows the context, which is freed when the test returns. The old bitmap is
    // selected back first because a bitmap should not be deleted while selected.
    DrawDC = nullptr;
    dc->Select(old);
    plat::DeleteObject(bitmap);
}

TEST(ObjectHiddenAtFrame, FollowsTheOnOffKeysBeforeBetweenAndAfter) {
    test_scene::FreshScene();
    const int n = test_scene::AddTriangle(0);
    const int plain = test_scene::AddTriangle(3);
    // Key tables count objects from 0, object numbers from 1, hence n - 1. Entry 0 holds the state
    // before the first key and is not counted in the 2. A KeyOff value of 1 means shown, 0 hidden.
    TrackKeyCount(n - 1, 4) = 2;
    KeyOff(0, n - 1) = 1;  // on before the first key
    KeyFrame(1, n - 1, 4) = 10, KeyOff(1, n - 1) = 0;
    KeyFrame(2, n - 1, 4) = 20, KeyOff(2, n - 1) = 1;
    struct Case {
        int frame;
        // A key takes effect on its own frame, so 10 is already hidden and 20 shown again; the
        // last key's state holds on to frame 30.
        bool hidden;
    } cases[] = {{0, false}, {5, false}, {10, true}, {15, true}, {20, false}, {30, false}};
    for (const Case& c : cases) {
        CurrentFrame = c.frame;
        EXPECT_EQ(IsObjectHiddenAtFrame(n), c.hidden) << "frame " << c.frame;
        EXPECT_FALSE(IsObjectHiddenAtFrame(plain)) << "no keys, frame " << c.frame;
    }
    KeyOff(0, n - 1) = 0;  // off before the first key
    // Before the first key at frame 10, so entry 0 decides.
    CurrentFrame = 5;
    EXPECT_TRUE(IsObjectHiddenAtFrame(n));
    CurrentFrame = 0;
    EXPECT_FALSE(IsObjectHiddenAtFrame(n));  // modelling shows everything
}

}  // namespace
}  // namespace viewport_test
