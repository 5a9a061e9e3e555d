// What emitters give their photons: energy per photon by light kind with the caustic share and
// corrections, uniform random directions that repeat after reseeding, and the direction map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_emission.h"
#include "raytrace/photon_maps.h"
#include "raytrace/ray_state.h"
#include "render/scene_preparation.h"

namespace {

constexpr int Emitter = 9;

// Emission works through global light tables and ray state. The fixture saves the tables it
// replaces and gives them back afterwards; ray direction, light direction and grid cell are not
// restored, so a test sets those it depends on.
class PhotonEmissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        keptRecords = LightRecordTable, keptKind = LightKind, keptSpot = SpotAngle;
        keptRadius = SceneRadius;
        // 5001 entries make the slots 0 to 5000 valid.
        LightRecordTable.assign(5001, LightRecord{});
        LightKind.assign(5001, 0), SpotAngle.assign(5001, 0);
        CausticShadowOn = 0, CausticPhase = 0, EmitterIsAreaLight = 0;
    }
    void TearDown() override {
        LightRecordTable = keptRecords, LightKind = keptKind, SpotAngle = keptSpot;
        SceneRadius = keptRadius;
        SceneCenterX = SceneCenterY = SceneCenterZ = 0;
        CausticShadowOn = 0, CausticPhase = 0, EmitterIsAreaLight = 0;
        PhotonDirectionMap.Release();
    }
    std::vector<LightRecord> keptRecords;
    std::vector<std::int16_t> keptKind;
    std::vector<double> keptSpot;
    double keptRadius = 0;
};

// The global and the caustic energy are checked separately for each light. In the corrections row
// the global one is 50.265 x 0.5 and the caustic one 50.265 / 4 x 2, both 25.133, so the global
// correction does not enter the caustic energy.
TEST_F(PhotonEmissionTest, EnergyPerPhotonByKindWithCausticShareAndCorrections) {
    struct Case {
        const char* what;
        int kind;
        bool area;
        int count;
        bool caustics;
        int factor;
        float correction, causticCorrection;
        double global, caustic;
    };
    // 4 x 4 pi / 100 x 1000^2 / 10000 = 50.265; 4 x 2 pi / 100 x 1000 x (1000 - 1000 cos 30) / 10000 = 3.367;
    // 4 x pi 100^2 / 10000 = 12.566.
    const Case cases[] = {
        {"point", 2, false, 10000, false, 4, 1, 1, 50.265, 50.265},
        {"spot of 60 degrees", 3, false, 10000, false, 4, 1, 1, 3.3675, 3.3675},
        {"parallel", 1, false, 10000, false, 4, 1, 1, 12.566, 12.566},
        {"area-light object", 0, true, 10000, false, 4, 1, 1, 50.265, 50.265},
        {"caustics with factor 4", 2, false, 10000, true, 4, 1, 1, 50.265, 12.566},
        {"corrections multiply", 2, false, 10000, true, 4, 0.5f, 2, 25.133, 25.133},
        {"factor 0 counts as 1", 2, false, 10000, true, 0, 1, 1, 50.265, 50.265},
        {"no photons", 2, false, 0, false, 4, 1, 1, 0, 0},
        {"negative photon count", 2, false, -5, false, 4, 1, 1, 0, 0},
    };
    // The scene radius matters to the parallel light, whose energy follows the area of the scene's
    // disc, pi x 100^2.
    SceneRadius = 100;
    CausticShadowOn = 255;
    for (const Case& c : cases) {
        LightRecord& l = LightRecordTable[Emitter];
        // Starting from an empty record keeps a row from depending on the values of the row before
        // it.
        l = LightRecord{};
        l.MaxDistance = 1000, l.PhotonCount = c.count;
        l.CausticPhotons = c.caustics ? 1 : 0, l.CausticPhotonFactor = static_cast<std::uint8_t>(c.factor);
        l.PhotonEnergyCorrection = c.correction, l.CausticEnergyCorrection = c.causticCorrection;
        // The spot angle is the full opening, 60 degrees, which is why the expected energy uses
        // cos 30. It is set for the other kinds too and must not change their results.
        LightKind[Emitter] = static_cast<std::int16_t>(c.kind), SpotAngle[Emitter] = 60;
        SetPhotonEnergies(Emitter, c.area);
        EXPECT_NEAR(l.PhotonWork[PhotonGlobalEnergy], c.global, 2e-3) << c.what;
        EXPECT_NEAR(l.PhotonWork[PhotonCausticEnergy], c.caustic, 2e-3) << c.what;
    }
    // Without caustic-making objects in view the caustic photons carry the full energy.
    CausticShadowOn = 0;
    // This is the light of the factor 4 row again. With CausticShadowOn at 0 the factor is
    // ignored, and the caustic energy is 50.265 instead of 12.566.
    LightRecord& l = LightRecordTable[Emitter];
    l = LightRecord{};
    l.MaxDistance = 1000, l.PhotonCount = 10000, l.CausticPhotons = 1, l.CausticPhotonFactor = 4;
    l.PhotonEnergyCorrection = l.CausticEnergyCorrection = 1;
    LightKind[Emitter] = 2;
    SetPhotonEnergies(Emitter, false);
    EXPECT_NEAR(l.PhotonWork[PhotonCausticEnergy], 50.265, 2e-3);
}

TEST_F(PhotonEmissionTest, RandomDirectionsAreUnitUniformAndRepeatAfterReseeding) {
    SeedRandom(99);
    std::vector<double> first;
    double sum[3] = {0, 0, 0};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        RandomUnitDirection();
        ASSERT_NEAR(RayDirX * RayDirX + RayDirY * RayDirY + RayDirZ * RayDirZ, 1, 1e-12);
        // Ten x components are enough to recognise the sequence when it is replayed from the same
        // seed.
        if (i < 10) first.push_back(RayDirX);
        sum[0] += RayDirX, sum[1] += RayDirY, sum[2] += RayDirZ;
    }
    // The bound of 0.02 is nearly five times the spread, so a fair generator stays well inside it.
    for (double s : sum) EXPECT_NEAR(s / n, 0, 0.02);  // spread 1/sqrt(3n) = 0.004
    SeedRandom(99);
    for (double x : first) {
        RandomUnitDirection();
        // Compared exactly, because the same seed has to repeat the same arithmetic and not just
        // come close.
        EXPECT_EQ(RayDirX, x);
    }
}

// A cell holds 0 while nothing was shot through it, 1 if the photon met nothing, 2 if it met
// something that makes no caustics, and 3 if it met something that does. The steps below build on
// one grid, so their order matters.
TEST_F(PhotonEmissionTest, DirectionMapSkipsNeighbourhoodsThatWentNowhere) {
    CreateDirectionMap(320, 160);
    // Straight down from a point light maps to row 160, outside the grid: shot, never marked.
    RayDirX = 0, RayDirY = -1, RayDirZ = 0;
    DirectionCellOfRay();
    EXPECT_EQ(DirectionCellY, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x) PhotonDirectionMap(x, y) = 1;
    // Every cell says 1, so only the cell's place outside the grid can make this true.
    EXPECT_TRUE(TestDirectionMap());
    // Marking an outside cell must write nothing. Row 159 is checked because a row clamped to the
    // grid would end up there.
    MarkDirectionMap(3);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(PhotonDirectionMap(x, 159), 1);

    // Along -z: azimuth 0 -> column 160, elevation 0 -> row 80.
    RayDirX = 0, RayDirY = 0, RayDirZ = -1;
    DirectionCellOfRay();
    EXPECT_EQ(DirectionCellX, 160);
    EXPECT_EQ(DirectionCellY, 80);
    EXPECT_FALSE(TestDirectionMap()) << "the whole neighbourhood met nothing";
    // A diagonal neighbour of cell (160, 80), which shows that the corners of the neighbourhood
    // count as well.
    PhotonDirectionMap(161, 81) = 2;
    EXPECT_TRUE(TestDirectionMap());
    CausticPhase = 255;
    EXPECT_FALSE(TestDirectionMap()) << "while shooting caustics, 2 made no caustics either";
    PhotonDirectionMap(159, 79) = 3;
    EXPECT_TRUE(TestDirectionMap());
    CausticPhase = 0;

    // Neighbours wrap around the grid's edges.
    PhotonDirectionMap(161, 81) = 1, PhotonDirectionMap(159, 79) = 1;
    // The upper left neighbour of cell (0, 0) wraps to (319, 159), the one cell changed next.
    DirectionCellX = 0, DirectionCellY = 0;
    EXPECT_FALSE(TestDirectionMap());
    PhotonDirectionMap(319, 159) = 0;
    EXPECT_TRUE(TestDirectionMap());

    // A cell once caustic stays caustic; an area-light object marks nothing.
    DirectionCellX = 5, DirectionCellY = 5;
    MarkDirectionMap(3);
    MarkDirectionMap(1);
    EXPECT_EQ(PhotonDirectionMap(5, 5), 3);
    // With this flag set, cell (6, 5) keeps its 1 although a 2 is marked.
    EmitterIsAreaLight = 255;
    DirectionCellX = 6;
    MarkDirectionMap(2);
    EXPECT_EQ(PhotonDirectionMap(6, 5), 1);
}

// Every cell of seeded maps, at the edges and inside, in both phases: a direction is worth a
// photon when any of the nine cells around its own (wrapping around the grid) met something, or
// while caustics are shot something that makes them; cells off the grid are always shot.
TEST_F(PhotonEmissionTest, DirectionMapNeighbourhoodsOfSeededMaps) {
    // A 3 x 3 grid is the smallest in which the nine wrapped neighbours are distinct; there every
    // cell sees the whole map.
    const std::pair<int, int> sizes[] = {{3, 3}, {4, 3}, {41, 17}, {320, 160}, {400, 400}};
    std::mt19937 generator(5);
    // Mostly nothing met, often no caustics, now and then unseen or caustic.
    std::discrete_distribution<int> firstHit({5, 70, 20, 5});
    for (const auto& [w, h] : sizes) {
        CreateDirectionMap(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) PhotonDirectionMap(x, y) = static_cast<std::uint8_t>(firstHit(generator));
        // Both phases read the same map, so their answers can differ only through cells holding 2.
        for (const std::uint8_t phase : {std::uint8_t{0}, std::uint8_t{255}}) {
            CausticPhase = phase;
            int shot = 0, skipped = 0;
            // The loops go one cell beyond the grid on each side to cover the directions that are
            // always shot.
            for (int cy = -1; cy <= h; ++cy) {
                for (int cx = -1; cx <= w; ++cx) {
                    bool expected = cx < 0 || cy < 0 || cx >= w || cy >= h;
                    for (int dy = -1; dy <= 1 && !expected; ++dy) {
                        for (int dx = -1; dx <= 1 && !expected; ++dx) {
                            // Adding the size keeps the left operand of % from going negative:
                            // column 0 with dx = -1 gives (0 - 1 + 320) % 320 = 319. Cells off the
                            // grid do not get this far, as expected is already true for them.
                            const int v = PhotonDirectionMap((cx + dx + w) % w, (cy + dy + h) % h);
                            expected = v == 0 || v == 3 || (v == 2 && phase == 0);
                        }
                    }
                    DirectionCellX = cx, DirectionCellY = cy;
                    ASSERT_EQ(TestDirectionMap(), expected) << w << " x " << h << ", cell " << cx << ", " << cy << ", phase " << int{phase};
                    // The conditional names one of the two counters itself, so the increment
                    // changes shot or skipped directly.
                    ++(expected ? shot : skipped);
                }
            }
            // A cell is skipped in phase 0 when all nine values are 1, a chance of 0.7^9 or about
            // 4 percent, twice what is asked here. The two smallest grids are exempt because they
            // may well have no such cell.
            if (w * h > 100) EXPECT_GT(skipped, w * h / 50) << w << " x " << h << ", phase " << int{phase};
            EXPECT_GT(shot, 0);
        }
    }
    CausticPhase = 0;
}

// The usual first axis is (dy, -dx, 0), which shrinks to nothing as the light nears the z axis.
// There the frame switches to (-dz, 0, dx), scaled to unit length, so light along z gives (-1, 0,
// 0).
TEST_F(PhotonEmissionTest, LightDiscFrameIsPerpendicularAndSwitchesNearTheZAxis) {
    struct Case {
        double d[3];
        double u[3];
    };
    const double n = std::sqrt(0.01 * 0.01 + 0.01 * 0.01 + 0.9998);
    const double near[3] = {0.01 / n, 0.01 / n, std::sqrt(0.9998) / n};
    const double s = std::hypot(near[2], near[0]);
    const Case cases[] = {
        {{0.6, 0.8, 0}, {0.8, -0.6, 0}},
        {{0, 0, 1}, {-1, 0, 0}},
        {{near[0], near[1], near[2]}, {-near[2] / s, 0, near[0] / s}},
    };
    for (const Case& c : cases) {
        CurrentLightDirX = c.d[0], CurrentLightDirY = c.d[1], CurrentLightDirZ = c.d[2];
        double u[3], v[3];
        LightDiscFrame(u, v);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i], c.u[i], 1e-12);
        // The second axis is tested for being perpendicular and of unit length; its sign is left
        // open.
        EXPECT_NEAR(v[0] * c.d[0] + v[1] * c.d[1] + v[2] * c.d[2], 0, 1e-12);
        EXPECT_NEAR(v[0] * u[0] + v[1] * u[1] + v[2] * u[2], 0, 1e-12);
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1, 1e-12);
    }
}

TEST_F(PhotonEmissionTest, SpotPhotonsFillTheConeAndParallelPhotonsStartFarBehindTheSceneDisc) {
    // Already a unit vector, 0.36 + 0.64 = 1, so the dot product below is directly the cosine of
    // the angle to the axis.
    CurrentLightDirX = 0, CurrentLightDirY = -0.6, CurrentLightDirZ = 0.8;
    // The tangent belongs to the half angle: 30 degrees either side of the axis.
    SpotConeTangent = std::tan(30 * M_PI / 180);
    SeedRandom(99);
    double widest = 0;
    for (int i = 0; i < 5000; ++i) {
        EmitSpotPhoton();
        const double c = RayDirY * -0.6 + RayDirZ * 0.8;
        // Rounding can lift the cosine just above 1, where acos would return NaN, so it is capped
        // first.
        const double angle = std::acos(std::min(1.0, c)) * 180 / M_PI;
        ASSERT_LE(angle, 30 + 1e-9);
        widest = std::max(widest, angle);
    }
    // The upper bound alone would also pass for a narrow beam; this shows that photons reach the
    // rim of the cone.
    EXPECT_GT(widest, 29.5);

    CreateDirectionMap(400, 400);
    SceneCenterX = 1, SceneCenterY = 2, SceneCenterZ = 3, SceneRadius = 10;
    // The fixture does not save FarDistance, so its value is kept here and put back at the end.
    const std::int32_t far = FarDistance;
    FarDistance = 1000;
    // Light pointing straight down puts the disc in the plane y = 2 through the scene's centre, so
    // distances from the centre are measured on x and z alone.
    CurrentLightDirX = 0, CurrentLightDirY = -1, CurrentLightDirZ = 0;
    double widestDisc = 0;
    for (int i = 0; i < 2000; ++i) {
        double origin[3];
        EmitParallelPhoton(origin);
        const double ox = CurrentPointX - 1, oz = CurrentPointZ - 3;
        ASSERT_NEAR(CurrentPointY, 2, 1e-12) << "the disc lies across the light";
        ASSERT_LE(std::hypot(ox, oz), 10 + 1e-9);
        widestDisc = std::max(widestDisc, std::hypot(ox, oz));
        // The start lies back against the light from the disc point by twice FarDistance: 2 + 2 x
        // 1000 = 2002. The x coordinate is unchanged because the light has no x component.
        EXPECT_NEAR(origin[1], 2 + 2000, 1e-9);
        EXPECT_EQ(origin[0], CurrentPointX);
        EXPECT_EQ(RayDirY, -1);
        ASSERT_GE(DirectionCellX, 0);
        ASSERT_LE(DirectionCellX, 399);
        ASSERT_GE(DirectionCellY, 0);
        ASSERT_LE(DirectionCellY, 399);
    }
    EXPECT_GT(widestDisc, 9.5);
    FarDistance = far;
}

TEST_F(PhotonEmissionTest, AreaLightPhotonsLeaveTheirFacetsWithACosineSpread) {
    // Object 3: one triangle (0,0,0), (4,0,0), (0,0,4) facing +y (normal stored unnormalised).
    const auto keep = std::make_tuple(PointX, PointY, PointZ, FacetCornerA, FacetCornerB, FacetCornerC, FacetNormalX,
                                      FacetNormalY, FacetNormalZ, ObjectFirstFacet, ObjectFacetCount, ObjectRecordTable);
    // The three points form a right triangle with legs of 4, so a start on it has x and z not
    // below 0 and x + z at most 4.
    PointX = {0, 4, 0}, PointY = {0, 0, 0}, PointZ = {0, 0, 4};
    FacetCornerA = {0}, FacetCornerB = {1}, FacetCornerC = {2};
    FacetNormalX = {0}, FacetNormalY = {16}, FacetNormalZ = {0};
    ObjectFirstFacet.assign(5001, 0), ObjectFacetCount.assign(5001, 0), ObjectRecordTable.assign(5001, ObjectRecord{});
    ObjectFacetCount[3] = 1;
    for (int twoSided : {0, 1}) {
        ObjectRecordTable[3].AreaLightTwoSided = static_cast<std::uint8_t>(twoSided);
        SeedRandom(99);
        const int n = 20000;
        double cosines = 0;
        int below = 0;
        for (int i = 0; i < n; ++i) {
            double origin[3];
            EmitAreaLightPhoton(3, origin);
            ASSERT_EQ(origin[1], 0);
            ASSERT_GE(origin[0], 0);
            ASSERT_GE(origin[2], 0);
            ASSERT_LE(origin[0] + origin[2], 4 + 1e-12);
            // The stored normal has length 16, so a 1 here shows that it was normalised.
            ASSERT_EQ(SurfaceNormalY, 1);
            // The absolute value lets the photons of both sides count towards the same mean
            // cosine.
            cosines += std::fabs(RayDirY);
            if (RayDirY < 0) ++below;
        }
        // A cosine-weighted hemisphere has a mean cosine of 2/3 (uniform would give 1/2).
        EXPECT_NEAR(cosines / n, 2.0 / 3, 0.01) << twoSided;
        if (twoSided) {
            // Choosing sides evenly gives 10000 below with a spread of about 71, so 500 leaves
            // ample room.
            EXPECT_NEAR(below, n / 2, 500);
        } else {
            EXPECT_EQ(below, 0);
        }
    }
    std::tie(PointX, PointY, PointZ, FacetCornerA, FacetCornerB, FacetCornerC, FacetNormalX, FacetNormalY, FacetNormalZ,
             ObjectFirstFacet, ObjectFacetCount, ObjectRecordTable) = keep;
}

TEST_F(PhotonEmissionTest, CausticAimReachesOnlyTheBoundingSpheresOfFocusingObjects) {
    const auto keep = std::make_tuple(ObjectCount, ObjectRecordTable, ObjectKind, ObjectBoundRadius2, CurrentLight);
    const auto keepCenter = ObjectCenter;
    const auto keepVisible = ObjectVisible;
    ObjectCount = 2;
    ObjectRecordTable.assign(5001, ObjectRecord{});
    ObjectKind.assign(5002, 0), ObjectBoundRadius2.assign(5001, 0);
    ObjectCenter.Dim(5000, 2), ObjectVisible.Dim(8, 5000);
    // Object 2: radius 1 about (0, 0, 10), focusing caustics, visible in group 1.
    ObjectCenter(2, 2) = 10, ObjectBoundRadius2[2] = 1, ObjectKind[2] = 1;
    ObjectRecordTable[2].CausticFocus = 1, ObjectVisible(ObjectGroup, 2) = 1;
    CurrentLight = 1;
    const double origin[3] = {0, 0, 0};
    struct Case {
        const char* what;
        double dir[3];
        bool aims;
    };
    // A sphere of radius 1 seen from 10 away fills a cone with half angle asin(0.1), about 5.74
    // degrees. One percent less or more makes the ray pass the centre at about 0.99 or 1.01, just
    // inside or outside.
    const double edge = std::sin(std::asin(0.1) * 0.99), miss = std::sin(std::asin(0.1) * 1.01);
    const Case cases[] = {
        {"straight at it", {0, 0, 1}, true},
        {"just inside its sphere", {edge, 0, std::sqrt(1 - edge * edge)}, true},
        {"just outside its sphere", {miss, 0, std::sqrt(1 - miss * miss)}, false},
        {"away from it", {0, 0, -1}, false},
    };
    for (const Case& c : cases) {
        RayDirX = c.dir[0], RayDirY = c.dir[1], RayDirZ = c.dir[2];
        EXPECT_EQ(AimsAtCausticObject(origin), c.aims) << c.what;
    }
    RayDirX = 0, RayDirY = 0, RayDirZ = -1;
    // The start is 0.5 from the centre and the ray runs at right angles to the line towards it, so
    // the centre is not ahead of the ray, yet the answer must be true.
    const double inside[3] = {0, 0.5, 10};
    EXPECT_TRUE(AimsAtCausticObject(inside)) << "a start inside the sphere reaches it";
    // Aims straight at the sphere again, which the first row found true. From here one condition
    // at a time is broken and the previous one restored, so each false result has a single cause.
    RayDirZ = 1;
    ObjectKind[2] = 5;
    EXPECT_FALSE(AimsAtCausticObject(origin)) << "planes are left out";
    ObjectKind[2] = 1, ObjectRecordTable[2].NoPhotonMap = 1;
    EXPECT_FALSE(AimsAtCausticObject(origin));
    // CurrentLight now equals the object's own index, 2, so an emitter does not count itself as a
    // target.
    ObjectRecordTable[2].NoPhotonMap = 0, CurrentLight = 2;
    EXPECT_FALSE(AimsAtCausticObject(origin)) << "the emitter itself is left out";
    CurrentLight = 1, ObjectVisible(ObjectGroup, 2) = 0;
    EXPECT_FALSE(AimsAtCausticObject(origin));
    std::tie(ObjectCount, ObjectRecordTable, ObjectKind, ObjectBoundRadius2, CurrentLight) = keep;
    ObjectCenter = keepCenter;
    ObjectVisible = keepVisible;
}

}  // namespace
