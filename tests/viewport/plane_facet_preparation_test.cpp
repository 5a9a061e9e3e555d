// The lit plane views' preparation kept from one view to the next, against the preparation made
// afresh: on seeded smooth sheets, after each kind of change a drag or an edit makes between two
// views, the tables come out the same to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "../model/object_scene.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "viewport/plane_facet_preparation.h"

namespace {

// Every value of the facet tables the preparation reads or writes, over all facets.
struct Tables {
    std::vector<std::vector<double>> doubles;
    std::vector<std::uint8_t> flags;

    static Tables Now() {
        Tables t;
        const std::size_t facets = static_cast<std::size_t>(ObjectLastFacet[ObjectCount] + 1);
        auto take = [&](const double* from) { t.doubles.emplace_back(from, from + facets); };
        for (const auto* c :
             {&FacetNormalX, &FacetNormalY, &FacetNormalZ, &FacetPlaneD, &MeshWorkX, &MeshWorkY, &MeshWorkZ})
            take(c->data());
        for (const auto* c : {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ, &FacetCornerNormalBX,
                              &FacetCornerNormalBY, &FacetCornerNormalBZ, &FacetCornerNormalCX, &FacetCornerNormalCY,
                              &FacetCornerNormalCZ})
            take(c->data());
        t.flags.assign(FacetFlatFlag.data(), FacetFlatFlag.data() + facets);
        return t;
    }
    void PutBack() const {
        std::size_t k = 0;
        auto put = [&](double* to) { std::memcpy(to, doubles[k].data(), doubles[k].size() * sizeof(double)), ++k; };
        for (auto* c : {&FacetNormalX, &FacetNormalY, &FacetNormalZ, &FacetPlaneD, &MeshWorkX, &MeshWorkY, &MeshWorkZ})
            put(c->data());
        for (auto* c : {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ, &FacetCornerNormalBX,
                        &FacetCornerNormalBY, &FacetCornerNormalBZ, &FacetCornerNormalCX, &FacetCornerNormalCY,
                        &FacetCornerNormalCZ})
            put(c->data());
        MarkCornerNormalsWritten();
        std::memcpy(FacetFlatFlag.data(), flags.data(), flags.size());
    }
    // Bit for bit, so that signed zeros and the like count.
    bool operator==(const Tables& o) const {
        if (flags != o.flags || doubles.size() != o.doubles.size()) return false;
        for (std::size_t k = 0; k < doubles.size(); ++k)
            if (doubles[k].size() != o.doubles[k].size() ||
                std::memcmp(doubles[k].data(), o.doubles[k].data(), doubles[k].size() * sizeof(double)) != 0)
                return false;
        return true;
    }
};

// A sheet of side x side points with seeded heights, smooth; a few facets flat of their own, or
// every facet smoothed.
int SeededSheet(std::mt19937& random, int side, bool someFlat = true) {
    std::uniform_real_distribution<double> height(-4, 4);
    std::vector<test_scene::Point> points;
    std::vector<test_scene::Facet> facets;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) points.push_back({10.0 * i, 10.0 * j, height(random)});
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = 1 + j * side + i;
            facets.push_back({a, a + side + 1, a + 1});
            facets.push_back({a, a + side, a + side + 1});
        }
    const int n = test_scene::AddObject(points, facets);
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 30;
    if (someFlat)
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; f += 7) FacetFlatFlag[f] = 1;
    return n;
}

// What another view leaves in the tables between two plane views: the camera view's preparation
// in camera space, here every written value scrambled.
void Scramble(std::mt19937& random) {
    std::uniform_real_distribution<double> any(-1, 1);
    const std::size_t facets = static_cast<std::size_t>(ObjectLastFacet[ObjectCount] + 1);
    for (auto* c : {&FacetNormalX, &FacetNormalY, &FacetNormalZ, &FacetPlaneD, &MeshWorkX, &MeshWorkY, &MeshWorkZ})
        for (std::size_t f = 0; f < facets; ++f) (*c)[f] = any(random);
    for (auto* c : {&FacetCornerNormalAX, &FacetCornerNormalBY, &FacetCornerNormalCZ})
        for (std::size_t f = 0; f < facets; ++f) (*c)[f] = any(random);
    for (std::size_t f = 0; f < facets; ++f) FacetFlatFlag[f] = static_cast<std::uint8_t>(FacetFlatFlag[f] ^ 2);
}

class PlaneFacetPreparationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        ObjectInterpolationOn = 1;
    }
    // The kept path and the fresh preparation of object n from the tables as they stand now;
    // leaves the kept path's result.
    void ExpectSameAsFresh(int n, const char* step) {
        const Tables before = Tables::Now();
        PrepareObjectFacets(n);
        const Tables fresh = Tables::Now();
        before.PutBack();
        PrepareObjectFacetsForPlaneViews(n);
        EXPECT_TRUE(Tables::Now() == fresh) << step;
    }
};

// Between two views of a redraw: nothing changed, or another view's preparation in between; and
// between redraws: a point moved (by a hair, or to a signed zero), a corner or a flag changed,
// the smoothing angle or smoothing switched off and on again, an object before it grew. The
// second sheet has every facet in the smoothing until a flag changes.
TEST_F(PlaneFacetPreparationTest, KeptResultEqualsAFreshPreparation) {
    struct Change {
        const char* name;
        std::function<void(int n, std::mt19937&)> make;
    };
    const Change changes[] = {
        {"nothing", [](int, std::mt19937&) {}},
        {"another view between", [](int, std::mt19937& r) { Scramble(r); }},
        {"every point moved", [](int n, std::mt19937&) {
             for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointX[p] += 3;
         }},
        {"one point by a hair", [](int n, std::mt19937&) {
             const int p = ObjectFirstPoint[n] + 12;
             PointZ[p] = std::nextafter(PointZ[p], 100.0);
         }},
        {"a zero turned negative", [](int n, std::mt19937&) { PointX[ObjectFirstPoint[n]] = -0.0; }},
        {"a corner", [](int n, std::mt19937&) {
             const int f = ObjectFirstFacet[n] + 5;
             std::swap(FacetCornerB[f], FacetCornerC[f]);
         }},
        {"a flag", [](int n, std::mt19937&) { FacetFlatFlag[ObjectFirstFacet[n] + 3] = 1; }},
        {"the smoothing angle", [](int n, std::mt19937&) { ObjectRecordTable[n].SmoothingAngle = 75; }},
        {"smoothing off", [](int, std::mt19937&) { ObjectInterpolationOn = 0; }},
        {"smoothing on again", [](int, std::mt19937&) { ObjectInterpolationOn = 1; }},
    };
    for (std::uint32_t seed : {1u, 2u}) {
        test_scene::FreshScene();
        std::mt19937 random(seed);
        const int first = SeededSheet(random, 6), n = SeededSheet(random, 9, seed == 1);
        ExpectSameAsFresh(first, "first object");
        ExpectSameAsFresh(n, "first preparation");
        for (const Change& c : changes) {
            c.make(n, random);
            ExpectSameAsFresh(n, c.name);
            Scramble(random);  // the camera view drawn before the next plane view
            ExpectSameAsFresh(n, c.name);
        }
    }
}

// The next view's call puts the kept result back without preparing again: the preparation's
// corner list, which it makes afresh once its grouping of corners is forgotten, stays untouched.
TEST_F(PlaneFacetPreparationTest, AnUnchangedObjectIsNotPreparedAgain) {
    std::mt19937 random(5);
    const int n = SeededSheet(random, 5);
    PrepareObjectFacetsForPlaneViews(n);
    Scramble(random);
    const Tables before = Tables::Now();
    PrepareObjectFacets(n);
    const Tables fresh = Tables::Now();
    before.PutBack();
    ForgetPreparedFacets();
    std::fill(MeshWorkIndex.begin(), MeshWorkIndex.end(), -1);
    PrepareObjectFacetsForPlaneViews(n);
    EXPECT_TRUE(Tables::Now() == fresh);
    EXPECT_EQ(MeshWorkIndex[0], -1);
}

// A copy that would take much of the free memory is not kept: the next view prepares afresh.
TEST_F(PlaneFacetPreparationTest, AnObjectTooLargeForFreeMemoryIsPreparedAgain) {
    std::mt19937 random(6);
    const int n = SeededSheet(random, 5);
    plat::SetFreeMemoryOverride(16 * 1024);
    PrepareObjectFacetsForPlaneViews(n);
    plat::SetFreeMemoryOverride(std::nullopt);
    ForgetPreparedFacets();
    std::fill(MeshWorkIndex.begin(), MeshWorkIndex.end(), -1);
    PrepareObjectFacetsForPlaneViews(n);
    EXPECT_NE(MeshWorkIndex[0], -1);
}

}  // namespace
