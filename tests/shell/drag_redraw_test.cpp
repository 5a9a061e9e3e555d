// What the viewports show while the move, scale and rotate tools drag objects or facets, as the
// user drags in a plane view of the four-view layout: after every mouse move each view's back
// buffer and each window's pixels equal those of the same drags with every view drawn anew at
// every step. The seeded scene puts objects before and after the dragged one in drawing order,
// overlapping it on the screen; the move carries the dragged one out of the front and top views
// and back.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "pick_fixture.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "tools/camera_matrix.h"
#include "tools/rotate_panel.h"
#include "tools/scale_panel.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/plane_wireframe.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"

namespace shell_test {
namespace {

// One look of the layout: the plane views' shading and lines, the camera view's shading.
struct Look {
    const char* name;
    int planeShading, planeLines, cameraShading;
};

// What is dragged and how: the tool (1 move, 3 scale, 4 rotate), objects (level 0) or half the
// dragged sheet's facets (level 2), whether that sheet is smoothed, and the gestures: each a list
// of mouse steps in pixels to the right, an undo between two gestures.
struct DragCase {
    const char* name;
    int tool, level;
    bool smooth;
    std::vector<std::vector<int>> gestures;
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
        WireFastPaths = true;
        if (ToolMode == 3) BuildScaleToolPanel(0);
        if (ToolMode == 4) BuildRotateToolPanel(0);
        ObjectInterpolationOn = 0;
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
    int Scene(const Look& look, const DragCase& drag) {
        const int level = drag.level;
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
        ObjectInterpolationOn = drag.smooth ? 1 : 0;
        ObjectRecordTable[moved].Smooth = drag.smooth ? 1 : 0;
        ObjectRecordTable[moved].SmoothingAngle = 60;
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
        ToolMode = static_cast<std::int16_t>(drag.tool);
        ShowAsBox = 0;
        ObjectAxesMode = 0;
        AxisLockMode = 0;
        if (drag.tool == 3) BuildScaleToolPanel(1);
        if (drag.tool == 4) BuildRotateToolPanel(1);
        UpdateSelectionBox();
        OffsetSelectionBox();
        PushUndoStep("made");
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

    // Each gesture: the press in the front view, a move of a pixel (the start), the steps, then the
    // release; an undo between gestures. The pictures after each move, release and undo.
    std::vector<Pictures> Drag(const DragCase& drag) {
        std::vector<Pictures> out;
        for (std::size_t g = 0; g < drag.gestures.size(); ++g) {
            if (g > 0) {
                StepUndo(-1);
                host_->RunUntilIdle();
                out.push_back(Take());
            }
            plat::AdvanceTestClock(2000);
            plat::Point at = OnScreen(ViewWindow(kPlaneSlot), 60, 150);
            host_->MouseDown(plat::kLeftButton, at.x, at.y);
            host_->RunUntilIdle();
            std::vector<int> steps{1};
            steps.insert(steps.end(), drag.gestures[g].begin(), drag.gestures[g].end());
            for (std::size_t k = 0; k < steps.size(); ++k) {
                at.x += steps[k];
                at.y += k % 3 == 0 ? 1 : 0;
                host_->MouseMove(at.x, at.y);
                host_->RunUntilIdle();
                out.push_back(Take());
            }
            host_->MouseUp(plat::kLeftButton, at.x, at.y);
            host_->RunUntilIdle();
            out.push_back(Take());
        }
        return out;
    }

    // The drags with every view drawn anew at each step through the general primitives, then the
    // same drags in a fresh program with the shortcuts and the wires' own fills, compared move by
    // move; the number of views drawn with the shortcuts.
    long ExpectSamePictures(const Look& look, const DragCase& drag) {
        DragStepShortcuts = false;
        WireFastPaths = false;
        const int moved = Scene(look, drag);
        const std::vector<double> start(PointX.begin() + ObjectFirstPoint[moved],
                                        PointX.begin() + ObjectLastPoint[moved] + 1);
        long drawn = ViewportRenderCount;
        const std::vector<Pictures> full = Drag(drag);
        const long drawnFull = ViewportRenderCount - drawn;
        if (drag.gestures.size() == 1)
            EXPECT_NE(std::vector<double>(PointX.begin() + ObjectFirstPoint[moved],
                                          PointX.begin() + ObjectLastPoint[moved] + 1),
                      start)
                << "the drag changed nothing";
        TearDown();
        SetUp();
        DragStepShortcuts = true;
        WireFastPaths = true;
        Scene(look, drag);
        drawn = ViewportRenderCount;
        const std::vector<Pictures> fast = Drag(drag);
        EXPECT_LE(ViewportRenderCount - drawn, drawnFull);
        EXPECT_EQ(full.size(), fast.size());
        for (std::size_t k = 0; k < std::min(full.size(), fast.size()); ++k)
            for (std::size_t s = 0; s < full[k].buffers.size(); ++s) {
                EXPECT_EQ(full[k].buffers[s], fast[k].buffers[s]) << "picture " << k << ", slot " << s + 1;
                EXPECT_EQ(full[k].windows[s], fast[k].windows[s]) << "picture " << k << ", window of slot " << s + 1;
                if (full[k].buffers[s] != fast[k].buffers[s] || full[k].windows[s] != fast[k].windows[s])
                    return 0;
            }
        return drawnFull - (ViewportRenderCount - drawn);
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

// Out to the right and back: the dragged sheet leaves the front and top views on the way.
const std::vector<int> kOutAndBack = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                                      -30, -30, -30, -30, -30, -30, -30, -30, -30, -30, -30, -30};

TEST_F(DragRedrawTest, MovedObjectsAndFacetsLookAsWhenEveryViewIsDrawnAnew) {
    for (const Look& look : kLooks)
        for (const int level : {0, 2}) {
            SCOPED_TRACE(std::string(look.name) + (level == 0 ? ", objects" : ", facets"));
            const long kept = ExpectSamePictures(look, {"move", 1, level, false, {kOutAndBack}});
            // Whole, the sheet leaves the front and top views, which then keep their pictures.
            if (level == 0) EXPECT_GT(kept, 0) << "no view kept its picture";
            TearDown();
            SetUp();
        }
}

// Scaling and turning a sheet that stays in every view, facets of a smoothed sheet, and an undo
// between two drags: the first carries the sheet out of the front view and leaves it there, the
// undo brings it back, and the second's first step carries it out again at once.
TEST_F(DragRedrawTest, ScaledTurnedSmoothedAndUndoneDragsLookAsWhenEveryViewIsDrawnAnew) {
    const std::vector<int> grow = {6, 6, 6, 6, 6, -6, -6, -6, -6, -6, -6, -6};
    const DragCase cases[] = {
        {"scale objects", 3, 0, false, {grow}},
        {"scale facets", 3, 2, false, {grow}},
        {"rotate objects", 4, 0, false, {kOutAndBack}},
        {"rotate facets of a smoothed sheet", 4, 2, true, {kOutAndBack}},
        {"move facets of a smoothed sheet", 1, 2, true, {kOutAndBack}},
        {"move, undo, move", 1, 0, false, {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, {360, -30, -30}}},
        {"scale, undo, scale", 3, 0, true, {grow, {40, -20}}},
    };
    for (const Look& look : {kLooks[0], kLooks[5]})
        for (const DragCase& drag : cases) {
            SCOPED_TRACE(std::string(look.name) + ", " + drag.name);
            ExpectSamePictures(look, drag);
            TearDown();
            SetUp();
        }
}

}  // namespace
}  // namespace shell_test
