// The move tool's drop button as the user presses it: made-up boxes, grounds and spikes in front
// of an empty scene (what the start made is hidden), the selection chosen, the panel's button
// clicked; then where things rest, the undo stack and the pointer. Resting heights follow from
// the geometry: 0.001 above the surface first met straight below.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "../model/object_scene.h"
#include "desk/tool_mode.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "project/project_state.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "staged_shell_fixture.h"
#include "tools/drop_selection.h"
#include "tools/move_panel.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"

namespace shell_test {
namespace {

constexpr double kGap = 0.001;

std::vector<std::tuple<int, int, int>> CastPairs;
void RecordCast(int src, int dst, int direction) { CastPairs.emplace_back(src, dst, direction); }

class DropTest : public StagedShellTest {
protected:
    void SetUp() override {
        StagedShellTest::SetUp();
        DropSelectionIndex = 0;
        CastPairs.clear();
        DropRaysObserver = RecordCast;
    }
    void TearDown() override {
        DropRaysObserver = nullptr;
        DropSelectionIndex = 0;
        StagedShellTest::TearDown();
    }

    // Everything the start made hidden and unselected.
    static void EmptyView() {
        for (int n = 1; n <= ObjectCount; ++n) {
            ObjectVisible(ObjectGroup, n) = 0;
            ObjectSelected(ObjectGroup, n) = 0;
        }
        HasSubSelection = 0;
        SelectionLevel = 0;
    }
    static int Shown(const std::vector<test_scene::Point>& points, const std::vector<test_scene::Facet>& facets) {
        const int n = test_scene::AddObject(points, facets);
        ComputeObjectBounds(n, false);
        UpdateObjectBounds(n, false);
        ObjectVisible(ObjectGroup, n) = 1;
        ObjectSelected(ObjectGroup, n) = 0;
        return n;
    }
    // A box from (x, y, z) to (x + 1, y + 1, z + 1): flat bottom, twelve facets.
    static int Cube(double x, double y, double z) {
        std::vector<test_scene::Point> p = test_scene::CubePoints();
        for (auto& q : p) q = {q[0] + x, q[1] + y, q[2] + z};
        return Shown(p, test_scene::CubeFacets());
    }
    // A flat ground at height y over x and z from c - 10 to c + 10, cut into k x k squares of two
    // facets each.
    static int Ground(double y, int k, double cx = 0, double cz = 0) {
        std::vector<test_scene::Point> p;
        std::vector<test_scene::Facet> f;
        const double step = 20.0 / k;
        for (int i = 0; i <= k; ++i)
            for (int j = 0; j <= k; ++j) p.push_back({cx - 10 + step * i, y, cz - 10 + step * j});
        auto at = [k](int i, int j) { return i * (k + 1) + j + 1; };
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                f.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
                f.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
            }
        return Shown(p, f);
    }
    // A four-sided pyramid on a square of half-width w at height 0, its tip at (x, top, z).
    static int Pyramid(double x, double z, double w, double top) {
        return Shown({{x - w, 0, z - w}, {x + w, 0, z - w}, {x + w, 0, z + w}, {x - w, 0, z + w}, {x, top, z}},
                     {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}, {1, 3, 2}, {1, 4, 3}});
    }
    static void Select(const std::vector<int>& objects) {
        for (int n : objects) ObjectSelected(ObjectGroup, n) = 1;
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = objects.front();
        SelectionExists = 1;
        UpdateSelectionBox();
        OffsetSelectionBox();
        ToolStateDirty = 255;
        UpdateMoveTool();
    }
    static double Bottom(int n) {
        double m = 1e300;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) m = std::min(m, PointY[p]);
        return m;
    }
    plat::Point ControlCentre(int slot) {
        return OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                        (ControlTop[slot] + ControlBottom[slot]) / 2);
    }
    // The drop button, then the pointer away from the panel.
    void ClickDrop() {
        ASSERT_GT(MovePanelSlot[16], 0);
        const plat::Point p = ControlCentre(MovePanelSlot[16]);
        host_->Click(p.x, p.y);
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    // Builds the scene, presses the button, checks.
    void Run(const std::function<void()>& build, const std::function<void()>& check) {
        Then([build] {
            EmptyView();
            build();
        });
        Then([this] { ClickDrop(); });
        Then(check);
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), -1);
    }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
};

TEST_F(DropTest, ASelectedBoxRestsJustAboveWhatLiesBelowIt) {
    struct Case {
        const char* name;
        int groundCells;  // 0: no ground
        double spikeTop;  // 0: no spike
        double bottom;    // where the box's bottom comes to rest
    };
    // 1 x 1 ground squares make 800 facets: the sector walk finds the same surface.
    const Case cases[] = {
        {"plane of 2 facets", 1, 0, 2 + kGap},
        {"plane of 800 facets", 20, 0, 2 + kGap},
        {"pyramid tip under the flat bottom", 1, 6, 6 + kGap},
    };
    int box = 0, steps = 0;
    for (const Case& c : cases) {
        Then([&box, &steps, c] {
            EmptyView();
            Ground(2, c.groundCells);
            if (c.spikeTop > 0) Pyramid(0.9, 0.6, 3, c.spikeTop);
            box = Cube(0.3, 10, 0.2);
            Select({box});
            steps = UndoPosition;
        });
        Then([this] { ClickDrop(); });
        Then([&box, &steps, c] {
            SCOPED_TRACE(c.name);
            EXPECT_NEAR(Bottom(box), c.bottom, 1e-9);
            EXPECT_EQ(UndoPosition, steps + 1);
            EXPECT_EQ(UndoStepName[static_cast<std::size_t>(UndoPosition)], Common(6));
            EXPECT_EQ(MousePointerShape, 0);
            EXPECT_FALSE(DropInProgress);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(DropTest, NothingBelowMovesNothingAndRecordsNoStep) {
    int box = 0, steps = 0;
    Run(
        [&] {
            Ground(2, 1, 40, 0);  // off to the side
            box = Cube(0.3, 10, 0.2);
            Select({box});
            steps = UndoPosition;
        },
        [&] {
            EXPECT_DOUBLE_EQ(Bottom(box), 10);
            EXPECT_EQ(UndoPosition, steps);
            EXPECT_EQ(MousePointerShape, 0);
        });
}

TEST_F(DropTest, OnlyObjectsUnderTheFallingOneAreTried) {
    int box = 0, ground = 0, beside = 0, behind = 0, above = 0, other = 0;
    Run(
        [&] {
            ground = Ground(0, 1);
            box = Cube(0.3, 10, 0.2);
            beside = Cube(1.4, 5, 0.2);   // next to it in x
            behind = Cube(0.3, 5, -1.5);  // next to it in z
            above = Cube(0.3, 12, 0.2);   // wholly above its top
            other = Cube(0.3, 5, 0.2);    // right under it, but selected too: never stops it
            Select({box, other});
        },
        [&] {
            std::set<int> tried;
            for (const auto& [src, dst, direction] : CastPairs) tried.insert(direction == 1 ? dst : src);
            EXPECT_EQ(tried.count(ground), 1u);
            for (int n : {beside, behind, above, box, other}) EXPECT_EQ(tried.count(n), 0u) << n;
            // Both fell by the other one's fall onto the ground.
            EXPECT_NEAR(Bottom(other), kGap, 1e-9);
            EXPECT_NEAR(Bottom(box), 10 - 5 + kGap, 1e-9);
        });
}

TEST_F(DropTest, HierarchiesFallOnTheirOwnOrAsOneBlock) {
    struct Case {
        const char* name;
        int mode;
        double near, far;  // resting bottoms of the box over the low and over the high ground
    };
    const Case cases[] = {
        {"each hierarchy", 1, 0 + kGap, 50 + kGap}, {"one block", 0, 50 + kGap, 50 + kGap},  // both by the smaller fall
    };
    int low = 0, high = 0;
    for (const Case& c : cases) {
        Then([&low, &high, c] {
            EmptyView();
            Ground(0, 1);
            Ground(50, 1, 100, 0);
            low = Cube(0.3, 100, 0.2);
            high = Cube(100.3, 100, 0.2);
            Select({low, high});
            DropSelectionIndex = c.mode;
            plat::SetListIndex(DropSelectionCombo, c.mode);
        });
        Then([this] { ClickDrop(); });
        Then([&low, &high, c] {
            SCOPED_TRACE(c.name);
            EXPECT_NEAR(Bottom(low), c.near, 1e-9);
            EXPECT_NEAR(Bottom(high), c.far, 1e-9);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(DropTest, AtPointLevelOnlyTheSelectedPointsFallAndCastDown) {
    int box = 0;
    Run(
        [&] {
            Ground(0, 1);
            Pyramid(0.9, 0.6, 0.1, 9);  // a thin spike under the box's middle: met only by upward rays
            box = Cube(0.3, 10, 0.2);
            Select({box});
            SelectionLevel = 1;
            HasSubSelection = 1;
            ObjectSubSelectionBits[static_cast<std::size_t>(box)] = 1;
            // The top four corners of the box.
            for (int p = ObjectFirstPoint[box]; p <= ObjectLastPoint[box]; ++p)
                PointSelectionBits[static_cast<std::size_t>(p)] = PointY[p] > 10.5 ? 1 : 0;
        },
        [&] {
            for (const auto& pair : CastPairs) EXPECT_EQ(std::get<2>(pair), 1);
            for (int p = ObjectFirstPoint[box]; p <= ObjectLastPoint[box]; ++p) {
                const bool selected = (PointSelectionBits[static_cast<std::size_t>(p)] & 1) != 0;
                EXPECT_NEAR(PointY[p], selected ? kGap : 10, 1e-9) << p;
            }
            for (int p = ObjectFirstPoint[box]; p <= ObjectLastPoint[box]; ++p)
                PointSelectionBits[static_cast<std::size_t>(p)] = 0;
            ObjectSubSelectionBits[static_cast<std::size_t>(box)] = 0;
            HasSubSelection = 0;
            SelectionLevel = 0;
        });
}

TEST_F(DropTest, AFallStopsAtTheWorldLimit) {
    int box = 0;
    Run(
        [&] {
            const double deep = -9000000.0;
            Shown({{-10, deep, -10}, {10, deep, -10}, {10, deep, 10}, {-10, deep, 10}}, {{1, 2, 3}, {1, 3, 4}});
            box = Cube(0.3, -8000000.0, 0.2);
            Select({box});
        },
        [&] { EXPECT_NEAR(Bottom(box), -static_cast<double>(WorldLimit), 1e-6); });
}

// The drop leaves world-space boxes in the ray tracer's tables; a click in the camera view right
// after it still finds the object in front of the camera.
TEST_F(DropTest, ACameraViewClickAfterADropStillPicks) {
    int square = 0, box = 0, steps = 0;
    Then([&] {
        EmptyView();
        // The camera at (400, 300, -500) looking along +z; a square across its view at z 0.
        square = Shown({{350, 250, 0}, {450, 250, 0}, {450, 350, 0}, {350, 350, 0}}, {{1, 2, 3}, {1, 3, 4}});
        box = Cube(2000, 10, 2000);  // nothing below it
        Select({box});
        steps = UndoPosition;
    });
    Then([this] { ClickDrop(); });
    Then([&] {
        EXPECT_EQ(UndoPosition, steps);
        ObjectSelected(ObjectGroup, box) = 0;
        CameraAngleX = CameraAngleY = CameraAngleZ = 0;
        BuildCameraAxisMatrices();
        CameraPositionX = 400, CameraPositionY = 300, CameraPositionZ = -500;
        const plat::Rect c = plat::GetClientRect(ViewWindow(3));
        const plat::Point p = OnScreen(ViewWindow(3), c.Width() / 2, c.Height() / 2);
        host_->Click(p.x, p.y);
    });
    Then([&] {
        EXPECT_NE(ObjectSelected(ObjectGroup, square), 0);
        EXPECT_EQ(ObjectSelected(ObjectGroup, box), 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
