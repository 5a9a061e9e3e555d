// Seeded pairs of solids of every kind, turned and placed at random to cross: each operation ends
// closed, one-sided and within the pool layout, and agrees with an oracle that never looks at the
// code under test: for two convex solids the volume of one clipped by the other's planes, for the
// others the winding numbers of the inputs at seeded points away from both surfaces. A larger
// seeded run over boxes, spheres, tori and rough spheres checks each result closed, outward,
// free of facets that cross each other, and of the volume that sampling the inputs gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../model/pool_invariants.h"
#include "boolean_fixture.h"
#include "boolean_result_checks.h"
#include "closed_mesh.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "solid_shapes.h"

using namespace test_scene;

namespace {

using Polygon = std::vector<Point>;
using Tris = std::vector<std::array<Point, 3>>;

// ---- the convex oracle ------------------------------------------------------------------------

// Cuts a convex solid given by its outward polygons down to the half-space n . x <= d; the cut
// closes with a cap facing along n.
std::vector<Polygon> ClipConvex(const std::vector<Polygon>& faces, const Point& n, double d) {
    // Corners within rounding of the plane lie in it (the two halves of a flat quad share a plane).
    const double eps = 1e-9 * (std::fabs(d) + 100 * Length(n));
    auto Snap = [eps](double e) { return std::fabs(e) <= eps ? 0.0 : e; };
    std::vector<Polygon> out;
    Polygon cut;
    bool removed = false;
    for (const Polygon& face : faces) {
        Polygon kept;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const Point& p = face[i];
            const Point& q = face[(i + 1) % face.size()];
            const double dp = Snap(DotP(n, p) - d), dq = Snap(DotP(n, q) - d);
            removed = removed || dp > 0;
            if (dp <= 0) kept.push_back(p);
            if (dp == 0) cut.push_back(p);
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
                const double t = dp / (dp - dq);
                const Point x = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]), p[2] + t * (q[2] - p[2])};
                kept.push_back(x);
                cut.push_back(x);
            }
        }
        if (kept.size() >= 3) out.push_back(kept);
    }
    // Nothing cut off: a face lying in the plane already closes the solid there.
    if (removed && cut.size() >= 3) {
        Point centre{0, 0, 0};
        for (const Point& p : cut)
            for (int k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<double>(cut.size());
        const Point other = std::fabs(n[0]) < 0.6 * Length(n) ? Point{1, 0, 0} : Point{0, 1, 0};
        const Point u = CrossP(n, other), v = CrossP(n, u);
        std::sort(cut.begin(), cut.end(), [&](const Point& p, const Point& q) {
            const Point a = Minus(p, centre), b = Minus(q, centre);
            return std::atan2(DotP(a, v), DotP(a, u)) < std::atan2(DotP(b, v), DotP(b, u));
        });
        out.push_back(cut);
    }
    return out;
}

double PolygonsVolume(const std::vector<Polygon>& faces) {
    double v = 0;
    for (const Polygon& f : faces)
        for (std::size_t i = 1; i + 1 < f.size(); ++i) v += DotP(f[0], CrossP(f[i], f[i + 1])) / 6;
    return v;
}

// The volume both convex solids enclose: a clipped by every facet plane of b.
double CommonVolume(const Solid& a, const Solid& b) {
    std::vector<Polygon> faces;
    for (std::size_t f = 0; f < a.facets.size(); ++f) {
        const auto t = a.Triangle(f);
        faces.push_back({t[0], t[1], t[2]});
    }
    for (std::size_t f = 0; f < b.facets.size() && !faces.empty(); ++f) {
        const auto t = b.Triangle(f);
        const Point n = CrossP(Minus(t[1], t[0]), Minus(t[2], t[0]));
        faces = ClipConvex(faces, n, DotP(n, t[0]));
    }
    return std::fabs(PolygonsVolume(faces)) < 1e-12 ? 0 : PolygonsVolume(faces);
}

// ---- the seeded solids ------------------------------------------------------------------------

// A solid of the kind, 20 to 200 units across.
Solid MakeSolid(int kind, std::mt19937& random) {
    std::uniform_real_distribution<double> across(20, 200), part(0.3, 0.45);
    switch (kind) {
        case 0: return BoxSolid(across(random), across(random), across(random));
        case 1: return PrismSolid(across(random), across(random), across(random));
        case 2: return SphereSolid(across(random) / 2, 9, 12);
        case 3: return CylinderSolid(across(random) / 2, across(random), 12);
        case 4: {
            const double outer = across(random) / 2, minor = part(random) * outer;
            return TorusSolid(outer - minor, minor, 14, 8);
        }
        default: {
            const double w = across(random);
            return LBlockSolid(w, part(random) * w, across(random));
        }
    }
}

double Across(const Solid& s) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const Point& p : s.points)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

struct Pair {
    Solid a, b;
};

// Pair `index`: the first solid's kind runs through all six, the second is drawn; both turned at
// random, the second's centre within a quarter of their summed sizes of the first's.
Pair MakePair(unsigned seed, int index) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(0, 2 * M_PI), unit(-1, 1);
    std::uniform_int_distribution<int> kind(0, 5);
    Solid a = MakeSolid(index % 6, random), b = MakeSolid(kind(random), random);
    const double reach = (Across(a) + Across(b)) / 4;
    a = Placed(a, {turn(random), turn(random), turn(random)}, {0, 0, 0});
    b = Placed(b, {turn(random), turn(random), turn(random)},
               {reach * unit(random), reach * unit(random), reach * unit(random)});
    return {a, b};
}

// ---- the operations ---------------------------------------------------------------------------

struct Operation {
    const char* name;
    int command;
    void (*keep)(int, int);
    bool bFirst;  // b minus a
    std::function<bool(bool, bool)> holds;  // by whether a point lies in a, in b
    std::function<double(double, double, double)> volume;  // by the volumes of a, b and both
};

const Operation Operations[] = {
    {"union", 221, KeepUnionFacets, false, [](bool a, bool b) { return a || b; },
     [](double a, double b, double both) { return a + b - both; }},
    {"a minus b", 222, KeepDifferenceFacets, false, [](bool a, bool b) { return a && !b; },
     [](double a, double, double both) { return a - both; }},
    {"b minus a", 223, KeepDifferenceFacets, true, [](bool a, bool b) { return b && !a; },
     [](double, double b, double both) { return b - both; }},
    {"intersection", 224, KeepIntersectionFacets, false, [](bool a, bool b) { return a && b; },
     [](double, double, double both) { return both; }},
};

Tris TrianglesOf(const Solid& s) {
    Tris t;
    for (std::size_t f = 0; f < s.facets.size(); ++f) t.push_back(s.Triangle(f));
    return t;
}

double Distance(const Tris& tris, const Point& c) {
    double d = 1e300;
    for (const auto& t : tris) d = std::min(d, TriangleDistance(t, c));
    return d;
}

class BooleanProperty : public BooleanFixture {
protected:
    // Runs the operation on a fresh copy of the pair; gives false when the pair does not cross.
    bool Run(const Pair& pair, const Operation& op, Tris& result) {
        FreshScene();
        const int a = AddObject(pair.a.points, pair.a.facets, KindMesh, pair.a.name);
        const int b = AddObject(pair.b.points, pair.b.facets, KindMesh, pair.b.name);
        const int first = op.bFirst ? b : a, second = op.bFirst ? a : b;
        if (!CutPair(op.command, first, second)) return false;
        ClassifyBooleanFacets(first, second);
        op.keep(first, second);
        CloseBooleanProgressForm();
        result = Triangles({1, 2});
        return true;
    }

    // Checks one operation's result against the oracle.
    void Check(const Pair& pair, const Operation& op, const Tris& result, unsigned seed) {
        EXPECT_EQ(PoolInvariantBroken(), "");
        EXPECT_EQ(NotClosed(result), "");
        const double va = SolidVolume(pair.a), vb = SolidVolume(pair.b);
        if (pair.a.convex && pair.b.convex) {
            const double expected = op.volume(va, vb, CommonVolume(pair.a, pair.b));
            EXPECT_NEAR(SignedVolume(result), expected, 1e-5 * std::max(expected, 1.0));
            return;
        }
        const Tris ta = TrianglesOf(pair.a), tb = TrianglesOf(pair.b);
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (const Solid* s : {&pair.a, &pair.b})
            for (const Point& p : s->points)
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        int checked = 0;
        for (int i = 0; i < 150; ++i) {
            Point c;
            for (int k = 0; k < 3; ++k) c[k] = lo[k] + (hi[k] - lo[k]) * unit(random);
            if (Distance(ta, c) <= 0.01 || Distance(tb, c) <= 0.01) continue;
            const bool inA = WindingNumber(ta, c) > 0.5, inB = WindingNumber(tb, c) > 0.5;
            const double w = WindingNumber(result, c);
            EXPECT_NEAR(w, op.holds(inA, inB) ? 1.0 : 0.0, 0.01)
                << "at " << c[0] << ", " << c[1] << ", " << c[2] << " (in a: " << inA << ", in b: " << inB << ")";
            ++checked;
        }
        EXPECT_GT(checked, 100);
        // The winding numbers agree; so must the volume the inputs' winding numbers give.
        EXPECT_GT(SignedVolume(result), 0);
        if (op.holds(true, false) && op.holds(false, true)) EXPECT_GT(SignedVolume(result), std::max(va, vb));
        if (!op.holds(true, false) && !op.holds(false, true)) EXPECT_LT(SignedVolume(result), std::min(va, vb));
    }

    void RunPair(const Pair& pair, unsigned seed, int& crossing) {
        bool crosses = true;
        for (const Operation& op : Operations) {
            SCOPED_TRACE(op.name);
            Tris result;
            crosses = Run(pair, op, result);
            if (!crosses) break;
            Check(pair, op, result, seed);
        }
        crossing += crosses;
    }
};

constexpr unsigned FirstSeed = 1020;
constexpr int Pairs = 24;

// Among them 1037, two L-blocks where an edge of one block passes through a facet of the other and
// the two cut lines of the block's planes must meet in one point.
TEST_F(BooleanProperty, SeededPairsOfEveryKindGiveClosedResultsTheOracleAgreesWith) {
    int crossing = 0, run = 0;
    for (int i = 0; i < Pairs; ++i) {
        const unsigned seed = FirstSeed + static_cast<unsigned>(i);
        const Pair pair = MakePair(seed, i);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + pair.a.name + " and " + pair.b.name);
        RunPair(pair, seed, crossing);
        ++run;
    }
    // Most placements cross; those that do not (one solid wholly in the other) prove nothing here.
    EXPECT_GT(crossing, run * 2 / 3);
}

// ---- the larger seeded run --------------------------------------------------------------------

// A sphere whose corners are moved in or out along their direction by up to 3 %.
Solid RoughSphere(double radius, std::mt19937& random) {
    Solid s = SphereSolid(radius, 10, 14);
    std::uniform_real_distribution<double> k(0.97, 1.03);
    for (Point& p : s.points) {
        const double f = k(random);
        for (double& v : p) v *= f;
    }
    s.name = "rough sphere";
    s.convex = false;
    return s;
}

// Boxes, spheres, tori and rough spheres, 20 to 200 units across.
Solid MakeRoundSolid(int kind, std::mt19937& random) {
    std::uniform_real_distribution<double> across(20, 200), part(0.3, 0.45);
    switch (kind) {
        case 0: return BoxSolid(across(random), across(random), across(random));
        case 1: return SphereSolid(across(random) / 2, 9, 12);
        case 2: {
            const double outer = across(random) / 2, minor = part(random) * outer;
            return TorusSolid(outer - minor, minor, 14, 8);
        }
        default: return RoughSphere(across(random) / 2, random);
    }
}

Pair MakeRoundPair(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(0, 2 * M_PI), unit(-1, 1);
    std::uniform_int_distribution<int> kind(0, 3);
    Solid a = MakeRoundSolid(kind(random), random), b = MakeRoundSolid(kind(random), random);
    const double reach = (Across(a) + Across(b)) / 4;
    a = Placed(a, {turn(random), turn(random), turn(random)}, {0, 0, 0});
    b = Placed(b, {turn(random), turn(random), turn(random)},
               {reach * unit(random), reach * unit(random), reach * unit(random)});
    return {a, b};
}

class BooleanSeededRun : public BooleanProperty {
public:
    // Runs the four operations on the pair and gives the first failed check ("" when all pass,
    // or when the pair does not cross).
    std::string CheckPair(const Pair& pair, unsigned seed, bool& crosses) {
        const Tris ta = TrianglesOf(pair.a), tb = TrianglesOf(pair.b);
        const VolumeEstimate both = SampledCommonVolume(ta, tb, 10, seed);
        const double va = SolidVolume(pair.a), vb = SolidVolume(pair.b);
        crosses = true;
        for (const Operation& op : Operations) {
            Tris result;
            if (!Run(pair, op, result)) {
                crosses = false;
                return "";
            }
            const std::string where = std::string(op.name) + ": ";
            if (const std::string broken = PoolInvariantBroken(); !broken.empty()) return where + broken;
            if (const std::string cross = FacetsCrossing(result); !cross.empty()) return where + cross;
            const double volume = SignedVolume(result), expected = op.volume(va, vb, both.volume);
            if (!result.empty() && volume <= 0) return where + "not outward, volume " + std::to_string(volume);
            if (std::fabs(volume - expected) > both.error)
                return where + "volume " + std::to_string(volume) + ", sampled " + std::to_string(expected) +
                       " within " + std::to_string(both.error);
            if (const std::string open = NotClosed(result); !open.empty()) return where + "open, " + open;
        }
        return "";
    }
};

// Two spheres of radius 100 and 4,900 facets, every corner moved along its direction by up to
// 2 %, a third of their radius apart: corners well inside the other sphere must not be classed
// outside however rough the surface, or the union keeps facets inside and its volume grows.
TEST_F(BooleanSeededRun, RoughSpheresOfManyFacetsGiveTheUnionGeometrySays) {
    auto rough = [](unsigned seed, double dx) {
        Solid s = SphereSolid(100, 50, 50);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> k(0.98, 1.02);
        for (Point& p : s.points) {
            const double f = k(random);
            p = {p[0] * f + dx, p[1] * f, p[2] * f};
        }
        return s;
    };
    const Pair pair = {rough(7, 0), rough(8, 33.3)};
    ASSERT_EQ(pair.a.facets.size(), 4900u);
    // Every corner of the cut meshes farther than 0.001 from the other surface gets the class the
    // parity of a ray's crossings of the other input gives.
    const int a = AddObject(pair.a.points, pair.a.facets), b = AddObject(pair.b.points, pair.b.facets);
    ASSERT_TRUE(CutPair(221, a, b));
    ClassifyBooleanFacets(a, b);
    CloseBooleanProgressForm();
    for (auto [mesh, input] : {std::pair{a, &pair.b}, std::pair{b, &pair.a}}) {
        const Tris other = TrianglesOf(*input);
        int wrong = 0, deep = 0;
        for (std::int32_t p = ObjectFirstPoint[mesh]; p <= ObjectLastPoint[mesh]; ++p) {
            const Point c = At(p);
            if (Distance(other, c) <= 0.001) continue;
            bool sure = true;
            const bool inside = OddCrossings(other, c, sure);
            if (!sure) continue;
            ++deep;
            wrong += ScratchByteA[p] != (inside ? ClassInside : ClassOutside);
        }
        EXPECT_EQ(wrong, 0) << "of " << deep << " corners of mesh " << mesh;
    }
    Tris result;
    ASSERT_TRUE(Run(pair, Operations[0], result));
    const VolumeEstimate both = SampledCommonVolume(TrianglesOf(pair.a), TrianglesOf(pair.b), 10, 7);
    EXPECT_NEAR(SignedVolume(result), SolidVolume(pair.a) + SolidVolume(pair.b) - both.volume, both.error);
}

// A sphere and a torus (seed 5470) cut into small pieces where they cross: corners inside the
// other mesh were classed outside by a front facet seen through a short segment, and the union
// came out open.
TEST_F(BooleanSeededRun, SphereAndTorusClassedRightBesideSmallPieces) {
    const Pair pair = MakeRoundPair(5470);
    ASSERT_EQ(pair.a.name + " and " + pair.b.name, "sphere and torus");
    bool crosses = false;
    EXPECT_EQ(CheckPair(pair, 5470, crosses), "");
    EXPECT_TRUE(crosses);
}

// Two spheres (seed 5086) where cut lines that should meet in one point on a facet landed apart
// and the union came out open.
TEST_F(BooleanSeededRun, SpheresWhoseCutLinesMeetInOnePoint) {
    const Pair pair = MakeRoundPair(5086);
    ASSERT_EQ(pair.a.name + " and " + pair.b.name, "sphere and sphere");
    bool crosses = false;
    EXPECT_EQ(CheckPair(pair, 5086, crosses), "");
    EXPECT_TRUE(crosses);
}

// A box and a rough sphere (5136) and a box and a sphere (5487) whose cuts leave a sliver a few
// millionths wide beside a point where another piece's edge ends: the point lies on the edge of
// the sliver it ends at, not on the sliver's other edge, and the result is closed.
TEST_F(BooleanSeededRun, SliversBesideAnEdgeEndingOnTheirSideStayClosed) {
    for (unsigned seed : {5136u, 5487u}) {
        const Pair pair = MakeRoundPair(seed);
        bool crosses = false;
        EXPECT_EQ(CheckPair(pair, seed, crosses), "") << "seed " << seed << ": " << pair.a.name << " and " << pair.b.name;
        EXPECT_TRUE(crosses) << "seed " << seed;
    }
}

// A keel (a square bar turned on its edge) whose lowest edge runs down into a block at a shallow
// slope, starting a hundred-thousandth or so above the block's top: the edge's first corner lies
// within the split's reach of the top's plane, yet the edge crosses it far from that corner. The
// cut must cross the edge where it meets the plane, as the block's cut does, not pass through
// the corner; otherwise the two cut lines miss each other and the result is open. Seed 5266 (a
// torus and a rough sphere) did the same with an edge of a piece running almost along a facet of
// the sphere.
TEST_F(BooleanSeededRun, AnEdgeRunningAlmostAlongTheOtherSurfaceIsCutWhereItCrossesIt) {
    struct Case {
        double above, slope;
    };
    const Case cases[] = {{1.5e-5, 0.01}, {1e-5, 0.001}, {1.9e-5, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("above " + std::to_string(c.above) + ", slope " + std::to_string(c.slope));
        Solid keel = Extruded("keel", {{0, 0}, {7, 7}, {0, 14}, {-7, 7}}, 10, true);
        for (Point& p : keel.points) p = {p[2], p[0], p[1] + c.above - c.slope * p[2]};
        Solid block = BoxSolid(29.4, 29.9, 30);
        for (Point& p : block.points) p = {p[0] - 10.3, p[1] - 14.2, p[2] - 30};
        for (const Pair& pair : {Pair{keel, block}, Pair{block, keel}}) {
            bool crosses = false;
            EXPECT_EQ(CheckPair(pair, 1, crosses), "") << pair.a.name << " first";
            EXPECT_TRUE(crosses);
        }
    }
}

// A facet of a sphere and the fan of a rough sphere's facets about one corner, which stands 0.07
// above the facet's plane: the planes of the two fan facets on either side of an edge through that
// corner cross the facet in cut lines that meet where the edge pierces it and part by only 0.00008
// where the next fan facet's line crosses them. The thin facet between them has every corner on
// the fan's surface and its centroid 0.000009 from it, while crossing it at 40 degrees: it lies
// inside the fan like the piece beyond its third edge, and the union must drop it. Taken for a
// facet lying in the surface, it was kept and the union came out open beside it.
TEST_F(BooleanSeededRun, AThinFacetBetweenCutLinesMeetingAtACornerIsClassedByItsSide) {
    Solid facet{"sphere facet", {}, {}, false};
    facet.points = {{3.7492654804326726, -7.0719150691865611, -18.905826962905753},
                    {1.3984426506716323, -16.681768241576144, -11.885379002245177},
                    {-3.8719247806102173, -13.224809593955101, -15.218800124740973},
                    {0, 0, 0}};
    facet.facets = {{1, 2, 3}, {2, 1, 4}, {3, 2, 4}, {1, 3, 4}};
    Solid fan{"fan", {}, {}, false};
    fan.points = {{2.1338590908634849, -9.9221071139656303, -17.027795405822129},
                  {-5.1181328091660951, 14.832753177666257, -25.981952690415586},
                  {8.0467858259757072, 6.9306450688631713, -31.347599449992114},
                  {23.539666735549115, 20.702549132878946, 16.617635168453603},
                  {-10.228742572463329, -1.3383746652219628, -12.673688783670958},
                  {-0.85227709650495242, -22.526921535348997, 1.7003508589909622},
                  {16.583590019215638, -16.952405700807908, -19.40010146131787},
                  {14.374819441133521, -28.030598446154094, -0.27882549759796049}};
    // The fan about corner 1, closed by a cone to corner 4 behind it.
    fan.facets = {{1, 2, 3}, {3, 2, 4}, {1, 5, 2}, {2, 5, 4}, {1, 6, 5}, {5, 6, 4},
                  {1, 3, 7}, {7, 3, 4}, {1, 7, 8}, {8, 7, 4}, {1, 8, 6}, {6, 8, 4}};
    ASSERT_GT(SolidVolume(facet), 0);
    ASSERT_GT(SolidVolume(fan), 0);
    for (const Pair& pair : {Pair{facet, fan}, Pair{fan, facet}}) {
        bool crosses = false;
        EXPECT_EQ(CheckPair(pair, 1, crosses), "") << pair.a.name << " first";
        EXPECT_TRUE(crosses);
    }
}

// Seeded pairs that once gave an open result, each with what went wrong there.
struct FixedSeed {
    unsigned seed;
    const char* shapes;
    const char* fault;
};
const FixedSeed FixedSeeds[] = {
    {5266, "torus and rough sphere",
     "an edge of a torus piece ran almost along a facet of the sphere, and the torus's cut passed "
     "through the edge's corner while the sphere's cut crossed the edge a tenth along it"},
    {5211, "torus and rough sphere",
     "an edge of the sphere lay within a hundred-thousandth of a flat edge of the torus: the torus's "
     "cut passed through one of its corners near the crossing while the sphere's cut line ran "
     "straight past it (the sphere now takes the corner over)"},
    {6060, "box and sphere",
     "the seam passes 0.017 from a corner of the box, where the sphere's edges cross the box's face "
     "at points a few hundred-thousandths apart; every result is closed, its thin facets between "
     "those points included"},
    {5829, "torus and torus",
     "the cut leaves two points 0.000007 apart beside a corner of one torus, each in two copies: the "
     "weld kept one of them for the thin facet between them and moved the facet beside it onto the "
     "other, and the torus came out of the weld open"},
    {6000, "sphere and rough sphere",
     "two cut lines through the point where an edge of the rough sphere pierces a facet of the "
     "sphere part by 0.00008 at the next cut line; the thin facet between them, every corner on "
     "the rough sphere and its centroid 0.000009 inside it, was taken for a facet lying in its "
     "surface and kept by the union"},
    {5602, "rough sphere and box", "a thin facet of the box, as in seed 6000, beside a corner of the sphere"},
    {5678, "sphere and torus", "a thin facet of the sphere, as in seed 6000, beside an edge of the torus"},
    {5523, "torus and rough sphere", "a thin facet of the torus, as in seed 6000, beside a corner of the sphere"},
    {6555, "rough sphere and rough sphere",
     "two cut points 0.000011 apart, each in two copies: the weld kept the later copy of one for the "
     "thin facet between them while its first copy, and the facet on it, moved onto the other point, "
     "and the second sphere came out of the weld open"},
    {7369, "sphere and box",
     "the weld keeps two cut points on the box 0.0000045 apart for the thin facet between them; the "
     "result is closed, that thin facet included"},
    {6707, "rough sphere and box",
     "two sphere facets on either side of an edge piercing a face of the box cross it in lines "
     "0.86 degrees apart; the box's seam bent through a cut point 0.0000029 off the sphere's seam "
     "edge while the sphere's seam ran straight past it, and the union came out open (the sphere's "
     "edge is now cut at that point)"},
};

TEST_F(BooleanSeededRun, PairsThatOnceLeftAnOpenResultAreClosed) {
    for (const FixedSeed& f : FixedSeeds) {
        SCOPED_TRACE("seed " + std::to_string(f.seed) + ": " + f.fault);
        const Pair pair = MakeRoundPair(f.seed);
        ASSERT_EQ(pair.a.name + " and " + pair.b.name, f.shapes);
        bool crosses = false;
        EXPECT_EQ(CheckPair(pair, f.seed, crosses), "");
        EXPECT_TRUE(crosses);
    }
}

// Seeds 5000..5499 in five runs of a hundred, so that they run side by side.
class BooleanSeededRuns : public BooleanSeededRun, public ::testing::WithParamInterface<unsigned> {};

TEST_P(BooleanSeededRuns, SeededPairsOfBoxesSpheresToriAndRoughSpheresGiveSoundResults) {
    const unsigned First = GetParam();
    constexpr int Count = 100;
    int crossing = 0, run = 0;
    for (int i = 0; i < Count; ++i) {
        const unsigned seed = First + static_cast<unsigned>(i);
        const Pair pair = MakeRoundPair(seed);
        bool crosses = false;
        EXPECT_EQ(CheckPair(pair, seed, crosses), "") << "seed " << seed << ": " << pair.a.name << " and " << pair.b.name;
        crossing += crosses, ++run;
    }
    EXPECT_GT(crossing, run / 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BooleanSeededRuns, ::testing::Values(5000u, 5100u, 5200u, 5300u, 5400u));

}  // namespace
