// What the viewports show while the move tool drags objects or facets, as the user drags in a
// plane view of the four-view layout: after every mouse move each view's back buffer and each
// window's pixels equal those of the same drag with every view drawn anew at every step. The
// seeded scene puts objects before and after the moved one in drawing order, overlapping it on
// the screen, and the drag carries the moved one out of the front and top views and back.
#include <cstdint>
#include <random>
#include <vector>

#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "pick_fixture.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "project/tree_order.h"
#include "tools/camera_matrix.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"

namespace shell_test {
namespace {

// One look of the layout: the plane views' shading and lines, the camera view's shading.
struct Look {
    const char* name;
    int planeShading, planeLines, cameraShading;
};

// Every view's back buffer and window pixels after one mouse move.
struct Pictures {
    std::vector<std::vector<std::uint8_t>> buffers;
    std::vector<std::vector<plat::Pixel>> windows;
};

class DragRedrawTest : public PickTest {
protected:
    void TearDown() override {
        DragStepShortcuts = true;
        PickTest::TearDown();
    }

    // A seeded bumpy sheet of side points about (x, y, z), half-size h, its diagonals hidden.
    static int Sheet(std::mt19937& random, double x, double y, double z, double h, int side) {
        std::uniform_real_distribution<double> bump(-0.2 * h, 0.2 * h);
        std::vector<test_scene::Point> points;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                points.push_back({x - h + 2 * h * i / (side - 1), y - h + 2 * h * j / (side - 1), z + bump(random)});
        std::vector<test_scene::Facet> facets;
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                const int a = 1 + j * side + i;
                facets.push_back({a, a + side + 1, a + 1});
                facets.push_back({a, a + side, a + side + 1});
            }
        const int n = Mesh(points, facets);
        ObjectVisible(ObjectGroup, n) = 1;
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            FacetEdgeFlags[static_cast<std::size_t>(f)] = (f - ObjectFirstFacet[n]) % 2 == 0 ? 1 : 4;
        return n;
    }

    // The layout in the look, the camera at (0, 0, -400) looking along +z, three sheets with the
    // moved one in the middle of the drawing order, selected whole (level 0) or half its facets
    // (level 2); the moved object.
    int Scene(const Look& look, int level) {
        constexpr int views[5] = {0, 1, 2, 0, 3};
        for (int s = 1; s <= 4; ++s) {
            ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
            r.ViewType = static_cast<std::int16_t>(views[s]);
            r.Shading = static_cast<std::int16_t>(s == kCameraSlot ? look.cameraShading : look.planeShading);
            r.Lines = static_cast<std::int16_t>(s == kCameraSlot ? 0 : look.planeLines);
        }
        CameraAngleX = CameraAngleY = CameraAngleZ = 0;
        BuildCameraAxisMatrices();
        CameraPositionX = CameraPositionY = 0, CameraPositionZ = -400;
        BuildCameraMatrix();
        Zoom = 2;
        std::mt19937 random(129);
        Sheet(random, -20, 10, 30, 40, 9);
        const int moved = Sheet(random, 0, 0, 0, 25, 8);
        Sheet(random, 15, -10, -30, 30, 7);
        SelectOnly({moved});
        if (level == 2) {
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
            const int first = ObjectFirstFacet[moved], half = ObjectFacetCount[moved] / 2;
            for (int f = first; f < first + half; ++f) {
                FacetSelectionBits[static_cast<std::size_t>(f)] |= bit;
                for (int p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                    PointSelectionBits[static_cast<std::size_t>(p)] |= bit;
            }
            ObjectSubSelectionBits[static_cast<std::size_t>(moved)] = bit;
            HasSubSelection = 1;
        }
        SelectionLevel = static_cast<std::int16_t>(level);
        UpdateSelectionBox();
        OffsetSelectionBox();
        SetAllViewportsDirty(true);
        RedrawAllViewports();
        return moved;
    }

    static Pictures Take() {
        Pictures p;
        for (int s = 1; s <= ViewportCount; ++s) {
            const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
            p.buffers.push_back(r.ColorBuffer);
            const plat::Bitmap* b = plat::WindowDC(r.Window).Target();
            p.windows.emplace_back(b->Data(), b->Data() + static_cast<std::size_t>(b->Width()) * b->Height());
        }
        return p;
    }

    // The press in the front view and 12 moves of 30 pixels right (the moved sheet leaves the
    // front and top views), 12 back, then the release; the pictures after each move.
    std::vector<Pictures> Drag() {
        std::vector<Pictures> out;
        plat::AdvanceTestClock(2000);
        plat::Point at = OnScreen(ViewWindow(kPlaneSlot), 60, 150);
        host_->MouseDown(plat::kLeftButton, at.x, at.y);
        host_->RunUntilIdle();
        for (int k = 0; k <= 24; ++k) {
            at.x += k == 0 ? 1 : k <= 12 ? 30 : -30;
            at.y += k % 3 == 0 ? 1 : 0;
            host_->MouseMove(at.x, at.y);
            host_->RunUntilIdle();
            out.push_back(Take());
        }
        host_->MouseUp(plat::kLeftButton, at.x, at.y);
        host_->RunUntilIdle();
        out.push_back(Take());
        return out;
    }

    // The drag with every view drawn anew at each step, then the same drag in a fresh program with
    // the shortcuts, compared move by move.
    void ExpectSamePictures(const Look& look, int level) {
        DragStepShortcuts = false;
        const int moved = Scene(look, level);
        const double start = PointX[static_cast<std::size_t>(ObjectFirstPoint[moved])];
        long drawn = ViewportRenderCount;
        const std::vector<Pictures> full = Drag();
        const long drawnFull = ViewportRenderCount - drawn;
        ASSERT_NE(PointX[static_cast<std::size_t>(ObjectLastPoint[moved])], start) << "the drag moved nothing";
        TearDown();
        SetUp();
        DragStepShortcuts = true;
        Scene(look, level);
        drawn = ViewportRenderCount;
        const std::vector<Pictures> fast = Drag();
        // Whole, the sheet leaves the front and top views, which then keep their pictures; half of
        // it stays in every view.
        if (level == 0)
            EXPECT_LT(ViewportRenderCount - drawn, drawnFull) << "no view kept its picture";
        else
            EXPECT_EQ(ViewportRenderCount - drawn, drawnFull);
        ASSERT_EQ(full.size(), fast.size());
        for (std::size_t k = 0; k < full.size(); ++k)
            for (std::size_t s = 0; s < full[k].buffers.size(); ++s) {
                ASSERT_EQ(full[k].buffers[s], fast[k].buffers[s]) << "move " << k << ", slot " << s + 1;
                ASSERT_EQ(full[k].windows[s], fast[k].windows[s]) << "move " << k << ", window of slot " << s + 1;
            }
    }
};

constexpr Look kLooks[] = {
    {"default layout: lines, camera shading 4", 1, 2, 4},
    {"every view shading 0, points and edges", 0, 4, 0},
    {"every view shading 1, all edges", 1, 3, 1},
    {"every view shading 2", 2, 2, 2},
    {"every view shading 3", 3, 0, 3},
    {"every view shading 4", 4, 2, 4},
};

TEST_F(DragRedrawTest, DraggedObjectsLookAsWhenEveryViewIsDrawnAnew) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        ExpectSamePictures(look, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(DragRedrawTest, DraggedFacetsLookAsWhenEveryViewIsDrawnAnew) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        ExpectSamePictures(look, 2);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace shell_test
