/*
 * Checks ApplyRotation and TurnLightDirection by comparing points, frames, boxes, keys and light
 * angles with values worked out by Turned or by hand. A test builds objects, selects some, sets
 * angles, pivot and modes as globals and then makes the call that reads them. At frame 0 the turn
 * goes into the points and key 0; at a later frame it goes into a new rotation key, from which the
 * evaluation rebuilds the points. A turn that carries something past the world limit is taken back
 * for everything it moved and reported by one message.
 */
#include "rotation_scene_fixture.h"

#include "model/light_direction.h"
#include "model/scene_objects.h"
#include "model/sub_selection.h"
#include "tools/rotation_apply.h"

namespace rotation_test {
namespace {

class ApplyRotationTest : public RotationScene {
protected:
    // A cube-ish mesh of four points around c.
    int AddMesh(Vec c, int depth = 0) {
        // The offsets from c differ from axis to axis and are not symmetric, so a swapped axis or
        // a wrong sign shows in the points. In x they run from -1 to 2, a box width of 3.
        return AddObject(
            KindMesh,
            {{c.x - 1, c.y - 2, c.z - 3}, {c.x + 1, c.y + 2, c.z + 3}, {c.x + 2, c.y, c.z}, {c.x, c.y - 1, c.z + 1}}, c,
            {0, 0, 0}, depth);
    }
    // The expected position: the offset from the pivot is turned and the pivot added back. With
    // angles (0, 0, 90) an offset (x, y, z) becomes (y, -x, z), so (10, 0, 0) about the origin
    // lands on (0, -10, 0).
    static Vec Turned(Vec p, Vec pivot, Vec angles) {
        Vec d = Euler(angles.x, angles.y, angles.z, {p.x - pivot.x, p.y - pivot.y, p.z - pivot.z});
        return {pivot.x + d.x, pivot.y + d.y, pivot.z + d.z};
    }
    // Returns copies in point order, so a list taken before the turn can be compared index by
    // index with one taken after it.
    std::vector<Vec> Points(int n) {
        std::vector<Vec> v;
        for (int i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) v.push_back(Point(i));
        return v;
    }
    // Row 6 is the object's centre; rows 1 and 5 are the ends of its X and Z axes, 10 away from
    // the centre.
    std::vector<Vec> Frame(int n) {
        std::vector<Vec> v;
        for (int p = 0; p <= 6; ++p) v.push_back(FramePoint(n, p));
        return v;
    }
    static void SetAngles(double x, double y, double z) { RotateAngleX = x, RotateAngleY = y, RotateAngleZ = z; }
};

TEST_F(ApplyRotationTest, NothingSelectedChangesNothing) {
    int n = AddMesh({1, 2, 3});
    auto before = Points(n);
    SetAngles(30, 0, 0);
    ApplyRotation();
    auto after = Points(n);
    // Tolerance 0: the points may not even pick up a rounding error.
    for (size_t i = 0; i < before.size(); ++i) ExpectNear(after[i], before[i], 0);
}

TEST_F(ApplyRotationTest, AtFrameZeroEverythingOfTheObjectTurns) {
    int n = AddMesh({10, 0, 0});
    // Every layer gets an origin at x = 10 and unit directions. The origin must move to (0, -10,
    // 0), while the X direction keeps its length and becomes (0, -1, 0).
    for (int layer = 0; layer <= 12; ++layer) {
        TextureLayerFrames(layer, n, 0, 0) = 10;  // origin
        TextureLayerFrames(layer, n, 1, 0) = 1;   // X direction
        TextureLayerFrames(layer, n, 3, 2) = 1;   // Z direction
    }
    Select(n);
    auto points = Points(n);
    auto frame = Frame(n);
    const Vec angles{0, 0, 90};
    const Vec pivot{0, 0, 0};
    SetAngles(angles.x, angles.y, angles.z);
    ApplyRotation();

    auto turnedPoints = Points(n);
    // Collects the expected box from the turned points: x from -2 to 2, y from -12 to -9 and z
    // from -3 to 3. ObjectBox keeps the minimum of axis a at 2a and the maximum at 2a + 1.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (size_t i = 0; i < points.size(); ++i) {
        Vec e = Turned(points[i], pivot, angles);
        ExpectNear(turnedPoints[i], e, 1e-9, "point");
        const double v[3] = {e.x, e.y, e.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(ObjectBox(2 * a, n), lo[a], 1e-9);
        EXPECT_NEAR(ObjectBox(2 * a + 1, n), hi[a], 1e-9);
    }
    ExpectNear({ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)}, {0, -10, 0}, 1e-9, "centre");
    // An edge has no position, so it is turned without the pivot: the width 3 along x becomes (0,
    // -3, 0).
    ExpectNear({ObjectOrientedBox(n, 1, 0), ObjectOrientedBox(n, 1, 1), ObjectOrientedBox(n, 1, 2)},
               Euler(0, 0, 90, {3, 0, 0}), 1e-9, "oriented box edge as a direction");
    auto turnedFrame = Frame(n);
    for (int p = 0; p <= 6; ++p) ExpectNear(turnedFrame[p], Turned(frame[p], pivot, angles), 1e-9, "frame");
    // A root keeps its reference frame.
    ExpectNear(FramePoint(n, 6), {0, -10, 0}, 1e-9);
    // The reference still has x = 10 although the centre has moved; position keys are measured
    // against it.
    EXPECT_NEAR(ObjectReferenceFrame(n, 6, 0), 10, 0);
    for (int layer : {0, 5, 12}) {
        ExpectNear({TextureLayerFrames(layer, n, 0, 0), TextureLayerFrames(layer, n, 0, 1),
                    TextureLayerFrames(layer, n, 0, 2)},
                   {0, -10, 0}, 1e-9, "texture origin");
        ExpectNear({TextureLayerFrames(layer, n, 1, 0), TextureLayerFrames(layer, n, 1, 1),
                    TextureLayerFrames(layer, n, 1, 2)},
                   {0, -1, 0}, 1e-9, "texture X direction");
    }
    EXPECT_EQ(ObjectDirty[n], 1);
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(ApplyRotationTest, KeysAtFrameZeroDependOnThePivot) {
    int aboutOther = AddMesh({10, 0, 0});
    Select(aboutOther);
    SetAngles(0, 0, 90);
    ApplyRotation();
    EXPECT_EQ(TrackKeyCount(aboutOther - 1, 0), 0) << "key 0 updated, none inserted";
    EXPECT_EQ(TrackKeyCount(aboutOther - 1, 1), 0) << "key 0 updated, none inserted";
    // Key 0 of the rotation track holds the turned axes in the reference frame, key 0 of the
    // position track the centre (now at (0, -10, 0)) against the unmoved reference (10, 0, 0).
    EXPECT_NEAR(KeyRotationFrame(0, aboutOther - 1, 0, 1), -20, 1e-9);
    // (0, -10, 0) minus (10, 0, 0) gives -10 in both x and y.
    EXPECT_NEAR(KeyPosition(0, aboutOther - 1, 0), -10, 1e-9) << "position keyed";
    EXPECT_NEAR(KeyPosition(0, aboutOther - 1, 1), -10, 1e-9) << "position keyed";

    // Deselected so that the second call, which reuses the angles set above, turns only the new
    // object.
    ObjectSelected(1, aboutOther) = 0;
    int aboutOwn = AddMesh({0, 5, 0});
    ObjectSelected(1, aboutOwn) = 1;
    // With the pivot on its own centre the object turns in place, and a position key would have
    // nothing to record.
    ToolCenterX = 0, ToolCenterY = 5, ToolCenterZ = 0;
    for (int a = 0; a < 3; ++a) KeyPosition(0, aboutOwn - 1, a) = 7;  // what a position key would overwrite
    ApplyRotation();
    EXPECT_NEAR(KeyRotationFrame(0, aboutOwn - 1, 0, 1), -20, 1e-9) << "the rotation keyed";
    for (int a = 0; a < 3; ++a) EXPECT_EQ(KeyPosition(0, aboutOwn - 1, a), 7) << "but not the position";
}

TEST_F(ApplyRotationTest, AtFrameThreeOnlyTheFrameTurnsAndAKeyIsRecorded) {
    int n = AddMesh({10, 0, 0});
    int sibling = AddMesh({0, 0, 20}, 1);  // an unselected child of n's hierarchy
    ObjectVisible(1, sibling) = 1;
    Select(n);
    ObjectSelected(1, sibling) = 0;
    auto points = Points(n);
    auto frame = Frame(n);
    // The rest keys and the modelling state, as the program keeps them when it leaves frame 0.
    for (int o = 1; o <= ObjectCount; ++o) ResetObjectTracks(o);
    // The base has to be stored before the turn, since the evaluation at frame 3 rebuilds the
    // points from it.
    StoreAllAnimationBases();
    CurrentFrame = 3;
    RotationKeyFieldEnabled = false;
    // Starts false so that the true checked below comes from this call.
    RotationGizmoRedrawPending = false;
    SetAngles(90, 0, 0);
    ApplyRotation();
    // The key turns the frame; the evaluation rebuilds the points from the base, turned with it
    // about the centre (10, 0, 0), which lies on the turn's axis.
    auto after = Points(n);
    for (size_t i = 0; i < points.size(); ++i)
        ExpectNear(after[i], Turned(points[i], {0, 0, 0}, {90, 0, 0}), 1e-9, "points turned by the evaluation");
    auto turnedFrame = Frame(n);
    for (int p = 0; p <= 6; ++p) ExpectNear(turnedFrame[p], Turned(frame[p], {0, 0, 0}, {90, 0, 0}), 1e-9, "frame");
    EXPECT_EQ(TrackKeyCount(n - 1, 1), 1);
    // TrackKeyCount leaves out key 0, the rest key, so the one key inserted has number 1 and sits
    // at frame 3.
    EXPECT_EQ(KeyFrame(1, n - 1, 1), 3);
    EXPECT_EQ(TrackKeyCount(n - 1, 0), 0) << "no position key without relative keys";
    // The evaluation handles the whole hierarchy of a turned object.
    EXPECT_EQ(ObjectDirty[sibling], 1);
    EXPECT_TRUE(RotationGizmoRedrawPending);
    EXPECT_FALSE(ToolEvaluation);
    // CurrentRotation is the turn applied, and cached.
    ExpectNear(Apply(CurrentRotation, {0, 1, 0}), {0, 0, 1}, 1e-12);
    EXPECT_EQ(RotationCache32, CurrentRotation(3, 2));
}

TEST_F(ApplyRotationTest, TurnPastTheWorldLimitIsUndoneAndReportedOnce) {
    int safe = AddMesh({0, 0, 0});
    int far = AddObject(KindMesh, {{8000000, 0, 0}, {8000001, 10, 10}}, {8000000, 5, 5});
    // The turn would take the child to y = -8000000 and safe to y = -1000000, no farther out than
    // far stands at the start. Both must still come back, because far alone breaks the limit.
    int child = AddMesh({7000000, 0, 0}, 1);  // a hidden child of far turns with it
    ObjectVisible(1, child) = 0;
    Select(safe);
    Select(far);
    std::vector<std::vector<Vec>> before;
    for (int n : {safe, far, child}) before.push_back(Points(n));
    std::vector<std::vector<Vec>> framesBefore;
    for (int n : {safe, far, child}) framesBefore.push_back(Frame(n));
    ToolCenterX = -1000000;  // the turn about z by 90 carries far to y = -9000000
    SetAngles(0, 0, 90);
    ApplyRotation();
    int k = 0;
    for (int n : {safe, far, child}) {
        auto after = Points(n);
        // The undo turns everything back with the inverse matrix, so at coordinates of several
        // million a rounding error can remain; hence 1e-6 and not 0.
        for (size_t i = 0; i < after.size(); ++i) ExpectNear(after[i], before[k][i], 1e-6, "point back");
        auto frame = Frame(n);
        for (int p = 0; p <= 6; ++p) ExpectNear(frame[p], framesBefore[k][p], 1e-6, "frame back");
        ++k;
    }
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(MessageState, 0u);
    EXPECT_LE(std::fabs(ObjectBox(1, far)), 8000001 + 1e-6);
}

TEST_F(ApplyRotationTest, HiddenChildrenTurnButNotHiddenBackgroundOrAmbientLights) {
    int root = AddMesh({10, 0, 0});
    int hiddenMesh = AddMesh({20, 0, 0}, 1);
    int hiddenBackground = AddObject(KindBackground, {}, {30, 0, 0}, {0, 0, 0}, 1);
    int hiddenParallel = AddObject(KindLight, {}, {40, 0, 0}, {0, 0, 0}, 1);
    int hiddenPoint = AddObject(KindLight, {}, {50, 0, 0}, {0, 0, 0}, 1);
    // Among hidden child lights the kind decides: kind 1 stays and kind 2 turns with the root.
    LightKind[hiddenParallel] = 1;
    LightKind[hiddenPoint] = 2;
    for (int n : {hiddenMesh, hiddenBackground, hiddenParallel, hiddenPoint}) ObjectVisible(1, n) = 0;
    // Only the root is selected; the others take part through their depth of 1 below it.
    Select(root);
    SetAngles(0, 0, 90);
    ApplyRotation();
    ExpectNear(FramePoint(hiddenMesh, 6), {0, -20, 0}, 1e-9, "hidden mesh child");
    ExpectNear(Point(ObjectFirstPoint[hiddenMesh]), Turned({19, -2, -3}, {0, 0, 0}, {0, 0, 90}), 1e-9);
    ExpectNear(FramePoint(hiddenPoint, 6), {0, -50, 0}, 1e-9, "hidden point light");
    ExpectNear({ObjectCenter(hiddenPoint, 0), ObjectCenter(hiddenPoint, 1), ObjectCenter(hiddenPoint, 2)}, {0, -50, 0},
               1e-9, "light position follows");
    ExpectNear(FramePoint(hiddenBackground, 6), {30, 0, 0}, 0, "background stays");
    ExpectNear(FramePoint(hiddenParallel, 6), {40, 0, 0}, 0, "parallel light stays");
    // A child's reference frame turns with it.
    EXPECT_NEAR(ObjectReferenceFrame(hiddenMesh, 6, 1), -20, 1e-9);
}

TEST_F(ApplyRotationTest, WithoutChildrenAtFrameZeroTheChildStays) {
    int root = AddMesh({10, 0, 0});
    int child = AddMesh({20, 0, 0}, 1);
    ObjectVisible(1, child) = 0;
    Select(root);
    // Limits the turn to the selected root, so the child is compared with tolerance 0.
    RotateWithoutChildren = true;
    SetAngles(0, 0, 90);
    ApplyRotation();
    ExpectNear(FramePoint(child, 6), {20, 0, 0}, 0);
    ExpectNear(FramePoint(root, 6), {0, -10, 0}, 1e-9);
}

TEST_F(ApplyRotationTest, OwnCentresInWorldAxes) {
    int a = AddMesh({10, 0, 0});
    int hiddenChild = AddMesh({12, 0, 0}, 1);
    int b = AddMesh({0, 30, 0});
    ObjectVisible(1, hiddenChild) = 0;
    Select(a);
    Select(b);
    // Each selected root becomes the pivot for itself and its children. The child's offset (2, 0,
    // 0) from a turns into (0, -2, 0), which puts it at (10, -2, 0).
    OwnCenters = 1;
    SetAngles(0, 0, 90);
    ApplyRotation();
    ExpectNear(FramePoint(a, 6), {10, 0, 0}, 1e-9, "a about its own centre");
    ExpectNear(FramePoint(b, 6), {0, 30, 0}, 1e-9, "b about its own centre");
    ExpectNear(FramePoint(hiddenChild, 6), {10, -2, 0}, 1e-9, "child about its root's centre");
    // The offset (-1, -2, -3) becomes (-2, 1, -3), so the point ends at (-2, 31, -3): b does turn,
    // although its centre stays.
    ExpectNear(Point(ObjectFirstPoint[b]), Turned({-1, 28, -3}, {0, 30, 0}, {0, 0, 90}), 1e-9);
}

TEST_F(ApplyRotationTest, OwnCentresInObjectAxesUseEachRootsAxes) {
    // Each point lies 5 along world z from its centre, which tells the two axes apart. Turned
    // about a's axis, b's point would go to (0, 35, 0); turned about b's, a's point would stay at
    // (10, 0, 5).
    int a = AddObject(KindMesh, {{10, 0, 5}}, {10, 0, 0}, {0, 90, 0});  // a's z axis is world x
    int b = AddObject(KindMesh, {{0, 30, 5}}, {0, 30, 0});
    Select(a);
    Select(b);
    OwnCenters = 1;
    ObjectAxesMode = 1;
    SetAngles(0, 0, 90);  // about each object's own z by -90
    ApplyRotation();
    ExpectNear(Point(ObjectFirstPoint[a]), {10, 5, 0}, 1e-9, "about world x");
    ExpectNear(Point(ObjectFirstPoint[b]), {0, 30, 5}, 1e-9, "about world z: on the axis");
    EXPECT_EQ(CurrentObject[1], a) << "the current object is restored";
}

TEST_F(ApplyRotationTest, CallersMatrixIsTurnedBackOnceAtTheLimit) {
    // Own centres in object axes with the caller's matrix kept: the undo must
    // invert that matrix once, not once per root.
    int a = AddMesh({10, 0, 0});
    int b = AddObject(KindMesh, {{8000000, 0, 0}}, {8000000, 0, 0});
    int c = AddMesh({0, 40, 0});
    Select(a);
    Select(b);
    Select(c);
    OwnCenters = 1;
    ObjectAxesMode = 1;
    // Makes the call use the matrix and pivot given here instead of deriving them from angles and
    // centres. Object b is 9000000 away from that pivot, so the quarter turn takes it to y =
    // 9000000.
    KeepRotationMatrix = true;
    BuildAxisRotationMatrix(3, -1.5707963267948966, CurrentRotation);
    PivotX = -1000000, PivotY = 0, PivotZ = 0;
    std::vector<std::vector<Vec>> before;
    for (int n : {a, b, c}) before.push_back(Points(n));
    ApplyRotation();
    int k = 0;
    // With one inversion per root, the second would get the original matrix again and be turned
    // onward, while the first and third came out right. Three roots are needed to cover both
    // cases.
    for (int n : {a, b, c}) {
        auto after = Points(n);
        for (size_t i = 0; i < after.size(); ++i) ExpectNear(after[i], before[k][i], 1e-6);
        ++k;
    }
    EXPECT_EQ(QueuedMessageCount, 1);
}

TEST_F(ApplyRotationTest, KeyAxisEditTurnsTheRowsWithTheCallersMatrix) {
    int root = AddMesh({10, 0, 0});
    int child = AddMesh({20, 0, 0}, 1);
    int outside = AddMesh({30, 0, 0});
    Select(root);
    RotationKeyAxisEdited = true;
    // Both ends of the row range are included, so root and child turn and outside, in row 3, does
    // not. The child is in the range and also below root but must turn once; a second turn would
    // take it to (-20, 0, 0).
    KeyAxisFirstRow = 1;
    KeyAxisLastRow = 2;
    BuildAxisRotationMatrix(3, -1.5707963267948966, CurrentRotation);  // +90 about z
    PivotX = PivotY = PivotZ = 0;
    ApplyRotation();
    ExpectNear(FramePoint(root, 6), {0, 10, 0}, 1e-9);
    ExpectNear(FramePoint(child, 6), {0, 20, 0}, 1e-9);
    ExpectNear(FramePoint(outside, 6), {30, 0, 0}, 0);
    EXPECT_FALSE(KeyAxisTurnUndone);
    // The same turn about a far pivot is refused and marks the edit undone.
    // The selection box's update after the turn leaves its own matrix in CurrentRotation; the
    // caller builds its matrix again for each edit.
    BuildAxisRotationMatrix(3, -1.5707963267948966, CurrentRotation);
    // The root's offset from this pivot is 9000010 along y, so the turn would put it at x =
    // -9000010.
    PivotX = 0, PivotY = -9000000, PivotZ = 0;
    ApplyRotation();
    EXPECT_TRUE(KeyAxisTurnUndone);
    ExpectNear(FramePoint(root, 6), {0, 10, 0}, 1e-6);
    ExpectNear(FramePoint(child, 6), {0, 20, 0}, 1e-6);
    EXPECT_EQ(QueuedMessageCount, 1);
}

TEST_F(ApplyRotationTest, CameraAndSpotLightReDeriveTheirAngles) {
    int cam = AddObject(KindCamera, {}, {0, 0, 50});
    CameraObject = static_cast<int16_t>(cam);
    int spot = AddObject(KindLight, {}, {0, 0, -50});
    LightKind[spot] = 3;
    OrientFrameByAngles(spot, 0, 90);  // shines along +z
    DeriveLightAngles(spot, 0);
    Select(cam);
    Select(spot);
    SetAngles(0, 90, 0);  // about y by 90: +z onto +x
    ApplyRotation();
    ExpectNear(FramePoint(cam, 6), {50, 0, 0}, 1e-9);
    // The camera frame is the world turned by Ry(-Y): a turn of +90 about y is Y = -90.
    EXPECT_NEAR(CameraAngleY, -90, 1e-9);
    EXPECT_NEAR(CameraAngleX, 0, 1e-9);
    // Angles (0, 90) stand for +z and (0, 0) for +x, so the turn about y shows as the second angle
    // falling from 90 to 0.
    EXPECT_NEAR(LightDirectionAngle1[spot], 0, 1e-9);
    EXPECT_NEAR(LightDirectionAngle2[spot], 0, 1e-9) << "now shining along +x";
    EXPECT_NEAR(LightDirectionVector(spot, 0), 1, 1e-9);
}

TEST_F(ApplyRotationTest, SubSelectionTurnsOnlySelectedPoints) {
    int n = AddMesh({0, 0, 0});
    int untouched = AddMesh({50, 0, 0});
    Select(n);
    Select(untouched);
    HasSubSelection = 1;
    ObjectSubSelectionBits[n] = 1;          // group 1
    ObjectSubSelectionBits[untouched] = 2;  // group 2 only: not taken in group 1
    int first = ObjectFirstPoint[n];
    // Bit g - 1 stands for group g, so 1 is group 1 and 4 is group 3. The value 1 | 4 checks that
    // the group's bit is masked out and not compared with the whole byte.
    PointSelectionBits[first] = 1;
    PointSelectionBits[first + 2] = 1 | 4;
    PointSelectionBits[first + 1] = 2;  // selected in another group
    auto before = Points(n);
    double boxBefore[6];
    for (int i = 0; i < 6; ++i) boxBefore[i] = ObjectBox(i, untouched);
    SetAngles(0, 0, 90);
    ApplyRotation();
    auto after = Points(n);
    ExpectNear(after[0], Turned(before[0], {0, 0, 0}, {0, 0, 90}), 1e-9);
    ExpectNear(after[1], before[1], 0);
    ExpectNear(after[2], Turned(before[2], {0, 0, 0}, {0, 0, 90}), 1e-9);
    ExpectNear(after[3], before[3], 0);
    // The box must cover turned and unturned points alike: x now runs from -2 to 1, where it ran
    // from -1 to 2 before.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (Vec p : after) {
        const double v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(ObjectBox(2 * a, n), lo[a], 1e-9);
        EXPECT_NEAR(ObjectBox(2 * a + 1, n), hi[a], 1e-9);
    }
    // This object is selected as a whole but has no points selected in group 1, so its box must
    // stay exactly as it was.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ObjectBox(i, untouched), boxBefore[i]);
    ExpectNear(FramePoint(n, 6), {0, 0, 0}, 0, "the frame stays with a point selection");
}

TEST_F(ApplyRotationTest, AxesOnlyTurnsTheCurrentObjectsFrame) {
    int n = AddMesh({10, 0, 0});
    Select(n);
    // Only the frame turns, and about the object's own centre: the +X end goes from (20, 0, 0) to
    // (10, -10, 0) while the points stay put.
    RotateAxesOnly = true;
    auto points = Points(n);
    SetAngles(0, 0, 90);
    ApplyRotation();
    RotateAxesOnly = false;
    auto after = Points(n);
    for (size_t i = 0; i < points.size(); ++i) ExpectNear(after[i], points[i], 0);
    ExpectNear(FramePoint(n, 6), {10, 0, 0}, 0, "about its own centre");
    ExpectNear(FramePoint(n, 1), {10, -10, 0}, 1e-9, "+X end turned onto -y");
    EXPECT_EQ(TrackKeyCount(n - 1, 1), 0);
    EXPECT_NEAR(KeyRotationFrame(0, n - 1, 0, 1), -20, 1e-9) << "key 0 holds the turned X axis";
}

TEST_F(ApplyRotationTest, TurnLightDirectionTurnsTheSubtreeAndRestoresTheSelection) {
    int other = AddMesh({100, 0, 0});
    int light = AddObject(KindLight, {}, {0, 0, 0});
    int attached = AddMesh({0, 0, 10}, 1);
    LightKind[light] = 3;
    LightDirectionAngle1[light] = 0;
    LightDirectionAngle2[light] = 90;  // along +z: the frame as built
    // A deliberately odd state: another object selected, SelectionExists 0 and HasSubSelection 1.
    // All of it must be back after the call, and meanwhile the sub-selection must not keep the
    // frames from turning.
    ObjectSelected(1, other) = 1;
    CurrentObject[1] = other;
    SelectionExists = 0;
    HasSubSelection = 1;
    // The flag picks azimuth (true) or elevation (false), and the last argument is the amount to
    // turn by, not the new angle.
    TurnLightDirection(light, true, 90);  // azimuth 90 -> 180: +z onto -x
    ExpectNear(FramePoint(attached, 6), {-10, 0, 0}, 1e-9, "the attached mesh follows");
    ExpectNear(FramePoint(light, 5), {-10, 0, 0}, 1e-9, "the light's Z axis along the new direction");
    ExpectNear(FramePoint(other, 6), {100, 0, 0}, 0, "the selected object elsewhere stays");
    EXPECT_EQ(ObjectSelected(1, other), 1);
    EXPECT_EQ(ObjectSelected(1, light), 0);
    EXPECT_EQ(ObjectSelected(1, attached), 0);
    EXPECT_EQ(CurrentObject[1], other);
    EXPECT_EQ(SelectionExists, 0);
    EXPECT_EQ(HasSubSelection, 1);
    EXPECT_NEAR(LightDirectionAngle2[light], 90, 0) << "the editor stores the new angle itself";
    EXPECT_FALSE(LightTurnUndone);
}

TEST_F(ApplyRotationTest, LightSubtreeTurnUndoneAtTheLimit) {
    int light = AddObject(KindLight, {}, {0, 0, 0});
    int attached = AddObject(KindMesh, {{0, 0, 8000000}}, {0, 0, 8000000}, {0, 0, 0}, 1);
    LightKind[light] = 3;
    LightDirectionAngle1[light] = 0;
    LightDirectionAngle2[light] = 90;
    // With the pivot 1000000 below the origin a half turn of the elevation
    // carries the mesh to z = -10000000.
    ObjectFrame(light, 6, 2) = -1000000;
    TurnLightDirection(light, false, 180);
    // TurnLightDirection does not store the angle itself, so this flag is how its caller can tell
    // that the turn was taken back.
    EXPECT_TRUE(LightTurnUndone);
    ExpectNear(Point(ObjectFirstPoint[attached]), {0, 0, 8000000}, 1e-6);
    EXPECT_EQ(QueuedMessageCount, 1);
}
}  // namespace
}  // namespace rotation_test
