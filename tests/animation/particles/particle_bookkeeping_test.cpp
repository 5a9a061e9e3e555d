// The bookkeeping around particle objects: deleting one from the middle of the list, the
// reference objects' movement handed to their particles, and which tree rows the render
// evaluates while particles are simulated.
#include <cmath>

#include "animation/particle_sources.h"
#include "model/tree_rows.h"
#include "particle_fixture.h"

namespace particle_test {
namespace {

// Runs one particle system whose emitter is the unit cube, makes its particles one at a time with
// a fixed seed, and checks what happens to the tables around them. The cube's frame is stored,
// moved by hand and then compared by the particle code, so the order store, move, add decides what
// a particle receives. The animation state is global: each test starts from the fixture's values
// and ends with every particle deleted before the base fixture is torn down.
class ParticleBookkeepingTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        test_scene::AddTriangle(5);
        cube_ = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "Cube");
        UprightFrame(cube_, 0.5, 0.5, 0.5);
        ParticleSystemCount = 1;
        ParticleRefObject[1] = static_cast<std::int16_t>(cube_);
        ParticlesActive = 255;
        AnimStartFrame = 1, AnimEndFrame = 40;
        ParticleEndFrame[1] = 40;
    }
    void TearDown() override {
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
        ParticlesActive = 0;
        ParticleTest::TearDown();
    }
    // One particle object of system 1 made at CurrentFrame; its object number.
    int MakeParticle() {
        // The seed is set again for each particle, and the next generation frame is set to the
        // present one so that the system is due now. The result is right only because new objects
        // go to the end of the object list.
        ParticleSeed[1] = 1000;
        ParticleNextFrame[1] = CurrentFrame;
        GenerateParticles();
        return ObjectCount;
    }
    static std::array<double, 3> PointAt(std::int32_t i) { return {PointX[i], PointY[i], PointZ[i]}; }
    // Moves the cube's frame (all seven points) by d and turns it by the matrix r about its centre.
    void MoveCube(const std::array<double, 3>& d, const double (*r)[3]) {
        // The centre is copied first because point 6 is itself rewritten in the last round. Its
        // own offset is zero, so it moves by d alone.
        double c[3];
        for (int k = 0; k < 3; ++k) c[k] = ObjectFrame(cube_, 6, k);
        for (int q = 0; q < 7; ++q) {
            // All three offsets are read before any coordinate is written, since each new
            // coordinate mixes the three old ones.
            double v[3];
            for (int k = 0; k < 3; ++k) v[k] = ObjectFrame(cube_, q, k) - c[k];
            for (int k = 0; k < 3; ++k)
                ObjectFrame(cube_, q, k) =
                    c[k] + d[static_cast<std::size_t>(k)] + r[k][0] * v[0] + r[k][1] * v[1] + r[k][2] * v[2];
        }
    }
    int cube_ = 0;
};

// Four particles are made at frames 1 to 4 and the second is deleted, so the old rows 3 and 4 must
// become rows 2 and 3 with everything that belongs to them. Names travel unchanged: row 2 then
// holds POB_3.
TEST_F(ParticleBookkeepingTest, DeletingARowMovesTheLaterParticlesDown) {
    const int first = ObjectCount + 1;
    std::vector<std::array<double, 3>> firstPoints;
    for (int k = 0; k < 4; ++k) {
        CurrentFrame = k + 1;
        const int p = MakeParticle();
        ASSERT_EQ(p, first + k);
        firstPoints.push_back(PointAt(ObjectFirstPoint[p]));
        for (int layer : {0, 11}) {
            // Pixels, width and height get different values for each particle, so a column left
            // behind in the move shows up as a wrong number.
            LoadedBitmapPixels(layer, p) = 100 + k;
            LoadedBitmapWidth(layer, p) = static_cast<std::int16_t>(10 + k);
            LoadedBitmapHeight(layer, p) = static_cast<std::int16_t>(20 + k);
        }
        PointX[ObjectFirstPoint[p]] = 1000 + k;  // tells the copies apart
    }
    // Taken before the deletion; afterwards the last used point must lie lower by exactly one
    // particle's points.
    const std::int32_t pointsBefore = ObjectLastPoint[ObjectCount];
    const std::int32_t perObject = ObjectPointCount[first];
    DeleteParticle(2);
    ASSERT_EQ(LiveParticleCount, 3);
    ASSERT_EQ(ObjectCount, first + 2);
    const int kept[3] = {0, 2, 3};  // the old rows 1, 3 and 4
    for (int row = 1; row <= 3; ++row) {
        const int k = kept[row - 1];
        const int p = first + row - 1;
        SCOPED_TRACE(row);
        EXPECT_EQ(LiveParticle(row, 0), p);
        EXPECT_EQ(LiveParticle(row, 1), cube_);
        EXPECT_EQ(ObjectName[p], "POB_" + std::to_string(k + 1));
        EXPECT_EQ(PointX[ObjectFirstPoint[p]], 1000 + k);
        EXPECT_EQ(TreeObjectAt[p], p);
        EXPECT_EQ(ParticleCopyFlag[p], 1);
        for (int layer : {0, 11}) {
            EXPECT_EQ(LoadedBitmapPixels(layer, p), 100 + k);
            EXPECT_EQ(LoadedBitmapWidth(layer, p), 10 + k);
            EXPECT_EQ(LoadedBitmapHeight(layer, p), 20 + k);
        }
    }
    // The emptied slot holds no picture and is no particle object.
    EXPECT_EQ(LoadedBitmapPixels(0, first + 3), 0);
    EXPECT_EQ(ParticleCopyFlag[first + 3], 0);
    EXPECT_EQ(ObjectLastPoint[ObjectCount], pointsBefore - perObject);
    EXPECT_EQ(TreeObjectAt[first + 3], 0);
}

// The last four points of a particle object hold its reference's movement: the first is the shift,
// the other three are the images of the unit axes, without the shift. A quarter turn about z takes
// (1, 0, 0) to (0, 1, 0) and (0, 1, 0) to (-1, 0, 0).
TEST_F(ParticleBookkeepingTest, TheReferencesMovementReachesTheTrailer) {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double quarterTurn[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // about z
    const double stretchX[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    struct Case {
        const char* what;
        bool follows;
        std::array<double, 3> move;
        const double (*turn)[3];
        std::array<std::array<double, 3>, 4> trailer;  // points 1..4
    } cases[] = {
        {"2 units along x", true, {2, 0, 0}, identity, {{{2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"a quarter turn", true, {0, 0, 0}, quarterTurn, {{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}},
        {"stretched along x and moved", true, {0, 0, -1}, stretchX, {{{0, 0, -1}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"not following", false, {2, 0, 0}, identity, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    };
    double frame[7][3];
    for (int q = 0; q < 7; ++q)
        for (int k = 0; k < 3; ++k) frame[q][k] = ObjectFrame(cube_, q, k);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // MoveCube changes the frame in place, so each case starts again from the saved one.
        for (int q = 0; q < 7; ++q)
            for (int k = 0; k < 3; ++k) ObjectFrame(cube_, q, k) = frame[q][k];
        ParticleAddObjectMovement[1] = c.follows ? 1 : 0;
        CurrentFrame = 1;
        const int p = MakeParticle();
        // The frame must be stored before the cube moves, because the movement is the difference
        // from this stored frame.
        StoreParticleSourceFrames();
        MoveCube(c.move, c.turn);
        AddSourceMovementToParticles();
        const std::int32_t last = ObjectLastPoint[p];
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(PointAt(last - 3 + k)[static_cast<std::size_t>(a)],
                            c.trailer[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)], 1e-9)
                    << "trailer point " << k + 1;
        while (LiveParticleCount > 0) DeleteParticle(LiveParticleCount);
    }
}

// Two particles share one reference. Both must receive the full 3 units, and neither 0 nor 6, so
// handling the first may not use up or double the movement for the second.
TEST_F(ParticleBookkeepingTest, MovementIsMeasuredOncePerFrameForEachReference) {
    ParticleAddObjectMovement[1] = 1;
    CurrentFrame = 1;
    const int a = MakeParticle();
    CurrentFrame = 2;
    const int b = MakeParticle();
    StoreParticleSourceFrames();
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    MoveCube({0, 3, 0}, identity);
    AddSourceMovementToParticles();
    for (int p : {a, b}) EXPECT_EQ(PointAt(ObjectLastPoint[p] - 3), (std::array<double, 3>{0, 3, 0}));
    // The frame stored after the frame is the moved one: no movement is left for the next.
    StoreParticleSourceFrames();
    // The cube has not moved since the last store, so the shift falls from 3 back to 0: the
    // trailer is replaced at each call and does not add up.
    AddSourceMovementToParticles();
    EXPECT_EQ(PointAt(ObjectLastPoint[a] - 3), (std::array<double, 3>{0, 0, 0}));
}

// The triangle takes tree row 1 and the cube row 2. Rows 1 and 2 count as needed for a reference
// in row 2, row 3 does not; a system without a reference needs every row, and without simulation
// even row 1 is refused.
TEST_F(ParticleBookkeepingTest, RowsUpToTheLastReferenceAreEvaluated) {
    const int row = TreeRowOfObject(cube_);
    ASSERT_EQ(row, 2);
    struct Case {
        const char* what;
        bool active;
        int reference;
        int r;
        bool expected;
    } cases[] = {
        {"above the reference", true, cube_, 1, true},  {"at the reference", true, cube_, 2, true},
        {"below the reference", true, cube_, 3, false}, {"no reference: every row", true, 0, 3, true},
        {"not simulating", false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticlesActive = c.active ? 255 : 0;
        ParticleRefObject[1] = static_cast<std::int16_t>(c.reference);
        EXPECT_EQ(ParticleSourceAtOrAfterRow(c.r), c.expected);
    }
}

}  // namespace
}  // namespace particle_test
