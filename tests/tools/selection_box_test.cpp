// The selection box in world axes and in the current object's axes, its corners, the reference
// point and the coordinate fields of the move and view panels.
#include <gtest/gtest.h>

#include <string>

#include "../model/rotation_scene_fixture.h"
#include "desk/tool_mode.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"
#include "ui/control_tables.h"

namespace rotation_test {
namespace {

// The eight corners of the box lo..hi by the corner rows: 0 (min, max, min), 1 (max, max, min),
// 2 (max, min, min), 3 (min, min, min), 4..7 the same at the largest z.
Vec BoxRow(int r, Vec lo, Vec hi) {
    // A 1 takes the high end of that axis. Rows r and r + 4 differ in z alone, and r has to lie in
    // 0 to 7.
    const bool table[8][3] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}};
    return {table[r][0] ? hi.x : lo.x, table[r][1] ? hi.y : lo.y, table[r][2] ? hi.z : lo.z};
}

// Takes the whole table by reference, so the global corner tables and a saved copy are read the
// same way.
Vec Row(const double (&t)[8][3], int r) { return {t[r][0], t[r][1], t[r][2]}; }

// Tests set the scene and the tool globals, call UpdateSelectionBox and read the results from the
// globals it writes; the field tests read the text of three control slots.
class SelectionBoxTest : public RotationScene {
protected:
    void SetUp() override {
        RotationScene::SetUp();
        ToolMode = 1;
        ObjectAxisEdit = 0;
        TextureMode = 0;
        TextureLayerIndex = 0;
        // 8 stands for the box centre; 0 to 7 name the corner rows.
        BoxReferencePoint = 8;
        RecomputingSelectionBox = false;
        KeepSelectionBoxOrientation = false;
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        MoveFieldX = MoveFieldY = MoveFieldZ = 0;
        // An update with nothing selected keeps the corners it finds, so values from an earlier
        // test would survive if they were not cleared.
        for (auto& row : SelectionBoxCorners)
            for (double& v : row) v = 0;
    }
    // Field number 0 means no panel; without this, later tests would still have slots to write
    // into.
    void TearDown() override { MoveFieldX = MoveFieldY = MoveFieldZ = 0; }

    // A mesh holding the eight corners of lo..hi, turned by the Euler angles e about its centre,
    // with its frame turned alike; selected and current.
    int BoxMesh(Vec lo, Vec hi, Vec e = {0, 0, 0}) {
        const Vec c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
        std::vector<Vec> points;
        for (int r = 0; r < 8; ++r) {
            const Vec p = BoxRow(r, lo, hi);
            // The corner is taken relative to the centre, turned, and put back in the next line,
            // so the centre itself does not move. The same angles go to AddObject for the frame.
            const Vec q = Euler(e.x, e.y, e.z, {p.x - c.x, p.y - c.y, p.z - c.z});
            points.push_back({c.x + q.x, c.y + q.y, c.z + q.z});
        }
        const int n = AddObject(KindMesh, points, c, e);
        Select(n);
        return n;
    }
    // Gives the move panel's X, Y, Z fields three hidden slots of the dialog toolkit.
    static void GiveFields() {
        // The tables are set up before the three slots are claimed, since setting them up
        // afterwards could undo the claim.
        InitControlTables();
        for (int slot : {10, 11, 12}) {
            ControlSlotUsed[slot] = 1;
            ControlDetailTable[slot].Hidden = 1;
            // A text that no coordinate can produce, so a field that was not written is
            // recognised.
            ControlValueText[slot] = "unset";
        }
        MoveFieldX = 10, MoveFieldY = 11, MoveFieldZ = 12;
    }
    // The 10 has to match the first slot given out in GiveFields; k = 0, 1, 2 is X, Y, Z.
    static std::string Field(int k) { return ControlValueText[10 + k]; }
};

TEST_F(SelectionBoxTest, CornersOfTheRotateToolsBoxFollowTheCurrentObjectsAxes) {
    ToolMode = 4;
    // The mesh is not turned, so its own axes are the world's and the expected corners can be read
    // straight from lo and hi.
    BoxMesh({0, 0, 0}, {10, 20, 30});
    UpdateSelectionBox();
    ASSERT_EQ(SelectionExists, 1);
    struct Case {
        int row;
        Vec point;
    } rows[] = {{0, {0, 20, 0}}, {2, {10, 0, 0}}, {5, {10, 20, 30}}, {7, {0, 0, 30}}};
    for (const Case& c : rows) ExpectNear(Row(SelectionBoxPoints, c.row), c.point, 1e-9, "point row");
    // SelectionBoxCorners lies one unit outside SelectionBoxPoints on every side: (0, 20, 0)
    // becomes (-1, 21, -1).
    ExpectNear(Row(SelectionBoxCorners, 0), {-1, 21, -1}, 1e-9, "widened row 0");
    ExpectNear(Row(SelectionBoxCorners, 6), {11, -1, 31}, 1e-9, "widened row 6");
    // The extent is that of the widened box, 10 + 2, 20 + 2 and 30 + 2.
    EXPECT_NEAR(SelectionBoxExtent[0], 12, 1e-9);
    EXPECT_NEAR(SelectionBoxExtent[1], 22, 1e-9);
    EXPECT_NEAR(SelectionBoxExtent[2], 32, 1e-9);
    ExpectNear({ToolCenterX, ToolCenterY, ToolCenterZ}, {5, 10, 15}, 1e-12, "tool centre at the object's centre");

    // Measured and turned back about the same centre: a far tool centre changes no corner.
    double before[8][3];
    std::copy(&SelectionBoxCorners[0][0], &SelectionBoxCorners[0][0] + 24, &before[0][0]);
    // With this flag set the update leaves the tool centre where the caller put it, which the last
    // check of this test confirms.
    RecomputingSelectionBox = true;
    ToolCenterX = 500, ToolCenterY = -300, ToolCenterZ = 7;
    UpdateSelectionBox();
    for (int r = 0; r < 8; ++r) ExpectNear(Row(SelectionBoxCorners, r), Row(before, r), 1e-9, "far centre");
    ExpectNear({ToolCenterX, ToolCenterY, ToolCenterZ}, {500, -300, 7}, 0, "centre kept");
}

TEST_F(SelectionBoxTest, ATurnedMeshGetsTheTurnedCorners) {
    ToolMode = 4;
    const Vec lo{0, 0, 0}, hi{10, 20, 30}, c{5, 10, 15};
    BoxMesh(lo, hi, {0, 30, 0});
    UpdateSelectionBox();
    // Each corner must be the upright one turned about the mesh's centre, in the same row as
    // before the turn.
    for (int r = 0; r < 8; ++r) {
        const Vec p = BoxRow(r, lo, hi);
        const Vec q = Euler(0, 30, 0, {p.x - c.x, p.y - c.y, p.z - c.z});
        ExpectNear(Row(SelectionBoxPoints, r), {c.x + q.x, c.y + q.y, c.z + q.z}, 1e-9, "turned corner");
    }
    // The stored world box is the turned mesh's own box, not the turned box's.
    const double s = std::sin(30 * 3.14159265358979323846 / 180), k = std::cos(30 * 3.14159265358979323846 / 180);
    // Turned by 30 degrees about y, the 10 side covers 10 cos 30 and the 30 side covers 30 sin 30
    // along x, about 23.66 together.
    EXPECT_NEAR(SelectionBoxMax[0] - SelectionBoxMin[0], 10 * k + 30 * s, 1e-9);
}

TEST_F(SelectionBoxTest, ALightsAxesBoxIsItsWorldBoxShiftedByTheTurnOfItsCentre) {
    ToolMode = 4;
    const int n = AddObject(KindLight, {}, {100, 0, 0}, {0, 0, 90});
    LightKind[n] = 2;
    const double box[6] = {99, 101, -1, 1, -2, 2};
    // The world box is written by hand, with a z size of 4 against 2 in x and y, so swapped axes
    // would show.
    for (int i = 0; i < 6; ++i) ObjectBox(i, n) = box[i];
    Select(n);
    RecomputingSelectionBox = true;  // the tool centre stays at the origin
    UpdateSelectionBox();
    // World to the light's axes is the inverse turn, about the origin.
    const Vec turned = Euler(0, 0, -90, {100, 0, 0});
    // The shift is the turned centre less the centre. Turning by 90 degrees takes x from 100 to 0,
    // so the x range 99 to 101 becomes -1 to 1 and the box keeps its size.
    const Vec s{turned.x - 100, turned.y, turned.z};
    EXPECT_NEAR(AxesBoxMinX, 99 + s.x, 1e-9);
    EXPECT_NEAR(AxesBoxMaxX, 101 + s.x, 1e-9);
    EXPECT_NEAR(AxesBoxMinY, -1 + s.y, 1e-9);
    EXPECT_NEAR(AxesBoxMaxY, 1 + s.y, 1e-9);
    EXPECT_NEAR(AxesBoxMinZ, -2 + s.z, 1e-9);
    EXPECT_NEAR(AxesBoxMaxZ, 2 + s.z, 1e-9);
}

TEST_F(SelectionBoxTest, TheReferencePointIsTheCurrentObjectsAtObjectLevelAndTheBoxsAtPointLevel) {
    const int current = BoxMesh({0, 0, 0}, {10, 20, 30});
    const int other = AddObject(KindMesh, {{40, 5, 5}, {50, 25, 35}}, {45, 15, 20});
    // Selected but not current: at object level its box must not count, while at point level the
    // points of both meshes make up the box.
    ObjectSelected(1, other) = 1;
    struct Case {
        const char* name;
        int level;
        int16_t reference;
        Vec expected;
    } cases[] = {
        {"object level, 0", 0, 0, {0, 20, 0}},
        {"object level, 3", 0, 3, {10, 0, 0}},
        {"object level, 6", 0, 6, {0, 0, 30}},
        {"object level, centre", 0, 8, {5, 10, 15}},
        {"point level, 1: the whole box", 1, 1, {50, 25, 0}},
        {"point level, centre", 1, 8, {25, 12.5, 17.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionLevel = static_cast<int16_t>(c.level);
        HasSubSelection = static_cast<int16_t>(c.level != 0);
        for (int n : {current, other}) {
            ObjectSubSelectionBits[n] = c.level != 0 ? 1 : 0;
            // All points of both meshes are picked, so the point-level box runs from 0 to 50, 25
            // and 35, with its centre at (25, 12.5, 17.5).
            for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = c.level != 0;
        }
        BoxReferencePoint = c.reference;
        for (const Vec offset : {Vec{0, 0, 0}, Vec{1, 2, 3}}) {
            // The box is measured with no offset pending; the offset is set afterwards and applied
            // by OffsetSelectionBox, so that it counts once.
            MoveDeltaX = 0, MoveDeltaY = 0, MoveDeltaZ = 0;
            UpdateSelectionBox();
            MoveDeltaX = offset.x, MoveDeltaY = offset.y, MoveDeltaZ = offset.z;
            OffsetSelectionBox();
            double x, y, z;
            SelectionReferencePoint(x, y, z);
            // The reference point moves with the pending offset: corner 0 at (0, 20, 0) with (1,
            // 2, 3) gives (1, 22, 3).
            ExpectNear({x, y, z}, {c.expected.x + offset.x, c.expected.y + offset.y, c.expected.z + offset.z}, 1e-12);
        }
    }
}

TEST_F(SelectionBoxTest, TheFieldsShowOneDecimalAndNothingWithoutAPanel) {
    BoxMesh({0, 0, 0}, {10, 20, 30});
    UpdateSelectionBox();
    BoxReferencePoint = 0;
    ShowSelectionCoordinates(3);  // no panel: nothing to write into, nothing breaks
    GiveFields();
    ShowSelectionCoordinates(3);
    EXPECT_EQ(Field(0), "0.0");
    EXPECT_EQ(Field(1), "20.0");
    EXPECT_EQ(Field(2), "0.0");
    MoveDeltaX = -0.04, MoveDeltaY = 1.25, MoveDeltaZ = 2.26;
    // X and Z keep the text of the earlier call although their offsets have changed, which shows
    // that 1 writes Y alone.
    ShowSelectionCoordinates(1);  // the Y field only
    EXPECT_EQ(Field(0), "0.0");
    // 20 + 1.25 is exactly 21.25 in binary, and the tie goes to the even digit, hence 21.2 and not
    // 21.3.
    EXPECT_EQ(Field(1), "21.2");
    EXPECT_EQ(Field(2), "0.0");
    ShowSelectionCoordinates(3);
    EXPECT_EQ(Field(0), "0.0");  // -0.04 is shown without a sign
    EXPECT_EQ(Field(2), "2.3");

    struct Case {
        const char* name;
        int16_t textureMode, axisEdit;
        std::string expected;
    } nothing[] = {{"texture layer", 1, 0, "0"}, {"object axes", 0, 1, "0.0"}};
    for (const Case& c : nothing) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so a field left unwritten cannot pass on the text of the case
        // before.
        for (int k = 0; k < 3; ++k) ControlValueText[10 + k] = "unset";
        TextureMode = c.textureMode, ObjectAxisEdit = c.axisEdit;
        // Without a current object there is no coordinate to show, and the fields fall back to a
        // plain zero in the form of the mode.
        CurrentObject[1] = 0;
        ShowSelectionCoordinates(0);  // all three whatever is asked
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Field(k), c.expected);
    }

    ViewPanX = 100, ViewPanY = -7.5, ViewPanZ = 0;
    MoveDeltaX = 1, MoveDeltaY = 0, MoveDeltaZ = 0.25;
    // Shows the view centre plus the pending offset, 100 + 1 in x; 0.25 in z is again a tie and
    // rounds to 0.2.
    ShowViewCenterCoordinates(3);
    EXPECT_EQ(Field(0), "101.0");
    EXPECT_EQ(Field(1), "-7.5");
    EXPECT_EQ(Field(2), "0.2");
}

TEST_F(SelectionBoxTest, HiddenFollowersWidenTheMoveToolsBoxOnly) {
    const int parent = BoxMesh({0, 0, 0}, {10, 10, 10});
    const int hidden = AddObject(KindMesh, {{0, 0, 0}, {100, 1, 1}}, {50, 0, 0}, {}, 1);
    const int visible = AddObject(KindMesh, {{-100, 0, 0}, {0, 1, 1}}, {-50, 0, 0}, {}, 1);
    const int light = AddObject(KindLight, {}, {0, 500, 0}, {}, 1);
    LightKind[light] = 1;  // parallel
    // Index 3 is the largest y, so the light's box reaches up to 500 and would stretch the
    // selection box if it were counted.
    for (int i = 0; i < 6; ++i) ObjectBox(i, light) = i == 3 ? 500 : 0;
    ObjectVisible(1, hidden) = 0;
    ObjectVisible(1, light) = 0;
    ObjectSelected(1, parent) = 1;
    // The move tool is active here: the hidden mesh stretches the box to 100, while the visible
    // one reaching to -100 is not selected and leaves the minimum at 0.
    UpdateSelectionBox();
    EXPECT_EQ(SelectionBoxMin[0], 0) << "the visible unselected child";
    EXPECT_EQ(SelectionBoxMax[0], 100) << "the hidden child";
    EXPECT_EQ(SelectionBoxMax[1], 10) << "the hidden parallel light";
    (void)visible;

    // The scale tool boxes the current object alone, whatever else is selected.
    ToolMode = 3;
    // Both children are selected now, and the box still has to be the parent's own 0 to 10.
    ObjectSelected(1, visible) = 1;
    ObjectSelected(1, hidden) = 1;
    UpdateSelectionBox();
    EXPECT_EQ(SelectionBoxMin[0], 0);
    EXPECT_EQ(SelectionBoxMax[0], 10);
}

TEST_F(SelectionBoxTest, NothingSelectedKeepsTheCornersAndThePointLevelBox) {
    ToolMode = 4;
    BoxMesh({0, 0, 0}, {10, 20, 30});
    UpdateSelectionBox();
    double before[8][3];
    std::copy(&SelectionBoxCorners[0][0], &SelectionBoxCorners[0][0] + 24, &before[0][0]);
    // The mesh is the first object added and so has number 1; it is unselected and no longer
    // current.
    ObjectSelected(1, 1) = 0;
    CurrentObject[1] = 0;
    // With nothing selected the tool centre is taken from the view centre, so values unlike the
    // old centre are put there.
    ViewPanX = 3, ViewPanY = 4, ViewPanZ = 5;
    UpdateSelectionBox();
    EXPECT_EQ(SelectionExists, 0);
    for (int r = 0; r < 8; ++r) ExpectNear(Row(SelectionBoxCorners, r), Row(before, r), 0, "kept");
    ExpectNear({ToolCenterX, ToolCenterY, ToolCenterZ}, {3, 4, 5}, 0, "the view centre");

    // At point level the accumulators are not reset: with nothing selected they stay.
    ObjectSelected(1, 1) = 1;
    CurrentObject[1] = 1;
    // Point level with no point picked: the object is selected, yet SelectionExists ends up 0.
    SelectionLevel = 1;
    // Values that no box of this mesh would give, so finding them again shows that they were not
    // touched.
    BoxMinX = -7, BoxMaxX = 7, BoxMinY = -8, BoxMaxY = 8, BoxMinZ = -9, BoxMaxZ = 9;
    ComputeSelectionBox();
    EXPECT_EQ(SelectionExists, 0);
    EXPECT_EQ(PointSelectionActive, 1);
    EXPECT_EQ(BoxMinX, -7);
    EXPECT_EQ(BoxMaxZ, 9);
    EXPECT_EQ(BoxCenterX, 0);
}

TEST_F(SelectionBoxTest, FirstSelectedPlaneNamesTheLowestSelectedPlane) {
    AddObject(KindPlane, {{0, 0, 0}}, {0, 0, 0});
    // BoxMesh selects the mesh, so the first question below is asked with a selection that holds
    // no plane.
    const int mesh = BoxMesh({0, 0, 0}, {1, 1, 1});
    const int plane = AddObject(KindPlane, {{0, 0, 0}}, {0, 0, 0});
    SelectedPlaneObject = 0;
    EXPECT_FALSE(FirstSelectedPlane());
    ObjectSelected(1, plane) = 1;
    EXPECT_TRUE(FirstSelectedPlane());
    // The first plane has a lower number but is not selected, so it must be passed over.
    EXPECT_EQ(SelectedPlaneObject, plane);
    (void)mesh;
}

}  // namespace
}  // namespace rotation_test
