// The camera space: focal factor and projection, the view pyramid's tests, the camera rotation,
// the moves of the scene into camera space and back, plane stretching and bounding volumes.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "model/scene_objects.h"
#include "raytrace/bound_tests.h"
#include "render/render_visibility.h"

namespace camera_test {
namespace {

using SpaceTest = CameraSceneTest;

// The four areas let width, height or neither set s. For 400x600, s = min(0.5, 1) = 0.5 halves f
// from 2000 to 1000, so kx = 400 / 2000 = 0.2 keeps its value while ky = 600 / 2000 = 0.3 doubles:
// the side that has room to spare shows more of the scene.
TEST_F(SpaceTest, FocalFactorAndPyramidSlopesByAreaSize) {
    struct Case {
        int w, h;
        double f, kx, ky;
    };
    // s is the smaller of w / 800 and h / 600; kx = w / 2f, ky = h / 2f.
    for (Case c : {Case{800, 600, 2000, 0.2, 0.15}, Case{400, 600, 1000, 0.2, 0.3}, Case{1600, 600, 2000, 0.4, 0.15},
                   Case{800, 300, 1000, 0.4, 0.15}}) {
        SetArea(c.w, c.h);
        EXPECT_DOUBLE_EQ(FocalFactor, c.f) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(ViewHalfWidthRatio, c.kx) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(ViewHalfHeightRatio, c.ky) << c.w << "x" << c.h;
        EXPECT_EQ(ProjCenterX, c.w / 2);
        EXPECT_EQ(ProjCenterY, c.h / 2);
        EXPECT_DOUBLE_EQ(ImagePlaneWidth, c.w);
    }
    // At 800x600 the scale s is 1, so the result rests on zoom and focus alone. ComputeFocalFactor
    // returns the value, while the loop above reads the globals that SetArea left behind.
    CameraZoom = 1000, CameraFocus = 50;  // 10 x 50 x 1
    EXPECT_DOUBLE_EQ(ComputeFocalFactor(800, 600), 500);
}

// Rows grow downwards, so y is taken off the centre row: y = 50 at two pixels a unit gives 300 -
// 100 = 200. Column 0.25 x 2 = 0.5 goes to 400, and 0.75 x 2 = 1.5 goes to 402. Both centres are
// even, so rounding before or after adding the centre gives the same pixel.
TEST_F(SpaceTest, PointsLandOnColumnAndRowRoundedHalfToEven) {
    // f = 2000, centre (400, 300); at z = 1000 a unit is two pixels.
    struct Case {
        double x, y;
        int sx, sy;
    };
    for (Case c : {Case{0.25, 0.25, 400, 300}, Case{0.75, -0.75, 402, 302}, Case{100, 50, 600, 200},
                   Case{-0.75, 0.75, 398, 298}}) {
        int sx = 0, sy = 0;
        ProjectCameraPoint(c.x, c.y, 1000, sx, sy);
        EXPECT_EQ(sx, c.sx) << c.x;
        EXPECT_EQ(sy, c.sy) << c.y;
    }
}

// ViewClipCode gives one code for the whole pyramid and goes by magnitude: 1 for too high or too
// low, 2 for either side, 5 for too near. TestViewClipPlane takes one plane and returns its number
// or 0, with bottom and left apart as 3 and 4.
TEST_F(SpaceTest, ClipCodesWithToleranceAndPlaneTestsWithout) {
    // ky = 0.15, kx = 0.2.
    EXPECT_EQ(ViewClipCode(0, 0, 1.0005), 5);
    EXPECT_EQ(ViewClipCode(0, 0, 1.001), 0);
    EXPECT_EQ(ViewClipCode(0, 0.15 * 10 + 0.0005, 10), 0);
    // The same point gets 0 from ViewClipCode above: 1.5005 against a limit of 1.5 is within that
    // function's tolerance but already outside the exact plane.
    EXPECT_EQ(TestViewClipPlane(1, 0, 0.15 * 10 + 0.0005, 10), 1);
    EXPECT_EQ(ViewClipCode(10, 10, 10), 1);  // too high and too far right: y first
    EXPECT_EQ(ViewClipCode(-3, 0, 10), 2);
    EXPECT_EQ(ViewClipCode(0, -1.6, 10), 1);
    struct Case {
        int plane;
        Vec p;
        int result;
    };
    // The first four points lie exactly on a side plane and count as inside. The last one is far
    // below the view, yet plane 1 passes it, because each call looks at its own plane only.
    for (Case c : {Case{1, {0, 1.5, 10}, 0}, Case{2, {2, 0, 10}, 0}, Case{3, {0, -1.5, 10}, 0}, Case{4, {-2, 0, 10}, 0},
                   Case{2, {2.0001, 0, 10}, 2}, Case{3, {0, -1.5001, 10}, 3}, Case{4, {-2.0001, 0, 10}, 4},
                   Case{5, {0, 0, 1.0009}, 5}, Case{5, {0, 0, 1.001}, 0}, Case{1, {0, -5, 10}, 0}})
        EXPECT_EQ(TestViewClipPlane(c.plane, c.p[0], c.p[1], c.p[2]), c.result) << c.plane;
}

// Where world points land in camera space for the angles the camera gizmo draws with.
TEST_F(SpaceTest, CameraRotationLooksAlongTheGizmosLineOfSight) {
    // The world column is an offset from the camera, not an absolute position, so each row can be
    // read as a pure rotation.
    struct Case {
        Vec angles, world, camera;
    };
    // Turned 90 degrees about y the camera looks along -x; 90 about x along +y; about z it rolls.
    for (Case c : {Case{{0, 0, 0}, {3, 4, 500}, {3, 4, 500}}, Case{{0, 90, 0}, {-500, 0, 0}, {0, 0, 500}},
                   Case{{90, 0, 0}, {0, 500, 0}, {0, 0, 500}}, Case{{0, 90, 0}, {0, 7, 0}, {0, 7, 0}}}) {
        PlaceCamera({10, 20, 30}, c.angles);
        // The camera stands away from the origin, so the offset is first made a world point and
        // the position is then subtracted again. The cached rotation turns vectors about the
        // origin only; rotating before subtracting would give a different point.
        double x = c.world[0] + 10, y = c.world[1] + 20, z = c.world[2] + 30;
        x -= CameraPositionX, y -= CameraPositionY, z -= CameraPositionZ;
        RotateVectorByCache(x, y, z);
        EXPECT_NEAR(x, c.camera[0], 1e-9);
        EXPECT_NEAR(y, c.camera[1], 1e-9);
        EXPECT_NEAR(z, c.camera[2], 1e-9);
    }
}

// A scene with one object for each rule of the moves: an ordinary mesh, a plane, an area light out
// of view, a deformed mesh, particle copies and a hidden box. Tests move it, then compare the
// global tables with the snapshot that SetUp took last.
class RoundTripTest : public SpaceTest {
protected:
    void SetUp() override {
        SpaceTest::SetUp();
        mesh = AddBox({-50, -50, 0}, {50, 50, 100});
        plane = AddMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {{1, 2, 3}, {1, 3, 4}}, KindPlane);
        area = AddBox({5000, 5000, 5000}, {5010, 5010, 5010});
        ObjectRecordTable[area].AreaLight = 1;
        deformed = AddBox({100, 0, 0}, {110, 10, 10});
        ObjectDeformed[deformed] = 1;
        ObjectRestCenter(deformed, 0) = 105, ObjectRestCenter(deformed, 1) = 5, ObjectRestCenter(deformed, 2) = 5;
        particles = AddParticleObject(3, 8, 2);
        hidden = AddBox({1, 2, 3}, {4, 5, 6});
        ObjectVisible(1, hidden) = 0;
        // Every frame and centre entry gets a value that tells object, row and axis apart, such as
        // 10 x 2 + 3 + 0.1 = 23.1 for object 2, row 3, axis 1. An entry that is moved wrongly or
        // mixed up with another then shows in the comparison.
        for (int n = 1; n <= ObjectCount; ++n) {
            for (int k = 0; k <= 6; ++k)
                for (int a = 0; a < 3; ++a) ObjectFrame(n, k, a) = 10 * n + k + 0.1 * a;
            for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = 7 * n + a;
            ObjectFrustumCode[n] = 16;
        }
        // Undoes the 16 that the loop above gave all objects. This is the one object that starts
        // out of view, which the wireframe test relies on.
        ObjectFrustumCode[area] = 0;
        ParticlesActive = 1;
        ParticleCopyFlag[particles] = 1;
        ParticleSlotExtraPoints = 2;
        // Row 0 is the box corner and rows 1 to 3 are its edges, here given unit length along x, y
        // and z.
        for (int n = 1; n <= ObjectCount; ++n) ObjectBoxCorners(n, 1, 0) = 1, ObjectBoxCorners(n, 2, 1) = 1, ObjectBoxCorners(n, 3, 2) = 1;
        // The object out of view keeps its box away from the camera, so the view axis misses it.
        for (int a = 0; a < 3; ++a) ObjectBoxCorners(area, 0, a) = 5000;
        // Last: making objects may use the rotation matrix, as a pass builds the camera's just before.
        PlaceCamera({10, 100, -1000}, {30, 40, 20});
        // Must follow all the set-up above: the tests take this state as the world-space truth,
        // and points added later would have no counterpart in it.
        Snapshot(before);
    }

    // Copies of `per` points (extras included) with `extras` extra points each and a trailer of
    // five points whose first holds the counts.
    static int AddParticleObject(int copies, int per, int extras, double claimedCopies = -1) {
        // For 3 copies of 8 points the object has 24 copy points and then 5 trailer points, 29 in
        // all. The first trailer point holds the number of copies in x and the points per copy in
        // y. A negative claimedCopies writes the real count, while a NaN compares false with 0 and
        // is written as it is.
        std::vector<test_scene::Point> p;
        for (int i = 0; i < copies * per; ++i) p.push_back({1.0 * i, 2.0 * i, 3.0 * i + 1});
        p.push_back({claimedCopies < 0 ? copies : claimedCopies, static_cast<double>(per), 0});
        for (int i = 0; i < 4; ++i) p.push_back({900.0 + i, 901, 902});
        (void)extras;
        return AddMesh(p, {});
    }

    // The frames lie flat, 7 rows of 3 axes and so 21 values an object; centres and rest centres
    // take 3 each. Object n starts at (n - 1) x 21 or (n - 1) x 3.
    struct State {
        std::vector<double> x, y, z, frames, centres, rest;
    };
    static void Snapshot(State& s) {
        s.x = PointX, s.y = PointY, s.z = PointZ;
        // The point vectors are replaced by assignment, but these three are appended to, so a
        // second snapshot into the same State would grow without the clearing.
        s.frames.clear(), s.centres.clear(), s.rest.clear();
        for (int n = 1; n <= ObjectCount; ++n) {
            for (int k = 0; k <= 6; ++k)
                for (int a = 0; a < 3; ++a) s.frames.push_back(ObjectFrame(n, k, a));
            for (int a = 0; a < 3; ++a) s.centres.push_back(ObjectCenter(n, a)), s.rest.push_back(ObjectRestCenter(n, a));
        }
    }
    // The length of a sets the loop, so b must be at least as long. Snapshots of the same scene
    // meet this as long as no object was added between them.
    static double MaxDifference(const std::vector<double>& a, const std::vector<double>& b) {
        double d = 0;
        for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
        return d;
    }
    // Bit for bit, so that a NaN left as it was counts as unchanged.
    bool PointUnchanged(int p) const {
        return std::memcmp(&PointX[p], &before.x[p], sizeof(double)) == 0 &&
               std::memcmp(&PointY[p], &before.y[p], sizeof(double)) == 0 &&
               std::memcmp(&PointZ[p], &before.z[p], sizeof(double)) == 0;
    }
    bool PointsOfObjectUnchanged(int n) const {
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            if (!PointUnchanged(p)) return false;
        return true;
    }
    // Counts points with a change in any bit of any coordinate. A moved point that happened to
    // land exactly on its old place would not be counted.
    int MovedPoints(int n) const {
        int moved = 0;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) moved += !PointUnchanged(p);
        return moved;
    }
    // The largest move of a point outside the plane, whose stretching is tested on its own.
    double MaxPointDifference(const State& s) const {
        double d = 0;
        for (int p = 1; p < static_cast<int>(s.x.size()); ++p) {
            if (p >= ObjectFirstPoint[plane] && p <= ObjectLastPoint[plane]) continue;
            d = std::max({d, std::fabs(s.x[p] - before.x[p]), std::fabs(s.y[p] - before.y[p]),
                          std::fabs(s.z[p] - before.z[p])});
        }
        return d;
    }

    // Adds a mesh of `count` seeded points and checks its moves both ways against the formula.
    void ExpectSeededPointsMoveByTheFormula(int count);

    // Object numbers, filled in by SetUp. Objects count from 1, so 0 means not made yet.
    int mesh = 0, plane = 0, area = 0, deformed = 0, particles = 0, hidden = 0;
    State before;
};

// The second round starts from the points the first one brought back, yet both are held against
// the original snapshot, so the rounding of two round trips has to stay below 1e-9. Shadows are on
// so that the ray tracer's round also moves objects out of view.
TEST_F(RoundTripTest, SceneComesBackFromCameraSpace) {
    for (int shadeMode : {1, 2}) {
        ShadeMode = static_cast<std::int16_t>(shadeMode);
        ShadowOn = 1;
        TransformSceneToCamera();
        EXPECT_GT(MovedPoints(mesh), 0);
        // The mesh's first corner is R (p - C).
        const int p = ObjectFirstPoint[mesh];
        // Subtracts the camera position (10, 100, -1000) that SetUp placed, hence the plus sign on
        // z. The old coordinates must come from the snapshot, since the live ones are already in
        // camera space.
        double x = before.x[p] - 10, y = before.y[p] - 100, z = before.z[p] + 1000;
        RotateVectorByCache(x, y, z);
        EXPECT_NEAR(PointX[p], x, 1e-9);
        EXPECT_NEAR(PointZ[p], z, 1e-9);
        TransformSceneToWorld();
        State after;
        Snapshot(after);
        EXPECT_LT(MaxPointDifference(after), 1e-9);
        EXPECT_EQ(ObjectBox(1, plane), 8388608);  // the plane ends at the world limit
        EXPECT_LT(MaxDifference(after.frames, before.frames), 1e-9);
        EXPECT_LT(MaxDifference(after.centres, before.centres), 1e-9);
        EXPECT_LT(MaxDifference(after.rest, before.rest), 1e-9);
        // Hidden objects are passed over in both directions. If only one direction skipped them,
        // they would end up displaced after a pass.
        EXPECT_TRUE(PointsOfObjectUnchanged(hidden));
        for (int k = 0; k <= 6; ++k) EXPECT_EQ(ObjectFrame(hidden, k, 0), 10 * hidden + k);
        EXPECT_EQ(ObjectCenter(hidden, 0), 7 * hidden);
    }
    // The camera matrix holds R' afterwards, the cache R again.
    Matrix3 product;
    // The transpose of a rotation is its inverse, so R' times R must give the identity. The
    // product alone would also pass with the two swapped, so the cache is compared with R at an
    // entry off the diagonal.
    MultiplyMatrix3(CameraMatrix, CurrentRotation, product);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(product(r, c), r == c ? 1 : 0, 1e-12);
    EXPECT_DOUBLE_EQ(RotationCache12, CurrentRotation(1, 2));
}

// The lines pass has its own way back, TransformWireframeSceneToWorld, which must follow a quick
// TransformSceneToCamera. It brings back points and centres; the frames were left alone on the way
// in.
TEST_F(RoundTripTest, WireframePassMovesPointsOfObjectsInViewAndComesBack) {
    QuickRenderMode = 255;
    MakeCameraView(80, 60, 0);
    TransformSceneToCamera();
    EXPECT_GT(MovedPoints(mesh), 0);
    EXPECT_EQ(MovedPoints(area), 0);  // out of view: the lines pass leaves it
    EXPECT_EQ(ObjectFrame(mesh, 0, 0), 10 * mesh);  // frames stay in a lines pass
    TransformWireframeSceneToWorld();
    State after;
    Snapshot(after);
    EXPECT_LT(MaxPointDifference(after), 1e-9);
    EXPECT_LT(MaxDifference(after.centres, before.centres), 1e-9);
}

// What the table shows for points of an object with frustum code 0: an area light moves unless a
// quick pass draws with shading 1 or 2. Any other object moves only in the ray tracer, outside
// quick and autostereo passes, and with at least one of shadows, reflection, transparency or
// photons on, since such rays can reach things the camera doesn't see.
TEST_F(RoundTripTest, MoveRuleOfAnObjectOutOfView) {
    struct Case {
        const char* what;
        bool areaLight;
        int shadeMode, quick, shading, autostereo, shadows, reflection, transparency, photons;
        bool moves;
    };
    const Case cases[] = {
        {"area light, full pass", true, 1, 0, 0, 0, 0, 0, 0, 0, true},
        {"area light, quick lines", true, 1, 255, 1, 0, 0, 0, 0, 0, false},
        {"area light, quick flat shading", true, 1, 255, 2, 0, 0, 0, 0, 0, false},
        {"area light, quick shading 3", true, 1, 255, 3, 0, 0, 0, 0, 0, true},
        {"ray tracer with shadows", false, 2, 0, 0, 0, 1, 0, 0, 0, true},
        {"ray tracer with reflection", false, 2, 0, 0, 0, 0, 1, 0, 0, true},
        {"ray tracer with transparency", false, 2, 0, 0, 0, 0, 0, 1, 0, true},
        {"ray tracer with photons", false, 2, 0, 0, 0, 0, 0, 0, 3, true},
        {"ray tracer, nothing reaching out", false, 2, 0, 0, 0, 0, 0, 0, 0, false},
        {"scan-line with shadows", false, 1, 0, 0, 0, 1, 1, 1, 1, false},
        {"autostereogram with shadows", false, 2, 0, 0, 1, 1, 0, 0, 0, false},
        {"quick pass with shadows", false, 2, 255, 3, 0, 1, 0, 0, 0, false},
    };
    MakeCameraView(80, 60, 0);
    for (const Case& c : cases) {
        const int n = c.areaLight ? area : deformed;
        // Set anew for each case because SetUp gave the deformed mesh 16, and an object in view
        // would move whatever the other settings say.
        ObjectFrustumCode[n] = 0;
        ShadeMode = static_cast<std::int16_t>(c.shadeMode);
        QuickRenderMode = static_cast<std::uint8_t>(c.quick);
        View().Shading = static_cast<std::int16_t>(c.shading);
        AutostereoRender = static_cast<std::int16_t>(c.autostereo);
        ShadowOn = static_cast<std::int16_t>(c.shadows), ReflectionOn = static_cast<std::int16_t>(c.reflection);
        TransparentOn = static_cast<std::int16_t>(c.transparency), PhotonMapOn = static_cast<std::int16_t>(c.photons);
        // Nothing moves the object back between cases, so each case needs a fresh starting state.
        Snapshot(before);
        TransformObjectToCamera(n);
        EXPECT_EQ(MovedPoints(n) > 0, c.moves) << c.what;
        // Index 10 is row 3, axis 1: 3 x 3 + 1. The frames change even where the points stay,
        // because TransformObjectToCamera is called directly here; the wireframe test above shows
        // TransformSceneToCamera leaving them in a lines pass.
        EXPECT_NE(ObjectFrame(n, 3, 1), before.frames[static_cast<std::size_t>((n - 1) * 21 + 10)]) << c.what;
        if (n == deformed) {
            EXPECT_NE(ObjectRestCenter(n, 0), before.rest[static_cast<std::size_t>((n - 1) * 3)]) << c.what;
        }
        for (int m = 1; m <= ObjectCount; ++m) {
            if (m == n) continue;
            EXPECT_TRUE(PointsOfObjectUnchanged(m)) << c.what;
        }
    }
}

// ParticleSlotExtraPoints is 2, so the last two points of each slot of 8 are not part of the copy.
// These and the trailer must keep their values, as the trailer holds counts and not positions.
TEST_F(RoundTripTest, ParticleCopiesMoveOnlyTheirOwnPoints) {
    TransformObjectToCamera(particles);
    EXPECT_EQ(MovedPoints(particles), 18);  // 3 copies x (8 - 2)
    const int first = ObjectFirstPoint[particles];
    for (int c = 0; c < 3; ++c)
        for (int i = 6; i < 8; ++i) EXPECT_EQ(PointX[first + 8 * c + i], before.x[first + 8 * c + i]);
    for (int p = first + 24; p <= ObjectLastPoint[particles]; ++p) EXPECT_EQ(PointX[p], before.x[p]);
}

TEST_F(RoundTripTest, ParticleTrailerClaimingTooManyCopiesMovesNothingOutside) {
    // With 8 points a copy, a claim of 50 copies would reach over 400 points where the object has
    // 29, and 1e12 would not even fit an int. The moves have to stay within the object whatever
    // the trailer holds.
    for (double claimed : {50.0, 1e12, -3.0, std::nan("")}) {
        const int n = AddParticleObject(3, 8, 2, claimed);
        // Added straight after the particle object so that a move running past its end would
        // change this box's points.
        const int after = AddBox({0, 0, 10}, {1, 1, 11});
        ParticleCopyFlag[n] = 1;
        ObjectFrustumCode[n] = 16;
        // Taken after both objects are added, because the comparisons index the snapshot with
        // their new point numbers.
        Snapshot(before);
        TransformObjectToCamera(n);
        const int trailer = ObjectLastPoint[n] - 4;
        for (int p = trailer; p <= ObjectLastPoint[n]; ++p) {
            // Compared by bytes because x may hold the NaN claim, and a NaN never equals itself.
            EXPECT_EQ(std::memcmp(&PointX[p], &before.x[p], sizeof(double)), 0) << claimed;
            EXPECT_EQ(PointY[p], before.y[p]) << claimed;
        }
        EXPECT_TRUE(PointsOfObjectUnchanged(after)) << claimed;
        EXPECT_TRUE(PointsOfObjectUnchanged(mesh)) << claimed;
        // The limit is the 3 x 8 slot points in front of the trailer, not the exact 18 of a sound
        // trailer.
        EXPECT_LE(MovedPoints(n), 24) << claimed;
    }
}

// Seeded points of every size, an odd count of them, against one point at a time by q = R (p - C)
// and p = R' q + C summed in that order: the moves are exact to the bit both ways, for a whole
// mesh and for the own points of particle copies; a mesh large enough to move in pieces on the
// render threads moves as one moved point by point.
TEST_F(RoundTripTest, SeededPointsMoveToTheBitAsByTheFormula) {
    const struct {
        int points;
        const char* threads;
    } cases[] = {{1001, "1"}, {1001, "4"}, {40001, "1"}, {40001, "4"}, {40001, "3"}};
    // Each run adds another mesh to the same scene and places the camera again. The thread count
    // is set before the run's moves, and the trace names the case when a check inside the helper
    // fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points on " + c.threads + " threads");
        ::setenv("QUORVANE_RENDER_THREADS", c.threads, 1);
        ExpectSeededPointsMoveByTheFormula(c.points);
    }
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

void RoundTripTest::ExpectSeededPointsMoveByTheFormula(int count) {
    // The fixed seed gives the same points in every run, so a mismatch in a last bit can be
    // reproduced.
    std::mt19937 rng(7719);
    std::uniform_real_distribution<double> digits(-1, 1);
    // ldexp multiplies by a power of two, here from 2^-12 to 2^22. Mixing such sizes in one point
    // makes the sums sensitive to their order, so a move that adds its terms differently shows in
    // the last bits.
    std::uniform_int_distribution<int> scale(-12, 22);
    std::vector<test_scene::Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({std::ldexp(digits(rng), scale(rng)), std::ldexp(digits(rng), scale(rng)),
                          std::ldexp(digits(rng), scale(rng))});
    const int seeded = AddMesh(points, {});
    ObjectFrustumCode[seeded] = 16;
    PlaceCamera({-31.7, 250.3, -1234.5}, {33, -71, 12});
    Snapshot(before);
    ShadeMode = 2, ShadowOn = 1;
    // Reads the camera position and cached rotation when it is called, so it is valid only after
    // PlaceCamera. The three products are added from left to right; floating-point addition isn't
    // associative, and another order could miss the bit-exact match.
    const auto cameraOf = [](double x, double y, double z) {
        const double dx = x - CameraPositionX, dy = y - CameraPositionY, dz = z - CameraPositionZ;
        return std::array<double, 3>{RotationCache11 * dx + RotationCache12 * dy + RotationCache13 * dz,
                                     RotationCache21 * dx + RotationCache22 * dy + RotationCache23 * dz,
                                     RotationCache31 * dx + RotationCache32 * dy + RotationCache33 * dz};
    };
    // Counts the mismatches and checks once per object, so that a broken move of 40001 points
    // gives one failure rather than thousands.
    const auto expectPoints = [](int n, const std::vector<std::array<double, 3>>& want, const char* way) {
        int wrong = 0;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const auto& w = want[static_cast<std::size_t>(p - ObjectFirstPoint[n])];
            wrong += std::memcmp(&PointX[p], &w[0], sizeof(double)) != 0 ||
                     std::memcmp(&PointY[p], &w[1], sizeof(double)) != 0 ||
                     std::memcmp(&PointZ[p], &w[2], sizeof(double)) != 0;
        }
        EXPECT_EQ(wrong, 0) << way << ": object " << n;
    };
    // The particle copies' own points are the first 6 of each 8; the rest stay.
    const auto ownParticlePoint = [&](int p) {
        // Point 13 is 13 % 8 = 5 and moves, 14 is 6 and stays; from 24 on comes the trailer.
        const int i = p - ObjectFirstPoint[particles];
        return i < 24 && i % 8 < 6;
    };
    // The expected values have to be worked out before the move, which overwrites the point tables
    // in place.
    std::vector<std::array<double, 3>> wantCamera[2];
    const int objects[2] = {seeded, particles};
    for (int k = 0; k < 2; ++k)
        for (int p = ObjectFirstPoint[objects[k]]; p <= ObjectLastPoint[objects[k]]; ++p)
            wantCamera[k].push_back(objects[k] == particles && !ownParticlePoint(p)
                                        ? std::array<double, 3>{PointX[p], PointY[p], PointZ[p]}
                                        : cameraOf(PointX[p], PointY[p], PointZ[p]));
    TransformSceneToCamera();
    for (int k = 0; k < 2; ++k) expectPoints(objects[k], wantCamera[k], "to camera");

    // The way back is predicted from the camera-space points actually stored, not from the
    // original world points: rounding keeps the round trip from being exact to the bit, but each
    // single move is. CameraMatrix must already hold R' here, before TransformSceneToWorld runs.
    std::vector<std::array<double, 3>> wantWorld[2];
    for (int k = 0; k < 2; ++k)
        for (int p = ObjectFirstPoint[objects[k]]; p <= ObjectLastPoint[objects[k]]; ++p) {
            const double qx = PointX[p], qy = PointY[p], qz = PointZ[p];
            const Matrix3& m = CameraMatrix;
            wantWorld[k].push_back(
                objects[k] == particles && !ownParticlePoint(p)
                    ? std::array<double, 3>{qx, qy, qz}
                    : std::array<double, 3>{m(1, 1) * qx + m(1, 2) * qy + m(1, 3) * qz + CameraPositionX,
                                            m(2, 1) * qx + m(2, 2) * qy + m(2, 3) * qz + CameraPositionY,
                                            m(3, 1) * qx + m(3, 2) * qy + m(3, 3) * qz + CameraPositionZ});
        }
    TransformSceneToWorld();
    for (int k = 0; k < 2; ++k) expectPoints(objects[k], wantWorld[k], "to world");
}

// The sun's own place (123, 456, 789) has no effect: its direction (-1, 0, 0) is the line of
// sight, thus (0, 0, 1) in camera space, and its position lies 10000 against that. The point light
// is offset (-500, 30, 0) from the camera, which becomes height 30 and depth 500.
TEST_F(SpaceTest, LightsGetCameraSpacePositionsAndDirections) {
    SunDistance = 5;
    const int sun = AddLight(1, {123, 456, 789});
    LightDirectionVector(sun, 0) = -1, LightDirectionVector(sun, 1) = 0, LightDirectionVector(sun, 2) = 0;
    const int point = AddLight(2, {-400, 30, 0});
    const int off = AddLight(2, {-400, 30, 0});
    ObjectVisible(1, off) = 0;  // a hidden light is switched off for the pass
    AddBox({-10, -10, -10}, {10, 10, 10});
    // A marker value: a light that is off gets no camera-space position, so 77 must still be there
    // after the move.
    LightPosition(off, 2) = 77;
    PlaceCamera({100, 0, 0}, {0, 90, 0});  // looking along -x
    HideNonRenderObjects(1);  // as the passes do: the lights' centres stay in world space
    TransformSceneToCamera();
    // Against the direction at SunDistance x CameraZoom = 10000, with no camera offset.
    EXPECT_NEAR(LightPosition(sun, 0), 0, 1e-9);
    EXPECT_NEAR(LightPosition(sun, 2), -10000, 1e-9);
    EXPECT_NEAR(LightDirectionCamera(sun, 2), 1, 1e-12);
    EXPECT_NEAR(LightPosition(point, 0), 0, 1e-9);
    EXPECT_NEAR(LightPosition(point, 1), 30, 1e-9);
    EXPECT_NEAR(LightPosition(point, 2), 500, 1e-9);
    EXPECT_EQ(LightPosition(off, 2), 77);
    TransformSceneToWorld();
    HideNonRenderObjects(0);
}

// In a lines pass the plane is widened to 2^30 in camera space, then comes back at the world limit
// 2^23 instead of its original 50. The stretch therefore lasts beyond the pass, which the checks
// further down build on.
TEST_F(SpaceTest, PlaneStretchedWhileDrawnInLinesKeptWhileShaded) {
    const int plane = AddMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {{1, 2, 3}, {1, 3, 4}}, KindPlane);
    const int flat = AddMesh({{0, 5, -50}, {0, 5, 50}, {0, 5, 20}}, {{1, 2, 3}}, KindPlane);
    PlaceCamera({0, 100, -1000}, {0, 0, 0});
    ObjectFrustumCode[plane] = ObjectFrustumCode[flat] = 16;
    MakeCameraView(80, 60, 0);
    QuickRenderMode = 255;
    TransformSceneToCamera();
    EXPECT_EQ(ObjectBox(1, plane), 1073741824.0);
    EXPECT_EQ(ObjectBox(4, plane), -1073741824.0);
    EXPECT_NEAR(PointX[ObjectFirstPoint[plane]], -1073741824.0, 1e-3);  // x stays x for this camera
    TransformWireframeSceneToWorld();
    const int p = ObjectFirstPoint[plane];
    EXPECT_NEAR(PointX[p], -8388608, 1e-6);
    EXPECT_NEAR(PointZ[p], -8388608, 1e-6);
    EXPECT_NEAR(PointY[p], 0, 1e-9);
    const double box[6] = {-8388608, 8388608, 0, 0, -8388608, 8388608};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ObjectBox(k, plane), box[k]);
    // Row 0 is the corner at lowest x and highest z. The edges run 2^24 = 16777216 along -z and
    // +x, twice the world limit, and the third is zero because the plane has no thickness.
    const double oriented[4][3] = {{-8388608, 0, 8388608}, {0, 0, -16777216}, {16777216, 0, 0}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectOrientedBox(plane, r, a), oriented[r][a]);
    // A plane of no width is not stretched and comes back as it was.
    for (int q = ObjectFirstPoint[flat]; q <= ObjectLastPoint[flat]; ++q) {
        EXPECT_NEAR(PointX[q], 0, 1e-9);
        EXPECT_NEAR(PointY[q], 5, 1e-9);
        // All x of this plane are 0, so a scale taken from its width would divide by zero and
        // leave an infinity or NaN here.
        EXPECT_TRUE(std::isfinite(PointZ[q]));
    }
    EXPECT_NEAR(PointZ[ObjectFirstPoint[flat]], -50, 1e-9);
    EXPECT_EQ(ObjectBox(5, flat), 50);

    // Shaded, the plane (now at the world limit) and a fresh one keep their extent.
    const int small = AddMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {{1, 2, 3}}, KindPlane);
    ObjectFrustumCode[small] = 16;
    // QuickRenderMode is still 255 from above; the shaded drawing is what now keeps the plane from
    // being stretched.
    ShadedCameraDrawing = 255;
    View().Shading = 2;
    TransformSceneToCamera();
    EXPECT_EQ(ObjectBox(1, small), 50);
    TransformSceneToWorld();
    EXPECT_NEAR(PointX[ObjectFirstPoint[small]], -50, 1e-9);
    EXPECT_EQ(ObjectBox(1, plane), 8388608);
}

// The two meshes differ only in their facet count: 40 facets get sector planes and 39 do not,
// while both get box planes. The plane object gets no bounding radius.
TEST_F(SpaceTest, BoundingVolumesOfACameraSpaceBox) {
    std::vector<test_scene::Facet> facets(40, test_scene::Facet{1, 2, 3});
    const int big = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, facets);
    const int small = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<test_scene::Facet>(39, {1, 2, 3}));
    const int plane = AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 2, 3}}, KindPlane);
    const double rows[4][3] = {{1, 2, 10}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    for (int n : {big, small, plane}) {
        for (int r = 0; r < 4; ++r)
            for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, r, a) = rows[r][a];
        // These -1 entries are markers that show afterwards which values the call left unwritten.
        for (int k = 0; k < 9; ++k) SectorPlanes(n, k, 3) = -1;
        ObjectBoundRadius2[n] = -1;
        // The point passed is the middle of the box, the corner plus half of each edge: 1 + 1, 2 +
        // 1.5, 10 + 2.
        ComputeObjectBoundingSphere(n, 2, 3.5, 12);
    }
    // r = sqrt(1 + 2.25 + 4) + 1 = 2.6925824 + 1; r^2 = 13.635...
    EXPECT_EQ(ObjectBoundRadius2[big], 14);
    EXPECT_EQ(ObjectBoundRadius2[plane], -1);
    // N0 = e1 x e2 = (0, 0, 6), N1 = e2 x e3 = (12, 0, 0), N2 = e3 x e1 = (0, 8, 0).
    EXPECT_EQ(BoxPlaneNormalZ(big, 0), 6);
    EXPECT_EQ(BoxPlaneNormalX(big, 1), 12);
    EXPECT_EQ(BoxPlaneNormalY(big, 2), 8);
    EXPECT_EQ(BoxPlaneNormalX(big, 0), 0);
    // The first three are the normals times the corner (1, 2, 10): 6 x 10, 12 x 1, 8 x 2. The
    // other three belong to the opposite faces, each larger by 24, the box volume 2 x 3 x 4.
    const double d[6] = {60, 12, 16, 84, 36, 40};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(BoxPlaneD(big, k), d[k]) << k;
    // Sectors: a quarter along e3 with N0, half along e1 with N1, three quarters along e2 with N2.
    EXPECT_EQ(SectorPlanes(big, 0, 2), 11);
    // Each sector entry holds a point on the plane and its distance term. A quarter along e3 is z
    // = 10 + 1 = 11, so 6 x 11 = 66; likewise 12 x 2 = 24 and 8 x 4.25 = 34 below.
    EXPECT_EQ(SectorPlanes(big, 0, 3), 66);
    EXPECT_EQ(SectorPlanes(big, 4, 0), 2);
    EXPECT_EQ(SectorPlanes(big, 4, 3), 24);
    EXPECT_EQ(SectorPlanes(big, 8, 1), 4.25);
    EXPECT_EQ(SectorPlanes(big, 8, 3), 34);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(SectorPlanes(small, k, 3), -1);
    EXPECT_EQ(BoxPlaneD(small, 3), 84);
}

// A mesh around the camera can have no box edge in view, so its projected code is 0 although it
// fills the picture. TransformSceneToCamera raises such a code to 16, and leaves the box at x 300
// to 320 at 0 since the camera is outside it.
TEST_F(SpaceTest, CameraInsideAClosedMeshMarksItAcrossTheView) {
    const int around = AddBox({-100, -100, -100}, {100, 100, 100});
    const int aside = AddBox({300, -10, -10}, {320, 10, 10});
    for (int n : {around, aside}) {
        // Identity rotation, camera at the origin: the camera-space box is the world box.
        const double rows[4][3] = {{ObjectBox(0, n), ObjectBox(3, n), ObjectBox(4, n)},
                                   {0, ObjectBox(2, n) - ObjectBox(3, n), 0},
                                   {ObjectBox(1, n) - ObjectBox(0, n), 0, 0},
                                   {0, 0, ObjectBox(5, n) - ObjectBox(4, n)}};
        for (int r = 0; r < 4; ++r)
            for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, r, a) = rows[r][a];
        ObjectFrustumCode[n] = 0;
    }
    ObjectCenter(aside, 0) = 310;
    TransformSceneToCamera();
    EXPECT_EQ(ObjectFrustumCode[around], 16);
    EXPECT_EQ(ObjectFrustumCode[aside], 0);
    EXPECT_EQ(MeshSectorsOn, 255);
    TransformSceneToWorld();
}

// The box lies 1000 units to the side at a depth of 10 at most, so projection would put it out of
// view. An animation pass marks it 16 all the same and so moves its points, while its centre stays
// in world space throughout.
TEST_F(SpaceTest, AnimationPassMarksEveryVisibleObjectAndKeepsCentres) {
    const int n = AddBox({1000, 0, 0}, {1010, 10, 10});
    ObjectCenter(n, 0) = 1005;
    ViewportAnimationPass = 255;
    QuickRenderMode = 255;
    MakeCameraView(80, 60, 1);
    TransformSceneToCamera();
    EXPECT_EQ(ObjectFrustumCode[n], 16);
    EXPECT_EQ(ObjectCenter(n, 0), 1005);
    TransformWireframeSceneToWorld();
    EXPECT_EQ(ObjectCenter(n, 0), 1005);
    EXPECT_NEAR(PointX[ObjectFirstPoint[n]], 1000, 1e-9);
}

// Hiding with 1 and restoring with 0 go in pairs, with what is needed to restore kept in between.
// For lights that is LightOn, which takes over the visibility at the time of hiding.
TEST_F(SpaceTest, HidingWhatRendersDoNotShowAndRestoringIt) {
    const int mesh = AddBox({0, 0, 0}, {1, 1, 1});
    const int light = AddLight(2, {0, 0, 0});
    const int darkLight = AddLight(2, {0, 0, 0});
    ObjectVisible(1, darkLight) = 0;
    // Deliberately at odds with the light's visibility, to show that hiding sets LightOn afresh
    // and does not keep an old value.
    LightOn[darkLight] = 1;
    const int bone = AddBox({0, 0, 0}, {1, 1, 1});
    ObjectRecordTable[bone].BoneKind = 1;
    const int camera = AppendObjectWithoutGeometry(KindCamera, "CAMERA");
    ObjectVisible(1, camera) = 1;
    CameraObject = static_cast<std::int16_t>(camera);
    RenderFlags[1] = 0;
    HideNonRenderObjects(1);
    EXPECT_EQ(ObjectVisible(1, mesh), 1);
    for (int n : {light, darkLight, bone, camera}) EXPECT_EQ(ObjectVisible(1, n), 0) << n;
    EXPECT_EQ(LightOn[light], 1);
    EXPECT_EQ(LightOn[darkLight], 0);
    EXPECT_EQ(CameraVisibleSaved, 1);
    HideNonRenderObjects(0);
    for (int n : {mesh, light, bone, camera}) EXPECT_EQ(ObjectVisible(1, n), 1) << n;
    // Restoring brings back only what was visible before; a light hidden beforehand must not
    // appear.
    EXPECT_EQ(ObjectVisible(1, darkLight), 0);
    RenderFlags[1] = 1;  // bones rendered: they stay
    HideNonRenderObjects(1);
    EXPECT_EQ(ObjectVisible(1, bone), 1);
    HideNonRenderObjects(0);
}

}  // namespace
}  // namespace camera_test
