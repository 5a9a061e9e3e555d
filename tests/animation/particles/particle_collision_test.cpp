// Copies bouncing off a reflector: the floor plane y = 0 of the ground-plane kind, a copy of the
// unit cube falling onto it. Step 4 a frame (stored speed 1); with the downward acceleration 10
// the speed after the forces is 140 and the step 4.8, so the impact speed is interpolated by the
// share of the step travelled before the hit.
#include <cmath>
#include <cstring>

#include "animation/particles/particle_collision.h"
#include "particle_motion_fixture.h"
#include "raytrace/ray_state.h"

namespace particle_test {
namespace {

// Lets copies of the unit cube run into a reflector for one frame and checks where they stop,
// which way they leave and how fast. The fixture builds the floor and switches on the conditions
// for a hit: the object is visible, it is marked as a reflector, and the system tests for
// collisions. Tests then place a copy, write its state rows directly and call NextFrame. In those
// rows, row 0 holds the speed, 1 the pivot, 5 the direction, 7 the acceleration, 8 the reflexion
// and 9 the box centre.
class ParticleCollisionTest : public ParticleMotionTest {
protected:
    void SetUp() override {
        ParticleMotionTest::SetUp();
        const double w = WorldLimit;
        floor_ = test_scene::AddObject({{-w, 0, -w}, {w, 0, -w}, {w, 0, w}, {-w, 0, w}}, {{1, 2, 3}, {1, 3, 4}},
                                       KindPlane, "Floor");
        // The box lists low and high for x, y and z in turn; the floor has no height, so both y
        // values are 0.
        const double box[6] = {-w, w, 0, 0, -w, w};
        for (int k = 0; k < 6; ++k) ObjectBox(k, floor_) = box[k];
        // Row 0 is a corner and the next rows are edges from it: (-w, 0, w) plus (0, 0, -2w) gives
        // (-w, 0, -w). The third edge is zero because the floor is flat.
        const double rows[4][3] = {{-w, 0, w}, {0, 0, -2 * w}, {2 * w, 0, 0}, {0, 0, 0}};
        for (int r = 0; r < 4; ++r)
            for (int a = 0; a < 3; ++a) ObjectOrientedBox(floor_, r, a) = rows[r][a];
        ObjectVisible(ObjectGroup, floor_) = 1;
        ObjectRecordTable[floor_].ParticleReflector = 1;
        ParticleCollisionTestOn[1] = 1;
    }
    // A copy with its lowest points at y = 2, falling at stored speed 1 with reflexion r.
    int FallingCopy(double reflexion) {
        const int p = MakeObject(1);
        // The unit cube stands on y = 0 at first, so this lifts its lowest points to 2 and its
        // centre to 2.5.
        Shift(p, 0, {0, 2, 0});
        SetState(p, 0, 0, {-1, 1, 0});
        SetState(p, 0, 5, {0, -1, 0});
        SetState(p, 0, 8, {reflexion, 0, 1});
        return p;
    }
    // Looks at the eight cube corners only. The object's points go on after them with the trailer,
    // which records movement and would spoil the minimum.
    static double LowestY(int p) {
        double y = 1e300;
        for (std::int32_t i = ObjectFirstPoint[p]; i < ObjectFirstPoint[p] + 8; ++i) y = std::min(y, PointY[i]);
        return y;
    }
    int floor_ = 0;
};

TEST_F(ParticleCollisionTest, AFallingCopyStopsJustAboveTheFloorAndBouncesUp) {
    struct Case {
        const char* what;
        int mode;
        double accel, reflexion;
        double centreY, lowestY, speed;
    } cases[] = {
        // The box centre from 2.5 towards -2.3: hit after 2.5 of 4.8; 100 + 2.5 / 4.8 x 40, halved.
        {"box centre, accelerated", 0, 10, 0.5, 0.001, -0.499, (100 + 2.5 / 4.8 * 40) * 0.5 * 0.01},
        // The lowest points from 2 towards -2.8: hit after 2 of 4.8.
        {"every point, accelerated", 1, 10, 0.5, 0.501, 0.001, (100 + 2 / 4.8 * 40) * 0.5 * 0.01},
        {"box centre, reflexion 1", 0, 0, 1, 0.001, -0.499, 1},
        {"every point, reflexion 1", 1, 0, 1, 0.501, 0.001, 1},
    };
    for (const Case& c : cases) {
        ParticleCollisionTestMode[1] = static_cast<std::uint8_t>(c.mode);
        ParticleAVector[1] = 2;
        const int p = FallingCopy(c.reflexion);
        // Set after the copy exists, because the acceleration belongs to the copy's own state.
        SetState(p, 0, 7, {c.accel, 0, 0});
        NextFrame();
        EXPECT_NEAR(State(p, 0, 9)[1], c.centreY, 1e-9) << c.what;
        EXPECT_NEAR(State(p, 0, 1)[1], c.centreY, 1e-9) << c.what << ": the pivot with it";
        EXPECT_NEAR(LowestY(p), c.lowestY, 1e-9) << c.what;
        ExpectVec(State(p, 0, 5), {0, 1, 0}, 1e-12, c.what);
        EXPECT_NEAR(State(p, 0, 0)[1], c.speed, 1e-12) << c.what;
        // The corner keeps its place in the copy: the whole copy moved as one.
        EXPECT_NEAR(PointX[ObjectFirstPoint[p] + 1] - State(p, 0, 1)[0], 0.5, 1e-12) << c.what;
        EXPECT_EQ(ParticleHitFlag, 0);
        // The copy goes before the next case, so each case has a single copy in flight.
        DeleteParticle(LiveParticleCount);
    }
}

// In both cases the copy makes its full step of 4, from 2.5 to -1.5, at unchanged speed. They
// differ in the work done: with the hidden reflector the ray and preparation counters still grow,
// without the collision test neither does.
TEST_F(ParticleCollisionTest, NoRayForAHiddenReflectorOrASystemThatDoesNotTest) {
    struct Case {
        const char* what;
        bool visible, testing;
        bool rays, prepared;
    } cases[] = {
        {"hidden reflector", false, true, true, true},
        {"no collision test", true, false, false, false},
    };
    for (const Case& c : cases) {
        ObjectVisible(ObjectGroup, floor_) = c.visible ? 1 : 0;
        ParticleCollisionTestOn[1] = c.testing ? 1 : 0;
        const int p = FallingCopy(0.5);
        // The counters run on from case to case, so only their growth over this one frame is
        // compared.
        const long long rays = ParticleCollisionRays, preparations = ParticleReflectorPreparations;
        NextFrame();
        EXPECT_NEAR(State(p, 0, 9)[1], 2.5 - 4, 1e-12) << c.what << ": it passes the floor";
        EXPECT_NEAR(State(p, 0, 0)[1], 1, 1e-12) << c.what;
        EXPECT_EQ(ParticleCollisionRays > rays, c.rays) << c.what;
        EXPECT_EQ(ParticleReflectorPreparations > preparations, c.prepared) << c.what;
        DeleteParticle(LiveParticleCount);
    }
}

// The frame may not leave the reflector's own points or box altered. The corners lie on both sides
// of zero, hence the absolute values.
TEST_F(ParticleCollisionTest, TheFloorIsBackToItsSizeAfterTheFrame) {
    FallingCopy(0.5);
    const double w = WorldLimit;
    NextFrame();
    for (std::int32_t i = ObjectFirstPoint[floor_]; i <= ObjectLastPoint[floor_]; ++i) {
        EXPECT_DOUBLE_EQ(std::fabs(PointX[i]), w) << i;
        EXPECT_DOUBLE_EQ(std::fabs(PointZ[i]), w) << i;
    }
    EXPECT_DOUBLE_EQ(ObjectBox(0, floor_), -w);
    EXPECT_DOUBLE_EQ(ObjectBox(1, floor_), w);
}

TEST_F(ParticleCollisionTest, AReflectorMeshTurnsTheCopyBack) {
    // A wall x = 3 of two facets, the copy's centre moving from 0.5 towards 4.5 along +x.
    const int wall = test_scene::AddObject({{3, -5, -5}, {3, 5, -5}, {3, 5, 5}, {3, -5, 5}}, {{1, 2, 3}, {1, 3, 4}},
                                           KindMesh, "Wall");
    // With two-sided facets the order of their corners does not decide whether the wall is hit.
    ObjectTwoSided[wall] = true;
    ObjectVisible(ObjectGroup, wall) = 1;
    ObjectRecordTable[wall].ParticleReflector = 1;
    // The floor is taken out as a reflector, leaving the wall as the one thing that can turn the
    // copy.
    ObjectRecordTable[floor_].ParticleReflector = 0;
    const int p = MakeObject(1);
    SetState(p, 0, 0, {-1, 1, 0});
    SetState(p, 0, 5, {1, 0, 0});
    SetState(p, 0, 8, {0.5, 0, 1});
    NextFrame();
    EXPECT_NEAR(State(p, 0, 9)[0], 3 - 0.001, 1e-9);
    ExpectVec(State(p, 0, 5), {-1, 0, 0}, 1e-12, "direction");
    EXPECT_NEAR(State(p, 0, 0)[1], 0.5, 1e-12);
}

// Switches on many variations and forces together, so that a random draw or a table entry carried
// over from the first run would change the second.
TEST_F(ParticleCollisionTest, SeededRunsRepeatBitForBitAndStayCompact) {
    ParticleNo[1] = 6, ParticleNoVar[1] = 3;
    ParticleGenEveryNFrame[1] = 1;
    ParticleLifetime[1] = 12, ParticleLifetimeVar[1] = 6;
    ParticleVVectorVelocity[1] = 0.1, ParticleVVectorVelocityVar[1] = 0.05, ParticleVVectorAngle[1] = 40;
    ParticleRotation[1] = {5, 10, 0}, ParticleRotationVar[1] = {5, 5, 5};
    ParticleAcceleration[1] = 2, ParticleAccelerationVar[1] = 1, ParticleAVector[1] = 2;
    ParticleFriction[1] = 0.5;
    ParticleTurbulenceOn[1] = 1, ParticleTurbulenceStrength[1] = 0.3;
    ParticleWhirlwindOn[1] = 1, ParticleWhirlInnerVelocity[1] = 5, ParticleWhirlOuterVelocity[1] = 10;
    ParticleIntensityDecreaseOn[1] = 1, ParticleIntensityDecrease[1] = 0.1, ParticleIntensityPulseOn[1] = 1;
    ParticleCollisionTestMode[1] = 1;
    ParticleReflexion[1] = 0.7, ParticleReflexionVar[1] = 0.2;
    ParticleAddObjectMovement[1] = 1;
    auto run = [&] {
        // These three values put the generator back to its start; without them the second run
        // would continue the first.
        ParticleSeed[1] = 4321;
        ParticleNextFrame[1] = 1;
        ParticleGenCount[1] = 0;
        std::vector<double> pool;
        std::string fault;
        for (CurrentFrame = 1; CurrentFrame <= 60; ++CurrentFrame) {
            for (int k = 0; k < 7; ++k) ObjectFrame(cube_, k, 0) += 0.05;
            // The movement is measured against the frame stored at the end of the previous round,
            // so storing comes last in the loop.
            AddSourceMovementToParticles();
            MoveParticles();
            GenerateParticles();
            StoreParticleSourceFrames();
            if (fault.empty()) {
                // Only the first fault is kept, with its frame, since later ones may just follow
                // from it.
                fault = CheckParticleObjects();
                if (!fault.empty()) fault += " at frame " + std::to_string(CurrentFrame);
            }
        }
        for (std::int32_t i = ObjectFirstPoint[cube_]; i <= ObjectLastPoint[ObjectCount]; ++i)
            pool.insert(pool.end(), {PointX[i], PointY[i], PointZ[i]});
        EXPECT_EQ(fault, "");
        // Guards against two runs that agree only because hardly any particles were left.
        EXPECT_GT(LiveParticleCount, 3);
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        // The cube's frame has drifted by 60 x 0.05 = 3 units and must return before the next run.
        UprightFrame(cube_, 0.5, 0.5, 0.5);
        return pool;
    };
    const std::vector<double> first = run();
    const std::vector<double> second = run();
    ASSERT_EQ(first.size(), second.size());
    // A comparison of bytes allows no tolerance and tells even 0.0 from -0.0. The sizes are
    // asserted equal first, so it cannot read past the shorter pool.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0);
}

}  // namespace
}  // namespace particle_test
