// Edges two facets share, drawn once in the plane views' wires: the table that finds them, and
// seeded sheets whose wires look the same as when every facet draws each of its edges.
#include <random>
#include <string>
#include <utility>

#include "lines_fixture.h"
#include "model/sub_selection.h"
#include "viewport/plane_wireframe.h"
#include "viewport/wire_shared_edges.h"

namespace lines_test {
namespace {

struct TableCase {
    const char* name;
    std::vector<std::array<std::int32_t, 3>> facets;  // corners among points 10..15
    std::vector<std::int32_t> first;                  // per facet edge: 4 * facet + edge, or -1
};

TEST(SharedEdgeTableTest, EachEdgeNamesTheFirstFacetEdgeJoiningTheSamePoints) {
    const TableCase cases[] = {
        {"opposite ways round", {{10, 11, 12}, {10, 12, 13}}, {-1, -1, -1, 2, -1, -1}},
        {"the same way round", {{10, 11, 12}, {11, 12, 13}}, {-1, -1, -1, 1, -1, -1}},
        {"three facets on one edge", {{10, 11, 12}, {11, 10, 13}, {14, 10, 11}}, {-1, -1, -1, 0, -1, -1, -1, 0, -1}},
        {"a facet with two corners alike", {{10, 10, 11}, {11, 10, 12}}, {-1, -1, 1, 1, -1, -1}},
        {"no edge shared", {{10, 11, 12}, {13, 14, 15}}, {-1, -1, -1, -1, -1, -1}},
        {"a corner outside the points", {{10, 11, 12}, {10, 12, 16}}, {-1, -1, -1, -1, -1, -1}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> a, b, cc;
        for (const auto& f : c.facets) a.push_back(f[0]), b.push_back(f[1]), cc.push_back(f[2]);
        SharedEdgeTable t;
        BuildSharedEdgeTable(t, 100, 100 + static_cast<int>(a.size()) - 1, 10, 15, a.data(), b.data(), cc.data());
        EXPECT_EQ(t.first, c.first);
        EXPECT_EQ(t.drawn.size(), a.size());
    }
}

// A seeded sheet of side x side points jittered in the view's plane, running out of a 120 x 90
// view at zoom 1; a third of its cells wound away from the viewer, every edge flag seeded, half
// the facets selected.
class SharedEdgeWiresTest : public PlaneViewTest {
protected:
    static constexpr int Side = 24;

    void SetUp() override {
        PlaneViewTest::SetUp();
        MakeView(1, 120, 90);
    }
    void TearDown() override {
        WireFastPaths = true;
        RasterLineStyle = 1;
        PlaneViewTest::TearDown();
    }

    int Sheet(std::mt19937& random) {
        std::uniform_real_distribution<double> jitter(-2.5, 2.5), bump(-20, 20);
        std::vector<test_scene::Point> points;
        for (int j = 0; j < Side; ++j)
            for (int i = 0; i < Side; ++i)
                points.push_back({-75 + 150.0 * i / (Side - 1) + jitter(random),
                                  -55 + 110.0 * j / (Side - 1) + jitter(random), bump(random)});
        std::vector<test_scene::Facet> facets;
        std::uniform_int_distribution<int> third(0, 2);
        for (int j = 0; j + 1 < Side; ++j)
            for (int i = 0; i + 1 < Side; ++i) {
                const int a = 1 + j * Side + i, b = a + 1, c = a + Side, d = c + 1;
                if (third(random) == 0) {
                    facets.push_back({a, b, d}), facets.push_back({a, d, c});
                } else {
                    facets.push_back({a, d, b}), facets.push_back({a, c, d});
                }
            }
        const int n = test_scene::AddObject(points, facets);
        SetBoxFromPoints(n);
        std::uniform_int_distribution<int> flags(0, 7), coin(0, 1);
        ObjectSelected(1, n) = 1;
        HasSubSelection = 1;
        SelectionLevel = 2;
        ObjectSubSelectionBits[n] = 1;
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            FacetEdgeFlags[f] = static_cast<std::uint8_t>(flags(random));
            FacetSelectionBits[f] = static_cast<std::uint8_t>(coin(random));
        }
        return n;
    }
    // Each cell's two facets split along its other diagonal, keeping their windings.
    static void TurnDiagonals(int n) {
        for (int f = ObjectFirstFacet[n]; f + 1 <= ObjectLastFacet[n]; f += 2) {
            const int a = FacetCornerA[f], d = a + Side + 1;
            const bool towards = FacetCornerB[f] == d;
            const int b = a + 1, c = a + Side;
            const int first[3] = {a, towards ? c : b, towards ? b : c}, second[3] = {b, towards ? c : d, towards ? d : c};
            FacetCornerA[f] = first[0], FacetCornerB[f] = first[1], FacetCornerC[f] = first[2];
            FacetCornerA[f + 1] = second[0], FacetCornerB[f + 1] = second[1], FacetCornerC[f + 1] = second[2];
        }
    }
    std::vector<std::uint8_t> Draw(bool fast, int shading, int lines) {
        WireFastPaths = fast;
        View().Shading = static_cast<std::int16_t>(shading);
        View().Lines = static_cast<std::int16_t>(lines);
        ProjectPlaneViewPoints();
        DrawPlaneWireframe();
        return View().ColorBuffer;
    }
};

TEST_F(SharedEdgeWiresTest, SheetsLookAsWhenEveryFacetDrawsEachOfItsEdges) {
    struct Look {
        const char* name;
        int shading, lines, lineStyle;
    };
    const Look looks[] = {
        {"real edges, facets facing away hidden", 1, 2, 1},
        {"every edge, facets facing away hidden", 1, 3, 1},
        {"real edges and points, every facet", 0, 4, 1},
        {"every edge, every facet, dashed", 0, 3, 2},
    };
    const std::vector<std::uint8_t> empty = Draw(false, 0, 3);
    std::mt19937 random(417);
    const int n = Sheet(random);
    // Then the same points joined otherwise: the edges found before no longer hold.
    for (const char* joined : {"as made", "joined anew"}) {
        if (joined[0] == 'j') TurnDiagonals(n);
        for (const Look& look : looks) {
            SCOPED_TRACE(std::string(look.name) + ", " + joined);
            RasterLineStyle = look.lineStyle;
            const std::vector<std::uint8_t> plain = Draw(false, look.shading, look.lines);
            EXPECT_NE(plain, empty);
            EXPECT_EQ(Draw(true, look.shading, look.lines), plain);
            EXPECT_EQ(Draw(true, look.shading, look.lines), plain) << "drawn a second time";
        }
    }
}

}  // namespace
}  // namespace lines_test
