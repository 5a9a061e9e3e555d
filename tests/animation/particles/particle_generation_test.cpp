// Particle generation as the render driver runs it frame by frame: the layout of a particle
// object, the draws of the system's generator in their order (values worked out by hand from the
// generator's step), the schedule of the steps, the steps that make nothing, and the exact
// repetition of a run for the same seed.
#include <cmath>

#include "animation/particles/particle_generation.h"
#include "model/tree_rows.h"
#include "particle_fixture.h"
#include "render/render_settings.h"

namespace particle_test {
namespace {

// Turns a random value from 0 to 1 into a generator state and a state back into a fraction, here
// and in the hand-worked numbers below.
constexpr double kModulus = 1771875;

// Fixture with one system whose reference is a unit cube of 8 points and 12 facets. Tests change
// the system's tables, call StartSystems, set CurrentFrame and then call GenerateParticles, which
// works on those globals.
class ParticleGenerationTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        cube_ = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "Cube");
        UprightFrame(cube_, 0.5, 0.5, 0.5);
        for (std::int32_t f = ObjectFirstFacet[cube_]; f <= ObjectLastFacet[cube_]; ++f) {
            // Neighbouring facets get different flags, so a copy that took its flags from the
            // wrong facet would show.
            FacetEdgeFlags[f] = static_cast<std::uint8_t>(f % 8);
            FacetFlatFlag[f] = static_cast<std::uint8_t>(f % 2);
        }
        ParticleSystemCount = 1;
        ParticleRefObject[1] = static_cast<std::int16_t>(cube_);
        // Both the animation and the system last to frame 40, so a schedule is not cut short
        // unless a test sets an earlier end.
        AnimStartFrame = 1, AnimEndFrame = 40;
        ParticleEndFrame[1] = 40;
    }
    // The driver's preparation of the systems before the first frame.
    static void StartSystems() {
        for (int s = 1; s <= ParticleSystemCount; ++s) {
            ParticleSeed[static_cast<std::size_t>(s)] =
                static_cast<std::int32_t>(std::floor(ParticleRandom[s] * kModulus));
            ParticleNextFrame[s] = ParticleStartFrame[s];
            ParticleGenCount[s] = 0;
        }
        ParticlesActive = 255;
    }
    // GenerateParticles over the frames; the frames on which a particle object was made.
    static std::vector<int> RunFrames(int first, int last) {
        std::vector<int> made;
        for (CurrentFrame = first; CurrentFrame <= last; ++CurrentFrame) {
            const int before = LiveParticleCount;
            GenerateParticles();
            if (LiveParticleCount > before) made.push_back(CurrentFrame);
        }
        return made;
    }
    // Point k (from 0) of particle object p.
    static std::array<double, 3> PointOf(int p, int k) {
        const std::int32_t i = ObjectFirstPoint[p] + k;
        return {PointX[i], PointY[i], PointZ[i]};
    }
    // State point k of copy c (from 0) of particle object p of the cube.
    static std::array<double, 3> StateOf(int p, int c, int k) { return PointOf(p, c * 18 + 8 + k); }
    // The tolerance absorbs rounding in the turns and offsets; the message names the value and the
    // component that differ.
    static void ExpectNear(const std::array<double, 3>& a, const std::array<double, 3>& b, const char* what) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)], 1e-9) << what << " " << k;
    }
    // The particle objects go first, because the base TearDown sets LiveParticleCount to 0 and
    // this loop would then find nothing to delete. Deleting from the highest number down keeps the
    // count as the loop's end.
    void TearDown() override {
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        ParticlesActive = 0;
        FieldRenderingActive = MotionBlurActive = 0;
        MotionBlurInbetweens = 0;
        // Put back here as well, so that a test that stops early cannot leave a small cap to the
        // next one.
        FreeMemoryCap = FreeMemoryCapDefault;
        ParticleTest::TearDown();
    }
    int cube_ = 0;
};

// Checks the layout the other tests rely on when they read points and states by position.
TEST_F(ParticleGenerationTest, AStepAppendsOneObjectOfCopiesStatesAndTrailer) {
    ParticleNo[1] = 3;
    const int objects = ObjectCount;
    StartSystems();
    CurrentFrame = 1;
    GenerateParticles();
    ASSERT_EQ(ObjectCount, objects + 1);
    const int p = ObjectCount;
    // Three copies of 18 points make 54, and a trailer of 5 points makes 59.
    EXPECT_EQ(ObjectPointCount[p], 59);
    EXPECT_EQ(ObjectLastPoint[p], ObjectFirstPoint[p] + 58);
    // Three copies of the cube's 12 facets.
    EXPECT_EQ(ObjectFacetCount[p], 36);
    EXPECT_EQ(ObjectLastFacet[p], ObjectFirstFacet[p] + 35);
    // The new object's points follow directly on those of the object before it, with no gap in the
    // pool.
    EXPECT_EQ(ObjectFirstPoint[p], ObjectLastPoint[p - 1] + 1);
    // The trailer starts right after the copies, at point 54, and its first point holds the number
    // of copies and the points in each.
    ExpectNear(PointOf(p, 54), {3, 18, 0}, "trailer");
    // Copy 2's facets are the first copy's raised by one copy of points, with their flags.
    for (int k = 0; k < 12; ++k) {
        const std::int32_t ref = ObjectFirstFacet[cube_] + k;
        const std::int32_t f1 = ObjectFirstFacet[p] + k, f2 = f1 + 12, f3 = f1 + 24;
        // Corners are indexes into the shared point pool, so the first copy's differ from the
        // cube's by the distance between the two objects' first points.
        const std::int32_t shift = ObjectFirstPoint[p] - ObjectFirstPoint[cube_];
        EXPECT_EQ(test_scene::Corners(f1),
                  (std::array<std::int32_t, 3>{FacetCornerA[ref] + shift, FacetCornerB[ref] + shift,
                                               FacetCornerC[ref] + shift}));
        EXPECT_EQ(test_scene::Corners(f2),
                  (std::array<std::int32_t, 3>{FacetCornerA[f1] + 18, FacetCornerB[f1] + 18, FacetCornerC[f1] + 18}));
        EXPECT_EQ(test_scene::Corners(f3),
                  (std::array<std::int32_t, 3>{FacetCornerA[f1] + 36, FacetCornerB[f1] + 36, FacetCornerC[f1] + 36}));
        EXPECT_EQ(FacetEdgeFlags[f2], FacetEdgeFlags[ref]);
        EXPECT_EQ(FacetFlatFlag[f3], FacetFlatFlag[ref]);
    }
    // What makes it a particle object of this render.
    EXPECT_EQ(ObjectName[p], "POB_1");
    EXPECT_EQ(LiveParticleCount, 1);
    // A live particle's entry holds its object, the reference object and the system number, in
    // that order.
    EXPECT_EQ(LiveParticle(1, 0), p);
    EXPECT_EQ(LiveParticle(1, 1), cube_);
    EXPECT_EQ(LiveParticle(1, 2), 1);
    EXPECT_EQ(ParticleCopyFlag[p], 1);
    EXPECT_EQ(RenderRelevantObject[p], 0);
    EXPECT_EQ(ObjectRecordTable[p].ParticleSourceObject, cube_);
    EXPECT_EQ(ObjectVisible(ObjectGroup, p), 1);
    EXPECT_EQ(TreeObjectAt[p], p);
    EXPECT_EQ(TreeRowState[p].depth, 0);
    // The new row's key is one above that of the row before it.
    EXPECT_EQ(TreeRowState[p].key, TreeRowState[p - 1].key + 1);
    // Each copy's state: unlimited life, intensity 1, the reflexion 1 of the defaults.
    for (int c = 0; c < 3; ++c) {
        // A lifetime of 0 in the tables is stored as -1, which stands for no limit.
        ExpectNear(StateOf(p, c, 0), {-1, 0, 0}, "life, speed, friction");
        ExpectNear(StateOf(p, c, 8), {1, 0, 1}, "reflexion, decrease, intensity");
    }
    // A copy without offset, turn or scale lies on the reference; its box centre is the cube's.
    for (int k = 0; k < 8; ++k) ExpectNear(PointOf(p, 18 + k), PointOf(cube_, k), "copy 2");
    // The box centre is state point 9, the last of the ten.
    ExpectNear(StateOf(p, 1, 9), {0.5, 0.5, 0.5}, "box centre");
    ExpectNear({ObjectCenter(p, 0), ObjectCenter(p, 1), ObjectCenter(p, 2)}, {0.5, 0.5, 0.5}, "object centre");
}

// Follows the generator by hand through two draws, so a draw added, dropped or moved before the x
// offset changes the result.
TEST_F(ParticleGenerationTest, TheBirthOffsetComesFromTheSecondDraw) {
    // Seed 1 starts the state at 1771875; the count takes state 374441, the x offset 1367647.
    ParticleRandom[1] = 1;
    ParticleGenPosition[1] = {10, 0, 0};
    StartSystems();
    CurrentFrame = 1;
    GenerateParticles();
    const int p = ObjectCount;
    // The draw is mapped onto -10 to 10, falling as it grows: 1367647 / 1771875 is about 0.77186,
    // so x is about 10 - 15.43729 = -5.43729.
    const double x = 10 - 2 * (1367647 / kModulus) * 10;
    EXPECT_NEAR(x, -5.4372853616, 1e-10);
    const std::array<double, 3> c = {ObjectFrame(cube_, 6, 0), ObjectFrame(cube_, 6, 1), ObjectFrame(cube_, 6, 2)};
    // State point 1 is the copy's pivot: the reference's centre, frame point 6, moved by the
    // offset.
    ExpectNear(StateOf(p, 0, 1), {c[0] + x, c[1], c[2]}, "pivot");
    // Cube corner 6 is (1, 1, 1), and the offset moves it along x alone.
    ExpectNear(PointOf(p, 6), {1 + x, 1, 1}, "a point moved with it");
}

TEST_F(ParticleGenerationTest, CopiesLeaveAlongTheChosenAxisOfTheReference) {
    // The reference turned by a quarter about z: its X axis points along world y.
    const double frame[7][3] = {{0.5, 0, 0.5}, {0.5, 1, 0.5}, {1, 0.5, 0.5},  {0, 0.5, 0.5},
                                {0.5, 0.5, 0}, {0.5, 0.5, 1}, {0.5, 0.5, 0.5}};
    for (int k = 0; k < 7; ++k)
        for (int a = 0; a < 3; ++a) ObjectFrame(cube_, k, a) = frame[k][a];
    // Axis choices 0 to 2 are the reference's own +x, +y and +z, and 3 to 5 their opposites. In
    // this frame own x is world +y and own y is world -x, so choice 4, own -y, gives (1, 0, 0).
    const std::array<double, 3> expected[6] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
    ParticleNo[1] = 2;
    for (int axis = 0; axis < 6; ++axis) {
        SCOPED_TRACE(axis);
        ParticleVVectorAxis[1] = static_cast<std::uint8_t>(axis);
        StartSystems();
        CurrentFrame = 1;
        GenerateParticles();
        const int p = ObjectCount;
        for (int c = 0; c < 2; ++c) {
            ExpectNear(StateOf(p, c, 5), expected[axis], "direction");
            // State points 2 and 3 hold the copy's own axes; they follow the reference's turn and
            // do not depend on the chosen direction.
            ExpectNear(StateOf(p, c, 2), {0, 1, 0}, "copy's x axis");
            ExpectNear(StateOf(p, c, 3), {-1, 0, 0}, "copy's y axis");
        }
    }
}

TEST_F(ParticleGenerationTest, AnAngleTurnsTheDirectionWithinItsCone) {
    ParticleNo[1] = 20;
    // Axis 2 is +z of the upright reference, so the z part of a unit direction is the cosine of
    // its angle to the axis.
    ParticleVVectorAxis[1] = 2;
    ParticleVVectorAngle[1] = 30;
    StartSystems();
    CurrentFrame = 1;
    GenerateParticles();
    const int p = ObjectCount;
    bool turned = false;
    for (int c = 0; c < 20; ++c) {
        const auto d = StateOf(p, c, 5);
        EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1, 1e-9);
        EXPECT_GE(d[2], std::cos(30 * M_PI / 180) - 1e-9);  // within 30 degrees of +z
        // 0.999 is the cosine of about 2.6 degrees. At least one of the 20 copies has to lean
        // further than that; otherwise an angle that had no effect would pass the cone check.
        turned = turned || d[2] < 0.999;
    }
    EXPECT_TRUE(turned);
}

TEST_F(ParticleGenerationTest, TheFirstCopyCarriesTheLongestLifetime) {
    // A seed found once for which the three copies draw the lifetimes 5, 9 and 7.
    ParticleNo[1] = 3;
    ParticleLifetime[1] = 7, ParticleLifetimeVar[1] = 2;
    // The half puts the product in the middle between two whole numbers, so rounding in the
    // division cannot make the floor in StartSystems give anything but 17799.
    ParticleRandom[1] = 17799.5 / kModulus;
    StartSystems();
    CurrentFrame = 1;
    GenerateParticles();
    const int p = ObjectCount;
    // The draws 5, 9, 7 end up as 9, 5, 7: the longest changes places with the first, and no
    // lifetime is lost or doubled.
    EXPECT_EQ(StateOf(p, 0, 0)[0], 9);
    EXPECT_EQ(StateOf(p, 1, 0)[0], 5);
    EXPECT_EQ(StateOf(p, 2, 0)[0], 7);
}

TEST_F(ParticleGenerationTest, ARunUpParticleThatWouldDieUnseenLivesOneFrame) {
    struct Case {
        int frame, start, life, expected;
    } cases[] = {{3, 20, 10, 1}, {10, 20, 10, 10}, {3, 20, 0, -1}, {19, 20, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        AnimStartFrame = c.start;
        ParticleStartFrame[1] = c.frame;
        ParticleLifetime[1] = c.life;
        StartSystems();
        CurrentFrame = c.frame;
        GenerateParticles();
        // Objects of earlier cases are still there, so the newest one, at ObjectCount, is read.
        EXPECT_EQ(StateOf(ObjectCount, 0, 0)[0], c.expected);
    }
}

// Checks on which frames steps fall: a period of "every" frames, within which a step is repeated
// "over" times.
TEST_F(ParticleGenerationTest, StepsFollowTheirSchedule) {
    struct Case {
        const char* what;
        // Without fields or blur the repeats fall on consecutive frames. Fields, or one in-between
        // frame, put them 2 frames apart, and both together 4 apart. With a period of 8 from frame
        // 1 the last case of these has room for 1 and 5 before the next period begins at 9.
        int start, end, every, over;
        bool fields;
        int inbetweens;  // motion blur in-between frames, -1 without motion blur
        std::vector<int> made;
    } cases[] = {
        {"one step", 5, 40, 0, 0, false, -1, {5}},
        {"every 4 over 3", 5, 40, 4, 3, false, -1, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
        {"every 8 over 3 with fields", 1, 40, 8, 3, true, -1, {1, 3, 5, 9, 11, 13}},
        {"every 8 over 3, motion blur of 1", 1, 40, 8, 3, false, 1, {1, 3, 5, 9, 11, 13}},
        {"every 8 over 3, both", 1, 40, 8, 3, true, 1, {1, 5, 9, 13}},
        {"end frame 12", 5, 12, 4, 0, false, -1, {5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        ParticleStartFrame[1] = c.start, ParticleEndFrame[1] = c.end;
        ParticleGenEveryNFrame[1] = c.every;
        ParticleGenOverNFrame[1] = static_cast<std::int16_t>(c.over);
        FieldRenderingActive = c.fields ? 255 : 0;
        MotionBlurActive = c.inbetweens >= 0 ? 255 : 0;
        MotionBlurInbetweens = static_cast<std::int16_t>(std::max(c.inbetweens, 0));
        // Called after the case's values are set and the old particles deleted, so each case
        // begins from its own start frame and with an empty count.
        StartSystems();
        EXPECT_EQ(RunFrames(1, 15), c.made);
        // The case that ends at frame 12 would step next on 13; beyond the end the next frame
        // becomes -1, which marks a finished schedule.
        if (c.end < 15) EXPECT_EQ(ParticleNextFrame[1], -1);
    }
}

// Covers two kinds of refusal: an unusable reference is turned down before any draw, while a
// failed growth or a count of 0 comes after the count was drawn. The difference matters for
// repetition, because a draw moves the seed for later steps.
TEST_F(ParticleGenerationTest, AStepThatCannotCopyMakesNothing) {
    const int sphere = test_scene::AddObject({{0, 0, 0}}, {}, KindSphere);
    struct Case {
        const char* what;
        int reference;
        bool pointSpheres;
        int noVar;
        std::int32_t memory;
        bool drawsCount;
    } cases[] = {
        {"no reference", 0, false, 0, FreeMemoryCapDefault, false},
        {"a missing reference", 77, false, 0, FreeMemoryCapDefault, false},
        {"not a mesh", sphere, false, 0, FreeMemoryCapDefault, false},
        {"drawn as point spheres", cube_, true, 0, FreeMemoryCapDefault, false},
        {"the pools cannot grow", cube_, false, 0, 1, true},
        {"a drawn count below 1", cube_, false, 5, FreeMemoryCapDefault, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, to show that neither the object count nor the end of the point
        // pool moved.
        const int objects = ObjectCount;
        const std::int32_t points = ObjectLastPoint[objects];
        ParticleRefObject[1] = static_cast<std::int16_t>(c.reference);
        ObjectRecordTable[cube_].PointsAsSpheres = c.pointSpheres ? 1 : 0;
        ParticleNo[1] = 1, ParticleNoVar[1] = c.noVar;
        // Seed 0.9: the count draw is 0.61064..., so 1 with variation 5 gives nint(6 - nint(6.11)) = 0.
        ParticleRandom[1] = 0.9;
        FreeMemoryCap = c.memory;
        StartSystems();
        // Read after StartSystems, which sets the seed; a changed seed afterwards means that the
        // generator was used.
        const std::int32_t seed = ParticleSeed[1];
        CurrentFrame = 1;
        GenerateParticles();
        // The cap is lifted before the checks, so it limits nothing but the generation itself.
        FreeMemoryCap = FreeMemoryCapDefault;
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(ObjectLastPoint[ObjectCount], points);
        EXPECT_EQ(LiveParticleCount, 0);
        // The step is skipped without a message to the user.
        EXPECT_EQ(QueuedMessageCount, 0);
        EXPECT_EQ(ParticleSeed[1] != seed, c.drawsCount);
        EXPECT_EQ(ParticleNextFrame[1], -1);  // the schedule goes on
    }
    // The flag belongs to the cube and not to the particle system, so it is cleared separately.
    ObjectRecordTable[cube_].PointsAsSpheres = 0;
}

TEST_F(ParticleGenerationTest, NothingIsMadeAtTheObjectLimit) {
    const int objects = ObjectCount;
    ObjectCount = MaxObjects;  // the slots above the scene stand for objects here
    StartSystems();
    CurrentFrame = 1;
    GenerateParticles();
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(LiveParticleCount, 0);
    EXPECT_EQ(QueuedMessageCount, 0);
    // The true count has to be back before the clean-up, which would otherwise work on a scene
    // that seems full.
    ObjectCount = objects;
}

// The particle objects of frames 1..40 of a system that draws every value it can.
std::vector<double> Pools(double seed) {
    ParticleRandom[1] = seed;
    // The same preparation as StartSystems, which a free function cannot call because it is a
    // protected member; ParticlesActive is left as it is.
    for (int s = 1; s <= ParticleSystemCount; ++s) {
        ParticleSeed[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(std::floor(ParticleRandom[s] * kModulus));
        ParticleNextFrame[s] = ParticleStartFrame[s];
        ParticleGenCount[s] = 0;
    }
    for (CurrentFrame = 1; CurrentFrame <= 40; ++CurrentFrame) GenerateParticles();
    std::vector<double> v;
    for (int i = 1; i <= LiveParticleCount; ++i) {
        const int p = LiveParticle(i, 0);
        for (std::int32_t q = ObjectFirstPoint[p]; q <= ObjectLastPoint[p]; ++q)
            v.insert(v.end(), {PointX[q], PointY[q], PointZ[q]});
        for (std::int32_t f = ObjectFirstFacet[p]; f <= ObjectLastFacet[p]; ++f)
            v.insert(v.end(), {double(FacetCornerA[f]), double(FacetCornerB[f]), double(FacetCornerC[f])});
    }
    while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
    return v;
}

TEST_F(ParticleGenerationTest, TheSameSeedMakesTheSameParticles) {
    // The variations are above 0 so that the draws affect the result. A count of 3 with variation
    // 2 lies between 1 and 5, so no step is lost to a count below 1.
    ParticleNo[1] = 3, ParticleNoVar[1] = 2;
    ParticleGenEveryNFrame[1] = 5, ParticleGenEveryNFrameVar[1] = 2;
    ParticleGenOverNFrame[1] = 3, ParticleGenOverNFrameVar[1] = 1;
    ParticleLifetime[1] = 12, ParticleLifetimeVar[1] = 4;
    ParticleGenPosition[1] = {3, 2, 1}, ParticleGenRotate[1] = {30, 60, 90};
    ParticleGenScale[1] = 1.2, ParticleGenScaleVar[1] = 0.3;
    ParticleVVectorAngle[1] = 25, ParticleVVectorVelocity[1] = 4, ParticleVVectorVelocityVar[1] = 1;
    ParticleRotation[1] = {5, 6, 7}, ParticleRotationVar[1] = {1, 2, 3};
    ParticleIntensityDecreaseOn[1] = 1, ParticleIntensityDecreaseVar[1] = 0.005;
    // The initialisers run from left to right, so the repeat follows directly on the first run and
    // the other seed comes last.
    const std::vector<double> first = Pools(0.37), again = Pools(0.37), other = Pools(0.38);
    // Without this, two runs that made nothing would count as equal.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == again);  // bit for bit
    // Shows that the seed reaches the result; a generator that ignored it would also repeat itself
    // exactly.
    EXPECT_NE(first, other);
}

}  // namespace
}  // namespace particle_test
