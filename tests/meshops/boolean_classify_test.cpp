// Classing facets against the other mesh and keeping those an operation needs: volumes of two
// crossing cubes worked out by hand, closedness judged independently, single points classed on
// small fixtures, and every result ended with the pool layout check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "boolean_fixture.h"
#include "closed_mesh.h"
#include "../model/pool_invariants.h"
#include "meshops/boolean_classify.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "model/capacity.h"
#include "model/pool_tables.h"
#include "platform/host/headless.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

using namespace test_scene;

namespace {

int AddBox(const Point& origin, const Point& size, const std::string& name = "") {
    std::vector<Point> pts;
    for (const Point& p : CubePoints())
        pts.push_back({origin[0] + size[0] * p[0], origin[1] + size[1] * p[1], origin[2] + size[2] * p[2]});
    return AddObject(pts, CubeFacets(), KindMesh, name);
}

// The closedness judge itself: a T-junction, a seam whose two copies of a point differ by
// rounding and a thin facet between two points the weld keeps apart pass; a hole, a flap and a
// doubled face do not.
TEST(ClosedMeshJudge, AcceptsTJunctionsAndRejectsHolesFlapsAndDoubles) {
    const Point p[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0, 0}};
    using Tri = std::array<Point, 3>;
    const std::vector<Tri> tetra = {{p[0], p[2], p[1]}, {p[0], p[1], p[3]}, {p[1], p[2], p[3]}, {p[0], p[3], p[2]}};
    // The face 0-1-3 cut at the middle of edge 0-1: the bottom keeps the whole edge.
    std::vector<Tri> tJunction = {tetra[0], tetra[2], tetra[3], {p[0], p[4], p[3]}, {p[4], p[1], p[3]}};
    // One facet's copy of corner 3 a ten-billionth off, as the other mesh's cut leaves it.
    std::vector<Tri> rounded = tetra;
    rounded[2][2] = {1e-10, 0, 1 - 1e-10};
    std::vector<Tri> hole(tetra.begin(), tetra.end() - 1);
    std::vector<Tri> flap = tetra;
    flap.push_back({p[0], p[1], {0, -1, 0}});
    std::vector<Tri> doubled = tetra;
    doubled.push_back(tetra[0]);
    EXPECT_EQ(NotClosed(tetra), "");
    EXPECT_EQ(NotClosed(tJunction), "");
    EXPECT_EQ(NotClosed(rounded), "");
    // A tetrahedron 300 across whose face 0-1-3 is a fan from corner 0 through two points on edge
    // 1-3 close together, as a cut near a corner leaves them: 0.000016 apart on each axis, beyond
    // the weld's reach, or 0.0000025, within it, where the weld keeps them apart since the thin
    // facet between them would fold. The middle piece is a thin facet, and the soup is closed.
    for (double gap : {0.000016, 0.0000025}) {
        const Point big[] = {{0, 0, 0}, {300, 0, 0}, {0, 300, 0}, {0, 0, 300}};
        const Point q1 = {150, 0, 150}, q2 = {150 - gap, 0, 150 + gap};
        const std::vector<Tri> thin = {{big[0], big[2], big[1]}, {big[1], big[2], big[3]}, {big[0], big[3], big[2]},
                                       {big[0], big[1], q1},     {big[0], q1, q2},          {big[0], q2, big[3]}};
        EXPECT_EQ(NotClosed(thin), "") << "points " << gap << " apart on each axis";
    }
    EXPECT_NE(NotClosed(hole), "");
    EXPECT_NE(NotClosed(flap), "");
    EXPECT_NE(NotClosed(doubled), "");
}

class BooleanClassify : public BooleanFixture {};

// Two 10-unit cubes, the second offset by (3.7, 4.1, 5.3): they share a 6.3 x 5.9 x 4.7 block
// of 174.699; each alone is 1000.
TEST_F(BooleanClassify, CrossingCubesGiveTheVolumesOfEachOperation) {
    struct Case {
        const char* name;
        int command;
        void (*keep)(int, int);
        bool bFirst;  // the second cube is the first mesh of the pair
        double volume;
    };
    const Case cases[] = {
        {"union", 221, KeepUnionFacets, false, 1825.301},
        {"a minus b", 222, KeepDifferenceFacets, false, 825.301},
        {"b minus a", 222, KeepDifferenceFacets, true, 825.301},
        {"intersection", 224, KeepIntersectionFacets, false, 174.699},
    };
    for (double scale : {1.0, 0.01})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            FreshScene();
            const int a = AddBox({0, 0, 0}, {10 * scale, 10 * scale, 10 * scale});
            const int b = AddBox({3.7 * scale, 4.1 * scale, 5.3 * scale}, {10 * scale, 10 * scale, 10 * scale});
            RunSteps(c.command, c.bFirst ? b : a, c.bFirst ? a : b, c.keep);
            ASSERT_EQ(ObjectCount, 2);
            const auto tris = Triangles({a, b});
            EXPECT_EQ(NotClosed(tris), "");
            EXPECT_NEAR(SignedVolume(tris), c.volume * scale * scale * scale, 1e-6 * scale * scale * scale);
            EXPECT_EQ(PoolInvariantBroken(), "");
        }
}

// A small cube wholly inside a big one, the steps run without a split: a minus b keeps all of
// both, b turned to line the cavity; turning trades the hidden bits of edges A-B and B-C.
TEST_F(BooleanClassify, DifferenceTurnsTheCavityInwardAndTradesEdgeBits) {
    const int a = AddBox({0, 0, 0}, {10, 10, 10});
    const int b = AddBox({2, 3, 4}, {2, 2, 2});
    const std::uint8_t before[] = {1, 2, 5, 4, 3, 7, 0, 6, 1, 2, 5, 4};
    const std::uint8_t after[] = {2, 1, 6, 4, 3, 7, 0, 5, 2, 1, 6, 4};
    for (int k = 0; k < 12; ++k) FacetEdgeFlags[ObjectFirstFacet[b] + k] = before[k];
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 1;
    ClassifyBooleanFacets(a, b);
    KeepDifferenceFacets(a, b);
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectFacetCount[a], 12);
    ASSERT_EQ(ObjectFacetCount[b], 12);
    EXPECT_NEAR(SignedVolume(Triangles({a, b})), 1000.0 - 8.0, 1e-9);
    EXPECT_NEAR(SignedVolume(Triangles({b})), -8.0, 1e-9);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[b] + k], after[k]) << "facet " << k;
    EXPECT_EQ(NotClosed(Triangles({a, b})), "");
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// The intersection of the same pair is the small cube alone: the big one loses every facet and
// is deleted.
TEST_F(BooleanClassify, IntersectionDeletesAMeshThatLosesEveryFacet) {
    AddBox({0, 0, 0}, {10, 10, 10});
    AddBox({2, 3, 4}, {2, 2, 2});
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 1;
    ClassifyBooleanFacets(1, 2);
    KeepIntersectionFacets(1, 2);
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectFacetCount[1], 12);
    EXPECT_NEAR(SignedVolume(Triangles({1})), 8.0, 1e-9);
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// Two cubes crossing that share part of a face plane (offset along x and y only): the union
// keeps the common-plane facets of both and loses everything inside.
TEST_F(BooleanClassify, UnionOfCubesSharingAFacePlaneKeepsTheCommonFacetsOfBoth) {
    const int a = AddBox({0, 0, 0}, {10, 10, 10});
    const int b = AddBox({4, 3, 0}, {10, 10, 10});
    RunSteps(221, a, b, KeepUnionFacets);
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(PoolInvariantBroken(), "");
    // Area of b's bottom facets that remain: the whole 10 x 10 face, the common 6 x 7 part too.
    double bottomA = 0, bottomB = 0;
    for (int n : {a, b})
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            const Point p0 = At(FacetCornerA[f]), p1 = At(FacetCornerB[f]), p2 = At(FacetCornerC[f]);
            if (p0[2] != 0 || p1[2] != 0 || p2[2] != 0) continue;
            (n == a ? bottomA : bottomB) += Length(CrossP(Minus(p1, p0), Minus(p2, p0))) / 2;
        }
    EXPECT_NEAR(bottomA, 100, 1e-6);
    EXPECT_NEAR(bottomB, 100, 1e-6);
    // The tops at z = 10 lie in one plane too and both stay whole, so the common 6 x 7 part of
    // the top counts twice: the union's 2000 - 420 plus 42 * 10 / 3 for the second copy (a facet
    // at height h adds area * h / 3). The floor at z = 0 adds nothing either way.
    EXPECT_NEAR(SignedVolume(Triangles({a, b})), 1580.0 + 140.0, 1e-6);
}

// A tetrahedron whose base lies in the cube's face y = 0, away from the cube's diagonals, standing
// out of the cube or into it: the base lies in the cube's surface, facing against the face or
// along it, and counts as outside, so the union keeps it. Rays from its centroid (most of the
// ray directions lean towards +y) would find it inside.
TEST_F(BooleanClassify, AFacetLyingInTheOtherSurfaceIsOnItWhicheverWayItFaces) {
    for (double apex : {-2.0, 2.0}) {
        SCOPED_TRACE("apex at y = " + std::to_string(apex));
        FreshScene();
        const int a = AddBox({0, 0, 0}, {10, 10, 10});
        // Base first, wound to face away from the apex.
        std::vector<Facet> facets = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};
        if (apex > 0)
            for (Facet& f : facets) std::swap(f[1], f[2]);
        const int b = AddObject({{3, 0, 5}, {6, 0, 5}, {3, 0, 8}, {4, apex, 6}}, facets);
        ASSERT_GT(SignedVolume(Triangles({b})), 0);
        ClassifyBooleanFacets(a, b);
        const std::int32_t base = ObjectFirstFacet[b];
        EXPECT_EQ(ScratchIntA[base], ClassOnSurface);
        EXPECT_EQ(MeshMarkByte[base], 0);
        for (std::int32_t f = base + 1; f <= ObjectLastFacet[b]; ++f) EXPECT_EQ(MeshMarkByte[f], apex > 0 ? 1 : 0);
    }
}

// Seeded pairs of boxes of random sizes and offsets that overlap: each operation ends closed,
// one-sided, within the pool layout, with the volume worked out from the boxes' overlap.
TEST_F(BooleanClassify, RandomOverlappingBoxesGiveClosedResultsOfTheOverlapVolume) {
    std::mt19937 rng(102);
    std::uniform_real_distribution<double> size(20, 200), frac(0.1, 0.9);
    struct Op {
        const char* name;
        int command;
        void (*keep)(int, int);
    };
    const Op ops[] = {{"union", 221, KeepUnionFacets},
                      {"difference", 222, KeepDifferenceFacets},
                      {"intersection", 224, KeepIntersectionFacets}};
    for (int pair = 0; pair < 6; ++pair) {
        Point sa, sb, off;
        for (int k = 0; k < 3; ++k) {
            sa[k] = size(rng);
            sb[k] = size(rng);
            // b starts somewhere inside a's extent on each axis, so the two overlap; on z it may
            // start below a and pass through it.
            off[k] = frac(rng) * sa[k];
            if (k == 2) off[k] -= frac(rng) * sb[k];
        }
        double overlap = 1;
        for (int k = 0; k < 3; ++k) overlap *= std::min(sa[k], off[k] + sb[k]) - std::max(0.0, off[k]);
        const double va = sa[0] * sa[1] * sa[2], vb = sb[0] * sb[1] * sb[2];
        const double expected[] = {va + vb - overlap, va - overlap, overlap};
        for (int o = 0; o < 3; ++o) {
            SCOPED_TRACE(std::string(ops[o].name) + " of pair " + std::to_string(pair));
            FreshScene();
            const int a = AddBox({0, 0, 0}, sa), b = AddBox(off, sb);
            RunSteps(ops[o].command, a, b, ops[o].keep);
            EXPECT_EQ(PoolInvariantBroken(), "");
            const auto tris = Triangles({a, b});
            EXPECT_EQ(NotClosed(tris), "");
            EXPECT_NEAR(SignedVolume(tris), expected[o], 1e-5 * expected[o]);
        }
    }
}

// ---- single points ------------------------------------------------------------------------------

class ClassifyPoint : public BooleanClassify {
protected:
    int Mesh(const std::vector<Point>& pts, const std::vector<Facet>& facets) {
        const int n = AddObject(pts, facets);
        ComputeFacetPlanes(n);
        return n;
    }
};

TEST_F(ClassifyPoint, BoxAndCentroidDecideBeforeAnyCrossingTest) {
    const int cube = Mesh(
        [] {
            std::vector<Point> p;
            for (const Point& q : CubePoints()) p.push_back({10 * q[0], 10 * q[1], 10 * q[2]});
            return p;
        }(),
        CubeFacets());
    const struct {
        const char* name;
        Point c;
        std::uint8_t expected;
    } cases[] = {
        {"0.0011 beyond the box", {10.0011, 5, 5}, ClassOutside},
        {"0.0011 below the box", {5, 5, -0.0011}, ClassOutside},
        {"at a facet's centroid within 0.00001", {10.000009, 20.0 / 3 - 0.000009, 10.0 / 3}, ClassOnSurface},
    };
    for (const auto& c : cases) {
        ClassifyCrossingTests = 0;
        EXPECT_EQ(ClassifyPointAgainstMesh(c.c[0], c.c[1], c.c[2], cube), c.expected) << c.name;
        EXPECT_EQ(ClassifyCrossingTests, 0) << c.name;
    }
    EXPECT_EQ(ClassifyPointAgainstMesh(5, 5, 5, cube), ClassInside);
    EXPECT_EQ(ClassifyPointAgainstMesh(5, 5, 10.0005, cube), ClassOutside);
    EXPECT_EQ(ClassifyPointAgainstMesh(2, 3, 10, cube), ClassOnSurface);
}

// A facet whose plane holds the point without containing it decides nothing, wherever it stands:
// a visible front facet still makes the point outside.
TEST_F(ClassifyPoint, AFacetWhosePlaneHoldsThePointDoesNotOverruleAVisibleFrontFacet) {
    const std::vector<Point> pts = {{-1, -1, 1}, {2, -1, 1}, {-1, 2, 1}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    const Facet front = {1, 3, 2}, inPlane = {4, 5, 6};  // front faces -z, towards the point
    for (bool inPlaneLast : {true, false}) {
        FreshScene();
        const int n = Mesh(pts, inPlaneLast ? std::vector<Facet>{front, inPlane} : std::vector<Facet>{inPlane, front});
        EXPECT_EQ(ClassifyPointAgainstMesh(0, 0, 0, n), ClassOutside) << "in-plane facet last: " << inPlaneLast;
    }
}

// Over a sliver with legs of 0.004 the plane test measures the point's distance from the plane:
// 0.05 above it is in front (and outside), 0.000001 above it is on the surface.
TEST_F(ClassifyPoint, TheSliverPlaneTestMeasuresDistanceNotTheUnscaledProduct) {
    const int n =
        Mesh({{0, 0, 0}, {0.004, 0, 0}, {0, 0.004, 0}, {10, 0, -1}, {10, -1, 1}, {10, 1, 1}}, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(ClassifyPointAgainstMesh(0.001, 0.001, 0.05, n), ClassOutside);
    EXPECT_EQ(ClassifyPointAgainstMesh(0.001, 0.001, 0.000001, n), ClassOnSurface);
}

// A facet without area (corners along one edge of the cube) or a sliver of a billionth lying in the
// bottom face and facing in shows no way out: the segment from the middle of the cube to its
// centroid crosses nothing, yet the middle stays inside.
TEST_F(ClassifyPoint, AFacetWithoutAreaShowsNoWayOut) {
    const struct {
        const char* name;
        std::vector<Point> extra;
        Facet facet;
    } cases[] = {
        {"along an edge", {{5, 0, 0}}, {1, 9, 2}},
        {"a sliver facing in", {{5, 5, 0}, {6, 5, 0}, {5.5, 5 + 2e-9, 0}}, {9, 10, 11}},
    };
    for (const auto& c : cases) {
        FreshScene();
        std::vector<Point> pts;
        for (const Point& q : CubePoints()) pts.push_back({10 * q[0], 10 * q[1], 10 * q[2]});
        for (const Point& q : c.extra) pts.push_back(q);
        std::vector<Facet> facets = CubeFacets();
        facets.push_back(c.facet);
        const int n = Mesh(pts, facets);
        EXPECT_EQ(ClassifyPointAgainstMesh(5, 5, 5, n), ClassInside) << c.name;
        EXPECT_EQ(ClassifyPointAgainstMesh(5, 5, 10.5, n), ClassOutside) << c.name;
    }
}

// ---- cancel ---------------------------------------------------------------------------------

// A click on Cancel during the classification stops it at its next progress point; the marks
// already made stay incomplete and the keeping step is left to the chain to skip.
TEST_F(BooleanClassify, CancelDuringTheClassificationStopsAtTheNextProgressPoint) {
    const int a = AddBox({0, 0, 0}, {10, 10, 10}, "Box");
    const int b = AddBox({3.7, 4.1, 5.3}, {10, 10, 10}, "Lid");
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 1;
    ShowBooleanProgress(221, a, b);
    SplitMeshesAlongIntersection(a, b);
    ASSERT_TRUE(BooleanSplitDone);
    WeldCoincidentPoints(a, b, true);
    ASSERT_FALSE(BooleanCancelRequested);
    const plat::Point at = plat::ClientToScreen(plat::FindWindowByName("Bool_Cancel"), {10, 8});
    host_->MouseMove(at.x, at.y);
    host_->MouseDown(1, at.x, at.y);
    host_->RunUntilIdle();
    host_->MouseUp(1, at.x, at.y);  // arrives at the first progress point, the fifth point
    ClassifyCrossingTests = 0;
    ClassifyBooleanFacets(a, b);
    EXPECT_TRUE(BooleanCancelRequested);
    EXPECT_EQ(plat::GetControlText(plat::FindWindowByName("BP_Action")), "Sorting the facets of Lid");
    // The points after the fifth of a were never classed: b's corner (3.7, 4.1, 5.3) lies inside
    // a, yet its class is still the cleared 0.
    for (std::int32_t p = ObjectFirstPoint[b]; p <= ObjectLastPoint[b]; ++p)
        EXPECT_EQ(ScratchByteA[p], 0) << "point " << p;
    EXPECT_EQ(PoolInvariantBroken(), "");
}

// ---- menu ---------------------------------------------------------------------------------------

// The pop-up names the pair in tree order; the join and the split are set apart by separators.
TEST_F(BooleanClassify, MenuListsTheSixCommandsWithThePairInTreeOrder) {
    AddBox({0, 0, 0}, {1, 1, 1}, "Box");
    AddBox({5, 0, 0}, {1, 1, 1}, "Spare");
    AddBox({9, 0, 0}, {1, 1, 1}, "Lid");
    ObjectSelected(ObjectGroup, 1) = ObjectSelected(ObjectGroup, 3) = 1;
    ShowBooleanMenu(10, 10, true);
    ASSERT_NE(BooleanMenuHandle, 0u);
    const struct {
        int command;
        bool separator;
        const char* text;
    } expected[] = {{220, false, "&Join the two objects"},
                    {0, true, ""},
                    {221, false, "&Union"},
                    {222, false, "&Difference Box - Lid"},
                    {223, false, "Di&fference Lid - Box"},
                    {224, false, "&Intersection"},
                    {0, true, ""},
                    {225, false, "S&plit along the intersection"}};
    ASSERT_EQ(plat::MenuItemCount(BooleanMenuHandle), 8);
    for (int i = 0; i < 8; ++i) {
        const plat::MenuItem item = plat::GetMenuItemAt(BooleanMenuHandle, i);
        EXPECT_EQ((item.flags & plat::kMenuSeparator) != 0, expected[i].separator) << i;
        if (expected[i].separator) continue;
        EXPECT_EQ(item.command, expected[i].command) << i;
        EXPECT_EQ(item.text, expected[i].text) << i;
    }
    plat::DestroyMenu(BooleanMenuHandle);
    BooleanMenuHandle = 0;
}

}  // namespace
