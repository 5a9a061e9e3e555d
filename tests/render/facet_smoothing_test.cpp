// Facet planes and smoothed corner normals of PrepareObjectFacets, on the unit cube of twelve
// triangles whose faces meet at right angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "../model/object_scene.h"
#include "model/capacity.h"
#include "model/pool_tables.h"
#include "raytrace/ray_hierarchy_team.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "viewport/plane_facet_preparation.h"

namespace {

using Vec = std::array<double, 3>;

// Outward normals of the cube's faces; facets 2k and 2k + 1 of CubeFacets form face k.
const Vec FaceNormal[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

class FacetSmoothingTest : public ::testing::Test {
public:
    void SetUp() override {
        test_scene::FreshScene();
        ObjectInterpolationOn = 1;
        cube_ = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets());
        first_ = ObjectFirstFacet[cube_];
        ObjectRecordTable[cube_].Smooth = 1;
        ObjectRecordTable[cube_].SmoothingAngle = 30;
        for (std::int32_t f = first_; f < first_ + 12; ++f) {
            FacetFlatFlag[f] = 0;
            for (int k = 0; k < 3; ++k) SetCorner(f, k, {7, 7, 7});
        }
    }
    static Vec Corner(std::int32_t f, int k) {
        if (k == 0) return {FacetCornerNormalAX[f], FacetCornerNormalAY[f], FacetCornerNormalAZ[f]};
        if (k == 1) return {FacetCornerNormalBX[f], FacetCornerNormalBY[f], FacetCornerNormalBZ[f]};
        return {FacetCornerNormalCX[f], FacetCornerNormalCY[f], FacetCornerNormalCZ[f]};
    }
    static void SetCorner(std::int32_t f, int k, Vec v) {
        auto& x = k == 0 ? FacetCornerNormalAX : k == 1 ? FacetCornerNormalBX : FacetCornerNormalCX;
        auto& y = k == 0 ? FacetCornerNormalAY : k == 1 ? FacetCornerNormalBY : FacetCornerNormalCY;
        auto& z = k == 0 ? FacetCornerNormalAZ : k == 1 ? FacetCornerNormalBZ : FacetCornerNormalCZ;
        x[f] = v[0], y[f] = v[1], z[f] = v[2];
        MarkCornerNormalsWritten();
    }
    static void ExpectNear(const Vec& got, const Vec& want) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-12) << "component " << c;
    }
    // Facet j's corners as object point numbers 1..8.
    static std::array<int, 3> Points(int j) { return test_scene::CubeFacets()[static_cast<std::size_t>(j)]; }
    static bool Holds(int j, int p) {
        for (int q : Points(j))
            if (q == p) return true;
        return false;
    }
    int cube_ = 0;
    std::int32_t first_ = 0;
};

TEST_F(FacetSmoothingTest, ThirtyDegreesSharesOnlyWithinEachFace) {
    PrepareObjectFacets(cube_);
    for (int j = 0; j < 12; ++j) {
        SCOPED_TRACE(j);
        const std::int32_t f = first_ + j;
        const Vec u = FaceNormal[j / 2];
        // The plane: twice the triangle's area (1) along the outward normal.
        ExpectNear({FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]}, u);
        EXPECT_EQ(FacetFlatFlag[f], 0);
        for (int k = 0; k < 3; ++k) {
            const int p = Points(j)[static_cast<std::size_t>(k)];
            const double times = Holds(j ^ 1, p) ? 2 : 1;  // the face's diagonal lies in both triangles
            ExpectNear(Corner(f, k), {times * u[0], times * u[1], times * u[2]});
        }
    }
}

TEST_F(FacetSmoothingTest, FromOneHundredAndEightyDegreesEveryPairAtAPointShares) {
    ObjectRecordTable[cube_].SmoothingAngle = 180;
    PrepareObjectFacets(cube_);
    for (int j = 0; j < 12; ++j) {
        const std::int32_t f = first_ + j;
        EXPECT_EQ(FacetFlatFlag[f], 0);
        for (int k = 0; k < 3; ++k) {
            const int p = Points(j)[static_cast<std::size_t>(k)];
            Vec sum{0, 0, 0};
            for (int g = 0; g < 12; ++g)
                if (Holds(g, p))
                    for (int c = 0; c < 3; ++c) sum[c] += FaceNormal[g / 2][c];
            SCOPED_TRACE(testing::Message() << "facet " << j << " corner " << k);
            ExpectNear(Corner(f, k), sum);
        }
    }
}

TEST_F(FacetSmoothingTest, AFacetMarkedFlatKeepsItsNormalsAndItsPartnerStaysFlat) {
    FacetFlatFlag[first_] = 3;  // bit 0 from the modelling tools, bit 1 left from a last render
    PrepareObjectFacets(cube_);
    EXPECT_EQ(FacetFlatFlag[first_], 1);
    for (int k = 0; k < 3; ++k) ExpectNear(Corner(first_, k), {7, 7, 7});
    // The other triangle of the bottom face finds no partner: shaded flat with its own normal.
    EXPECT_EQ(FacetFlatFlag[first_ + 1], 2);
    for (int k = 0; k < 3; ++k) ExpectNear(Corner(first_ + 1, k), FaceNormal[0]);
    EXPECT_EQ(FacetFlatFlag[first_ + 2], 0);
}

TEST_F(FacetSmoothingTest, WithoutSmoothingOnlyThePlanesAreWritten) {
    struct Case {
        const char* name;
        std::uint8_t smooth;
        std::int16_t interpolation;
    };
    for (const Case& c : {Case{"object not smooth", 0, 1}, Case{"interpolation off in the render", 1, 0}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        ObjectRecordTable[cube_].Smooth = c.smooth;
        ObjectInterpolationOn = c.interpolation;
        FacetFlatFlag[first_] = 2;
        PrepareObjectFacets(cube_);
        EXPECT_EQ(FacetFlatFlag[first_], 2);
        EXPECT_EQ(FacetFlatFlag[first_ + 1], 0);
        ExpectNear(Corner(first_ + 1, 2), {7, 7, 7});
        ExpectNear({FacetNormalX[first_ + 3], FacetNormalY[first_ + 3], FacetNormalZ[first_ + 3]}, FaceNormal[1]);
        EXPECT_DOUBLE_EQ(FacetPlaneD[first_ + 3], 1);  // the top face: n . A = (0, 0, 1) . (0, 0, 1)
    }
}

TEST_F(FacetSmoothingTest, AFacetWithoutAreaKeepsTheZeroNormal) {
    const int flat = test_scene::AddObject({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 1, 0}}, {{1, 2, 3}, {1, 4, 2}});
    ObjectRecordTable[flat].Smooth = 1;
    ObjectRecordTable[flat].SmoothingAngle = 30;
    const std::int32_t f = ObjectFirstFacet[flat];
    PrepareObjectFacets(flat);
    ExpectNear({FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]}, {0, 0, 0});
    EXPECT_EQ(FacetPlaneD[f], 0);
    for (int k = 0; k < 3; ++k) ExpectNear(Corner(f, k), {0, 0, 0});
    EXPECT_EQ(FacetFlatFlag[f], 2);  // the zero vector meets no neighbour within 30 degrees
}

// A seeded bumpy grid of 20 x 20 points (with a few facets naming a point twice and a few marked
// flat) smoothed twice: once numbered compactly, once with 40 unused points after each of its
// points. The second object's points spread too wide for the per-point count and take the
// general sort of the corner list; both must share the same normals in the same order, so every
// corner normal comes out the same to the last bit.
TEST_F(FacetSmoothingTest, CompactAndSparsePointNumbersSmoothAlikeToTheBit) {
    std::mt19937 random(31);
    std::uniform_real_distribution<double> bump(-0.3, 0.3);
    constexpr int Side = 20, Gap = 40;
    std::vector<test_scene::Point> compact, sparse;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) {
            const test_scene::Point p{double(i), bump(random), double(j)};
            compact.push_back(p);
            sparse.push_back(p);
            for (int k = 0; k < Gap; ++k) sparse.push_back({1e3, 1e3, 1e3});
        }
    std::vector<test_scene::Facet> facets;
    for (int i = 0; i + 1 < Side; ++i)
        for (int j = 0; j + 1 < Side; ++j) {
            const int a = i * Side + j + 1, b = a + 1, c = a + Side, d = c + 1;
            facets.push_back({a, b, c});
            facets.push_back(random() % 50 == 0 ? test_scene::Facet{b, d, b} : test_scene::Facet{b, d, c});
        }
    std::vector<test_scene::Facet> sparseFacets = facets;
    for (auto& f : sparseFacets)
        for (int& k : f) k = (k - 1) * (Gap + 1) + 1;
    for (const double angle : {30.0, 60.0, 180.0}) {
        SCOPED_TRACE(angle);
        const int a = test_scene::AddObject(compact, facets), b = test_scene::AddObject(sparse, sparseFacets);
        for (const int n : {a, b}) {
            ObjectRecordTable[n].Smooth = 1;
            ObjectRecordTable[n].SmoothingAngle = angle;
            for (std::int32_t k = 0; k < ObjectFacetCount[n]; ++k)
                FacetFlatFlag[ObjectFirstFacet[n] + k] = k % 37 == 5 ? 1 : 0;
            PrepareObjectFacets(n);
        }
        for (std::int32_t k = 0; k < ObjectFacetCount[a]; ++k) {
            const std::int32_t f = ObjectFirstFacet[a] + k, g = ObjectFirstFacet[b] + k;
            ASSERT_EQ(FacetFlatFlag[f], FacetFlatFlag[g]) << "facet " << k;
            for (int c = 0; c < 3; ++c) ASSERT_EQ(Corner(f, c), Corner(g, c)) << "facet " << k << " corner " << c;
        }
    }
}

}  // namespace

namespace {

// Facet f's unit normal as the preparation defines it: n / |n|, or n itself when |n| <= 1e-9.
Vec UnitOf(std::int32_t f) {
    const Vec n{FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return length > 1e-9 ? Vec{n[0] / length, n[1] / length, n[2] / length} : n;
}

// The same value: the same bits, or both not a number.
bool SameValue(const Vec& a, const Vec& b) {
    for (int k = 0; k < 3; ++k)
        if (!(std::isnan(a[k]) && std::isnan(b[k])) && std::memcmp(&a[k], &b[k], sizeof(double)) != 0) return false;
    return true;
}

// From the definition, with every third facet of first..last marked flat: facet f's corner normal
// at point p is its unit normal plus the unit normals of the other taking part facets at p within
// the angle (a dot that is not below the cosine, not a number included), added in facet order; a
// facet that shares anywhere gets the flag 0, one that shares nowhere 2.
void ExpectSharingAsDefined(std::int32_t first, std::int32_t last, double angle) {
    const double c = std::cos(angle * M_PI / 180);
    for (std::int32_t f = first; f <= last; ++f) {
        if ((f - first) % 3 == 2) continue;
        const Vec u = UnitOf(f);
        const std::int32_t corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        bool shared = false;
        for (int k = 0; k < 3; ++k) {
            Vec want = u;
            for (std::int32_t g = first; g <= last; ++g) {
                if (g == f || (g - first) % 3 == 2) continue;
                if (FacetCornerA[g] != corners[k] && FacetCornerB[g] != corners[k] && FacetCornerC[g] != corners[k])
                    continue;
                const Vec v = UnitOf(g);
                if (u[0] * v[0] + u[1] * v[1] + u[2] * v[2] < c) continue;
                shared = true;
                for (int a = 0; a < 3; ++a) want[a] += v[a];
            }
            const Vec got = FacetSmoothingTest::Corner(f, k);
            ASSERT_TRUE(SameValue(got, want))
                << "facet " << f - first << " corner " << k << ": " << got[0] << " " << got[1] << " " << got[2]
                << ", want " << want[0] << " " << want[1] << " " << want[2];
        }
        EXPECT_EQ(FacetFlatFlag[f], shared ? 0 : 2) << "facet " << f - first;
    }
}

// Seeded cones of n facets around one apex, each facet's other corners on a bumpy ring, with
// every third facet marked flat, shared as defined. Short and long fans (up to 70 facets at the
// apex), of odd and even length, come out the same to the bit; so does a fan with a corner that is
// not a number, whose facet's normal lies within any angle of every other.
TEST_F(FacetSmoothingTest, FansOfManyFacetsAtOnePointShareAsDefined) {
    std::mt19937 random(129);
    std::uniform_real_distribution<double> bump(-0.4, 0.4);
    struct Fan {
        int n;
        double angle;
        bool notANumber;  // the ring's second point has z not a number
    };
    for (const Fan fan : {Fan{6, 25, false}, Fan{7, 25, false}, Fan{32, 25, false}, Fan{33, 25, false},
                          Fan{70, 25, false}, Fan{7, 1, true}, Fan{12, 1, true}}) {
        SCOPED_TRACE(testing::Message() << fan.n << " facets at " << fan.angle << (fan.notANumber ? " with NaN" : ""));
        std::vector<test_scene::Point> points{{0, 0, 1}};
        std::vector<test_scene::Facet> facets;
        for (int k = 0; k < fan.n; ++k) {
            const double a = 2 * M_PI * k / fan.n;
            const double z = fan.notANumber && k == 1 ? std::nan("") : bump(random);
            points.push_back({std::cos(a), std::sin(a), z});
            facets.push_back({1, 2 + k, 2 + (k + 1) % fan.n});
        }
        const int cone = test_scene::AddObject(points, facets);
        ObjectRecordTable[cone].Smooth = 1;
        ObjectRecordTable[cone].SmoothingAngle = fan.angle;
        const std::int32_t first = ObjectFirstFacet[cone], last = ObjectLastFacet[cone];
        for (std::int32_t f = first; f <= last; ++f) FacetFlatFlag[f] = (f - first) % 3 == 2 ? 1 : 0;
        PrepareObjectFacets(cone);
        ExpectSharingAsDefined(first, last, fan.angle);
    }
}

}  // namespace

namespace {

// A seeded bumpy closed sphere in front of the origin (the camera), its poles fans of 40 facets,
// a few facets marked flat: prepared for the facets facing
// the origin only, it must leave planes, unit normals and flags as the full preparation does,
// give every facet facing the origin the same corner normals to the bit, and leave the corner
// normals of the others untouched.
TEST_F(FacetSmoothingTest, PreparingForTheFacingFacetsOnlyGivesThemTheFullResult) {
    std::mt19937 random(4);
    std::uniform_real_distribution<double> bump(0.9, 1.1);
    constexpr int Rings = 12, Segments = 40;
    std::vector<test_scene::Point> points{{0.3, -0.2, 4 + 1.0}, {0.3, -0.2, 4 - 1.0}};
    for (int i = 1; i < Rings; ++i)
        for (int j = 0; j < Segments; ++j) {
            const double a = M_PI * i / Rings, b = 2 * M_PI * j / Segments, r = bump(random);
            points.push_back({0.3 + r * std::sin(a) * std::cos(b), -0.2 + r * std::sin(a) * std::sin(b),
                              4 + r * std::cos(a)});
        }
    auto at = [](int i, int j) { return 3 + (i - 1) * Segments + j % Segments; };  // ring i of 1..Rings - 1
    std::vector<test_scene::Facet> facets;
    for (int j = 0; j < Segments; ++j) {
        facets.push_back({1, at(1, j), at(1, j + 1)});
        facets.push_back({2, at(Rings - 1, j + 1), at(Rings - 1, j)});
        for (int i = 1; i + 1 < Rings; ++i) {
            facets.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
            facets.push_back({at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)});
        }
    }
    const int ball = test_scene::AddObject(points, facets);
    ObjectRecordTable[ball].Smooth = 1;
    ObjectRecordTable[ball].SmoothingAngle = 50;
    const std::int32_t first = ObjectFirstFacet[ball], last = ObjectLastFacet[ball];
    auto reset = [&] {
        for (std::int32_t f = first; f <= last; ++f) {
            FacetFlatFlag[f] = (f - first) % 41 == 7 ? 1 : 0;
            for (int k = 0; k < 3; ++k) SetCorner(f, k, {7, 7, 7});
        }
    };
    struct Facet {
        std::uint8_t flag;
        double plane[4], unit[3];
        Vec corners[3];
    };
    auto snapshot = [&] {
        std::vector<Facet> out;
        for (std::int32_t f = first; f <= last; ++f)
            out.push_back({FacetFlatFlag[f],
                           {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f], FacetPlaneD[f]},
                           {MeshWorkX[f], MeshWorkY[f], MeshWorkZ[f]},
                           {Corner(f, 0), Corner(f, 1), Corner(f, 2)}});
        return out;
    };
    reset();
    PrepareObjectFacets(ball);
    const std::vector<Facet> full = snapshot();
    reset();
    PrepareObjectFacets(ball, CornerNormalsFor::FacingCamera);
    const std::vector<Facet> facing = snapshot();
    const Vec untouched{7, 7, 7};
    int facingCount = 0, sharedAway = 0;
    for (std::size_t k = 0; k < full.size(); ++k) {
        SCOPED_TRACE(k);
        const Facet &want = full[k], &got = facing[k];
        ASSERT_EQ(got.flag, want.flag);
        for (int c = 0; c < 4; ++c) ASSERT_EQ(got.plane[c], want.plane[c]);
        if (want.flag == 0 || want.flag == 2) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(got.unit[c], want.unit[c]);
        }
        const bool faces = want.plane[3] < 0;
        facingCount += faces;
        sharedAway += !faces && want.flag == 0;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(got.corners[c], faces ? want.corners[c] : untouched) << "corner " << c;
    }
    // Both kinds of facet are there, and facets facing away do share.
    EXPECT_GT(facingCount, 100);
    EXPECT_LT(facingCount, static_cast<int>(full.size()) - 100);
    EXPECT_GT(sharedAway, 100);
}

}  // namespace

namespace {

// Everything the preparation of facets first..last writes, to compare to the bit.
struct PreparedFacet {
    std::uint8_t flag;
    double values[4 + 3 + 9 + 4];  // plane, unit normal, corner normals, bounding sphere

    bool operator==(const PreparedFacet& o) const {
        return flag == o.flag && std::memcmp(values, o.values, sizeof values) == 0;
    }
};

std::vector<PreparedFacet> PreparedFacets(std::int32_t first, std::int32_t last) {
    std::vector<PreparedFacet> out;
    for (std::int32_t f = first; f <= last; ++f)
        out.push_back({FacetFlatFlag[f],
                       {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f], FacetPlaneD[f], MeshWorkX[f], MeshWorkY[f],
                        MeshWorkZ[f], FacetCornerNormalAX[f], FacetCornerNormalAY[f], FacetCornerNormalAZ[f],
                        FacetCornerNormalBX[f], FacetCornerNormalBY[f], FacetCornerNormalBZ[f], FacetCornerNormalCX[f],
                        FacetCornerNormalCY[f], FacetCornerNormalCZ[f], FacetSphereX[f], FacetSphereY[f],
                        FacetSphereZ[f], FacetSphereRadius2[f]}});
    return out;
}

// A seeded bumpy grid of 130 x 130 points (33,282 facets, enough to be cut into pieces for a
// team), a third of its facets wound the other way (so that they face away), a few naming a
// point twice, a few marked flat, twice as two objects: one prepared on this thread alone, the
// other on a team of four. Every table comes out the same to the bit, at a first preparation, at
// one that keeps the grouping of the corners, and at one after facets stopped taking part.
TEST_F(FacetSmoothingTest, ALargeMeshPreparedOnATeamIsTheOneThreadResultToTheBit) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> bump(-0.6, 0.6);
    constexpr int Side = 130;
    std::vector<test_scene::Point> points;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) points.push_back({i - 65.0, j - 65.0, 200 + bump(random)});
    std::vector<test_scene::Facet> facets;
    for (int i = 0; i + 1 < Side; ++i)
        for (int j = 0; j + 1 < Side; ++j) {
            const int a = i * Side + j + 1, b = a + 1, c = a + Side, d = c + 1;
            const bool flip = random() % 3 == 0;
            facets.push_back(flip ? test_scene::Facet{a, c, b} : test_scene::Facet{a, b, c});
            facets.push_back(random() % 200 == 0 ? test_scene::Facet{b, d, b} : test_scene::Facet{b, c, d});
        }
    HierarchyTeam team(4);
    const int alone = test_scene::AddObject(points, facets), shared = test_scene::AddObject(points, facets);
    const std::int32_t count = ObjectFacetCount[alone];
    ASSERT_GE(count, 32768);
    for (const double angle : {35.0, 180.0})
        for (const CornerNormalsFor which : {CornerNormalsFor::AllFacets, CornerNormalsFor::FacingCamera}) {
            SCOPED_TRACE(testing::Message() << angle << (which == CornerNormalsFor::AllFacets ? " all" : " facing"));
            for (const int n : {alone, shared}) {
                ObjectRecordTable[n].Smooth = 1;
                ObjectRecordTable[n].SmoothingAngle = angle;
                for (std::int32_t k = 0; k < count; ++k) {
                    const std::int32_t f = ObjectFirstFacet[n] + k;
                    FacetFlatFlag[f] = k % 53 == 9 ? 1 : 0;
                    for (int c = 0; c < 3; ++c) SetCorner(f, c, {7, 7, 7});
                }
            }
            auto prepareBoth = [&](const char* step) {
                PrepareObjectFacets(alone, which);
                ComputeObjectFacetSpheres(alone);
                PrepareObjectFacets(shared, which, &team);
                ComputeObjectFacetSpheres(shared, &team);
                const auto one = PreparedFacets(ObjectFirstFacet[alone], ObjectLastFacet[alone]);
                const auto four = PreparedFacets(ObjectFirstFacet[shared], ObjectLastFacet[shared]);
                for (std::size_t k = 0; k < one.size(); ++k) ASSERT_TRUE(one[k] == four[k]) << step << ", facet " << k;
            };
            prepareBoth("first preparation");
            prepareBoth("grouping kept");
            for (const int n : {alone, shared})
                for (std::int32_t k = 1000; k < count; k += 997) FacetFlatFlag[ObjectFirstFacet[n] + k] = 1;
            prepareBoth("facets marked flat");
        }
}

}  // namespace

namespace {

// The sharing worked out the plain way: the taking-part facets' corners listed by (point,
// facet), and within each point's run every pair in list order (a facet naming the point twice
// skipped against itself) that lies within the angle adds each one's unit normal to the other's
// first corner at the point and marks both shared.
struct PlainSharing {
    std::vector<std::uint8_t> flag;
    std::vector<std::array<Vec, 3>> corners;
};

PlainSharing ShareThePlainWay(std::int32_t first, std::int32_t last, double angle) {
    const auto n = static_cast<std::size_t>(last - first + 1);
    PlainSharing out{std::vector<std::uint8_t>(n), std::vector<std::array<Vec, 3>>(n)};
    std::vector<Vec> unit(n);
    std::vector<std::pair<std::int32_t, std::int32_t>> list;  // (point, facet)
    for (std::int32_t f = first; f <= last; ++f) {
        const auto k = static_cast<std::size_t>(f - first);
        out.flag[k] = FacetFlatFlag[f];
        for (int c = 0; c < 3; ++c) out.corners[k][static_cast<std::size_t>(c)] = {7, 7, 7};
        if (FacetFlatFlag[f] != 0) continue;
        out.flag[k] = 2;
        const Vec v{FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        unit[k] = length > 1e-9 ? Vec{v[0] / length, v[1] / length, v[2] / length} : v;
        out.corners[k] = {unit[k], unit[k], unit[k]};
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) list.push_back({p, f});
    }
    std::sort(list.begin(), list.end());
    const bool always = angle >= 179.9;
    const double c = std::cos(angle * 0.017453292519943295);
    auto add = [&](std::int32_t f, std::int32_t p, const Vec& v) {
        const int slot = FacetCornerA[f] == p ? 0 : FacetCornerB[f] == p ? 1 : 2;
        Vec& sum = out.corners[static_cast<std::size_t>(f - first)][static_cast<std::size_t>(slot)];
        for (int a = 0; a < 3; ++a) sum[static_cast<std::size_t>(a)] += v[static_cast<std::size_t>(a)];
    };
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size() && list[j].first == list[i].first; ++j) {
            const std::int32_t p = list[i].first, f = list[i].second, g = list[j].second;
            if (f == g) continue;
            const Vec &u = unit[static_cast<std::size_t>(f - first)], &v = unit[static_cast<std::size_t>(g - first)];
            if (!always && u[0] * v[0] + u[1] * v[1] + u[2] * v[2] < c) continue;
            out.flag[static_cast<std::size_t>(f - first)] = out.flag[static_cast<std::size_t>(g - first)] = 0;
            add(f, p, v);
            add(g, p, u);
        }
    return out;
}

// A seeded grid of 24 x 24 points around z = 200: a flat band whose neighbouring unit normals
// are equal (at 0 degrees the angle is met exactly), a bumpy band, and a slope meeting the flat
// band at a crease (sharp at 30 degrees, smooth at 90); a third of its facets wound the other way
// (facing away), a few naming a point twice, a few without area along a row of the flat band,
// a few marked flat. Every flag and every wanted corner normal is the plain way's to the bit, and
// with FacingCamera the corner normals of the facets facing away stay untouched.
TEST_F(FacetSmoothingTest, SharingIsThePlainPairwiseSharingToTheBit) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> bump(-0.5, 0.5);
    constexpr int Side = 24;
    std::vector<test_scene::Point> points;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) {
            const double z = i < 8 ? 0 : i < 16 ? bump(random) : (i - 16) * 1.0;
            points.push_back({double(j), double(i), 200 + z});
        }
    std::vector<test_scene::Facet> facets;
    for (int i = 0; i + 1 < Side; ++i)
        for (int j = 0; j + 1 < Side; ++j) {
            const int a = i * Side + j + 1, b = a + 1, c = a + Side, d = c + 1;
            facets.push_back(random() % 3 == 0 ? test_scene::Facet{a, c, b} : test_scene::Facet{a, b, c});
            facets.push_back(random() % 40 == 0 ? test_scene::Facet{b, d, b} : test_scene::Facet{b, d, c});
            if (i < 7 && j + 2 < Side && random() % 10 == 0) facets.push_back({a, b, b + 1});  // no area
        }
    const int grid = test_scene::AddObject(points, facets);
    const std::int32_t first = ObjectFirstFacet[grid], last = ObjectLastFacet[grid];
    ObjectRecordTable[grid].Smooth = 1;
    for (const double angle : {0.0, 30.0, 90.0, 180.0})
        for (const CornerNormalsFor which : {CornerNormalsFor::AllFacets, CornerNormalsFor::FacingCamera}) {
            SCOPED_TRACE(testing::Message() << angle << (which == CornerNormalsFor::AllFacets ? " all" : " facing"));
            ObjectRecordTable[grid].SmoothingAngle = angle;
            auto reset = [&] {
                for (std::int32_t f = first; f <= last; ++f) {
                    FacetFlatFlag[f] = (f - first) % 29 == 3 ? 1 : 0;
                    for (int k = 0; k < 3; ++k) SetCorner(f, k, {7, 7, 7});
                }
            };
            reset();
            PrepareObjectFacets(grid, which);  // the planes, which the plain way reads
            reset();
            const PlainSharing want = ShareThePlainWay(first, last, angle);
            PrepareObjectFacets(grid, which);
            int shared = 0, alone = 0;
            for (std::int32_t f = first; f <= last; ++f) {
                const auto k = static_cast<std::size_t>(f - first);
                ASSERT_EQ(FacetFlatFlag[f], want.flag[k]) << "facet " << k;
                shared += want.flag[k] == 0, alone += want.flag[k] == 2;
                const bool kept = want.flag[k] == 1 || (which == CornerNormalsFor::FacingCamera && FacetPlaneD[f] >= 0);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(Corner(f, c), (kept ? Vec{7, 7, 7} : want.corners[k][static_cast<std::size_t>(c)]))
                        << "facet " << k << " corner " << c;
            }
            EXPECT_GT(shared, 50);
            if (angle < 179.9) {
                EXPECT_GT(alone, 10);
            }
        }
}

}  // namespace

namespace {

// The facets of a grid of side x side points numbered from 1 row by row: two a cell, the first of
// about a third of the cells wound the other way.
// A side x side grid of points about the origin at z = 5, each bumped along z by a seeded number
// of eighths (-4..4): moved along z its facets' edges, and so their unit normals, stay the same
// to the bit.
std::vector<test_scene::Point> EighthsGridPoints(int side, std::mt19937& random) {
    std::uniform_int_distribution<int> eighths(-4, 4);
    std::vector<test_scene::Point> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) points.push_back({i - side / 2.0, j - side / 2.0, 5 + eighths(random) / 8.0});
    return points;
}

std::vector<test_scene::Facet> GridFacets(int side, std::mt19937& random) {
    std::vector<test_scene::Facet> facets;
    for (int i = 0; i + 1 < side; ++i)
        for (int j = 0; j + 1 < side; ++j) {
            const int a = i * side + j + 1, b = a + 1, c = a + side, d = c + 1;
            facets.push_back(random() % 3 == 0 ? test_scene::Facet{a, c, b} : test_scene::Facet{a, b, c});
            facets.push_back({b, c, d});
        }
    return facets;
}

// A seeded bumpy grid of 40 x 40 points on eighths about z = 5 (moved along z its facets' edges,
// and so their unit normals, stay the same to the bit), a third of its facets wound the other
// way and a few marked flat (or none, so that every facet takes part), twice: one object prepared
// with its sharing kept, its twin prepared afresh each time with nothing kept. Through a row of
// preparations with changes between them, the kept one must come out as the fresh one to the
// bit, and each change must reach it: with the facing facets only, moving the grid behind the
// camera turns which facets face it while every unit normal stays the same.
TEST_F(FacetSmoothingTest, AKeptSharingIsTheFreshSharingThroughChanges) {
    for (const bool someFlat : {true, false}) {
        SCOPED_TRACE(someFlat ? "a few facets marked flat" : "every facet taking part");
        std::mt19937 random(9);
        constexpr int Side = 40;
        const std::vector<test_scene::Point> points = EighthsGridPoints(Side, random);
        std::vector<test_scene::Facet> facets = GridFacets(Side, random);
        const int kept = test_scene::AddObject(points, facets), fresh = test_scene::AddObject(points, facets);
        const std::int32_t count = ObjectFacetCount[kept];
        for (const int n : {kept, fresh}) {
            ObjectRecordTable[n].Smooth = 1;
            ObjectRecordTable[n].SmoothingAngle = 20;
            for (std::int32_t k = 0; k < count; ++k) {
                FacetFlatFlag[ObjectFirstFacet[n] + k] = someFlat && k % 31 == 4 ? 1 : 0;
                for (int c = 0; c < 3; ++c) SetCorner(ObjectFirstFacet[n] + k, c, {7, 7, 7});
            }
        }
        const std::int32_t middle = count / 2;
        const auto pointOf = [](int n, int k) { return ObjectFirstPoint[n] + k; };
        const auto moveAll = [&](int n, double dz) {
            for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointZ[p] += dz;
        };
        struct Step {
            const char* change;
            std::function<void(int n)> apply;  // on both objects
            CornerNormalsFor which = CornerNormalsFor::AllFacets;
        };
        const std::vector<Step> steps = {
            {"first preparation", [](int) {}},
            {"nothing changed", [](int) {}},
            {"a point moved", [&](int n) { PointZ[pointOf(n, 5 * Side + 7)] += 0.375; }},
            {"the point moved back", [&](int n) { PointZ[pointOf(n, 5 * Side + 7)] -= 0.375; }},
            {"the smoothing angle", [](int n) { ObjectRecordTable[n].SmoothingAngle = 35; }},
            {"a facet marked flat", [&](int n) { FacetFlatFlag[ObjectFirstFacet[n] + middle] = 1; }},
            {"the facet taking part again", [&](int n) { FacetFlatFlag[ObjectFirstFacet[n] + middle] = 0; }},
            {"a corner normal written over",
             [&](int n) { FacetCornerNormalBY[ObjectFirstFacet[n] + middle + 1] = -3, MarkCornerNormalsWritten(); }},
            {"the flags written over",
             [&](int n) {
                 for (std::int32_t k = 0; k < count; k += 5) FacetFlatFlag[ObjectFirstFacet[n] + k] &= 1;
             }},
            {"the facing facets only, the corner normals written over",
             [&](int n) {
                 for (std::int32_t k = 0; k < count; ++k)
                     for (int c = 0; c < 3; ++c) SetCorner(ObjectFirstFacet[n] + k, c, {7, 7, 7});
             },
             CornerNormalsFor::FacingCamera},
            {"moved behind the camera", [&](int n) { moveAll(n, -10); }, CornerNormalsFor::FacingCamera},
            {"moved back in front", [&](int n) { moveAll(n, 10); }, CornerNormalsFor::FacingCamera},
            {"every facet again", [](int) {}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.change);
            for (const int n : {kept, fresh}) step.apply(n);
            PrepareObjectFacets(kept, step.which, nullptr, KeepSharedNormals::Yes);
            PrepareObjectFacets(fresh, step.which);
            const auto want = PreparedFacets(ObjectFirstFacet[fresh], ObjectLastFacet[fresh]);
            const auto got = PreparedFacets(ObjectFirstFacet[kept], ObjectLastFacet[kept]);
            for (std::size_t k = 0; k < want.size(); ++k) ASSERT_TRUE(got[k] == want[k]) << "facet " << k;
        }
    }
}

// A kept sharing stands only while nothing else writes the corner normal tables. A seeded bumpy
// grid prepared with its sharing kept at "camera" positions (the world positions turned a third
// of a full turn about (1, 1, 1), so that every unit normal differs), then one of the other
// writers writes the tables, then the grid is prepared again at the camera positions: it must
// come out as its first, fresh, preparation did, to the bit.
TEST_F(FacetSmoothingTest, AKeptSharingLetsGoOnceAnotherWriterWritesTheCornerNormals) {
    std::mt19937 random(17);
    constexpr int Side = 24;
    const std::vector<test_scene::Point> points = EighthsGridPoints(Side, random);
    const std::vector<test_scene::Facet> facets = GridFacets(Side, random);
    int n = 0, other = 0;
    const auto at = [&](bool camera) {
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::int32_t p = ObjectFirstPoint[n] + static_cast<std::int32_t>(k);
            const test_scene::Point& w = points[k];
            PointX[p] = w[camera ? 1 : 0], PointY[p] = w[camera ? 2 : 1], PointZ[p] = w[camera ? 0 : 2];
        }
    };
    const auto keptPreparation = [&] {
        at(true);
        PrepareObjectFacets(n, CornerNormalsFor::AllFacets, nullptr, KeepSharedNormals::Yes, FacetSpheres::Yes);
        return PreparedFacets(ObjectFirstFacet[n], ObjectLastFacet[n]);
    };
    struct Case {
        const char* writer;
        std::function<void()> before;  // ahead of the first kept preparation
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"the pools grown", [] {}, [] { ASSERT_TRUE(EnsureMeshCapacity(5000, 9000)); }},
        {"the pools fitted to their use", [] {}, [] { ASSERT_TRUE(EnsureMeshCapacity(0, 0)); }},
        {"a preparation that keeps nothing, at the world positions", [] {},
         [&] {
             at(false);
             PrepareObjectFacets(n);
         }},
        {"another object's kept preparation over the same facets, at the world positions",
         [&] { other = test_scene::AddObject(points, facets); },
         [&] {
             const std::int32_t ownFirst = ObjectFirstFacet[other], ownLast = ObjectLastFacet[other];
             ObjectFirstFacet[other] = ObjectFirstFacet[n], ObjectLastFacet[other] = ObjectLastFacet[n];
             ObjectRecordTable[other].Smooth = 1;
             ObjectRecordTable[other].SmoothingAngle = 20;
             at(false);
             PrepareObjectFacets(other, CornerNormalsFor::AllFacets, nullptr, KeepSharedNormals::Yes);
             ObjectFirstFacet[other] = ownFirst, ObjectLastFacet[other] = ownLast;
         }},
        {"the plane views' kept preparation put back",
         [&] {
             at(false);
             PrepareObjectFacetsForPlaneViews(n);  // prepared and kept
         },
         [&] {
             at(false);
             PrepareObjectFacetsForPlaneViews(n);  // put back
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        n = test_scene::AddObject(points, facets);
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = 20;
        c.before();
        const auto want = keptPreparation();
        c.write();
        const auto got = keptPreparation();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) ASSERT_TRUE(got[k] == want[k]) << "facet " << k;
    }
}

// A seeded grid of 100 x 100 points (19,602 facets) through the origin (so that corners hold
// zeros of both signs), some facets wound the other way, a few without area along x = -0, a few
// marked flat, prepared on a team of
// four with its corner grouping kept and its spheres made in the same pass, through changes.
// After each, the same mesh added as a new object (keeping nothing) and prepared alone, its
// spheres by ComputeFacetSphere facet by facet, has every table the same to the bit.
TEST_F(FacetSmoothingTest, PlanesAndSpheresInOnePassAreTheSeparatePassesToTheBit) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> sixteenths(-8, 8);
    constexpr int Side = 100;
    std::vector<test_scene::Point> points;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) {
            const double x = (i - 50) / 4.0, y = (j - 50) / 4.0;
            points.push_back({x == 0 && j % 2 ? -0.0 : x, y == 0 && i % 2 ? -0.0 : y, sixteenths(random) / 16.0});
        }
    std::vector<test_scene::Facet> facets = GridFacets(Side, random);
    // Facets without area along x = -0 (points of column 50, odd rows): their centres' x is +0.
    for (int j = 1; j + 2 < Side; j += 16) facets.push_back({50 * Side + j + 1, 50 * Side + j + 3, 50 * Side + j + 1});
    HierarchyTeam team(4);
    const int kept = test_scene::AddObject(points, facets);
    const std::int32_t first = ObjectFirstFacet[kept], count = ObjectFacetCount[kept];
    ASSERT_GE(count, 16384);
    const auto setUp = [&](int n) {
        ObjectRecordTable[n].Smooth = ObjectRecordTable[kept].Smooth;
        ObjectRecordTable[n].SmoothingAngle = 25;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t f = ObjectFirstFacet[n] + k;
            FacetFlatFlag[f] = k % 37 == 3 ? 1 : 0;
            MeshWorkX[f] = MeshWorkY[f] = MeshWorkZ[f] = 5;
            for (int c = 0; c < 3; ++c) SetCorner(f, c, {7, 7, 7});
        }
    };
    ObjectRecordTable[kept].Smooth = 1;
    setUp(kept);
    const std::int32_t p0 = ObjectFirstPoint[kept];
    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"first preparation", [] {}},
        {"nothing changed", [] {}},
        {"a facet's corners turned round",
         [&] {
             const std::int32_t f = first + 4321, a = FacetCornerA[f];
             FacetCornerA[f] = FacetCornerB[f], FacetCornerB[f] = FacetCornerC[f], FacetCornerC[f] = a;
         }},
        {"a corner names another point", [&] { FacetCornerB[first + 4321] = p0 + 77; }},
        {"a point moved", [&] { PointZ[p0 + 5050] += 0.5; }},
        {"smoothing off", [&] { ObjectRecordTable[kept].Smooth = 0; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        setUp(kept);  // adding the object of the step before cleared the facets' prepared tables
        PrepareObjectFacets(kept, CornerNormalsFor::AllFacets, &team, KeepSharedNormals::Yes, FacetSpheres::Yes);
        const auto got = PreparedFacets(first, first + count - 1);  // before a new object moves the tables
        std::vector<test_scene::Point> now;
        for (std::int32_t p = p0; p <= ObjectLastPoint[kept]; ++p) now.push_back({PointX[p], PointY[p], PointZ[p]});
        std::vector<test_scene::Facet> corners;
        for (std::int32_t f = first; f < first + count; ++f)
            corners.push_back({FacetCornerA[f] - p0 + 1, FacetCornerB[f] - p0 + 1, FacetCornerC[f] - p0 + 1});
        const int fresh = test_scene::AddObject(now, corners);
        setUp(fresh);
        PrepareObjectFacets(fresh);
        for (std::int32_t f = ObjectFirstFacet[fresh]; f <= ObjectLastFacet[fresh]; ++f) ComputeFacetSphere(f);
        const auto want = PreparedFacets(ObjectFirstFacet[fresh], ObjectLastFacet[fresh]);
        for (std::size_t k = 0; k < want.size(); ++k) ASSERT_TRUE(got[k] == want[k]) << "facet " << k;
    }
}

// Seeded soups of 1, 2, 7 and 1,001 facets (facets handled in pairs and a last one alone), with
// corners holding zeros of both signs, facets without area and facets too small to be scaled
// (a normal no longer than 1e-9), smoothed with their spheres in the same pass: every plane, unit
// normal and sphere is the one worked out from its definition, facet by facet, to the bit.
TEST_F(FacetSmoothingTest, PlanesUnitNormalsAndSpheresAreTheirDefinitionsToTheBit) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> u(-3, 3);
    const auto coordinate = [&](int kind) { return kind == 0 ? 0.0 : kind == 1 ? -0.0 : u(random); };
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const int count : {1, 2, 7, 1001}) {
        SCOPED_TRACE(count);
        std::vector<test_scene::Point> points;
        std::vector<test_scene::Facet> facets;
        for (int k = 0; k < count; ++k) {
            const int at = static_cast<int>(points.size()) + 1;
            const double scale = k % 9 == 5 ? 1e-6 : 1;  // too small for its normal to be scaled
            for (int c = 0; c < 3; ++c) {
                const int kind = static_cast<int>(random() % 6);
                points.push_back({scale * coordinate(kind), scale * coordinate(kind + 1), scale * coordinate(kind + 2)});
            }
            facets.push_back(k % 11 == 3 ? test_scene::Facet{at, at + 1, at} : test_scene::Facet{at, at + 1, at + 2});
        }
        const int n = test_scene::AddObject(points, facets);
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = 30;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetFlatFlag[f] = 0;
        PrepareObjectFacets(n, CornerNormalsFor::AllFacets, nullptr, KeepSharedNormals::No, FacetSpheres::Yes);
        const std::vector<PreparedFacet> got = PreparedFacets(ObjectFirstFacet[n], ObjectLastFacet[n]);
        int unscaled = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            const auto k = static_cast<std::size_t>(f - ObjectFirstFacet[n]);
            const Vec a = {PointX[FacetCornerA[f]], PointY[FacetCornerA[f]], PointZ[FacetCornerA[f]]};
            const Vec b = {PointX[FacetCornerB[f]], PointY[FacetCornerB[f]], PointZ[FacetCornerB[f]]};
            const Vec c = {PointX[FacetCornerC[f]], PointY[FacetCornerC[f]], PointZ[FacetCornerC[f]]};
            const Vec e = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, g = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const Vec normal = {e[1] * g[2] - e[2] * g[1], e[2] * g[0] - e[0] * g[2], e[0] * g[1] - e[1] * g[0]};
            const double plane = a[0] * normal[0] + a[1] * normal[1] + a[2] * normal[2];
            const double length =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            Vec unit = normal;
            if (length > 1e-9)
                for (double& v : unit) v /= length;
            else
                ++unscaled;
            const double* values = got[k].values;
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(same(values[i], normal[static_cast<std::size_t>(i)])) << "facet " << k << " normal " << i;
                EXPECT_TRUE(same(values[4 + i], unit[static_cast<std::size_t>(i)])) << "facet " << k << " unit " << i;
            }
            EXPECT_TRUE(same(values[3], plane)) << "facet " << k;
            ComputeFacetSphere(f);
            const double sphere[4] = {FacetSphereX[f], FacetSphereY[f], FacetSphereZ[f], FacetSphereRadius2[f]};
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(values[16 + i], sphere[i])) << "facet " << k << " sphere " << i;
        }
        if (count > 100) {
            EXPECT_GT(unscaled, 50) << "facets too small to be scaled";
        }
    }
}

// A facet of almost no area keeps n itself as its unit normal, so stretching it along one side
// changes that normal in one component alone: (1e-12 along the axis) -> (2e-12). For each axis,
// an object keeping its sharing and a fresh one with the same facets (one of ordinary size, one
// tiny), prepared, stretched and prepared again, have the same corner normals to the bit.
TEST_F(FacetSmoothingTest, AKeptSharingSeesATinyFacetsNormalChangeInAnyOneComponent) {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const int along = (axis + 1) % 3, across = (axis + 2) % 3;
        const auto at = [](test_scene::Point p, int k, double d) {
            p[static_cast<std::size_t>(k)] += d;
            return p;
        };
        const test_scene::Point tiny{3, 3, 5};
        const std::vector<test_scene::Point> points = {
            {0, 0, 5}, {1, 0, 5}, {0, 1, 5}, tiny, at(tiny, along, 1e-6), at(tiny, across, 1e-6)};
        const std::vector<test_scene::Facet> facets = {{1, 2, 3}, {4, 5, 6}};
        const int kept = test_scene::AddObject(points, facets), fresh = test_scene::AddObject(points, facets);
        for (const int n : {kept, fresh}) {
            ObjectRecordTable[n].Smooth = 1;
            ObjectRecordTable[n].SmoothingAngle = 20;
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetFlatFlag[f] = 0;
        }
        for (const bool stretched : {false, true}) {
            SCOPED_TRACE(stretched ? "stretched" : "as made");
            if (stretched)
                for (const int n : {kept, fresh}) {
                    const std::int32_t c = ObjectFirstPoint[n] + 5;
                    (across == 0 ? PointX : across == 1 ? PointY : PointZ)[c] += 1e-6;
                }
            PrepareObjectFacets(kept, CornerNormalsFor::AllFacets, nullptr, KeepSharedNormals::Yes);
            PrepareObjectFacets(fresh);
            for (std::int32_t k = 0; k < 2; ++k)
                for (int c = 0; c < 3; ++c) {
                    const Vec got = Corner(ObjectFirstFacet[kept] + k, c), want = Corner(ObjectFirstFacet[fresh] + k, c);
                    EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof got), 0) << "facet " << k << " corner " << c;
                }
        }
    }
}

// The corner grouping kept from a preparation is dropped when one corner of one facet names
// another point: for each corner slot, a grid prepared, that facet's corner moved to a point two
// cells away, and prepared again has the corner normals and flags of the same facets prepared
// fresh, to the bit.
TEST_F(FacetSmoothingTest, AFacetsCornerNamingAnotherPointRegroupsTheCorners) {
    constexpr int Side = 5;
    std::mt19937 random(4);
    std::uniform_int_distribution<int> eighths(-4, 4);
    std::vector<test_scene::Point> points;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) points.push_back({i * 1.0, j * 1.0, 5 + eighths(random) / 8.0});
    std::vector<test_scene::Facet> facets;
    for (int i = 0; i + 1 < Side; ++i)
        for (int j = 0; j + 1 < Side; ++j) {
            const int a = i * Side + j + 1, b = a + 1, c = a + Side, d = c + 1;
            facets.push_back({a, b, c});
            facets.push_back({b, d, c});
        }
    const std::size_t moved = 2 * (Side - 1) + 2;  // the first facet of cell (1, 1): points 7, 8, 12
    const int elsewhere = 3 * Side + 3 + 1;          // point (3, 3)
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        std::vector<test_scene::Facet> after = facets;
        after[moved][static_cast<std::size_t>(slot)] = elsewhere;
        const int again = test_scene::AddObject(points, facets), fresh = test_scene::AddObject(points, after);
        for (const int n : {again, fresh}) {
            ObjectRecordTable[n].Smooth = 1;
            ObjectRecordTable[n].SmoothingAngle = 180;
        }
        PrepareObjectFacets(again);
        const std::int32_t base = ObjectFirstPoint[again] - 1, f = ObjectFirstFacet[again] + static_cast<std::int32_t>(moved);
        (slot == 0 ? FacetCornerA : slot == 1 ? FacetCornerB : FacetCornerC)[f] = base + elsewhere;
        for (std::int32_t k = 0; k < ObjectFacetCount[again]; ++k) FacetFlatFlag[ObjectFirstFacet[again] + k] &= 1;
        PrepareObjectFacets(again);
        PrepareObjectFacets(fresh);
        for (std::int32_t k = 0; k < ObjectFacetCount[fresh]; ++k) {
            const std::int32_t g = ObjectFirstFacet[again] + k, h = ObjectFirstFacet[fresh] + k;
            EXPECT_EQ(FacetFlatFlag[g], FacetFlatFlag[h]) << "facet " << k;
            for (int c = 0; c < 3; ++c) {
                const Vec got = Corner(g, c), want = Corner(h, c);
                EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof got), 0) << "facet " << k << " corner " << c;
            }
        }
    }
}

}  // namespace
