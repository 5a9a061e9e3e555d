// The move of particle copies frame by frame: lifetimes, intensity, the forces, the spin, the
// reference object's movement and the removal of dead copies from the pools. Expected values are
// worked out by hand at 25 fps and CoordMapping 0.01 (a stored speed of 0.4 is 40 units a second).
#include <cmath>
#include <numbers>

#include "model/capacity.h"
#include "particle_motion_fixture.h"

namespace particle_test {
namespace {

constexpr double kPi = std::numbers::pi;

TEST_F(ParticleMotionTest, ACopyLivesItsLifetimeOut) {
    struct Case {
        int lifetime;
        int framesMoved;  // frames on which the copy was still there and moved
    } cases[] = {{3, 2}, {1, 0}, {-1, 10}};
    for (const Case& c : cases) {
        const int objects = ObjectCount;
        const int p = MakeObject(1);
        SetState(p, 0, 0, {static_cast<double>(c.lifetime), 0.4, 0});
        SetState(p, 0, 5, {1, 0, 0});
        int moved = 0;
        for (int f = 0; f < 10; ++f) {
            NextFrame();
            if (LiveParticleCount == 0) break;
            ++moved;
            EXPECT_NEAR(State(p, 0, 1)[0], 0.5 + 1.6 * moved, 1e-9) << c.lifetime;
        }
        EXPECT_EQ(moved, c.framesMoved) << c.lifetime;
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        EXPECT_EQ(ObjectCount, objects);
    }
}

TEST_F(ParticleMotionTest, IntensityFadesOrPulses) {
    struct Case {
        double decrease;
        bool pulse;
        std::vector<double> sequence;
    } cases[] = {
        {0.25, false, {0.75, 0.5, 0.25, 0, 0}},
        {0.25, true, {0.75, 0.5, 0.25, 0, 0.25, 0.5, 0.75, 1, 0.75}},
        {0.3, true, {0.7, 0.4, 0.1, 0, 0.3, 0.6, 0.9, 1}},
        // 0.0008 and 0.9992 lie within 0.001 of the ends: the pulse turns there.
        {0.2498, true, {0.7502, 0.5004, 0.2506, 0, 0.2498, 0.4996, 0.7494, 1, 0.7502}},
    };
    for (const Case& c : cases) {
        ParticleIntensityDecreaseOn[1] = 1;
        ParticleIntensityPulseOn[1] = c.pulse ? 1 : 0;
        const int p = MakeObject(1);
        SetState(p, 0, 8, {1, c.decrease, 1});
        for (std::size_t k = 0; k < c.sequence.size(); ++k) {
            NextFrame();
            EXPECT_NEAR(State(p, 0, 8)[2], c.sequence[k], 1e-9)
                << c.decrease << (c.pulse ? " pulse" : "") << " frame " << k + 1;
        }
        DeleteParticle(LiveParticleCount);
    }
}

TEST_F(ParticleMotionTest, AccelerationSetsSpeedDirectionAndStep) {
    struct Case {
        const char* what;
        int mode;
        Vec sourceCentre;
        Vec speed, direction, step;  // stored speed in x; direction after; pivot moved by
    } cases[] = {
        {"along the motion", 0, {0.5, 0.5, 0.5}, {0.4}, {1, 0, 0}, {0.8, 0, 0}},
        {"towards the centre 5 units along -x", 1, {-4.5, 0.5, 0.5}, {0.4}, {-1, 0, 0}, {-0.8, 0, 0}},
        {"downwards", 2, {0.5, 0.5, 0.5}, {0.4}, {0, -1, 0}, {0, -0.8, 0}},
        {"at the reference centre", 1, {0.5, 0.5, 0.5}, {0}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ParticleAVector[1] = static_cast<std::uint8_t>(c.mode);
        const int p = MakeObject(1);
        for (int k = 0; k < 3; ++k) ObjectCenter(cube_, k) = c.sourceCentre[static_cast<std::size_t>(k)];
        SetState(p, 0, 0, {-1, 0, 0});
        SetState(p, 0, 5, {1, 0, 0});
        SetState(p, 0, 7, {10, 0, 0});
        const Vec before = State(p, 0, 1);
        const Vec corner = Point(ObjectFirstPoint[p]);
        NextFrame();
        EXPECT_NEAR(State(p, 0, 0)[1], c.speed[0], 1e-12) << c.what;
        ExpectVec(State(p, 0, 5), c.direction, 1e-12, c.what);
        const Vec after = State(p, 0, 1);
        ExpectVec({after[0] - before[0], after[1] - before[1], after[2] - before[2]}, c.step, 1e-12, c.what);
        const Vec moved = Point(ObjectFirstPoint[p]);
        ExpectVec({moved[0] - corner[0], moved[1] - corner[1], moved[2] - corner[2]}, c.step, 1e-12,
                  std::string(c.what) + ", mesh point");
        DeleteParticle(LiveParticleCount);
    }
}

TEST_F(ParticleMotionTest, FrictionSlowsAndAStrongOneStopsTheCopyDead) {
    // Speed 0.04 (4 units a second, a step of 0.16). Friction 1: loss 0.04^2 x 100 / 25 = 0.0064,
    // back step 0.0064 / 25 / 2 = 0.000128. Friction 2000: the back step 0.256 exceeds the step.
    struct Case {
        double friction, speed, step;
    } cases[] = {{1, 0.039936, 0.16 - 0.000128}, {2000, 0, 0}};
    for (const Case& c : cases) {
        const int p = MakeObject(1);
        SetState(p, 0, 0, {-1, 0.04, c.friction});
        SetState(p, 0, 5, {0, 0, 1});
        const double z = State(p, 0, 1)[2];
        NextFrame();
        EXPECT_NEAR(State(p, 0, 0)[1], c.speed, 1e-12) << c.friction;
        EXPECT_NEAR(State(p, 0, 1)[2] - z, c.step, 1e-12) << c.friction;
        DeleteParticle(LiveParticleCount);
    }
}

TEST_F(ParticleMotionTest, TurbulencePushesARestingCopyOneUnit) {
    ParticleTurbulenceOn[1] = 1, ParticleTurbulenceStrength[1] = 0.5;
    const int p = MakeObject(1);
    Shift(p, 0, {3.3, 1.7, -2.2});
    const Vec before = State(p, 0, 1);
    NextFrame();
    const Vec after = State(p, 0, 1);
    const double moved = std::hypot(after[0] - before[0], after[1] - before[1], after[2] - before[2]);
    EXPECT_NEAR(moved, 1.0, 1e-9);
    // The unit push joins the velocity s d + N = N: speed 1, stored as 1 x 0.01, along the push.
    EXPECT_NEAR(State(p, 0, 0)[1], 0.01, 1e-12);
    ExpectVec(State(p, 0, 5), {after[0] - before[0], after[1] - before[1], after[2] - before[2]}, 1e-9, "direction");
}

TEST_F(ParticleMotionTest, TheWhirlwindTurnsCopiesAboutTheObjectsVertical) {
    ParticleWhirlwindOn[1] = 1;
    const int p = MakeObject(2);
    // The object's centre stays (0.5, 0.5, 0.5) from its making; the copies 2 units off it.
    Shift(p, 0, {2, 0, 0});
    Shift(p, 1, {0, 1, -2});
    for (int c = 0; c < 2; ++c) SetState(p, c, 7, {0, 15, 15});
    NextFrame();
    const double a = 15 * kPi / 180;
    ExpectVec(State(p, 0, 1), {0.5 + 2 * std::cos(a), 0.5, 0.5 - 2 * std::sin(a)}, 1e-12, "copy at +x");
    ExpectVec(State(p, 1, 1), {0.5 - 2 * std::sin(a), 1.5, 0.5 - 2 * std::cos(a)}, 1e-12, "copy at -z");
}

TEST_F(ParticleMotionTest, CopiesOnOneVerticalWhirlAtTheInnerVelocity) {
    ParticleWhirlwindOn[1] = 1;
    const int p = MakeObject(1);
    Shift(p, 0, {2, 0, 0});
    SetState(p, 0, 7, {0, 10, 40});
    // A box without x or z extent: no whirl radius.
    ObjectBox(0, p) = ObjectBox(1, p) = 0.5;
    ObjectBox(4, p) = ObjectBox(5, p) = 0.5;
    NextFrame();
    const double a = 10 * kPi / 180;
    ExpectVec(State(p, 0, 1), {0.5 + 2 * std::cos(a), 0.5, 0.5 - 2 * std::sin(a)}, 1e-12, "pivot");
    for (std::int32_t i = ObjectFirstPoint[p]; i <= ObjectLastPoint[p]; ++i)
        ASSERT_TRUE(std::isfinite(PointX[i]) && std::isfinite(PointY[i]) && std::isfinite(PointZ[i])) << i;
}

TEST_F(ParticleMotionTest, ACoordMappingOfZeroMovesByFiniteAmounts) {
    // Read as 0.001: speed 0.4 is 400 units a second, 16 a frame.
    struct Case {
        double mapping;
    } cases[] = {{0}, {-1}, {0.0005}};
    for (const Case& c : cases) {
        CoordMapping = c.mapping;
        ParticleTurbulenceOn[1] = 1, ParticleTurbulenceStrength[1] = 0;
        const int p = MakeObject(1);
        SetState(p, 0, 0, {-1, 0.4, 0});
        SetState(p, 0, 5, {1, 0, 0});
        const double x = State(p, 0, 1)[0];
        NextFrame();
        for (std::int32_t i = ObjectFirstPoint[p]; i <= ObjectLastPoint[p]; ++i)
            ASSERT_TRUE(std::isfinite(PointX[i]) && std::isfinite(PointY[i]) && std::isfinite(PointZ[i]))
                << c.mapping << " point " << i;
        EXPECT_GT(State(p, 0, 1)[0] - x, 15) << c.mapping;
        EXPECT_NEAR(State(p, 0, 0)[1], 0.4, 0.05) << c.mapping;
        DeleteParticle(LiveParticleCount);
    }
}

TEST_F(ParticleMotionTest, ASpinOf90DegreesAboutYTurnsTheXAxis) {
    const int p = MakeObject(1);
    SetState(p, 0, 6, {0, 90, 0});
    NextFrame();
    // BuildAxisRotationMatrix about y by +90 degrees turns points by -90 in the right-handed
    // sense: x goes to +z, and the cube's corner (1, 0, 0) about the pivot (0.5, 0.5, 0.5) to (1, 0, 1).
    ExpectVec(State(p, 0, 2), {0, 0, 1}, 1e-12, "x axis");
    ExpectVec(State(p, 0, 4), {-1, 0, 0}, 1e-12, "z axis");
    ExpectVec(Point(ObjectFirstPoint[p] + 1), {1, 0, 1}, 1e-12, "corner");
    ExpectVec(State(p, 0, 1), {0.5, 0.5, 0.5}, 1e-12, "pivot");
}

TEST_F(ParticleMotionTest, TheReferenceObjectsMovementCarriesItsCopies) {
    struct Case {
        bool follow;
        double step;
    } cases[] = {{false, 0.4}, {true, 2.4}};
    for (const Case& c : cases) {
        ParticleAddObjectMovement[1] = c.follow ? 1 : 0;
        const int p = MakeObject(1);
        SetState(p, 0, 0, {-1, 0.1, 0});
        SetState(p, 0, 5, {1, 0, 0});
        StoreParticleSourceFrames();
        for (int f = 0; f < 3; ++f) {
            for (int k = 0; k < 7; ++k) ObjectFrame(cube_, k, 0) += 2;
            const double x = State(p, 0, 1)[0];
            NextFrame();
            EXPECT_NEAR(State(p, 0, 1)[0] - x, c.step, 1e-9) << c.follow << " frame " << f;
            ExpectVec(State(p, 0, 2), {1, 0, 0}, 1e-12, "x axis not turned");
        }
        DeleteParticle(LiveParticleCount);
        UprightFrame(cube_, 0.5, 0.5, 0.5);
    }
}

TEST_F(ParticleMotionTest, ADeadMiddleCopyLeavesTheObjectCompact) {
    for (std::int32_t f = ObjectFirstFacet[cube_]; f <= ObjectLastFacet[cube_]; ++f) {
        FacetEdgeFlags[f] = static_cast<std::uint8_t>(f % 8);
        FacetFlatFlag[f] = static_cast<std::uint8_t>(f % 3);
    }
    const int p = MakeObject(3);
    const std::int32_t first = ObjectFirstPoint[p], firstFacet = ObjectFirstFacet[p];
    const std::int32_t points = ObjectPointCount[p], facets = ObjectFacetCount[p];
    SetState(p, 0, 0, {10, 0, 0});
    SetState(p, 1, 0, {1, 0, 0});
    SetState(p, 2, 0, {10, 0, 0});
    Shift(p, 2, {5, 0, 0});
    std::vector<Vec> third;
    for (int k = 0; k < 8; ++k) third.push_back(Point(first + 2 * kStride + k));
    std::vector<std::array<int, 5>> thirdFacets;  // corners relative to the copy, flags
    for (std::int32_t f = firstFacet + 24; f < firstFacet + 36; ++f) {
        const std::int32_t base = first + 2 * kStride;
        thirdFacets.push_back({FacetCornerA[f] - base, FacetCornerB[f] - base, FacetCornerC[f] - base,
                               FacetEdgeFlags[f], FacetFlatFlag[f]});
    }
    NextFrame();
    EXPECT_EQ(ObjectPointCount[p], points - kStride);
    EXPECT_EQ(ObjectFacetCount[p], facets - 12);
    EXPECT_EQ(ObjectFirstPoint[p], first);
    const std::int32_t trailer = ObjectLastPoint[p] - 4;
    EXPECT_EQ(Point(trailer), (Vec{2, 18, 0}));
    // The third copy is now the second: its points, state and facets came down with it.
    const std::int32_t base = first + kStride;
    for (int k = 0; k < 8; ++k) ExpectVec(Point(base + k), third[static_cast<std::size_t>(k)], 0, "moved point");
    EXPECT_EQ(State(p, 1, 0)[0], 9);
    ExpectVec(State(p, 1, 1), {5.5, 0.5, 0.5}, 0, "its pivot");
    for (int j = 0; j < 12; ++j) {
        const std::int32_t f = firstFacet + 12 + j;
        const auto& want = thirdFacets[static_cast<std::size_t>(j)];
        EXPECT_EQ((std::array<int, 5>{FacetCornerA[f] - base, FacetCornerB[f] - base, FacetCornerC[f] - base,
                                      FacetEdgeFlags[f], FacetFlatFlag[f]}),
                  want)
            << "facet " << j;
    }
    // The box now spans the two copies left.
    EXPECT_DOUBLE_EQ(ObjectBox(1, p), 6);
    EXPECT_EQ(CheckParticleObjects(), "");
}

// Six particle objects whose copies live 3, 5, 3, forever, 2 and 5 frames: on the third and the
// fifth move two of them, apart in the list, go in the same removal; the others keep their
// names, their places behind one another and their motion, and the pools keep their size until
// the last one goes, which fits them to the scene.
TEST_F(ParticleMotionTest, ObjectsExpiringTogetherGoAndThePoolsKeepTheirSize) {
    const int lifetimes[6] = {3, 5, 3, -1, 2, 5};
    for (int k = 0; k < 6; ++k) {
        const int p = MakeObject(2);
        for (int copy = 0; copy < 2; ++copy) {
            SetState(p, copy, 0, {static_cast<double>(lifetimes[k]), 0.4, 0});
            SetState(p, copy, 5, {1, 0, 0});
        }
    }
    const std::int32_t bound = PointPoolBound(), facetBound = FacetPoolBound();
    const std::vector<std::vector<std::string>> alive = {
        {"POB_1", "POB_2", "POB_3", "POB_4", "POB_5", "POB_6"},  // POB_5 has 1 frame left
        {"POB_1", "POB_2", "POB_3", "POB_4", "POB_6"},
        {"POB_2", "POB_4", "POB_6"},  // POB_1 and POB_3 went together
        {"POB_2", "POB_4", "POB_6"},
        {"POB_4"},  // POB_2 and POB_6 went together
    };
    for (int move = 1; move <= 5; ++move) {
        SCOPED_TRACE(move);
        NextFrame();
        std::vector<std::string> names;
        for (int i = 1; i <= LiveParticleCount; ++i) names.push_back(ObjectName[LiveParticle(i, 0)]);
        EXPECT_EQ(names, alive[static_cast<std::size_t>(move - 1)]);
        EXPECT_EQ(CheckParticleObjects(), "");
        EXPECT_EQ(PointPoolBound(), bound);
        EXPECT_EQ(FacetPoolBound(), facetBound);
    }
    // The everlasting one moved 1.6 units along x on each of the five frames.
    const int p = LiveParticle(1, 0);
    EXPECT_NEAR(State(p, 1, 1)[0], 0.5 + 5 * 1.6, 1e-9);
    EXPECT_EQ(p, cube_ + 1);
    DeleteParticle(1);
    EXPECT_EQ(PointPoolBound(), ObjectLastPoint[ObjectCount]);
    EXPECT_EQ(FacetPoolBound(), ObjectLastFacet[ObjectCount]);
}

// Generating an object a frame for 40 frames grows the pools a few times in large steps, never
// once per object, and never shrinks them while particles live.
TEST_F(ParticleMotionTest, ARunGrowsThePoolsInLargeSteps) {
    ParticleGenEveryNFrame[1] = 1;
    ParticleNo[1] = 3;
    ParticleSeed[1] = 99;
    ParticleNextFrame[1] = 1;
    int growths = 0;
    std::int32_t bound = PointPoolBound();
    for (CurrentFrame = 1; CurrentFrame <= 40; ++CurrentFrame) {
        MoveParticles();
        GenerateParticles();
        ASSERT_GE(PointPoolBound(), bound) << "frame " << CurrentFrame;
        if (PointPoolBound() != bound) ++growths, bound = PointPoolBound();
    }
    EXPECT_EQ(LiveParticleCount, 40);
    EXPECT_GE(growths, 1);
    EXPECT_LE(growths, 8);
}

TEST_F(ParticleMotionTest, ALaterObjectMovesDownWhenAnEarlierOneLosesACopy) {
    const int p = MakeObject(3);
    const int q = MakeObject(2);
    SetState(p, 0, 0, {10, 0, 0});
    SetState(p, 1, 0, {1, 0, 0});
    SetState(p, 2, 0, {10, 0, 0});
    Shift(q, 1, {0, 0, 7});
    const std::int32_t qFirst = ObjectFirstPoint[q], qFacet = ObjectFirstFacet[q];
    const Vec qCopy = Point(qFirst + kStride + 3);
    NextFrame();
    EXPECT_EQ(ObjectFirstPoint[q], qFirst - kStride);
    EXPECT_EQ(ObjectFirstFacet[q], qFacet - 12);
    EXPECT_EQ(ObjectPointCount[q], 2 * kStride + 5);
    ExpectVec(Point(ObjectFirstPoint[q] + kStride + 3), qCopy, 0, "q's second copy");
    EXPECT_EQ(Point(ObjectLastPoint[q] - 4), (Vec{2, 18, 0}));
    EXPECT_EQ(CheckParticleObjects(), "");
}

}  // namespace
}  // namespace particle_test

namespace particle_test {
namespace {

TEST_F(ParticleMotionTest, AnObjectWithASpoiledTrailerIsOnlyMovedDown) {
    const int p = MakeObject(3);
    const int q = MakeObject(2);
    SetState(p, 0, 0, {10, 0, 0});
    SetState(p, 1, 0, {1, 0, 0});
    SetState(p, 2, 0, {10, 0, 0});
    SetState(q, 0, 5, {1, 0, 0});
    SetState(q, 0, 0, {-1, 0.4, 0});
    PointY[ObjectLastPoint[q] - 4] = 0;  // no stride
    std::vector<Vec> points;
    for (std::int32_t i = ObjectFirstPoint[q]; i <= ObjectLastPoint[q]; ++i) points.push_back(Point(i));
    std::vector<std::int32_t> corners;
    for (std::int32_t f = ObjectFirstFacet[q]; f <= ObjectLastFacet[q]; ++f)
        corners.push_back(FacetCornerA[f] - ObjectFirstPoint[q]);
    NextFrame();
    EXPECT_EQ(ObjectFirstPoint[q], ObjectLastPoint[p] + 1);
    EXPECT_EQ(ObjectFirstFacet[q], ObjectLastFacet[p] + 1);
    for (std::int32_t i = ObjectFirstPoint[q]; i <= ObjectLastPoint[q]; ++i)
        ExpectVec(Point(i), points[static_cast<std::size_t>(i - ObjectFirstPoint[q])], 0, "unchanged point");
    for (std::int32_t f = ObjectFirstFacet[q]; f <= ObjectLastFacet[q]; ++f)
        EXPECT_EQ(FacetCornerA[f] - ObjectFirstPoint[q], corners[static_cast<std::size_t>(f - ObjectFirstFacet[q])]);
}

}  // namespace
}  // namespace particle_test
