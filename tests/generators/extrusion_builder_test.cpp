// The extrusion builder: rows, side facets, caps, bevels, end scale, twist, spring mode, the
// bevel question, 3-D text and the DXF reader's appending, and the profile handed back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builder_fixture.h"
#include "desk/tool_mode.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_staging.h"
#include "platform/host/headless.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "render/render_window.h"

namespace {

using namespace builder_test;
using namespace profile_test;

constexpr double kBevelInset = 5 / 1.4142135623730951;  // a 5-unit bevel along a right corner's bisector

class ExtrusionBuilder : public BuilderTest {};

// Settings of one extrusion; the defaults are the editor's start values with both caps on.
struct Extrusion {
    std::vector<Contour> contours;
    bool open = false;
    int steps = 1;
    double depth = 10;
    bool capFront = true, capBack = true;
    bool bevelFront = false, bevelBack = false;
    double bevelDepth = 5;
    double scale = 1;
    double twist = 0;
};

void SetUpExtrusion(const Extrusion& e) {
    SetContours(e.contours);
    ContourOpen = e.open ? 1 : 0;
    ExtrudeSteps = static_cast<std::int16_t>(e.steps);
    ExtrudeDepth = e.depth;
    CapFront = e.capFront, CapBack = e.capBack;
    ExtrudeBevelFront = e.bevelFront, ExtrudeBevelBack = e.bevelBack;
    ExtrudeBevelDepth = e.bevelDepth;
    PathScale = e.scale;
    ExtrudeTwist = e.twist;
}

Contour Square20() { return {{-10, 10}, {10, 10}, {10, -10}, {-10, -10}}; }
Contour Rectangle6x2() { return {{0, 0}, {0, 2}, {6, 2}, {6, 0}}; }

// Template point k of row r of object 1 (T points a row).
P3 RowPoint(int t, int r, int k) { return Point(r * t + k); }

// (x, y) turned by a degrees about (cx, cy) the way the rows turn: (x cos a + y sin a, -x sin a + y cos a).
std::array<double, 2> Turned(double x, double y, double cx, double cy, double a) {
    const double r = a * 3.14159265358979323846 / 180, u = x - cx, v = y - cy;
    return {cx + u * std::cos(r) + v * std::sin(r), cy - u * std::sin(r) + v * std::cos(r)};
}

// Every row: template points in order, at the z of its row; the side facets as the layout gives
// them; caps first; row count, two-sided and the box.
TEST_F(ExtrusionBuilder, RowsFacetsAndBoxFollowTheSettings) {
    struct Case {
        std::string name;
        Extrusion e;
        int points, facets, capFacets, rows;
        bool twoSided;
        std::array<double, 6> box;            // x min, x max, y min, y max, z min, z max
        std::vector<CapFacet> sideStart;      // the first side facets
        std::function<void(int t)> rowCheck;  // positions of chosen rows
    };
    const std::vector<Case> cases = {
        {"a square, one step, both caps",
         {{Square4()}},
         8,
         12,
         4,
         1,
         false,
         {0, 4, 0, 4, -5, 5},
         {{1, 5, 2, 2},
          {5, 6, 2, 4},
          {2, 6, 3, 2},
          {6, 7, 3, 4},
          {3, 7, 4, 2},
          {7, 8, 4, 4},
          {4, 8, 1, 2},
          {8, 5, 1, 4}},
         [](int t) {
             EXPECT_TRUE(Near(RowPoint(t, 0, 2), {0, 4, -5}));
             EXPECT_TRUE(Near(RowPoint(t, 1, 4), {4, 0, 5}));
         }},
        {"no steps: one row and the front cap",
         {{Square4()}, false, 0},
         4,
         2,
         2,
         0,
         true,
         {0, 4, 0, 4, 0, 0},
         {},
         [](int t) {
             EXPECT_TRUE(Near(RowPoint(t, 0, 3), {4, 4, 0}));
         }},
        {"both bevels with two steps",
         {{Square20()}, false, 2, 10, true, true, true, true, 5},
         20,
         4 + 32,
         4,
         4,
         false,
         {-10, 10, -10, 10, -15, 15},
         {{1, 5, 2, 2}, {5, 6, 2, 4}},
         [](int t) {
             const double in = 10 - kBevelInset;
             const double z[5] = {-15, -10, 0, 10, 15};  // bevel, depth, depth, bevel
             for (int r = 0; r <= 4; ++r) {
                 const double c = r == 0 || r == 4 ? in : 10;
                 EXPECT_TRUE(Near(RowPoint(t, r, 1), {-c, c, z[r]}, 1e-9)) << "row " << r;
             }
             EXPECT_NEAR(RowPoint(t, 0, 3).x, 6.4645, 1e-4);
         }},
        {"end scale 0.5 over four rows",
         {{Square4()}, false, 4, 10, true, true, false, false, 5, 0.5},
         20,
         4 + 32,
         4,
         4,
         false,
         {0, 4, 0, 4, -20, 20},
         {{1, 5, 2, 2}, {5, 6, 2, 4}},
         [](int t) {
             // About the centre (2, 2): row 2 at 0.75, row 4 at 0.5.
             EXPECT_TRUE(Near(RowPoint(t, 2, 1), {0.5, 0.5, 0}));
             EXPECT_TRUE(Near(RowPoint(t, 2, 3), {3.5, 3.5, 0}));
             EXPECT_TRUE(Near(RowPoint(t, 4, 1), {1, 1, 20}));
             EXPECT_TRUE(Near(RowPoint(t, 0, 1), {0, 0, -20}));
         }},
        {"twist 90 over five rows",
         {{Rectangle6x2()}, false, 5, 10, true, true, false, false, 5, 1, 90},
         24,
         4 + 40,
         4,
         5,
         false,
         {0, 6, -2, 4, -25, 25},
         {{1, 5, 2, 2}, {5, 6, 2, 4}},
         [](int t) {
             const double turns[6] = {0, 90, 180, 270, 0, 90};
             for (int r = 0; r <= 5; ++r)
                 for (int k = 1; k <= 4; ++k) {
                     const Pt s = Rectangle6x2()[k - 1];
                     const auto q = Turned(s.x, s.y, 3, 1, turns[r]);
                     EXPECT_TRUE(Near(RowPoint(t, r, k), {q[0], q[1], -25 + 10.0 * r}, 1e-9))
                         << "row " << r << " point " << k;
                 }
         }},
        {"a square with a hole",
         {{Square4(), Hole2()}},
         16,
         8 + 8 + 16,
         16,
         1,
         false,
         {0, 4, 0, 4, -5, 5},
         {{1, 9, 2, 2}, {9, 10, 2, 4}},
         [](int) {
             // The hole's side facets follow the outer contour's eight, over template points 5..8.
             EXPECT_EQ(Facets(25, 26), (std::vector<CapFacet>{{5, 13, 6, 2}, {13, 14, 6, 4}}));
             EXPECT_EQ(Facets(31, 32), (std::vector<CapFacet>{{8, 16, 5, 2}, {16, 13, 5, 4}}));
         }},
        {"an open five-point profile",
         {{{{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}}, true, 2, 10, false, false},
         15,
         16,
         0,
         2,
         true,
         {0, 4, 0, 2, -10, 10},
         {{1, 6, 2, 2},
          {6, 7, 2, 4},
          {2, 7, 3, 2},
          {7, 8, 3, 4},
          {3, 8, 4, 2},
          {8, 9, 4, 4},
          {4, 9, 5, 2},
          {9, 10, 5, 4},
          {6, 11, 7, 2}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetUpExtrusion(c.e);
        ObjectTwoSided[1] = false;
        CreateExtrudedObject();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(QueuedMessageCount, 0) << Queued();
        EXPECT_EQ(ObjectFirstPoint[1], 1);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectLastPoint[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.facets);
        EXPECT_EQ(ObjectLastFacet[1], c.facets);
        EXPECT_EQ(ObjectRowCount[1], c.rows);
        EXPECT_EQ(ObjectTwoSided[1], c.twoSided);
        for (int b = 0; b < 6; ++b) EXPECT_NEAR(ObjectBox(b, 1), c.box[b], 1e-9) << "box entry " << b;
        EXPECT_TRUE(CornersInside(1));
        const int t = c.points / (c.rows + 1);
        // Caps come first: the front cap lies in row 0 and faces -z, the back cap in the last
        // row and faces +z.
        for (int f = 1; f <= c.capFacets; ++f) {
            const bool front = FacetCornerA[f] <= t;
            for (int corner : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                EXPECT_EQ((corner - 1) / t, front ? 0 : c.rows) << "cap facet " << f;
            EXPECT_LT(Normal(f).z * (front ? 1 : -1), 0) << "cap facet " << f;
        }
        if (!c.sideStart.empty()) {
            const int first = c.capFacets + 1, last = first + static_cast<int>(c.sideStart.size()) - 1;
            EXPECT_EQ(Facets(first, last), c.sideStart);
        }
        if (c.rowCheck) c.rowCheck(t);
    }
}

// A closed, capped extrusion of a convex profile is a closed solid: every facet faces away from
// the centre and every edge is shared by exactly two facets.
TEST_F(ExtrusionBuilder, ACappedBoxIsClosedAndFacesOutwards) {
    SetUpExtrusion({{Square20()}, false, 3, 10, true, true, true, true, 2});
    CreateExtrudedObject();
    ASSERT_EQ(ObjectCount, 1);
    std::map<std::pair<int, int>, int> edges;
    for (int f = 1; f <= ObjectLastFacet[1]; ++f) {
        const int v[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        P3 m{};
        for (int k = 0; k < 3; ++k) {
            const P3 p = Point(v[k]);
            m.x += p.x / 3, m.y += p.y / 3, m.z += p.z / 3;
            ++edges[{std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3])}];
        }
        const P3 n = Normal(f);
        EXPECT_GT(n.x * m.x + n.y * m.y + n.z * m.z, 0) << "facet " << f;
    }
    for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
}

// Collinear points go before a bevel (also from the work contour when it holds that contour),
// and no contour drops below three points.
TEST_F(ExtrusionBuilder, CollinearPointsAreRemovedDownToThree) {
    SetContours({Square20(), {{-2, -2}, {-2, 2}, {0, 2}, {2, 2}, {2, -2}}}, 1);
    EXPECT_TRUE(RemoveCollinearPoints());
    EXPECT_EQ(TemplatePointCount, 8);
    EXPECT_EQ(ContourLastPoint[0], 4);
    EXPECT_EQ(ContourFirstPoint[1], 5);
    EXPECT_EQ(ContourLastPoint[1], 8);
    EXPECT_EQ(Coords(TemplateContour(1)), (Contour{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}));
    EXPECT_EQ(ProfilePointCount, 4);
    EXPECT_EQ(Coords(WorkPoints(4)), Coords(TemplateContour(1)));

    FreshProfile();
    SetContours({{{0, 0}, {1, 0}, {2, 0}}});
    EXPECT_FALSE(RemoveCollinearPoints());
    EXPECT_EQ(TemplatePointCount, 3);
}

// Through the builder: a bevelled profile with a point on a straight edge is built from four
// points; the caller gets its five back.
TEST_F(ExtrusionBuilder, ABevelledBuildDropsTheCollinearPoint) {
    const Contour five = {{-10, 10}, {0, 10}, {10, 10}, {10, -10}, {-10, -10}};
    SetUpExtrusion({{five}, false, 1, 10, true, true, true, false, 5});
    CreateExtrudedObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectPointCount[1], 4 * 3);
    EXPECT_NEAR(Point(1).x, -10 + kBevelInset, 1e-9);
    EXPECT_EQ(TemplatePointCount, 5);
    EXPECT_EQ(Coords(TemplateContour(0)), five);
    EXPECT_EQ(Coords(WorkPoints(5)), five);
}

// The bevel moves every point along its corner's bisector: inwards on the clockwise outer
// contour, outwards from an anticlockwise hole.
TEST_F(ExtrusionBuilder, TheBevelInsetsTheOutlineAndWidensHoles) {
    SetContours({Square20(), {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}});
    ExtrudeBevelDepth = 5;
    OffsetBevelProfile(-1);
    const double in = 10 - kBevelInset, out = 2 + kBevelInset;
    const Contour expected = {{-in, in},    {in, in},    {in, -in},  {-in, -in},
                              {-out, -out}, {out, -out}, {out, out}, {-out, out}};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_NEAR(TemplateX[k], expected[k - 1].x, 1e-12) << k;
        EXPECT_NEAR(TemplateY[k], expected[k - 1].y, 1e-12) << k;
        EXPECT_EQ(BevelProfilePoints(k, 0), TemplateX[k]);
        EXPECT_EQ(BevelProfilePoints(k, 1), TemplateY[k]);
    }
    // Mode 0 puts the bevelled points back into template and work contour.
    SetContours({Square20()});
    OffsetBevelProfile(0);
    EXPECT_NEAR(TemplateX[1], -in, 1e-12);
    EXPECT_NEAR(ProfileY[3], -in, 1e-12);
}

// A trapezoid narrow at the top: a bevel of 5 carries its two top corners past each other, and
// the bevelled outline crosses itself.
Extrusion CrossingBevel() { return {{{{0, 0}, {4, 20}, {6, 20}, {10, 0}}}, false, 1, 10, true, true, true, true, 5}; }

TEST_F(ExtrusionBuilder, TheBevelQuestionBuildsWithPlainCapsOrCancelsSilently) {
    struct Case {
        std::string name;
        int answer;
        bool built;
    };
    for (const Case& c : std::vector<Case>{{"first button", 0, true}, {"second button", 1, false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        answer = c.answer;
        SetUpExtrusion(CrossingBevel());
        CreateExtrudedObject();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].captions, (std::vector<std::string>{"&Build with flat caps", "&Cancel"}));
        EXPECT_EQ(questions[0].defaultButton, 0);
        EXPECT_NE(questions[0].text.find("crosses itself"), std::string::npos);
        EXPECT_EQ(BevelCapFailed, 1);
        EXPECT_EQ(QueuedMessageCount, 0) << Queued();
        EXPECT_EQ(ObjectCount, c.built ? 1 : 0);
        if (!c.built) continue;
        // Two cap facets at each end, from the plain outline, and the bevel rows all the same.
        EXPECT_EQ(ObjectRowCount[1], 3);
        EXPECT_EQ(ObjectFacetCount[1], 4 + 2 * 3 * 4);
        EXPECT_TRUE(CornersInside(1));
    }
}

TEST_F(ExtrusionBuilder, AnOpenRenderWindowIsMinimisedBeforeTheBevelQuestion) {
    plat::HeadlessHost host(800, 600);
    plat::WindowParams p;
    p.rect = {10, 10, 300, 200};
    RenderWindowHandle = plat::CreateWindow(p);
    RenderWindowOpen = 1;
    bool minimisedWhenAsked = false;
    plat::SetMessageBoxHook([&](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        minimisedWhenAsked = plat::IsMinimized(RenderWindowHandle);
        return spec.results.at(1);
    });
    SetUpExtrusion(CrossingBevel());
    CreateExtrudedObject();
    EXPECT_TRUE(minimisedWhenAsked);
    RenderWindowOpen = 0;
    plat::DestroyWindow(RenderWindowHandle);
    RenderWindowHandle = 0;
}

// 3-D text builds its parts without asking: a crossing bevel is only marked, and the plain
// profile is not tested for crossings at all.
TEST_F(ExtrusionBuilder, TextPartsGoOnWithoutQuestions) {
    TextPartsBuild = 1;
    SetUpExtrusion(CrossingBevel());
    CreateExtrudedObject();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(BevelCapFailed, 1);
    EXPECT_EQ(ObjectCount, 1);

    SetUpExtrusion({{{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}});  // a bow tie
    CreateExtrudedObject();
    EXPECT_EQ(ObjectCount, 2);
    EXPECT_EQ(BevelCapFailed, 0);
    EXPECT_EQ(QueuedMessageCount, 0) << Queued();
    EXPECT_TRUE(NameBoxes.empty());
    TextPartsBuild = 0;
}

// A crossing capped profile, or holes without a free bridge, are refused with message 140 and
// nothing is built; the caller's profile comes back as it was.
TEST_F(ExtrusionBuilder, ProfilesThatCannotBeCappedAreRefused) {
    struct Case {
        std::string name;
        std::vector<Contour> contours;
    };
    const std::vector<Case> cases = {
        {"a bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}},
        {"a hole without a free bridge", {{{1, 2}, {5, 6}, {5, 1}, {1, 6}, {6, 3}}, {{3, 4}, {4, 3}, {5, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetUpExtrusion({c.contours});
        const int t = TemplatePointCount;
        CreateExtrudedObject();
        EXPECT_EQ(ObjectCount, 0);
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedMessage[1].rfind("The profile cannot be built.", 0), 0u) << QueuedMessage[1];
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(TemplatePointCount, t);
        for (std::size_t k = 0; k < c.contours.size(); ++k)
            EXPECT_EQ(Coords(TemplateContour(static_cast<int>(k))), c.contours[k]);
    }
}

// The editor's build works on the expanded splines and gives the editor its spline points
// back; any other caller gets its buffers back as it left them, including a contour whose
// winding the build had to turn round.
TEST_F(ExtrusionBuilder, TheProfileComesBackAsTheCallerLeftIt) {
    const Contour spline = {{0, 0, 1, 4}, {0, 8, 1, 4}, {8, 8, 1, 4}, {8, 0, 1, 4}};
    SetUpExtrusion({{spline}});
    ProfileEditorBuild = 1;
    LatheMode = 0;
    CreateExtrudedObject();
    ProfileEditorBuild = 0;
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_GT(ObjectPointCount[1], 8);  // the curves' inner points were built
    EXPECT_EQ(TemplatePointCount, 4);
    EXPECT_EQ(TemplateContour(0), spline);
    EXPECT_EQ(ProfilePointCount, 4);
    EXPECT_EQ(WorkPoints(4), spline);

    const Contour anticlockwise = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    SetUpExtrusion({{anticlockwise}});
    CreateExtrudedObject();
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(Coords(TemplateContour(0)), anticlockwise);
    EXPECT_EQ(Coords(WorkPoints(4)), anticlockwise);
}

// Spring mode: the rows follow the helix of the profile tool, ring j turned by 360 j / S
// degrees, rings 0 and 1 at one height; the facets join ring after ring.
TEST_F(ExtrusionBuilder, SpringModeSweepsTheProfileAlongTheHelix) {
    SetUpExtrusion({{{{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}}});
    SpringExtrusion = 1;
    SpringTurns = 1;
    SpringStepsPerTurn = 12;
    HelixPitch = 60;
    ShapeRadiusA = ShapeRadiusB = 20;
    CreateExtrudedObject();
    SpringExtrusion = 0;
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectRowCount[1], 12);
    EXPECT_EQ(ObjectPointCount[1], 13 * 4);
    EXPECT_EQ(ObjectFacetCount[1], 4 + 12 * 4 * 2);
    EXPECT_TRUE(CornersInside(1));
    // Profile point (1, 1) relative to its centre: ring 0 lies flat at x = 21, y = 30 + 1.
    EXPECT_TRUE(Near(RowPoint(4, 0, 2), {21, 31, 0}));
    for (int j = 1; j <= 12; ++j) {
        const double a = 30.0 * j * 3.14159265358979323846 / 180;
        const double y = 30 + 1 - (j - 1) * 5.0;
        EXPECT_TRUE(Near(RowPoint(4, j, 2), {21 * std::cos(a), y, 21 * std::sin(a)}, 1e-9)) << "ring " << j;
    }
    EXPECT_DOUBLE_EQ(RowPoint(4, 1, 2).y, RowPoint(4, 0, 2).y);
    // Side facets: the first joins ring 0 to ring 1.
    EXPECT_EQ(Facets(5, 6), (std::vector<CapFacet>{{1, 5, 2, 2}, {5, 6, 2, 4}}));
}

// The sweep's end scale and twist: with equal helix radii every ring is the profile turned about
// the y axis, so within a ring distances are those of the profile, the last ring's halved, and
// ring j's profile is turned by 10 j degrees.
TEST_F(ExtrusionBuilder, TheHelixSweepTapersAndTwistsItsRings) {
    SetUpExtrusion({{{{-2, 1}, {2, 1}, {2, -1}, {-2, -1}}}});
    SpringExtrusion = 1;
    SpringTurns = 1;
    SpringStepsPerTurn = 6;
    HelixPitch = 60;
    ShapeRadiusA = ShapeRadiusB = 30;
    ExtrudeTwist = 10;
    PathScale = 0.5;
    CreateExtrudedObject();
    SpringExtrusion = 0;
    ASSERT_EQ(ObjectCount, 1);
    auto distance = [](const P3& a, const P3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); };
    const double width0 = distance(RowPoint(4, 0, 1), RowPoint(4, 0, 2));
    EXPECT_NEAR(width0, 4, 1e-9);
    EXPECT_NEAR(distance(RowPoint(4, 6, 1), RowPoint(4, 6, 2)), 2, 1e-9);
    for (int j = 1; j <= 6; ++j) {
        // Edge 1 -> 2 of the profile, (4, 0) scaled, turned by 10 j: its rise is -sin(10 j) times its length.
        const P3 a = RowPoint(4, j, 1), b = RowPoint(4, j, 2);
        const double length = 4 * (1 - j * 0.5 / 6);
        EXPECT_NEAR(b.y - a.y, -length * std::sin(10.0 * j * 3.14159265358979323846 / 180), 1e-9) << "ring " << j;
    }
}

// The DXF reader appends closed entities to the object it has open: no new object, no name
// box, no question and no message 140. A crossing entity with a thickness is built open, a
// flat one is skipped.
class BulkAppend : public ExtrusionBuilder {
protected:
    // The reader's object n (made after n - 1 one-point objects), empty so far.
    void OpenReaderObject(int n) {
        ObjectCount = n;
        for (int k = 1; k <= n; ++k) {
            ObjectFirstPoint[k] = ObjectLastPoint[k] = k;  // one point each before the reader's
            ObjectPointCount[k] = 1;
            ObjectFirstFacet[k] = 1, ObjectLastFacet[k] = 0, ObjectFacetCount[k] = 0;
        }
        ObjectPointCount[n] = 0;
        ObjectLastPoint[n] = n - 1;
        BulkCreation = 1;
    }
    // What the reader sets before each entity.
    void StartEntity(int steps) {
        const int n = ObjectCount;
        ObjectRowCount[n] = steps;
        NewObjectPointBase = ObjectLastPoint[n];
        BulkFirstPoint = ObjectLastPoint[n] + 1;
        BulkFirstFacet = CurrentFacetIndex = ObjectLastFacet[n] + 1;
    }
    void TearDown() override {
        BulkCreation = 0;
        ExtrusionBuilder::TearDown();
    }
};

TEST_F(BulkAppend, EntitiesGoIntoTheReadersObject) {
    OpenReaderObject(1);
    SetUpExtrusion({{Square4()}, false, 1, 6});
    StartEntity(1);
    CreateExtrudedObject();
    SetUpExtrusion({{Scaled(Square4(), 2)}, false, 1, 6});
    StartEntity(1);
    CreateExtrudedObject();
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectPointCount[1], 16);
    EXPECT_EQ(ObjectLastPoint[1], 16);
    EXPECT_EQ(ObjectFacetCount[1], 24);
    EXPECT_EQ(ObjectLastFacet[1], 24);
    EXPECT_TRUE(CornersInside(1));
    EXPECT_TRUE(NameBoxes.empty());
    // The second entity's points follow the first's, and its side facets name them.
    EXPECT_TRUE(Near(Point(9), {0, 0, -3}));
    EXPECT_TRUE(Near(Point(16), {8, 0, 3}));
    EXPECT_EQ(Facets(17, 18), (std::vector<CapFacet>{{9, 13, 10, 2}, {13, 14, 10, 4}}));
}

TEST_F(BulkAppend, CrossingEntitiesAreBuiltOpenOrSkipped) {
    const Contour bowTie = {{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    OpenReaderObject(1);
    SetUpExtrusion({{bowTie}, false, 1, 6});
    StartEntity(1);
    CreateExtrudedObject();
    EXPECT_EQ(ObjectPointCount[1], 8);
    EXPECT_EQ(ObjectFacetCount[1], 8);  // sides only
    SetUpExtrusion({{bowTie}, false, 0, 6});
    StartEntity(0);
    CreateExtrudedObject();
    EXPECT_EQ(ObjectPointCount[1], 8);
    EXPECT_EQ(ObjectFacetCount[1], 8);
    EXPECT_EQ(QueuedMessageCount, 0) << Queued();
    EXPECT_TRUE(questions.empty());
}

TEST_F(BulkAppend, TheReadersObjectMayBeTheLastOne) {
    OpenReaderObject(MaxObjects);
    SetUpExtrusion({{Square4()}, false, 1, 6});
    StartEntity(1);
    CreateExtrudedObject();
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(ObjectPointCount[MaxObjects], 8);
    EXPECT_EQ(QueuedMessageCount, 0) << Queued();
}

// Outside the reader the builder refuses the object after the last one before anything
// changes.
TEST_F(ExtrusionBuilder, TheObjectLimitIsKept) {
    ObjectCount = MaxObjects;
    for (int k = 1; k <= MaxObjects; ++k) ObjectFirstPoint[k] = 1, ObjectLastPoint[k] = 0;
    SetUpExtrusion({{Square4()}});
    CreateExtrudedObject();
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(MessageState, 3u);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find("5000 objects"), std::string::npos);
    EXPECT_EQ(Coords(TemplateContour(0)), Square4());
}

// The camera gizmo: a 30-unit cube about the origin of kind 222, without profile checks and
// without a name box.
TEST_F(ExtrusionBuilder, AGizmoCubeIsOneObjectOfItsKind) {
    SetUpExtrusion({{{{-15, 15}, {15, 15}, {15, -15}, {-15, -15}}}, false, 1, 30});
    NewObjectKind = KindCamera;
    CreateExtrudedObject();
    NewObjectKind = 0;
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectKind[1], KindCamera);
    EXPECT_EQ(ObjectPointCount[1], 8);
    EXPECT_EQ(ObjectFacetCount[1], 12);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectCenter(1, a), 0);
    EXPECT_EQ(ObjectBox(4, 1), -15);
    EXPECT_EQ(ObjectBox(5, 1), 15);
    EXPECT_TRUE(NameBoxes.empty());
}

}  // namespace
