// Photon maps built from real scenes: what each emitter shoots and where its photons land, the
// attempt budget, repeatable maps, maps kept between frames, and a full map that stops the
// picture.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "model/seeded_random.h"
#include "photon_scene_fixture.h"
#include "raytrace/photon_shooting.h"

namespace ray_geometry_test {
namespace {

class PhotonShootingTest : public PhotonScene {
protected:
    void SetUp() override {
        PhotonScene::SetUp();
        // Something to aim at besides the floor, far off to the side: planes alone give the
        // scene no extent to shoot at.
        Post = Ball({40, -8, 120}, 2);
        Colour(Post, 0.5, 0.5, 0.5);
    }

    // A build from scratch, as the next still picture makes it.
    static void Rebuild() {
        PhotonMapsBuilt = 0;
        ReleasePhotonMaps();
        CancelMark.clear();
        BuildMaps();
    }

    // Every node of the implicit tree over records start..start + count - 1 splits its range:
    // nothing on its left lies beyond it on its axis, nothing on its right before it.
    static void ExpectKdTree(const std::vector<PhotonRecord>& map, std::int32_t start, std::int32_t count) {
        if (count <= 2) {
            for (std::int32_t i = start; i < start + count; ++i) ASSERT_EQ(map[i].Flags & 7, 0) << i;
            return;
        }
        const std::int32_t half = count / 2, node = start + half;
        const int axis = map[node].Flags & 7;
        ASSERT_TRUE(axis == 1 || axis == 2 || axis == 4) << node;
        auto at = [axis](const PhotonRecord& p) { return axis == 1 ? p.PositionX : axis == 2 ? p.PositionY : p.PositionZ; };
        for (std::int32_t i = start; i < node; ++i) ASSERT_LE(at(map[i]), at(map[node])) << i;
        for (std::int32_t i = node + 1; i < start + count; ++i) ASSERT_GE(at(map[i]), at(map[node])) << i;
        ExpectKdTree(map, start, half);
        ExpectKdTree(map, node + 1, count - half - 1);
    }

    int Post = 0;
};

// A horizontal square of two facets at height y, its facet normals pointing down.
int DownwardSquare(double x0, double x1, double y, double z0, double z1) {
    return test_scene::AddObject({{x0, y, z0}, {x1, y, z0}, {x0, y, z1}, {x1, y, z1}}, {{1, 2, 3}, {4, 3, 2}}, KindMesh);
}

TEST_F(PhotonShootingTest, TheSameSceneGivesTheSameMapsRecordForRecord) {
    AddLight(2, {0, 40, 60}, 6000);
    AddSpot({-10, 30, 50}, Unit({0.2, -1, 0.3}), 40, 4000);
    GlassBall({0, 0, 60}, 5);
    CausticPhotonMapOn = 1;
    BuildMaps();
    ASSERT_GT(GlobalPhotonCount, 1000);
    ASSERT_GT(CausticPhotonCount, 10);
    const std::vector<PhotonRecord> global(GlobalPhotonMap.begin(), GlobalPhotonMap.begin() + GlobalPhotonCount);
    const std::vector<PhotonRecord> caustic(CausticPhotonMap.begin(), CausticPhotonMap.begin() + CausticPhotonCount);
    SeedRandom(12345);  // whatever drew from the generator in between
    RandomUnit();
    Rebuild();
    ASSERT_EQ(GlobalPhotonCount, static_cast<std::int32_t>(global.size()));
    ASSERT_EQ(CausticPhotonCount, static_cast<std::int32_t>(caustic.size()));
    EXPECT_EQ(std::memcmp(global.data(), GlobalPhotonMap.data(), global.size() * sizeof(PhotonRecord)), 0);
    EXPECT_EQ(std::memcmp(caustic.data(), CausticPhotonMap.data(), caustic.size() * sizeof(PhotonRecord)), 0);
}

TEST_F(PhotonShootingTest, ALightShootsTheSamePhotonsWhetherOrNotAnotherShootsBeforeIt) {
    const int first = AddLight(2, {0, 40, 60}, 5000);
    const int second = AddSpot({10, 30, 70}, Unit({-0.1, -1, 0}), 50, 5000);
    GlassBall({0, 0, 60}, 5);
    CausticPhotonMapOn = 1;
    BuildMaps();
    ASSERT_FALSE(Records(GlobalPhotonMap, GlobalPhotonCount, first).empty());
    const auto global = Records(GlobalPhotonMap, GlobalPhotonCount, second);
    const auto caustic = Records(CausticPhotonMap, CausticPhotonCount, second);
    ASSERT_FALSE(global.empty());
    ASSERT_FALSE(caustic.empty());
    LightOn[first] = 0;
    Rebuild();
    EXPECT_TRUE(Records(GlobalPhotonMap, GlobalPhotonCount, first).empty());
    EXPECT_EQ(Records(GlobalPhotonMap, GlobalPhotonCount, second), global);
    EXPECT_EQ(Records(CausticPhotonMap, CausticPhotonCount, second), caustic);
}

TEST_F(PhotonShootingTest, KeptMapsAreRebalancedWithoutShootingAgain) {
    const int lamp = AddLight(2, {0, 40, 60}, 5000);
    GlassBall({0, 0, 60}, 5);
    CausticPhotonMapOn = 1, PhotonMapStatic = 1;
    BuildMaps();
    const auto global = Records(GlobalPhotonMap, GlobalPhotonCount);
    const auto caustic = Records(CausticPhotonMap, CausticPhotonCount);
    ASSERT_GT(global.size(), 100u);
    const double radius = GlobalGatherRadius;
    // The next frame: the light moved and shoots more, a light was added, the trees are stale
    // and the neighbour lists hold the last frame's photons.
    for (int a = 0; a < 3; ++a) LightPosition(lamp, a) += 7;
    LightRecordTable[lamp].PhotonCount = 9000;
    AddLight(2, {20, 40, 60}, 5000);
    std::reverse(GlobalPhotonMap.begin(), GlobalPhotonMap.begin() + GlobalPhotonCount);
    for (int d = 0; d < GatherCachedDepths; ++d) PreviousNeighbourCount(d, 0) = 7, PreviousNeighbourCount(d, 1) = 3;
    GlobalGatherRadius = -1;
    BuildMaps();
    EXPECT_EQ(Records(GlobalPhotonMap, GlobalPhotonCount), global);
    EXPECT_EQ(Records(CausticPhotonMap, CausticPhotonCount), caustic);
    ExpectKdTree(GlobalPhotonMap, 0, GlobalPhotonCount);
    ExpectKdTree(CausticPhotonMap, 0, CausticPhotonCount);
    for (int d = 0; d < GatherCachedDepths; ++d) {
        EXPECT_EQ(PreviousNeighbourCount(d, 0), 0);
        EXPECT_EQ(PreviousNeighbourCount(d, 1), 0);
    }
    EXPECT_GE(GatherCacheLight.Upper(1), PhotonEmitterCount());
    EXPECT_EQ(GlobalGatherRadius, -1) << "the first build's radii stay";
    EXPECT_GT(radius, 0);
}

TEST_F(PhotonShootingTest, OnlyLightsThatAreOnAndAreaLightObjectsShoot) {
    struct Case {
        const char* what;
        int kind;
        bool on;
        bool noPhotonMap;
        std::int32_t photons;
        bool shoots;
    };
    const Case cases[] = {
        {"point light", 2, true, false, 2000, true},
        {"switched off", 2, false, false, 2000, false},
        {"kept out of the photon map", 2, true, true, 2000, false},
        {"no photons", 2, true, false, 0, false},
        {"negative photon count", 2, true, false, -5, false},
        {"ambient light", 0, true, false, 2000, false},
    };
    const int lamp = AddLight(2, {0, 40, 60}, 2000);
    for (const Case& c : cases) {
        LightKind[lamp] = static_cast<std::int16_t>(c.kind);
        LightOn[lamp] = c.on ? 1 : 0;
        LightRecordTable[lamp].NoPhotonMap = c.noPhotonMap ? 1 : 0;
        LightRecordTable[lamp].PhotonCount = c.photons;
        Rebuild();
        EXPECT_EQ(GlobalPhotonCount > 0, c.shoots) << c.what;
        EXPECT_EQ(CausticPhotonCount, 0) << c.what;
        EXPECT_EQ(PhotonMapsBuilt, 255) << c.what;
        EXPECT_NE(CancelMark, "Q") << c.what;
    }

    // An area-light object shoots though it is no light of the list; one-sided, it shoots down
    // only, so its photons land on the floor below it.
    LightOn[lamp] = 0;
    const int panel = DownwardSquare(-5, 5, 20, 55, 65);
    ObjectRecordTable[panel].AreaLight = 1;
    LuminousObjectList[1] = static_cast<std::int16_t>(panel), LuminousObjectCount = 1;
    LightRecord& r = LightRecordTable[panel];
    r.ColorR = r.ColorG = r.ColorB = 1, r.MaxDistance = 500, r.PhotonCount = 2000;
    r.PhotonEnergyCorrection = r.CausticEnergyCorrection = 1;
    Rebuild();
    ASSERT_GT(GlobalPhotonCount, 500);
    int onFloorBelow = 0;
    for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) {
        const PhotonRecord& p = GlobalPhotonMap[i];
        EXPECT_EQ(p.Light, panel);
        if (std::fabs(p.PositionY - (FloorY + 0.99)) < 0.011 && p.DirectionY < 0) ++onFloorBelow;
    }
    EXPECT_GT(onFloorBelow, GlobalPhotonCount / 2);
    r.NoPhotonMap = 1;
    Rebuild();
    EXPECT_EQ(GlobalPhotonCount, 0) << "an area-light object kept out of the photon map";

    // Nothing to land on: only objects kept out of the photon map (and planes) leave the maps
    // empty, though they are built.
    ObjectRecordTable[Post].NoPhotonMap = 1, ObjectRecordTable[panel].NoPhotonMap = 1;
    r.NoPhotonMap = 0, LightOn[lamp] = 1, LightKind[lamp] = 2, LightRecordTable[lamp].PhotonCount = 2000;
    Rebuild();
    EXPECT_EQ(GlobalPhotonCount + CausticPhotonCount, 0);
    EXPECT_EQ(PhotonMapsBuilt, 255);
}

TEST_F(PhotonShootingTest, CausticFactorOneGivesAnEmptyCausticPhaseAndZeroCountsAsOne) {
    const int lamp = AddLight(2, {0, 40, 60}, 6000);
    const int ball = GlassBall({0, 0, 60}, 5);
    CausticPhotonMapOn = 1;
    struct Run {
        std::vector<RecordKey> global, caustic;
        float globalEnergy, causticEnergy;
    };
    auto run = [&](int factor) {
        LightRecordTable[lamp].CausticPhotonFactor = static_cast<std::uint8_t>(factor);
        Rebuild();
        const float* work = LightRecordTable[lamp].PhotonWork;
        return Run{Records(GlobalPhotonMap, GlobalPhotonCount), Records(CausticPhotonMap, CausticPhotonCount),
                   work[PhotonGlobalEnergy], work[PhotonCausticEnergy]};
    };
    const Run zero = run(0), one = run(1), four = run(4);
    ASSERT_FALSE(one.caustic.empty()) << "the light's own photons make caustics too";
    EXPECT_EQ(zero.caustic, one.caustic);
    EXPECT_GT(four.caustic.size(), one.caustic.size() + 50);
    // The caustic phase fills the caustic map only: the global map is the first phase's.
    EXPECT_EQ(zero.global, one.global);
    EXPECT_EQ(four.global, one.global);
    // 4 x 4 pi / 100 x 1000^2 / 6000 = 83.78 per photon; a quarter of it for factor 4.
    EXPECT_NEAR(one.globalEnergy, 83.776, 0.01);
    EXPECT_NEAR(zero.causticEnergy, 83.776, 0.01);
    EXPECT_NEAR(four.causticEnergy, 20.944, 0.01);
    // With no object in view that focuses caustics none are shot, and caustic photons would
    // carry the full energy.
    ObjectVisible(ObjectGroup, ball) = 0;
    const Run hidden = run(4);
    EXPECT_TRUE(hidden.caustic.empty());
    EXPECT_NEAR(hidden.causticEnergy, 83.776, 0.01);
}

TEST_F(PhotonShootingTest, WithoutPhotonIlluminationNoPhotonLandsOnTheFirstSurfaceItMeets) {
    const V light{30, 20, 60};
    AddLight(2, light, 4000);
    Colour(Floor, 1, 1, 1);
    Colour(Ball({0, 0, 60}, 8), 1, 1, 1);
    // A photon that came straight from the light arrived along a line through the light (its
    // record sits 0.98..1 further along every axis than where it landed).
    auto straightFromLight = [&](const PhotonRecord& p) {
        const V h{p.PositionX - 0.99 - light[0], p.PositionY - 0.99 - light[1], p.PositionZ - 0.99 - light[2]};
        const V d{p.DirectionX / 32767.0, p.DirectionY / 32767.0, p.DirectionZ / 32767.0};
        const V c{h[1] * d[2] - h[2] * d[1], h[2] * d[0] - h[0] * d[2], h[0] * d[1] - h[1] * d[0]};
        const bool towards = h[0] * d[0] + h[1] * d[1] + h[2] * d[2] > 0;
        return towards && std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) < 1;
    };
    auto count = [&](int illumination, int& direct) {
        PhotonMapIllumination = static_cast<std::int16_t>(illumination);
        Rebuild();
        direct = 0;
        for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) direct += straightFromLight(GlobalPhotonMap[i]) ? 1 : 0;
        return GlobalPhotonCount;
    };
    int direct = 0;
    EXPECT_GT(count(1, direct), 1000);
    EXPECT_GT(direct, 1000);
    EXPECT_GT(count(0, direct), 20) << "bounced off the ball onto the floor, or back";
    EXPECT_EQ(direct, 0);
}

TEST_F(PhotonShootingTest, AStoredPhotonSitsJustUnderOneUnitPastItsHitWithPackedValues) {
    const V at{3, 20, 70};
    const int spot = AddSpot(at, {0, -1, 0}, 10, 2);
    LightRecord& r = LightRecordTable[spot];
    r.ColorR = 0.2f, r.ColorG = 0.6f, r.ColorB = 1;
    Colour(Floor, 0, 0, 0);  // nothing bounces: the two photons stay where they land
    BuildMaps();
    ASSERT_EQ(GlobalPhotonCount, 2);
    for (int i = 0; i < 2; ++i) {
        const PhotonRecord& p = GlobalPhotonMap[i];
        const double j = p.PositionY - FloorY;
        EXPECT_GE(j, 0.98 - 1e-5);
        EXPECT_LE(j, 1.0 + 1e-5);
        // The hit lies on the floor and on the spot's ray along the stored direction.
        const V hit{p.PositionX - j, FloorY, p.PositionZ - j};
        const V d = Unit({hit[0] - at[0], hit[1] - at[1], hit[2] - at[2]});
        EXPECT_NEAR(p.DirectionX, std::nearbyint(d[0] * 32767), 1);
        EXPECT_NEAR(p.DirectionY, std::nearbyint(d[1] * 32767), 1);
        EXPECT_NEAR(p.DirectionZ, std::nearbyint(d[2] * 32767), 1);
        EXPECT_LT(std::hypot(hit[0] - at[0], hit[2] - at[2]), 30 * std::tan(5.0 * M_PI / 180) + 1e-3) << "inside the cone";
        EXPECT_EQ(p.NormalX, 0);
        EXPECT_EQ(p.NormalY, 32767);
        EXPECT_EQ(p.NormalZ, 0);
        EXPECT_EQ(p.PowerR, 51);
        EXPECT_EQ(p.PowerG, 153);
        EXPECT_EQ(p.PowerB, 255);
        EXPECT_EQ(p.Light, spot);
        EXPECT_EQ(p.Flags, 0) << "two photons make no node";
    }
}

// Over a black floor every photon stays where it first lands, with the power it left the light
// with: a spot's soft edge takes 1 - (off-axis angle - inner) / (half angle - inner) of the
// colour, inner = (1 - softness) x half angle; a parallel light's photons fall straight along its
// direction over a disc of SceneRadius about the scene's centre.
TEST_F(PhotonShootingTest, SpotEdgesFadeAndParallelPhotonsFallOnTheSceneDisc) {
    Colour(Floor, 0, 0, 0);
    Colour(Post, 0, 0, 0);
    const V at{0, 20, 60};
    const int spot = AddSpot(at, {0, -1, 0}, 40, 3000);
    for (double softness : {0.0, 1.0, 0.5}) {
        LightRecordTable[spot].SpotInterpolation = static_cast<float>(softness);
        Rebuild();
        ASSERT_GT(GlobalPhotonCount, 1000) << softness;
        int faded = 0;
        for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) {
            const PhotonRecord& p = GlobalPhotonMap[i];
            const double angle = std::acos(std::min(1.0, -p.DirectionY / 32767.0)) * 180 / M_PI;
            const double inner = (1 - softness) * 20;
            const double f = angle <= inner ? 1 : 1 - (angle - inner) / (20 - inner);
            ASSERT_NEAR(p.PowerR, 255 * f, 1.5) << softness << " at " << angle << " degrees";
            ASSERT_LE(angle, 20 + 1e-3) << "inside the cone";
            faded += p.PowerR < 250 ? 1 : 0;
        }
        if (softness == 0) {
            EXPECT_EQ(faded, 0);
        } else if (softness == 1) {
            EXPECT_GT(faded, GlobalPhotonCount / 2);
        }
    }
    LightOn[spot] = 0;

    const int sun = AddLight(1, {0, 0, 0}, 3000);
    const V d = Unit({0.3, -1, 0.2});
    for (int a = 0; a < 3; ++a) LightDirectionCamera(sun, a) = d[a];
    Rebuild();
    ASSERT_GT(GlobalPhotonCount, 1000);
    // The post (radius 2 at (40, -8, 120)) is the only object of extent: the disc has its centre
    // and radius sqrt(3 x 4^2) / 2 = 3.46, and every photon lands where that disc's points fall.
    for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) {
        const PhotonRecord& p = GlobalPhotonMap[i];
        EXPECT_NEAR(p.DirectionX, std::nearbyint(d[0] * 32767), 1);
        EXPECT_NEAR(p.DirectionY, std::nearbyint(d[1] * 32767), 1);
        EXPECT_NEAR(p.DirectionZ, std::nearbyint(d[2] * 32767), 1);
        if (p.NormalY != 32767) continue;  // on the post
        const double j = p.PositionY - FloorY;
        const V hit{p.PositionX - j - 40, FloorY + 8, p.PositionZ - j - 120};  // from the post's centre
        const double along = hit[0] * d[0] + hit[1] * d[1] + hit[2] * d[2];
        const V across{hit[0] - along * d[0], hit[1] - along * d[1], hit[2] - along * d[2]};
        ASSERT_LE(std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]), 3.4642) << i;
    }
}

// Directions whose whole neighbourhood met nothing are skipped from the light's 10000th attempt
// on, and each skipped attempt still counts: over a black floor the stored photons are those of
// the downward directions among exactly PhotonCount draws, as the generator gives them when
// every photon on the floor takes two more numbers (its offset and the roulette).
TEST_F(PhotonShootingTest, SkippedDirectionsStillCountAgainstTheBudget) {
    constexpr int Attempts = 200000;
    AddLight(2, {0, 0, 60}, Attempts);
    Colour(Floor, 0, 0, 0);
    // The only object the scene's extent counts lies under the floor, out of every photon's reach.
    ObjectRecordTable[Post].NoPhotonMap = 1;
    Ball({0, -50, 60}, 2);
    BuildMaps();
    SeedRandom(99);
    int down = 0;
    for (int i = 0; i < Attempts; ++i) {
        RandomUnitDirection();
        if (RayDirY < 0) {
            ++down;
            RandomUnit(), RandomUnit();
        }
    }
    EXPECT_EQ(GlobalPhotonCount, down);
}

// A full map that may not grow stops everything: message 267 once, the stop request, no tree
// and no picture.
TEST_F(PhotonShootingTest, AFullMapThatMayNotGrowStopsThePicture) {
    AddLight(2, {0, 40, 60}, 5000);
    Colour(Floor, 1, 1, 1);
    FreeMemoryCap = 4060000;
    GlobalGatherRadius = CausticGatherRadius = -1;
    Render();
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(MessageState, 0u);
    EXPECT_EQ(GlobalPhotonCount, 1001);
    for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) ASSERT_EQ(GlobalPhotonMap[i].Flags, 0) << i;
    EXPECT_EQ(GlobalGatherRadius, -1);
    EXPECT_TRUE(std::all_of(ImageBuffer.begin(), ImageBuffer.end(), [](std::uint8_t b) { return b == 0; }))
        << "no picture traced";
    EXPECT_EQ(PhotonPassActive, 0);
    EXPECT_EQ(CausticShadowOn, 0);
}

// The render's thread count while it lives.
class RenderThreads {
public:
    explicit RenderThreads(int threads) {
        if (const char* v = std::getenv(Name)) kept_ = v;
        setenv(Name, std::to_string(threads).c_str(), 1);
    }
    ~RenderThreads() {
        if (kept_)
            setenv(Name, kept_->c_str(), 1);
        else
            unsetenv(Name);
    }

private:
    static constexpr const char* Name = "QUORVANE_RENDER_THREADS";
    std::optional<std::string> kept_;
};

// What a build leaves: both maps as stored and balanced, the stop, the messages, the radii and
// the next number of the shared generator.
struct BuiltMaps {
    std::vector<PhotonRecord> global, caustic;
    std::string cancel;
    int messages = 0;
    double globalRadius = 0, causticRadius = 0, nextDraw = 0;
};

// Emitters shot side by side store what they store one after another, record for record and in
// the same order, whatever the lights are, and a full map stops at the same record.
TEST_F(PhotonShootingTest, SeveralThreadsBuildTheMapsOneThreadBuilds) {
    struct Case {
        const char* what;
        std::function<void(PhotonShootingTest&)> scene;
        bool full;
    };
    const Case cases[] = {
        {"two point lights and a spot, caustics through glass",
         [](PhotonShootingTest& t) {
             t.AddLight(2, {0, 40, 60}, 4000);
             t.AddLight(2, {-20, 30, 80}, 3000);
             t.AddSpot({-10, 30, 50}, Unit({0.2, -1, 0.3}), 40, 3000);
             t.GlassBall({0, 0, 60}, 5);
             CausticPhotonMapOn = 1;
         },
         false},
        {"an area-light object beside a point light, caustics through glass",
         [](PhotonShootingTest& t) {
             const int panel = DownwardSquare(-5, 5, 20, 55, 65);
             ObjectRecordTable[panel].AreaLight = 1;
             LuminousObjectList[1] = static_cast<std::int16_t>(panel), LuminousObjectCount = 1;
             LightRecord& r = LightRecordTable[panel];
             r = LightRecord{};
             r.ColorR = r.ColorG = r.ColorB = 1, r.MaxDistance = 500, r.PhotonCount = 3000;
             r.PhotonEnergyCorrection = r.CausticEnergyCorrection = 1;
             r.CausticPhotons = 1, r.CausticPhotonFactor = 3;
             t.AddLight(2, {0, 40, 60}, 3000);
             t.GlassBall({0, 0, 60}, 5);
             CausticPhotonMapOn = 1;
         },
         false},
        {"a parallel light and a spot with a soft edge",
         [](PhotonShootingTest& t) {
             const int sun = t.AddLight(1, {0, 100, 60}, 3000);
             const V d = Unit({0.3, -1, 0.2});
             for (int a = 0; a < 3; ++a) LightDirectionCamera(sun, a) = d[a];
             const int spot = t.AddSpot({10, 30, 60}, {0, -1, 0}, 50, 3000);
             LightRecordTable[spot].SpotInterpolation = 0.5f;
         },
         false},
        {"a map that fills in the second light",
         [](PhotonShootingTest& t) {
             t.AddLight(2, {0, 40, 60}, 300);
             t.AddLight(2, {20, 40, 60}, 5000);
             FreeMemoryCap = 4060000;
         },
         true},
        {"a map that fills in the first light",
         [](PhotonShootingTest& t) {
             t.AddLight(2, {0, 40, 60}, 5000);
             t.AddLight(2, {20, 40, 60}, 5000);
             FreeMemoryCap = 4060000;
         },
         true},
    };
    const auto build = [](int threads) {
        const RenderThreads scope(threads);
        PhotonMapsBuilt = 0;
        ReleasePhotonMaps();
        CancelMark.clear();
        QueuedMessageCount = 0;
        SeedRandom(7);
        BuildMaps();
        BuiltMaps b;
        b.global.assign(GlobalPhotonMap.begin(), GlobalPhotonMap.begin() + GlobalPhotonCount);
        b.caustic.assign(CausticPhotonMap.begin(), CausticPhotonMap.begin() + CausticPhotonCount);
        b.cancel = CancelMark, b.messages = QueuedMessageCount;
        b.globalRadius = GlobalGatherRadius, b.causticRadius = CausticGatherRadius;
        b.nextDraw = RandomUnit();
        return b;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Colour(Floor, 1, 1, 1);
        c.scene(*this);
        const BuiltMaps one = build(1), several = build(4);
        ASSERT_GT(one.global.size(), 500u);
        EXPECT_EQ(one.cancel, c.full ? "Q" : "");
        EXPECT_EQ(several.cancel, one.cancel);
        EXPECT_EQ(several.messages, one.messages);
        ASSERT_EQ(several.global.size(), one.global.size());
        ASSERT_EQ(several.caustic.size(), one.caustic.size());
        // An empty map has no data to compare (and memcmp takes no null pointer).
        const auto sameBytes = [](const auto& a, const auto& b) {
            return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(PhotonRecord)) == 0;
        };
        EXPECT_TRUE(sameBytes(several.global, one.global));
        EXPECT_TRUE(sameBytes(several.caustic, one.caustic));
        EXPECT_EQ(several.globalRadius, one.globalRadius);
        EXPECT_EQ(several.causticRadius, one.causticRadius);
        if (!c.full) {
            EXPECT_EQ(several.nextDraw, one.nextDraw) << "the generator is left where one thread leaves it";
        }
    }
}

TEST(PhotonElapsedTimeTest, HoursMinutesAndSecondsOfTwoDigits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {61, "00:01:01"}, {3600 + 120 + 5, "01:02:05"}, {100 * 3600 + 7, "00:00:07"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatPhotonElapsed(seconds), text) << seconds;
}

}  // namespace
}  // namespace ray_geometry_test
