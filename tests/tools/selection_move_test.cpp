// Moving the selection and single objects, and moving onto the view centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "../model/rotation_scene_fixture.h"
#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "generators/nurbs_patch.h"
#include "model/call_record.h"
#include "model/capacity.h"
#include "model/nurbs_record.h"
#include "platform/sys/memory.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"

namespace rotation_test {
namespace {

Vec FrameCentre(int n) { return FramePoint(n, 6); }
// The reference frame has the same layout as the frame, with its centre in row 6.
Vec ReferenceCentre(int n) {
    return {ObjectReferenceFrame(n, 6, 0), ObjectReferenceFrame(n, 6, 1), ObjectReferenceFrame(n, 6, 2)};
}
// Row 0 of a layer's frame is its origin; layers run from 0 to 12.
Vec TextureOrigin(int layer, int n) {
    return {TextureLayerFrames(layer, n, 0, 0), TextureLayerFrames(layer, n, 0, 1), TextureLayerFrames(layer, n, 0, 2)};
}

// Tests build cubes, set the selection flags and call Move, then read points, boxes and frames
// back. Coordinates are small and mostly whole or halves, so many checks can ask for exact
// equality.
class SelectionMoveTest : public RotationScene {
protected:
    void SetUp() override {
        RotationScene::SetUp();
        ToolMode = 1;
        // Kind 2 moves the objects; with kind 1 the view centre moves instead, as the last test
        // shows.
        MoveToolKind = 2;
        MoveParentsAlone = 0;
        CameraMoveActive = false;
        MoveRelativeOn = 0;
        KeyCaptureOptions = 0;
        ToolEvaluation = false;
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        MoveFieldX = MoveFieldY = MoveFieldZ = 0;
        StandInCalls.clear();
    }
    // The override is a setting of the platform layer and outlives the test; left in place it
    // would make later tests run short of memory.
    void TearDown() override { plat::SetFreeMemoryOverride(std::nullopt); }

    // The eight corners of lo..hi as a mesh about centre c (its frame of arm 10 about c).
    int Cube(Vec lo, Vec hi, int depth = 0) {
        std::vector<Vec> points;
        // Bit 0 of k picks the high x, bit 1 the high y, bit 2 the high z, so first + 1 is (hi.x,
        // lo.y, lo.z) and first + 3 is (hi.x, hi.y, lo.z).
        for (int k = 0; k < 8; ++k) points.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        return AddObject(KindMesh, points, {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2}, {}, depth);
    }
    static void Move(double dx, double dy, double dz) {
        // The offset is handed over in globals, and MoveSelection sets it back to zero once it has
        // been dealt with.
        MoveDeltaX = dx, MoveDeltaY = dy, MoveDeltaZ = dz;
        MoveSelection();
    }
    static int Calls(const std::string& call) {
        return static_cast<int>(std::count(StandInCalls.begin(), StandInCalls.end(), call));
    }
};

TEST_F(SelectionMoveTest, HiddenDescendantsFollowTheirSelectedAncestor) {
    struct Case {
        const char* name;
        int16_t parentsAlone;
        bool moves[5];  // P, C1, C2, C3, G
    } cases[] = {
        {"in tree order", 0, {true, true, false, true, true}},
        {"parents alone", 1, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        const int p = Cube({0, 0, 0}, {1, 1, 1}, 0);
        const int c1 = Cube({0, 0, 0}, {1, 1, 1}, 1);
        const int c2 = Cube({0, 0, 0}, {1, 1, 1}, 1);
        const int c3 = Cube({0, 0, 0}, {1, 1, 1}, 1);
        // Depth 2 right after c3 makes this a child of c3, so it follows through its own parent.
        const int g = Cube({0, 0, 0}, {1, 1, 1}, 2);
        ObjectVisible(1, c1) = 0;
        ObjectVisible(1, g) = 0;
        Select(p);
        // c3 is selected itself and also lies below the selected p; it has to move by 10 once and
        // not by 20. With parents alone it stays, since its ancestor is selected.
        Select(c3);
        MoveParentsAlone = c.parentsAlone;
        Move(10, 0, 0);
        const int objects[5] = {p, c1, c2, c3, g};
        for (int k = 0; k < 5; ++k) {
            const double d = c.moves[k] ? 10 : 0;
            const int n = objects[k];
            // The points, the box, the object centre and the frame are stored apart from each
            // other, so each is checked for the same shift.
            EXPECT_EQ(PointX[ObjectFirstPoint[n]], d) << k;
            EXPECT_EQ(ObjectBox(0, n), d) << k;
            EXPECT_EQ(ObjectCenter(n, 0), 0.5 + d) << k;
            EXPECT_EQ(FrameCentre(n).x, 0.5 + d) << k;
            // The top-most mover keeps its reference frame; what moves below it carries its own.
            EXPECT_EQ(ReferenceCentre(n).x, 0.5 + (n == p ? 0 : d)) << k;
        }
        EXPECT_EQ(MoveDeltaX, 0);
        // With parents alone the selected c3 is still at 0 while p starts at 10, so the smallest x
        // is 0.
        EXPECT_EQ(SelectionBoxMin[0], c.parentsAlone ? 0 : 10) << "the box is taken again";
    }
}

TEST_F(SelectionMoveTest, APointSelectionMovesOnlyItsPointsAndRenewsTheBounds) {
    const int a = Cube({0, 0, 0}, {10, 20, 30});
    const int b = Cube({100, 0, 0}, {110, 1, 1});
    Select(a);
    Select(b);
    HasSubSelection = 1;
    SelectionLevel = 1;
    // Marks which of the two selected meshes takes part; b is selected without this mark and must
    // stay.
    ObjectSubSelectionBits[a] = 1;
    const int32_t first = ObjectFirstPoint[a];
    PointSelectionBits[first + 1] = 1;  // (10, 0, 0)
    PointSelectionBits[first + 3] = 1;  // (10, 20, 0)
    // All 13 layers get an origin at 3, so one carried along by the move would read 8.
    for (int k = 0; k < 13; ++k) TextureLayerFrames(k, a, 0, 0) = 3;
    // The picked corners go to (15, 0, -2) and (15, 20, -2); the other six stay and hold the box
    // at 0 in x and 30 in z.
    Move(5, 0, -2);
    EXPECT_EQ(PointX[first + 1], 15);
    EXPECT_EQ(PointZ[first + 3], -2);
    EXPECT_EQ(PointX[first + 2], 0);
    // Box, oriented box and centre from all eight points.
    const double box[6] = {0, 15, 0, 20, -2, 30};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ObjectBox(i, a), box[i]) << i;
    // The oriented box starts at the corner with least x, greatest y and least z. From there edge
    // 1 runs down y, edge 2 along x and edge 3 along z, 30 + 2 = 32 long.
    ExpectNear({ObjectOrientedBox(a, 0, 0), ObjectOrientedBox(a, 0, 1), ObjectOrientedBox(a, 0, 2)}, {0, 20, -2}, 0);
    ExpectNear({ObjectOrientedBox(a, 1, 0), ObjectOrientedBox(a, 1, 1), ObjectOrientedBox(a, 1, 2)}, {0, -20, 0}, 0);
    ExpectNear({ObjectOrientedBox(a, 2, 0), ObjectOrientedBox(a, 2, 1), ObjectOrientedBox(a, 2, 2)}, {15, 0, 0}, 0);
    ExpectNear({ObjectOrientedBox(a, 3, 0), ObjectOrientedBox(a, 3, 1), ObjectOrientedBox(a, 3, 2)}, {0, 0, 32}, 0);
    // The centre is the middle of the new box: 15 / 2, 20 / 2 and (30 - 2) / 2.
    ExpectNear({ObjectCenter(a, 0), ObjectCenter(a, 1), ObjectCenter(a, 2)}, {7.5, 10, 14}, 0);
    ExpectNear(FrameCentre(a), {5, 10, 15}, 0, "the frame stays");
    ExpectNear(ReferenceCentre(a), {5, 10, 15}, 0, "the reference frame stays");
    EXPECT_EQ(TextureOrigin(0, a).x, 3);
    EXPECT_EQ(TextureOrigin(12, a).x, 3);
    EXPECT_EQ(ObjectBox(0, b), 100) << "a selected object without points of its own stays";
    EXPECT_EQ(PointX[ObjectFirstPoint[b]], 100);
}

TEST_F(SelectionMoveTest, APointMoveInsideTheExtentStillRewritesTheBounds) {
    const int a = Cube({0, 0, 0}, {10, 10, 10});
    Select(a);
    HasSubSelection = 1;
    ObjectSubSelectionBits[a] = 1;
    // Only the corner at the origin moves, to (1, 1, 1). Other corners still lie at 0 on each
    // axis, so the extent does not change.
    PointSelectionBits[ObjectFirstPoint[a]] = 1;
    for (int e = 1; e <= 3; ++e)
        for (int k = 0; k < 3; ++k) ObjectOrientedBox(a, e, k) = 99;  // a stale form
    Move(1, 1, 1);
    // The stale 99s must be gone even though the box is the same as before: edge 1 runs from y =
    // 10 down to 0.
    ExpectNear({ObjectOrientedBox(a, 1, 0), ObjectOrientedBox(a, 1, 1), ObjectOrientedBox(a, 1, 2)}, {0, -10, 0}, 0);
    ExpectNear({ObjectOrientedBox(a, 0, 0), ObjectOrientedBox(a, 0, 1), ObjectOrientedBox(a, 0, 2)}, {0, 10, 0}, 0);
}

TEST_F(SelectionMoveTest, ADeformedObjectMovesItsRestCopyAndIsDeformedAgain) {
    const int a = Cube({0, 0, 0}, {1, 1, 1});
    const int32_t first = ObjectFirstPoint[a];
    // The rest copy is filled in x because the move runs along x alone.
    for (int32_t p = first; p <= ObjectLastPoint[a]; ++p) RestPointX[p] = PointX[p];
    for (int i = 0; i < 6; ++i) ObjectRestBox(i, a) = ObjectBox(i, a);
    ObjectDeformed[a] = 1;
    Select(a);
    Move(10, 0, 0);
    // For a deformed object the move goes into the rest copy: corner 1 was at x = 1 and is now at
    // 11, and the rest box follows.
    EXPECT_EQ(RestPointX[first + 1], 11);
    EXPECT_EQ(ObjectRestBox(1, a), 11);
    EXPECT_EQ(FrameCentre(a).x, 10.5);
    EXPECT_EQ(GeometryMoved, 1) << "the deformation is applied again";
}

TEST_F(SelectionMoveTest, MovedControlPointsReshapeThePatchBetweenThem) {
    // A 2 x 2 patch with one point between neighbouring control points: mesh points 0, 2, 6
    // and 8 are its corners, 4 its middle.
    std::vector<Vec> points;
    // Rows of constant a, three points each: neighbours in b are next to each other in the list,
    // and the opposite corners are entries 0 and 8.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) points.push_back({a / 2.0, b / 2.0, 0});
    const int patch = AddObject(KindPatch, points, {0.5, 0.5, 0});
    NurbsRecordTable[patch] = NurbsRecord{2, 2, 1, 0};
    ASSERT_TRUE(EnsureMeshCapacity(0, 8));
    ObjectFirstFacet[patch] = ObjectLastFacet[patch - 1] + 1;
    ObjectFacetCount[patch] = 8;
    ObjectLastFacet[patch] = ObjectFirstFacet[patch] + 7;
    // Called when the record and the facet range are both in place, since the facets are made for
    // that patch and that range.
    WriteNurbsFacets(patch);
    const int32_t first = ObjectFirstPoint[patch];
    Select(patch);
    HasSubSelection = 1;
    ObjectSubSelectionBits[patch] = 1;
    // Control points 0 and 8 are picked and 2 and 6 are not, so the middle rises to (4 + 0 + 0 +
    // 4) / 4 = 2 although it is not selected.
    PointSelectionBits[first] = 1;
    PointSelectionBits[first + 8] = 1;
    Move(0, 0, 4);
    EXPECT_EQ(PointZ[first + 8], 4);
    EXPECT_EQ(PointZ[first + 2], 0);
    // Between a corner at 4 and one at 0 the surface passes halfway, and so does the middle.
    EXPECT_DOUBLE_EQ(PointZ[first + 1], 2);
    EXPECT_DOUBLE_EQ(PointZ[first + 4], 2);
    EXPECT_EQ(ObjectBox(5, patch), 4);
}

TEST_F(SelectionMoveTest, TheCameraCarriesTheCameraPosition) {
    const int camera = AddObject(KindCamera, {}, {0, 0, -100});
    // Names the object whose move is passed on to the camera position; here -100 + 3 gives -97 in
    // z.
    CameraObject = camera;
    Select(camera);
    Move(1, 2, 3);
    ExpectNear({CameraPositionX, CameraPositionY, CameraPositionZ}, {1, 2, -97}, 0);
}

TEST_F(SelectionMoveTest, AboveFrameZeroOnlyTheTopMoverIsKeyedAndTheAnimationCarriesItsChild) {
    const int p = Cube({0, 0, 0}, {1, 1, 1}, 0);
    const int child = Cube({0, 0, 0}, {1, 1, 1}, 1);  // visible, not selected: not keyed itself
    for (int k = 0; k < 13; ++k) TextureLayerFrames(k, p, 0, 0) = 3;
    // The rest keys and the modelling state, as the program keeps them at frame 0.
    for (int n = 1; n <= ObjectCount; ++n) ResetObjectTracks(n);
    // Stored after the tracks are reset and before the frame changes, so the evaluation at frame 5
    // starts from the objects as built.
    StoreAllAnimationBases();
    Select(p);
    CurrentFrame = 5;
    // Asks for the relative move; the check on KeyCaptureOptions below depends on it, as SetUp
    // leaves that at 0.
    MoveRelativeOn = 1;
    Move(10, 0, 0);
    // The move becomes a key at frame 5 and the evaluation brings the hierarchy to it: the
    // parent's points follow its frame, the child is carried with its parent.
    EXPECT_EQ(FrameCentre(p).x, 10.5);
    EXPECT_EQ(PointX[ObjectFirstPoint[p]], 10) << "the geometry is the evaluation's";
    EXPECT_EQ(PointX[ObjectFirstPoint[p] + 1], 11);
    // The child gets the same 10 through the evaluation alone, without a key and without being
    // selected.
    EXPECT_EQ(FrameCentre(child).x, 10.5);
    EXPECT_EQ(PointX[ObjectFirstPoint[child]], 10);
    EXPECT_EQ(TrackKeyCount(child - 1, 0), 0) << "the child has no key of its own";
    EXPECT_EQ(TextureOrigin(0, p).x, 3);
    EXPECT_FALSE(ToolEvaluation);
    EXPECT_EQ(KeyCaptureOptions, 1) << "later keys shift with the top mover's key";
    EXPECT_EQ(ObjectDirty[child], 1) << "the whole hierarchy is evaluated";
    // Keys count from 1, so the count is also the index of the last one, and the new key is the
    // latest on the track.
    EXPECT_EQ(KeyFrame(TrackKeyCount(p - 1, 0), p - 1, 0), 5);
}

TEST_F(SelectionMoveTest, RefusedKeyRoomMovesNothingAndDropsTheOffset) {
    const int a = Cube({0, 0, 0}, {1, 1, 1});
    Select(a);
    CurrentFrame = 500;
    // Fills the position track up to one short of the capacity, so that a further key calls for
    // more room.
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, a - 1, 0) = k;
    TrackKeyCount(a - 1, 0) = static_cast<int16_t>(KeyCapacity - 1);
    // Leaves just 1000 above the reserve, too little for the key tables to grow, and the move is
    // refused before any geometry changes.
    plat::SetFreeMemoryOverride(MemoryReserve + 1000);
    Move(10, 0, 0);
    EXPECT_EQ(PointX[ObjectFirstPoint[a]], 0);
    EXPECT_EQ(FrameCentre(a).x, 0.5);
    // The offset is dropped with the refusal, so the next move does not pick it up again.
    EXPECT_EQ(MoveDeltaX, 0);
}

TEST_F(SelectionMoveTest, MovingOntoTheViewCentreStopsAtTheWorldLimit) {
    struct Case {
        const char* name;
        Vec pan;
        double expectedMinX;
    } cases[] = {
        {"the centre lands on the view centre", {100, 200, 300}, 95},
        {"cut where the box meets the limit", {8388608, 0, 0}, 8388608 - 10},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        const int a = Cube({0, 0, 0}, {10, 10, 10});
        Select(a);
        // The box is needed first, as it supplies the centre that is to land on the view centre.
        UpdateSelectionBox();
        ViewPanX = c.pan.x, ViewPanY = c.pan.y, ViewPanZ = c.pan.z;
        ApplyMoveToSelectionBox();
        // In the first case the centre goes from 5 to 100, so the box starts at 95. In the second
        // its far side would reach 8388613; it stops at 8388608 and the near side ends 10 below.
        EXPECT_EQ(ObjectBox(0, a), c.expectedMinX);
        // Each axis is cut for itself: y still lands fully on the view centre when x is stopped
        // short.
        EXPECT_EQ(ObjectBox(2, a), c.pan.y - 5);
        EXPECT_EQ(MoveDeltaX, 0);
    }

    // The view tool moves the view centre onto the selection, no further than the limit.
    SetUp();
    // The centre lies at x = 9000000, beyond the limit, so the view centre can follow it in y but
    // not all the way in x.
    const int far = AddObject(KindMesh, {{8999990, 0, 0}, {9000010, 2, 2}}, {9000000, 1, 1});
    Select(far);
    UpdateSelectionBox();
    MoveToolKind = 1;
    ApplyMoveToSelectionBox();
    EXPECT_EQ(ViewPanX, 8388608);
    EXPECT_EQ(ViewPanY, 1);
    EXPECT_EQ(ObjectBox(0, far), 8999990) << "nothing moves";
}

}  // namespace
}  // namespace rotation_test
