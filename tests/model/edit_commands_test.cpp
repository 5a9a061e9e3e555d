// The edit commands on the selection, on a small scene: show all, hide, Del with its question,
// the duplicate variants, the moves to the work plane, the redraw with the tree window open, the
// boolean chain and the sub-selection flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "desk/dialog_windows.h"
#include "desk/tool_mode.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/mesh_join.h"
#include "model/call_record.h"
#include "model/object_delete.h"
#include "model/sub_selection.h"
#include "object_scene.h"
#include "platform/host/headless.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/edit_commands.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

using namespace test_scene;

namespace {

class EditCommands : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        ClearUndoStack();
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            asked_.push_back(spec.text);
            return spec.results[static_cast<std::size_t>(answer_)];
        });
        ToolMode = 1;
        MoveToolKind = 2;
        MoveDeltaX = 1;  // dropped by the move tool's refresh
        Win4DialogId = 0;
        DialogModified = 0;
        TreeChanged = 0;
        HasSubSelection = 0;
        UndoPosition = 0;
        // 1 a parent with 2 its child below it, 3 a mesh of its own.
        for (double dx : {0.0, 5.0, 10.0}) AddTriangle(dx);
        TreeRowState[2].depth = 1;
        TreeRowState[1].fold = 1;
        StandInCalls.clear();
    }
    void TearDown() override {
        plat::SetMessageBoxHook(nullptr);
        Win4DialogId = 0;
        ClearUndoStack();
        host_.reset();
    }

    void Select(int o, bool on = true) { ObjectSelected(1, o) = on ? 1 : 0; }
    void Show(int o, bool on = true) { ObjectVisible(1, o) = on ? 1 : 0; }
    // The move tool's refresh ran: it dropped the pending offset the fixture left.
    bool Redrawn() const { return MoveDeltaX == 0; }
    // The newest undo step carries the common text's name (the stack starts empty each test).
    bool Recorded(int text) const { return UndoStepCount > 0 && UndoStepName[UndoStepCount] == CommonText[text]; }

    std::unique_ptr<plat::HeadlessHost> host_;
    std::vector<std::string> asked_;
    int answer_ = 0;  // index of the button that answers the boxes
};

// Show all brings a hidden child back; it takes the selection only from a selected parent.
TEST_F(EditCommands, ShowAllPassesTheParentsSelectionToAHiddenChild) {
    const struct {
        const char* name;
        bool parentSelected;
    } cases[] = {{"selected parent", true}, {"unselected parent", false}};
    for (const auto& c : cases) {
        Select(1, c.parentSelected);
        Show(2, false);
        Select(2, false);
        Show(3, false);
        SelectAllObjects();
        EXPECT_EQ(ObjectVisible(1, 2), 1) << c.name;
        EXPECT_EQ(ObjectSelected(1, 2), c.parentSelected ? 1 : 0) << c.name;
        EXPECT_EQ(ObjectVisible(1, 3), 1) << c.name;
        EXPECT_EQ(ObjectSelected(1, 3), 0) << c.name;
    }
}

TEST_F(EditCommands, HideChangesAndRedrawsOnlyWithASelection) {
    CurrentObject[1] = 3;
    HideSelectedObjects();
    EXPECT_TRUE(StandInCalls.empty());
    EXPECT_EQ(CurrentObject[1], 3);
    for (int o = 1; o <= 3; ++o) EXPECT_EQ(ObjectVisible(1, o), 1);

    Select(3);
    HideSelectedObjects();
    EXPECT_EQ(ObjectVisible(1, 3), 0);
    EXPECT_EQ(ObjectSelected(1, 3), 0);
    EXPECT_EQ(CurrentObject[1], 0);
    EXPECT_EQ(ObjectVisible(1, 1), 1);
    EXPECT_TRUE(Redrawn());
}

// The Del key: nothing visible and selected asks nothing; the question's first button deletes
// and records "Delete objects", the second deletes nothing and records nothing.
TEST_F(EditCommands, DelAsksFirstAndOnlyTheFirstButtonDeletes) {
    Select(3);
    Show(3, false);
    DeleteSelectionConfirmed();
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(ObjectCount, 3);

    Show(3);
    const struct {
        int button;
        int countAfter;
        bool recorded;
    } cases[] = {{1, 3, false}, {0, 2, true}};
    for (const auto& c : cases) {
        asked_.clear();
        StandInCalls.clear();
        answer_ = c.button;
        DeleteSelectionConfirmed();
        ASSERT_EQ(asked_.size(), 1u) << "button " << c.button;
        EXPECT_EQ(asked_[0], "Delete the selected objects?");
        EXPECT_EQ(ObjectCount, c.countAfter) << "button " << c.button;
        EXPECT_EQ(Recorded(46), c.recorded) << "button " << c.button;
        EXPECT_EQ(MessageState, 0u);
    }
}

// 211 copies in place, 212 mirrors y and 213 mirrors x across the centre of the selection's
// box; the duplicate mode the user had comes back afterwards.
TEST_F(EditCommands, DuplicateVariantsMirrorAcrossTheSelectionAndRestoreTheMode) {
    const struct {
        int command;
        Point first;  // the copy of the triangle's point (0, 0, 0)
    } cases[] = {{211, {0, 0, 0}}, {212, {0, 1, 0}}, {213, {1, 0, 0}}};
    for (const auto& c : cases) {
        FreshScene();
        AddTriangle(0);
        Select(1);
        DuplicateMode = 1;
        DuplicateSelection(c.command);
        ASSERT_EQ(ObjectCount, 2) << c.command;
        const int32_t p = ObjectFirstPoint[2];
        EXPECT_DOUBLE_EQ(BasePointX[p], c.first[0]) << c.command;
        EXPECT_DOUBLE_EQ(BasePointY[p], c.first[1]) << c.command;
        EXPECT_EQ(DuplicateMode, 1) << c.command;
    }
}

// The selection (box x 10..11, y 0..1) moves to the pan position; x stops where the box
// reaches the world's edge, y goes the whole way. The tool state comes back.
TEST_F(EditCommands, SelectionToWorkPlaneStopsAtTheWorldLimitOnOneAxis) {
    Select(3);
    ObjectBox(0, 3) = 10;
    ObjectBox(1, 3) = 11;
    ObjectBox(2, 3) = 0;
    ObjectBox(3, 3) = 1;
    ObjectBox(4, 3) = 0;
    ObjectBox(5, 3) = 0;
    ViewPanX = WorldLimit;
    ViewPanY = 100;
    ViewPanZ = 0;
    ToolMode = 4;
    MoveToolKind = 1;
    SelectionLevel = 2;
    const double x0 = PointX[ObjectFirstPoint[3]], y0 = PointY[ObjectFirstPoint[3]];
    MoveObjectsToWorkPlane();
    EXPECT_DOUBLE_EQ(ObjectBox(1, 3), WorldLimit);
    EXPECT_DOUBLE_EQ(PointX[ObjectFirstPoint[3]], x0 + (WorldLimit - 11.0));
    EXPECT_DOUBLE_EQ(PointY[ObjectFirstPoint[3]], y0 + 99.5);
    EXPECT_EQ(ToolMode, 4);
    EXPECT_EQ(MoveToolKind, 1);
    EXPECT_EQ(SelectionLevel, 2);
    EXPECT_TRUE(Recorded(4));

    // The other way the pan position comes to the selection, limited to the world.
    ObjectBox(0, 3) = ObjectBox(1, 3) = 2.0 * WorldLimit;
    ViewPanX = ViewPanY = 0;
    MoveSelectionToWorkPlane();
    EXPECT_DOUBLE_EQ(ViewPanX, WorldLimit);
    EXPECT_DOUBLE_EQ(ViewPanY, 100);
    EXPECT_TRUE(Recorded(3));
}

TEST_F(EditCommands, WithTheTreeWindowOpenTheRedrawOnlyRefreshesTheTree) {
    Win4DialogId = OwnerTreeWindow;
    Select(3);
    HideSelectedObjects();
    EXPECT_TRUE(StandInCalls.empty());
    EXPECT_NE(DialogModified, 0);
    EXPECT_NE(TreeChanged, 0);
}

// Object n becomes an upright triangle through the plane of object 1 (the unit triangle at the
// origin): its edge along z pierces object 1 at (0.25, 0.2, 0). Cut along x = 0.25, object 1 gives
// three pieces with two new points and object n two pieces with one new point.
void MakeCrossing(int n) {
    const double at[3][3] = {{0.25, 0.2, -1}, {0.25, 0.2, 1}, {0.25, 0.6, 0}};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t p = ObjectFirstPoint[n] + k;
        PointX[p] = BasePointX[p] = RestPointX[p] = at[k][0];
        PointY[p] = BasePointY[p] = RestPointY[p] = at[k][1];
        PointZ[p] = BasePointZ[p] = RestPointZ[p] = at[k][2];
    }
}

// A square grid of `cells` x `cells` cells, two facets each, given by where its corner (i, j) lies.
template <class Place>
int AddGrid(int cells, Place place) {
    std::vector<Point> pts;
    std::vector<Facet> facets;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) pts.push_back(place(i, j));
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int p = i * (cells + 1) + j + 1;
            facets.push_back({p, p + cells + 1, p + 1});
            facets.push_back({p + 1, p + cells + 1, p + cells + 2});
        }
    return AddObject(pts, facets);
}

// The boolean chain with the progress form's Cancel clicked at a step's progress point, or pressed
// after the classification: the steps after it are skipped, the form closes and its owner is
// enabled, and nothing is joined.
TEST_F(EditCommands, BooleanChainStopsAtTheCancelRequest) {
    // Two crossing 3 x 3 grids with the small child triangle between them in the pools.
    auto crossingGrids = [this] {
        FreshScene();
        AddGrid(3, [](int i, int j) { return Point{double(i), double(j), 0}; });
        AddTriangle(5);
        AddGrid(3, [](int i, int j) { return Point{i + 0.35, 1.3, j - 1.7}; });
        Select(1);
        Select(3);
    };
    crossingGrids();
    MainWindow = [] {
        plat::WindowParams p;
        p.rect = {0, 0, 1000, 800};
        return plat::CreateWindow(p);
    }();
    // The split's progress points: the facets of 1, then of 3, whose pool number ends in 0.
    int splitPoints = 0;
    for (int n : {1, 3})
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) splitPoints += f % 10 == 0;
    ASSERT_GE(splitPoints, 2);
    const struct {
        const char* name;
        int clickAt;  // the progress point of the click, from 1
        std::vector<std::string> steps;
    } cases[] = {
        {"at the split's first progress point", 1, {}},
        {"at the split's last progress point", splitPoints, {}},
        {"at the weld's first progress point", splitPoints + 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        crossingGrids();
        StandInCalls.clear();
        BooleanCancelRequested = 0;
        ShowBooleanProgress(222, 1, 3);
        // Pressed now, released (clicked) at the chosen progress point: one input per point.
        const plat::Point at = plat::ClientToScreen(plat::FindWindowByName("Bool_Cancel"), {10, 8});
        host_->MouseMove(at.x, at.y);
        host_->MouseDown(1, at.x, at.y);
        host_->RunUntilIdle();
        for (int i = 1; i < c.clickAt; ++i) host_->MouseMove(at.x, at.y);
        host_->MouseUp(1, at.x, at.y);
        const std::int32_t facets = ObjectFacetCount[1];
        BooleanDifference(1, 3);
        EXPECT_TRUE(BooleanCancelRequested);
        EXPECT_EQ(StandInCalls, c.steps);
        EXPECT_EQ(ObjectCount, 3);
        if (c.clickAt <= splitPoints) EXPECT_EQ(ObjectFacetCount[1], facets);  // the split was abandoned
        EXPECT_EQ(plat::FindWindowByName("Boolprogress"), 0u);
        EXPECT_TRUE(plat::IsEnabled(MainWindow));
    }
    BooleanCancelRequested = 0;
    MainWindow = 0;
}

// Without Cancel the two parts become one mesh: the cut triangle's five points and the cutting
// triangle's four.
TEST_F(EditCommands, BooleanJoinsTheCutParts) {
    MakeCrossing(3);
    BooleanUnion(1, 3);
    EXPECT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectPointCount[1], 9);
    EXPECT_EQ(ObjectFacetCount[1], 5);
    EXPECT_TRUE(Redrawn());
}

// When the keeping step deletes one of the meshes, the other is left alone: a flat triangle
// crossing one face of a cube, intersected. The cube's points lie outside the triangle's box and
// its cut points on the triangle, so every facet of the cube counts as outside and goes.
TEST_F(EditCommands, BooleanJoinsNothingWhenAMeshDisappeared) {
    FreshScene();
    std::vector<Point> cube;
    for (const Point& p : CubePoints()) cube.push_back({10 * p[0], 10 * p[1], 10 * p[2]});
    AddObject(cube, CubeFacets());
    AddObject({{8, 4, 5}, {12, 3, 5}, {12, 7, 5}}, {{1, 2, 3}});
    Select(1);
    Select(2);
    BooleanIntersection(1, 2);
    ASSERT_EQ(ObjectCount, 1);
    ASSERT_GE(ObjectFacetCount[1], 1);
    for (std::int32_t p = ObjectFirstPoint[1]; p <= ObjectLastPoint[1]; ++p) {
        EXPECT_EQ(PointZ[p], 5);
        EXPECT_LE(PointX[p], 10 + 1e-9);
    }
    EXPECT_TRUE(Redrawn());
}

// The flag follows the current group's bits exactly: a stale flag would let a rotation or a
// point drag act on sub-selections that are gone.
TEST_F(EditCommands, SubSelectionFlagFollowsTheGroupsBits) {
    const struct {
        const char* name;
        std::uint8_t bits2, bits3;
        bool expected;
    } cases[] = {
        {"a point selection in the group", 1, 0, true},
        {"none any more", 0, 0, false},
        {"only in another group", 2, 4, false},
        {"in the group and another", 0, 3, true},
    };
    HasSubSelection = -1;
    for (const auto& c : cases) {
        ObjectSubSelectionBits[2] = c.bits2;
        ObjectSubSelectionBits[3] = c.bits3;
        LastPickedPoint = 7;
        UpdateSubSelectionFlag();
        EXPECT_EQ(HasSubSelection != 0, c.expected) << c.name;
        EXPECT_EQ(LastPickedPoint, 0) << c.name;
    }
}

}  // namespace
