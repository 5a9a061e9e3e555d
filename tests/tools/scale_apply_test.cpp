// Applying a scale step: analytic shapes kept or carried, pivots, children, points, textures,
// the world limit and the keys while animating. Expected geometry is worked out here from
// p' = P + S (p - P), S the factors along the world axes or along an object's own axes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../model/rotation_scene_fixture.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "generators/nurbs_patch.h"
#include "model/capacity.h"
#include "model/material_records.h"
#include "model/nurbs_record.h"
#include "tools/scale_apply.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"

namespace rotation_test {
namespace {

// Returned by value, so a list taken before a step keeps the old coordinates to compare with.
// Entry i belongs to point ObjectFirstPoint[n] + i; a range whose last point lies before its first
// gives an empty list.
std::vector<Vec> Points(int n) {
    std::vector<Vec> v;
    for (int i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) v.push_back(Point(i));
    return v;
}
// Points 0 to 5 are the ends of the three axes in pairs (0 and 1, 2 and 3, 4 and 5) and point 6 is
// the centre; the tests below rely on that order.
std::vector<Vec> Frame(int n) {
    std::vector<Vec> v;
    for (int p = 0; p <= 6; ++p) v.push_back(FramePoint(n, p));
    return v;
}
// For e from 1 to 3 this is an edge vector and not a place, so the expected values multiply it by
// the factors and leave the pivot out.
Vec Edge(int n, int e) { return {ObjectOrientedBox(n, e, 0), ObjectOrientedBox(n, e, 1), ObjectOrientedBox(n, e, 2)}; }
Vec Centre(int n) { return {ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)}; }
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Mul(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
// P + S (p - P) along the world axes.
Vec WorldStep(Vec p, Vec pivot, Vec s) {
    // A coordinate equal to the pivot's stays put whatever the factor; with pivot 10 and factor 2,
    // x = 20 goes to 10 + 2 * 10 = 30.
    return {pivot.x + s.x * (p.x - pivot.x), pivot.y + s.y * (p.y - pivot.y), pivot.z + s.z * (p.z - pivot.z)};
}

// A test builds its objects, selects with SelectCurrent and then calls Scale, in that order.
// Expected places come from copies of the points and frames taken before the step, or from numbers
// worked by hand.
class ScaleApplyTest : public RotationScene {
protected:
    // The tool settings are globals that outlive a test, so they are put back to neutral values
    // here. Tests with a table of cases call this again for each case, so that one case's settings
    // do not reach the next.
    void SetUp() override {
        RotationScene::SetUp();
        // In mode 3 the selection box is taken from the current object alone, which is why
        // SelectCurrent sets CurrentObject[1] as well as the selection.
        ToolMode = 3;
        ScaleOwnCenters = 0;
        ScaleWithoutChildren = 0;
        RelativeScaleKeys = 0;
        KeyCaptureOptions = 0;
        ShowAsBox = 0;
        SetFactors(1, 1, 1);
    }
    static void SetFactors(double x, double y, double z) { ScaleFactorX = x, ScaleFactorY = y, ScaleFactorZ = z; }
    // The corners of lo..hi about their middle (frame of arm 10 turned by e).
    int Box(int kind, Vec lo, Vec hi, Vec e = {0, 0, 0}, int depth = 0) {
        std::vector<Vec> points;
        // Bits 0, 1 and 2 of k pick the high x, y and z: corner 0 is lo, corner 1 is (hi.x, lo.y,
        // lo.z) and corner 7 is hi. The point-level test picks its points by this order.
        for (int k = 0; k < 8; ++k) points.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        // The corners are handed over as they are even when e is not zero; e is passed on
        // separately, for the frame.
        return AddObject(static_cast<int16_t>(kind), points, Mul(Add(lo, hi), 0.5), e, depth);
    }
    // Selects n and makes it current, with the selection box the tool keeps.
    static void SelectCurrent(int n) {
        Select(n);
        CurrentObject[1] = n;
        // Comes last, because the box is worked out from the selection and the current object set
        // just above.
        UpdateSelectionBox();
    }
    static void Scale(double x, double y, double z, Vec pivot = {0, 0, 0}) {
        SetFactors(x, y, z);
        // Written after SelectCurrent has run: updating the selection box can place the tool
        // centre itself, and that would replace the pivot asked for here.
        ToolCenterX = pivot.x, ToolCenterY = pivot.y, ToolCenterZ = pivot.z;
        ApplyScale();
    }
};

// A sphere's axes turned 45 degrees about z would no longer stand square under (2, 1, 1) along
// the world axes: it keeps its radius and only its centre moves. An even step scales it.
TEST_F(ScaleApplyTest, ASphereOnlyMovesUnlessTheStepKeepsItRound) {
    struct Case {
        const char* name;
        Vec turn, factors;
        bool keepsShape;
    } cases[] = {{"turned 45 about z, (2, 1, 1)", {0, 0, 45}, {2, 1, 1}, false},
                 {"even step", {0, 0, 45}, {2, 2, 2}, true}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        // The box is centred on (20, 5, 0), away from the pivot in x and y, so a moved centre and
        // a changed size can be told apart.
        const int s = Box(KindSphere, {15, 0, -5}, {25, 10, 5}, c.turn);
        const std::vector<Vec> points = Points(s), frame = Frame(s);
        const Vec edge1 = Edge(s, 1), pivot{10, 0, 0};
        SelectCurrent(s);
        Scale(c.factors.x, c.factors.y, c.factors.z, pivot);
        // For (2, 1, 1) the centre goes to (30, 5, 0) and d is (10, 0, 0); for (2, 2, 2) it goes
        // to (30, 10, 0) and d is (10, 5, 0).
        const Vec centre = WorldStep(frame[6], pivot, c.factors), d = Sub(centre, frame[6]);
        ExpectNear(FramePoint(s, 6), centre, 1e-9, "the centre goes to P + S (c - P)");
        // The axis ends move by the same d as the centre in both cases, so even the step that
        // doubles the points leaves the frame's arms at their length.
        for (int p = 0; p <= 5; ++p) ExpectNear(FramePoint(s, p), Add(frame[p], d), 1e-9, "the frame keeps its size");
        for (size_t i = 0; i < points.size(); ++i) {
            // When the shape is kept from scaling, all the points share the centre's shift d;
            // otherwise each goes to its own scaled place.
            const Vec want = c.keepsShape ? WorldStep(points[i], pivot, c.factors) : Add(points[i], d);
            ExpectNear(Point(ObjectFirstPoint[s] + static_cast<int>(i)), want, 1e-9);
        }
        ExpectNear(Edge(s, 1), c.keepsShape ? Mul(edge1, 2) : edge1, 1e-9, "the radius");
    }
}

// Equal factors in x and z keep the round section round, while y, the long direction, may take a
// factor of its own.
TEST_F(ScaleApplyTest, AWorldAlignedCylinderTakesEqualXAndZFactors) {
    const int cyl = Box(KindClosedCylinder, {-1, -2, -1}, {1, 2, 1});
    const std::vector<Vec> points = Points(cyl), frame = Frame(cyl);
    const Vec pivot{1, 1, 1}, factors{2, 3, 2};
    SelectCurrent(cyl);
    Scale(2, 3, 2, pivot);
    for (size_t i = 0; i < points.size(); ++i)
        ExpectNear(Point(ObjectFirstPoint[cyl] + static_cast<int>(i)), WorldStep(points[i], pivot, factors), 1e-9);
    // Order is min and max of x, then y, then z. In x, 1 + 2 * (-1 - 1) = -3 and 1 + 2 * (1 - 1) =
    // 1; in y, 1 + 3 * (-2 - 1) = -8 and 1 + 3 * (2 - 1) = 4; z runs as x does.
    const double box[6] = {-3, 1, -8, 4, -3, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ObjectBox(k, cyl), box[k], 1e-9) << k;
    // The edges are the old sizes 2, 4 and 2 times the factors 2, 3 and 2, with no trace of the
    // pivot.
    ExpectNear(Edge(cyl, 1), {4, 0, 0}, 1e-9, "oriented edge x");
    ExpectNear(Edge(cyl, 2), {0, 12, 0}, 1e-9, "oriented edge y");
    ExpectNear(Edge(cyl, 3), {0, 0, 4}, 1e-9, "oriented edge z");
    ExpectNear(Centre(cyl), {-1, -2, -1}, 1e-9);
    // The centre goes from the origin to (-1, -2, -1), and all seven frame points must show that
    // same shift.
    const Vec d = Sub(WorldStep(frame[6], pivot, factors), frame[6]);
    for (int p = 0; p <= 6; ++p) ExpectNear(FramePoint(cyl, p), Add(frame[p], d), 1e-9, "frame moved, not scaled");
    EXPECT_EQ(ObjectDirty[cyl], 1);
}

// A disc with arbitrarily turned axes, scaled along its own axes by (1, 1, 5): only its normal
// direction stretches, so it stays a disc; as the top object its frame stays where it is.
TEST_F(ScaleApplyTest, ADiscScaledAlongItsOwnNormalKeepsItsShape) {
    const Vec centre{3, 4, 5};
    const int disc = Box(KindDisc, {1, 2, 3}, {5, 6, 7}, {30, 20, 10});
    const std::vector<Vec> points = Points(disc), frame = Frame(disc);
    const Vec edges[3] = {Edge(disc, 1), Edge(disc, 2), Edge(disc, 3)};
    // With this mode on, the factors count along the object's own axes and not along the world's.
    ObjectAxesMode = 1;
    SelectCurrent(disc);
    Scale(1, 1, 5);
    // The step along the disc's own axes, from its frame: the z component (along the normal)
    // grows five times.
    const Vec z = Mul(Sub(frame[5], frame[4]), 1 / Length(Sub(frame[5], frame[4])));
    // Adds four times the part of v along z, which makes that part five times as long and leaves
    // what is square to z alone: a vector of length 2 along z becomes 10 long.
    auto step = [&](Vec v) { return Add(v, Mul(z, 4 * Dot(v, z))); };
    // The points are measured from the disc's centre although Scale was given the origin as pivot,
    // so the expected step leaves that centre in place.
    for (size_t i = 0; i < points.size(); ++i)
        ExpectNear(Point(ObjectFirstPoint[disc] + static_cast<int>(i)), Add(centre, step(Sub(points[i], centre))),
                   1e-9);
    for (int e = 1; e <= 3; ++e) ExpectNear(Edge(disc, e), step(edges[e - 1]), 1e-9, "oriented edge");
    for (int p = 0; p <= 6; ++p) ExpectNear(FramePoint(disc, p), frame[p], 1e-9, "the top object's frame stays");
}

TEST_F(ScaleApplyTest, TexturesScaleOnlyWithAnEvenStep) {
    struct Case {
        const char* name;
        Vec factors;
        double textureScale;
    } cases[] = {{"even", {2, 2, 2}, 2}, {"x only", {2, 1, 1}, 1}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        const int mesh = Box(KindMesh, {0, 0, 0}, {4, 4, 4});
        TextureOn[mesh] = 1;
        TextureScale[mesh] = 1;
        // Two layers make entries 0 and 1 part of the material; entry 2 is filled below to show
        // that the step stops at this count.
        SurfaceRecordTable[mesh].BitmapLayerCount = 2;
        for (int k = 0; k < 2; ++k) {
            // ScaleX and ScaleY start different, so a step that mixed them up would show.
            BitmapLayerTable(k, mesh).ScaleX = 3;
            BitmapLayerTable(k, mesh).ScaleY = 5;
        }
        BitmapLayerTable(2, mesh).ScaleX = 7;  // beyond the material's layers
        for (int layer = 0; layer <= 12; ++layer) TextureLayerFrames(layer, mesh, 0, 0) = 3;
        SelectCurrent(mesh);
        // Both cases have factor 2 in x about pivot 1, so the layer origins go from 3 to 5 in
        // both, even where the texture scales stay as they were.
        Scale(c.factors.x, c.factors.y, c.factors.z, {1, 0, 0});
        EXPECT_DOUBLE_EQ(TextureScale[mesh], c.textureScale);
        for (int k = 0; k < 2; ++k) {
            EXPECT_DOUBLE_EQ(BitmapLayerTable(k, mesh).ScaleX, 3 * c.textureScale) << k;
            EXPECT_DOUBLE_EQ(BitmapLayerTable(k, mesh).ScaleY, 5 * c.textureScale) << k;
        }
        EXPECT_DOUBLE_EQ(BitmapLayerTable(2, mesh).ScaleX, 7);
        EXPECT_DOUBLE_EQ(TextureLayerFrames(12, mesh, 0, 0), 1 + 2 * (3 - 1)) << "the origins follow the step";
    }
}

TEST_F(ScaleApplyTest, ASelectedPlaneIsNeverScaled) {
    const int plane = Box(KindPlane, {-10, 0, -10}, {10, 0, 10});
    const std::vector<Vec> points = Points(plane);
    SelectCurrent(plane);
    // Both axis modes are tried on the same plane. A step of 3 about (5, 5, 5) would send the
    // corner (-10, 0, -10) to (-40, -10, -40).
    for (int16_t axes : {0, 1}) {
        ObjectAxesMode = axes;
        Scale(3, 3, 3, {5, 5, 5});
        for (size_t i = 0; i < points.size(); ++i)
            ExpectNear(Point(ObjectFirstPoint[plane] + static_cast<int>(i)), points[i], 0);
        // A refused object must not be marked as changed either; compare the cylinder, whose flag
        // is 1 after its step.
        EXPECT_EQ(ObjectDirty[plane], 0);
    }
}

TEST_F(ScaleApplyTest, AStepPastTheWorldLimitIsTakenBackAndReportedOnce) {
    const int near = Box(KindMesh, {-3, -7, 1}, {9, 2, 11});
    const int far = Box(KindMesh, {8000000, 0, 0}, {8000010, 10, 10});
    const int child = Box(KindMesh, {7000000, 0, 0}, {7000001, 1, 1}, {0, 0, 0}, 1);  // hidden, follows far
    ObjectVisible(1, child) = 0;
    // The near mesh is selected too and would stay well inside the limit, yet it has to come back
    // with the others: the step holds for the whole selection or not at all.
    Select(near);
    SelectCurrent(far);
    std::vector<std::vector<Vec>> before, framesBefore;
    for (int n : {near, far, child}) before.push_back(Points(n)), framesBefore.push_back(Frame(n));
    // The largest x of far would become 100 + 1.5 * (8000010 - 100) = 11999965, past the limit of
    // 8388608 that the move tests also meet. The hidden child would pass it as well.
    Scale(1.5, 1, 3, {100, 200, 300});
    int k = 0;
    for (int n : {near, far, child}) {
        const std::vector<Vec> after = Points(n);
        for (size_t i = 0; i < after.size(); ++i) {
            // The allowance grows with the distance from the origin, because rounding does; the
            // floor of 1 keeps it from vanishing for points near the origin.
            const double tol = 1e-9 * std::max(1.0, Length(before[k][i]));
            ExpectNear(after[i], before[k][i], tol, "point back");
        }
        for (int p = 0; p <= 6; ++p) ExpectNear(FramePoint(n, p), framesBefore[k][p], 1e-9 * 1e7, "frame back");
        ++k;
    }
    // One message for the whole step, although both far and its child would pass the limit.
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(MessageState, 0u);
    EXPECT_NEAR(ObjectBox(1, far), 8000010, 1e-9 * 8000010);
}

// Children: followers ride along unless the parent goes alone; a hidden light without a place
// does not follow, a hidden point light is carried with its centre.
TEST_F(ScaleApplyTest, HiddenDescendantsFollowTheirSelectedParent) {
    struct Case {
        const char* name;
        int16_t withoutChildren;
        bool childScales;
    } cases[] = {{"children follow", 0, true}, {"parent alone", 1, false}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        const int parent = Box(KindMesh, {0, 0, 0}, {2, 2, 2});
        const int child = Box(KindMesh, {10, 0, 0}, {12, 2, 2}, {0, 0, 0}, 1);
        // Lights have no points here, so their frame centre is what shows whether they were
        // carried.
        const int parallel = AddObject(KindLight, {}, {20, 0, 0}, {0, 0, 0}, 1);
        const int point = AddObject(KindLight, {}, {30, 0, 0}, {0, 0, 0}, 1);
        LightKind[parallel] = 1;
        LightKind[point] = 2;
        // Only the parent is selected. Being hidden is what makes the three others followers, so
        // this has to be set before the step.
        for (int n : {child, parallel, point}) ObjectVisible(1, n) = 0;
        ScaleWithoutChildren = c.withoutChildren;
        SelectCurrent(parent);
        // About the origin with factor 2 the parent's box ends at 4, the child's 10 to 12 becomes
        // 20 to 24 and the point light goes from 30 to 60.
        Scale(2, 2, 2);
        EXPECT_NEAR(ObjectBox(1, parent), 4, 1e-9);
        EXPECT_NEAR(ObjectBox(1, child), c.childScales ? 24 : 12, 1e-9);
        EXPECT_NEAR(ObjectBox(0, child), c.childScales ? 20 : 10, 1e-9);
        EXPECT_NEAR(FramePoint(parallel, 6).x, 20, 1e-9) << "an ambient or parallel light stays";
        EXPECT_NEAR(FramePoint(point, 6).x, c.childScales ? 60 : 30, 1e-9) << "a point light is carried";
        // Two arms of 10 make 20 from end to end, which must hold whether or not the light was
        // carried.
        EXPECT_NEAR(Length(Sub(FramePoint(point, 1), FramePoint(point, 0))), 20, 1e-9) << "and not scaled";
    }
}

TEST_F(ScaleApplyTest, OwnCentresScaleEachTopObjectAboutItsFrameCentre) {
    const int a = Box(KindMesh, {0, 0, 0}, {2, 2, 2});
    const int b = Box(KindMesh, {100, 50, 0}, {104, 54, 4});
    Select(a);
    SelectCurrent(b);
    ScaleOwnCenters = 1;
    // The far pivot must have no effect. The first mesh scales about x = 1, giving -2 to 4, the
    // second about x = 102, giving 96 to 108; about 1000 the first would begin at -2000.
    Scale(3, 1, 1, {1000, 1000, 1000});
    const double boxA[6] = {-2, 4, 0, 2, 0, 2}, boxB[6] = {96, 108, 50, 54, 0, 4};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(ObjectBox(k, a), boxA[k], 1e-9) << k;
        EXPECT_NEAR(ObjectBox(k, b), boxB[k], 1e-9) << k;
    }
}

TEST_F(ScaleApplyTest, AtPointLevelOnlyTheSelectedPointsMoveAndTheBoxFollows) {
    const int a = Box(KindMesh, {0, 0, 0}, {10, 10, 10});
    const std::vector<Vec> points = Points(a);
    SelectCurrent(a);
    SelectionLevel = 1;
    HasSubSelection = 1;
    ObjectSubSelectionBits[a] = 1;
    const int first = ObjectFirstPoint[a];
    PointSelectionBits[first + 1] = 1;  // (10, 0, 0)
    PointSelectionBits[first + 7] = 1;  // (10, 10, 10)
    // Repeated because SelectCurrent took the box before any point was picked.
    UpdateSelectionBox();
    Scale(3, 1, 1, {0, 0, 0});
    for (int i = 0; i < 8; ++i) {
        const bool picked = i == 1 || i == 7;
        ExpectNear(Point(first + i), picked ? Vec{30, points[i].y, points[i].z} : points[i], 1e-9);
    }
    // The largest x now comes from the two picked points and the smallest from the points left
    // behind, so the box has to be taken over all eight.
    EXPECT_NEAR(ObjectBox(1, a), 30, 1e-9);
    EXPECT_NEAR(ObjectBox(0, a), 0, 1e-9);
}

TEST_F(ScaleApplyTest, ScaledControlPointsReshapeThePatchBetweenThem) {
    // A 2 x 2 patch with one point between neighbouring control points: mesh points 0, 2, 6 and
    // 8 are its corners, 4 its middle.
    std::vector<Vec> points;
    // Point 3 * a + b lies at (a / 2, b / 2), so point 1 is between corners 0 and 2, and point 4
    // is in the middle.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) points.push_back({a / 2.0, b / 2.0, 1});
    const int patch = AddObject(KindPatch, points, {0.5, 0.5, 1});
    NurbsRecordTable[patch] = NurbsRecord{2, 2, 1, 0};
    // The 3 x 3 points enclose four cells with two facets each; room for these eight is needed
    // before they are written.
    ASSERT_TRUE(EnsureMeshCapacity(0, 8));
    // The patch's facets start right after those of the object before it, and WriteNurbsFacets is
    // called once this range is set.
    ObjectFirstFacet[patch] = ObjectLastFacet[patch - 1] + 1;
    ObjectFacetCount[patch] = 8;
    ObjectLastFacet[patch] = ObjectFirstFacet[patch] + 7;
    WriteNurbsFacets(patch);
    const int first = ObjectFirstPoint[patch];
    SelectCurrent(patch);
    HasSubSelection = 1;
    ObjectSubSelectionBits[patch] = 1;
    // Two opposite corners are picked, so corners 2 and 6 stay at height 1 and the middle becomes
    // (5 + 1 + 1 + 5) / 4 = 3.
    PointSelectionBits[first] = 1;
    PointSelectionBits[first + 8] = 1;
    Scale(1, 1, 5, {0, 0, 0});
    EXPECT_DOUBLE_EQ(PointZ[first + 8], 5);
    EXPECT_DOUBLE_EQ(PointZ[first + 2], 1);
    // Between corners at 5 and 1 the surface passes halfway, and so does the middle.
    EXPECT_DOUBLE_EQ(PointZ[first + 1], 3);
    EXPECT_DOUBLE_EQ(PointZ[first + 4], 3);
    EXPECT_DOUBLE_EQ(ObjectBox(5, patch), 5);
}

// While animating, object axes change only the top objects' frames; the scale key (relative:
// the later keys follow) carries the geometry through the evaluation.
TEST_F(ScaleApplyTest, AtAFrameObjectAxesKeyTheScaleOfTheTopObjects) {
    const int parent = Box(KindMesh, {0, 0, 0}, {2, 2, 2});
    const int child = Box(KindMesh, {10, 0, 0}, {12, 2, 2}, {0, 0, 0}, 1);
    // The tracks are emptied first and the bases stored after that, so the animation starts from
    // the objects as built.
    for (int n = 1; n <= ObjectCount; ++n) ResetObjectTracks(n);
    StoreAllAnimationBases();
    // A later scale key at frame 10, as the parent stands at rest.
    CurrentFrame = 10;
    // The argument 4 gives a key on track 2, the scale track. Tracks are indexed by object number
    // less one, their keys from 1.
    SetKeyAtCurrentFrame(parent, 4, true);
    ASSERT_EQ(TrackKeyCount(parent - 1, 2), 1);
    // A scale key holds the length of a frame axis from end to end, here two arms of 10, and not a
    // factor.
    ASSERT_NEAR(KeyScale(1, parent - 1, 0), 20, 1e-9);
    // Back to a frame before the key just made, and evaluated there, so that the step has a later
    // key to carry along.
    CurrentFrame = 5;
    EvaluateAnimation();
    ObjectAxesMode = 1;
    RelativeScaleKeys = 1;
    SelectCurrent(parent);
    Scale(2, 1, 1);
    EXPECT_NEAR(Length(Sub(FramePoint(parent, 1), FramePoint(parent, 0))), 40, 1e-9) << "the top frame is scaled";
    EXPECT_NEAR(Length(Sub(FramePoint(parent, 3), FramePoint(parent, 2))), 20, 1e-9);
    ASSERT_EQ(TrackKeyCount(parent - 1, 2), 2);
    // Keys stay in frame order: the new one at frame 5 becomes key 1 and the one at frame 10 moves
    // up to key 2.
    EXPECT_EQ(KeyFrame(1, parent - 1, 2), 5);
    EXPECT_NEAR(KeyScale(1, parent - 1, 0), 40, 1e-9);
    EXPECT_NEAR(KeyScale(2, parent - 1, 0), 40, 1e-9) << "the later key follows the relative step";
    EXPECT_EQ(KeyCaptureOptions, 4);
    EXPECT_EQ(TrackKeyCount(child - 1, 2), 0) << "the child has no key of its own";
    // The parent's centre is at x = 1, so factor 2 takes 0 to 2 out to -1 to 3, although the pivot
    // passed was the origin.
    EXPECT_NEAR(ObjectBox(0, parent), -1, 1e-9) << "the evaluation scales the points about the centre";
    EXPECT_NEAR(ObjectBox(1, parent), 3, 1e-9);
    EXPECT_EQ(ObjectDirty[child], 1) << "the whole hierarchy is evaluated";
}

}  // namespace
}  // namespace rotation_test
