#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "generators/builder_state.h"
#include "generators/cap_triangulation.h"
#include "generators/profile_checks.h"
#include "generators/profile_staging.h"
#include "profile_fixture.h"

namespace {

using namespace profile_test;

class CapTriangulation : public ::testing::Test {
protected:
    void SetUp() override { FreshProfile(); }
    void TearDown() override { FreshProfile(); }
};

// A cap as a builder makes it: the template saved, the holes bridged, the cap cut.
void BuildCap(int side) {
    RestoreTemplateCopy();
    ASSERT_TRUE(BridgeContourHoles());
    TriangulateProfileCap(side);
}

std::pair<int, int> Edge(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// The square with its hole: eight triangles, the first the ear at the bridge, (0,0)-(1,1)-(3,1).
// Template points 1..4 are the square and 5..8 the hole, and the object's points start after
// 100 others. The back cap on the last row is the front cap turned over.
TEST_F(CapTriangulation, TheSquareWithItsHoleGetsEightTrianglesPerCap) {
    const int base = 100, rows = 3;
    PrepareCapObject(base, rows);
    SetContours({Square4(), Hole2()});
    SaveTemplateCopy();
    BuildCap(-1);
    ASSERT_EQ(CapFacetCount, 8);
    ASSERT_EQ(CurrentFacetIndex, 9);
    const std::vector<CapFacet> front = Facets(1, 8);
    EXPECT_EQ(front[0], (CapFacet{base + 5, base + 6, base + 1, 6}));

    // Over the whole cap the square's and the hole's edges are drawn, nothing else.
    std::set<std::pair<int, int>> drawn;
    for (const CapFacet& f : front) {
        const int v[3] = {f.a - base, f.b - base, f.c - base};
        for (int e = 0; e < 3; ++e)
            if (!(f.flags & (1 << e))) drawn.insert(Edge(v[e], v[(e + 1) % 3]));
    }
    const std::set<std::pair<int, int>> contourEdges = {Edge(1, 2), Edge(2, 3), Edge(3, 4), Edge(4, 1),
                                                        Edge(5, 6), Edge(6, 7), Edge(7, 8), Edge(8, 5)};
    EXPECT_EQ(drawn, contourEdges);

    BuildCap(0);
    ASSERT_EQ(CapFacetCount, 8);
    const int last = 8 * rows;  // the last row starts T x rows points further on
    const std::vector<CapFacet> back = Facets(9, 16);
    EXPECT_EQ(back[0], (CapFacet{base + last + 1, base + last + 6, base + last + 5, 5}));
    for (int k = 0; k < 8; ++k) {
        const CapFacet& f = front[k];
        const int swapped = (f.flags & 4) | ((f.flags & 1) << 1) | ((f.flags & 2) >> 1);
        EXPECT_EQ(back[k], (CapFacet{f.c + last, f.b + last, f.a + last, swapped})) << "triangle " << k;
    }
}

// A convex clockwise polygon is cut into a fan from its first point; only its outline is drawn.
TEST_F(CapTriangulation, AConvexPolygonIsCutIntoAFanFromItsFirstPoint) {
    PrepareCapObject(0, 1);
    Contour hexagon;
    for (int k = 0; k < 6; ++k) {
        const double a = (90 - 60 * k) * M_PI / 180;
        hexagon.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    SetContours({hexagon});
    SaveTemplateCopy();
    BuildCap(-1);
    const std::vector<CapFacet> expected = {{2, 3, 1, 2}, {3, 4, 1, 6}, {4, 5, 1, 6}, {5, 6, 1, 4}};
    EXPECT_EQ(Facets(1, CapFacetCount), expected);
}

// Cap corners are looked up among the bevelled points while that side's bevel is in use,
// among the saved template otherwise; the bevelled points are indexed like the template.
TEST_F(CapTriangulation, CapCornersMapToTheTemplateOrTheBevelledPoints) {
    for (int p = 1; p <= 1599; ++p) {
        TemplateCopyX[p] = p, TemplateCopyY[p] = 0;
        BevelProfilePoints(p, 0) = p, BevelProfilePoints(p, 1) = 1;
    }
    TemplateCopyCounts.TemplatePointCount = 1599;
    TemplateCopyX[7] = 1500, TemplateCopyY[7] = 1;  // the same point as bevelled point 1500
    ProfileX[1] = 1500, ProfileY[1] = 1;
    struct Case {
        int side, bevelFront, bevelBack, capFailed, index;
    };
    for (const Case c : {Case{-1, 1, 0, 0, 1500}, Case{-1, 1, 0, 1, 7}, Case{-1, 0, 1, 0, 7}, Case{0, 0, 1, 0, 1500},
                         Case{0, 1, 0, 0, 7}}) {
        ExtrudeBevelFront = static_cast<std::int16_t>(c.bevelFront);
        ExtrudeBevelBack = static_cast<std::int16_t>(c.bevelBack);
        BevelCapFailed = static_cast<std::uint8_t>(c.capFailed);
        EXPECT_EQ(CapPointTemplateIndex(c.side, 1), c.index)
            << "side " << c.side << " bevels " << c.bevelFront << c.bevelBack << " failed " << c.capFailed;
    }
}

// Seeded star-shaped outlines with small square holes: the holes are bridged, the caps end,
// every corner is a point of the profile, every triangle turns like an ear, and no cap has
// more than the T + 2 x holes - 2 triangles that the reservation counts per cap.
TEST_F(CapTriangulation, RandomProfilesWithHolesGiveCapsWithinTheReservation) {
    std::mt19937 random(20240607);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        FreshProfile();
        PrepareCapObject(0, 1);
        const int n = 12 + static_cast<int>(unit(random) * 20);
        Contour outer;
        for (int k = 0; k < n; ++k) {
            const double a = -2 * M_PI * (k + 0.8 * unit(random)) / n;  // clockwise
            const double r = 60 + 40 * unit(random);
            outer.push_back({std::round(r * std::cos(a) * 8) / 8, std::round(r * std::sin(a) * 8) / 8});
        }
        std::vector<Contour> contours = {outer};
        std::vector<std::pair<double, double>> centres;
        const int holes = static_cast<int>(unit(random) * 4);
        while (static_cast<int>(contours.size()) <= holes) {
            const double a = 2 * M_PI * unit(random), r = 35 * unit(random);
            const double cx = std::round(r * std::cos(a)), cy = std::round(r * std::sin(a));
            bool apart = true;
            for (const auto& [x, y] : centres) apart = apart && std::hypot(cx - x, cy - y) > 25;
            if (!apart) continue;
            centres.push_back({cx, cy});
            const double s = 3 + std::round(unit(random) * 6);
            contours.push_back({{cx - s, cy - s}, {cx + s, cy - s}, {cx + s, cy + s}, {cx - s, cy + s}});
        }
        SetContours(contours);
        const int t = TemplatePointCount;
        FixContourWindings();
        EXPECT_EQ(ContourWindingChanged, 0);
        SaveTemplateCopy();
        BuildCap(-1);
        EXPECT_GE(CapFacetCount, 1);
        EXPECT_LE(CapFacetCount, t + 2 * holes - 2);
        for (const CapFacet& f : Facets(1, CapFacetCount)) {
            for (int corner : {f.a, f.b, f.c}) {
                ASSERT_GE(corner, 1);
                ASSERT_LE(corner, t);
            }
            // Written (b, c, a): the ear a-b-c turns clockwise.
            const double ax = TemplateCopyX[f.c], ay = TemplateCopyY[f.c];
            const double bx = TemplateCopyX[f.a], by = TemplateCopyY[f.a];
            const double cx = TemplateCopyX[f.b], cy = TemplateCopyY[f.b];
            EXPECT_GT((ax - bx) * (cy - by) - (cx - bx) * (ay - by), 0);
        }
    }
}

}  // namespace
