/*
 * Sets up a profile and the build settings in global variables, calls the generator step under
 * test and compares the global counters, pools and tables it leaves behind. One group of tests
 * follows ReserveObjectSpace, which turns the profile into point and facet counts and then either
 * makes room for them or refuses the build. The other follows StoreObjectBoundingBox, which turns
 * the box limits into the stored geometry of the newest object. Because this state is global,
 * Reset has to run before a case sets anything, and modes that Reset leaves alone must be cleared
 * by the test or by TearDown.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generators/builder_state.h"
#include "generators/generator_services.h"
#include "generators/object_space.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "profile_fixture.h"
#include "project/project_file.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

using namespace profile_test;

// 1 GiB of pretended free memory, so that a growth is refused only in the test that lowers the
// figure itself.
constexpr std::uint64_t kPlenty = 1ull << 30;

// A scene without objects, its pools at their start size (100 points, 200 facets).
class ObjectSpace : public ::testing::Test {
protected:
    // Runs once, before the first SetUp: Reset already works on the dimensioned tables, and the
    // expected text of message 137 is looked up through the language index.
    static void SetUpTestSuite() {
        DimSceneTables();
        DimObjectColumns();
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override { Reset(); }
    // Back to the empty scene between the cases of a table.
    static void Reset() {
        FreshProfile();
        plat::SetFreeMemoryOverride(kPlenty);
        FreeMemoryCap = FreeMemoryCapDefault;
        ObjectCount = 0;
        // The negative counts bring the pools back to their start size, also after a case that has
        // grown them; the refusal tests rely on finding exactly 100 and 200 here.
        EnsureMeshCapacity(-1, -1);
        QueuedMessageCount = 0;
        MessageState = 0;
    }
    void TearDown() override {
        // An empty optional ends the pretended figure, and the mode flags are cleared here too, so
        // that a test which stops at a failed assertion does not pass them on to the next one.
        plat::SetFreeMemoryOverride(std::nullopt);
        CreatingFromFile = 0;
        PreviewObjectsBuilding = 0;
        FireLampMode = 0;
        NewObjectKind = 0;
    }
};

// A square profile, with a square hole when asked (4 or 8 template points).
void SquareProfile(bool hole) {
    if (hole)
        SetContours({Square4(), Hole2()});
    else
        SetContours({Square4()});
}

// A square gives 4 points a row. One step makes 2 rows, so 8 points, with 4 * 2 side facets and 2
// in each cap, 12 in all. The two bevels add two rows: 16 points, 3 * 8 + 4 = 28 facets. With the
// hole, 8 points a row give 16 side facets and 8 in each cap. A full lathe turn of 10 steps closes
// on its first row, 40 points; a part turn needs an eleventh, 44.
TEST_F(ObjectSpace, TheReservationCountsRowsAndRingsOfTheProfile) {
    struct Case {
        std::string name;
        int lathe;
        bool hole;
        int steps, bevelFront, bevelBack;
        double angle;
        int springTurns;  // 0: straight extrusion
        std::int32_t points, facets;
    };
    const std::vector<Case> cases = {
        {"extrusion, one step", 0, false, 1, 0, 0, 360, 0, 8, 12},
        {"extrusion with both bevels", 0, false, 1, 1, 1, 360, 0, 16, 28},
        {"extrusion with a hole", 0, true, 1, 0, 0, 360, 0, 16, 32},
        {"flat extrusion", 0, false, 0, 0, 0, 360, 0, 4, 4},
        {"lathe, full turn", 1, false, 10, 0, 0, 360, 0, 40, 80},
        {"lathe, part turn", 1, false, 10, 0, 0, 270, 0, 44, 88},
        {"lathe with a hole", 1, true, 10, 0, 0, 360, 0, 80, 164},
        {"spring of two turns", 0, false, 1, 0, 0, 360, 2, 4 * 33, 2 * 132 - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SquareProfile(c.hole);
        LatheMode = static_cast<std::int16_t>(c.lathe);
        ExtrudeSteps = static_cast<std::int16_t>(c.steps);
        LatheSteps = static_cast<std::int16_t>(c.steps);
        ExtrudeBevelFront = static_cast<std::int16_t>(c.bevelFront);
        ExtrudeBevelBack = static_cast<std::int16_t>(c.bevelBack);
        LatheAngle = c.angle;
        SpringExtrusion = c.springTurns ? 1 : 0;
        SpringTurns = static_cast<std::int16_t>(c.springTurns);
        // Two turns of 16 steps make 32 steps and 33 rows: 132 points, 4 * 32 * 2 side facets and
        // 4 for the caps, 260 in all.
        SpringStepsPerTurn = 16;
        ReserveObjectSpace();
        EXPECT_EQ(ReservePointCount, c.points);
        EXPECT_EQ(ReserveFacetCount, c.facets);
        // The flag reads the opposite way to its name: 0 lets the build go on and 1 refuses it.
        EXPECT_EQ(BuildAllowed, 0);
        EXPECT_EQ(QueuedMessageCount, 0);
        // Only a lower bound, as a pool may be larger than the reservation asks for.
        EXPECT_GE(PointPoolBound(), c.points);
        EXPECT_GE(FacetPoolBound(), c.facets);
    }
    // The last case leaves the spring switched on, and TearDown does not clear it.
    SpringExtrusion = 0;
}

// Too little free memory: message 137, a refusal in BuildAllowed, and the pools as they were.
TEST_F(ObjectSpace, AGrowthTheMemoryRefusesRefusesTheBuild) {
    SquareProfile(false);
    // Still within 16 bits, yet 30001 rows of 4 points are 120004 points, far beyond what the 1000
    // bytes above the reserve can hold.
    ExtrudeSteps = 30000;
    plat::SetFreeMemoryOverride(MemoryReserve + 1000);
    ReserveObjectSpace();
    // The counts are stored even when the room for them is refused, so they alone do not tell
    // whether the build may go on.
    EXPECT_EQ(ReservePointCount, 4 * 30001);
    EXPECT_EQ(BuildAllowed, 1);
    EXPECT_EQ(MessageState, 3u);
    ASSERT_EQ(QueuedMessageCount, 1);
    // The queue counts from 1, and the queued text ends with a bar.
    EXPECT_EQ(QueuedMessage[1], MessageSectionText(137, 1) + "|");
    EXPECT_EQ(PointPoolBound(), 100);
    EXPECT_EQ(FacetPoolBound(), 200);
}

// While files are read or the material preview builds, the pools are not grown; a
// reservation that does not fit them after the newest object is refused instead of
// overrunning them.
TEST_F(ObjectSpace, WithoutGrowthAReservationMustFitThePools) {
    // With 99 steps the square needs 4 * 100 = 400 points, four times the start pool. With 1 step
    // it needs 8, which fit an empty pool but not one with 96 in use, since 96 + 8 = 104 is more
    // than 100.
    struct Case {
        std::string name;
        std::uint8_t* flag;
        int steps;
        std::int32_t pointsInUse;
        bool refused;
        std::int32_t poolAfter;
    };
    const std::vector<Case> cases = {
        {"grown as usual", nullptr, 99, 0, false, 400},
        {"reading a file, too large", &CreatingFromFile, 99, 0, true, 100},
        {"material preview, too large", &PreviewObjectsBuilding, 99, 0, true, 100},
        {"reading a file, fits", &CreatingFromFile, 1, 0, false, 100},
        {"reading a file, fits no more behind an object", &CreatingFromFile, 1, 96, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.pointsInUse) {
            ObjectCount = 1;
            // Object 1 takes points 1 to 96, counted from 1; the reservation has to start behind
            // its last point.
            ObjectFirstPoint[1] = 1, ObjectLastPoint[1] = c.pointsInUse;
        }
        SquareProfile(false);
        ExtrudeSteps = static_cast<std::int16_t>(c.steps);
        if (c.flag) *c.flag = 1;
        ReserveObjectSpace();
        // Cleared at once, because Reset does not touch these flags and the next case would
        // otherwise run with growth still blocked.
        if (c.flag) *c.flag = 0;
        EXPECT_EQ(BuildAllowed, c.refused ? 1 : 0);
        EXPECT_EQ(QueuedMessageCount, c.refused ? 1 : 0);
        EXPECT_GE(PointPoolBound(), c.poolAfter);
        // The upper bound allows for some spare room after a growth, but would catch a pool of 100
        // that went to 400 despite the flag.
        EXPECT_LE(PointPoolBound(), c.poolAfter + 100);
    }
}

// Pools that already hold the object are neither copied nor cut down to it.
TEST_F(ObjectSpace, PoolsWithRoomAreLeftAsTheyAre) {
    ASSERT_TRUE(EnsureMeshCapacity(1000, 2000));
    // The address shows a reallocation even where the size comes out the same.
    const double* points = PointX.data();
    SquareProfile(false);
    ReserveObjectSpace();
    EXPECT_EQ(BuildAllowed, 0);
    EXPECT_EQ(PointPoolBound(), 1000);
    EXPECT_EQ(FacetPoolBound(), 2000);
    EXPECT_EQ(PointX.data(), points);
}

using Vec = std::array<double, 3>;

Vec FramePoint(int f) { return {ObjectFrame(1, f, 0), ObjectFrame(1, f, 1), ObjectFrame(1, f, 2)}; }
Vec ReferencePoint(int f) {
    return {ObjectReferenceFrame(1, f, 0), ObjectReferenceFrame(1, f, 1), ObjectReferenceFrame(1, f, 2)};
}

// The seven frame points about centre c reaching to the given axis ends, moved down by `drop`:
// the -X, +X, -Y, +Y, -Z, +Z ends, then the centre.
std::array<Vec, 7> ExpectedFrame(const Vec& c, const std::array<double, 6>& ends, double drop) {
    std::array<Vec, 7> f;
    for (int k = 0; k < 7; ++k) f[k] = c;
    // Entry 2a is the lower end on axis a and 2a + 1 the upper one; the other two coordinates stay
    // at the centre. For a = 1, ends[2] and ends[3] become the y of points 2 and 3.
    for (int a = 0; a < 3; ++a) f[2 * a][a] = ends[2 * a], f[2 * a + 1][a] = ends[2 * a + 1];
    for (Vec& p : f) p[1] -= drop;
    return f;
}

// The frame stands off from the box by a margin taken from its longest side. For a mesh that is a
// fifth of it plus 1: 50 / 5 + 1 = 11, so x runs from -21 to 21. For a light it is the whole side
// plus 1, 51, so x runs from -61 to 61. Only the fire object that is not a light has its frame
// lowered, by 50 / 6.
TEST_F(ObjectSpace, TheBoxGivesCentreFramesAndOrientedBox) {
    struct Case {
        std::string name;
        std::array<double, 6> box;  // x min, x max, y min, y max, z min, z max
        int kind;
        int fireLamp;
        Vec centre;
        std::array<double, 6> ends;  // frame axis ends before lowering
        double drop;
    };
    const std::array<double, 6> box = {-10, 10, 0, 50, -5, 5};
    const std::vector<Case> cases = {
        {"mesh", box, KindMesh, 0, {0, 25, 0}, {-21, 21, -11, 61, -16, 16}, 0},
        {"light", box, KindLight, 0, {0, 25, 0}, {-61, 61, -51, 101, -56, 56}, 0},
        {"fire object", box, KindMesh, 1, {0, 25, 0}, {-21, 21, -11, 61, -16, 16}, 50.0 / 6},
        {"fire lamp", box, KindLight, 1, {0, 25, 0}, {-61, 61, -51, 101, -56, 56}, 0},
        // A fifth of 12.5 rounds half to even: margin 2 + 1.
        {"margin rounded half to even",
         {0, 12.5, 0, 1, 0, 2},
         KindMesh,
         0,
         {6.25, 0.5, 1},
         {-3, 15.5, -3, 4, -3, 5},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ObjectCount = 1;
        BoxMinX = c.box[0], BoxMaxX = c.box[1], BoxMinY = c.box[2], BoxMaxY = c.box[3];
        BoxMinZ = c.box[4], BoxMaxZ = c.box[5];
        NewObjectKind = static_cast<std::int16_t>(c.kind);
        FireLampMode = static_cast<std::int16_t>(c.fireLamp);
        StoreObjectBoundingBox();
        // Reset leaves both modes alone, so they are put back before the next case.
        FireLampMode = 0;
        NewObjectKind = 0;

        EXPECT_EQ((Vec{ObjectCenter(1, 0), ObjectCenter(1, 1), ObjectCenter(1, 2)}), c.centre);
        // Here the side comes first and the object second, the reverse of the other tables read in
        // this test.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(ObjectBox(k, 1), c.box[k]) << k;
        const auto frame = ExpectedFrame(c.centre, c.ends, c.drop);
        // The reference frame keeps its height even where the working frame is lowered; the two
        // differ in the fire object case only.
        const auto reference = ExpectedFrame(c.centre, c.ends, 0);
        for (int f = 0; f < 7; ++f) {
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(FramePoint(f)[a], frame[f][a], 1e-12) << "frame point " << f << " axis " << a;
                EXPECT_NEAR(ReferencePoint(f)[a], reference[f][a], 1e-12) << "reference point " << f << " axis " << a;
            }
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(TextureLayerFrames(0, 1, 0, a), c.centre[a]) << "texture origin " << a;
            // Rows 1 to 3 are the unit vectors of x, y and z, so a new texture frame lies along
            // the world axes.
            for (int e = 1; e <= 3; ++e) EXPECT_EQ(TextureLayerFrames(0, 1, e, a), e - 1 == a ? 1 : 0) << e << a;
        }
        // The oriented box starts at the corner with least x, greatest y and least z. Its edges
        // run down, across and in depth: for the mesh case from (-10, 50, -5) by -50 in y, 20 in x
        // and 10 in z.
        const Vec corner = {c.box[0], c.box[3], c.box[4]};
        const Vec edges[3] = {{0, c.box[2] - c.box[3], 0}, {c.box[1] - c.box[0], 0, 0}, {0, 0, c.box[5] - c.box[4]}};
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(ObjectOrientedBox(1, 0, a), corner[a]) << a;
            for (int e = 1; e <= 3; ++e) EXPECT_EQ(ObjectOrientedBox(1, e, a), edges[e - 1][a]) << e << a;
        }
    }
}

}  // namespace
