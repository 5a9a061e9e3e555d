// The shapes of the profile editor's tools as their builders make them: the ellipse that fills
// the work contour, the wire spring, the profile swept along a helix, the tube along the path,
// and the pictures of the lathe tool's three modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builder_fixture.h"
#include "desk/dialog_windows.h"
#include "generators/ellipse_spring.h"
#include "generators/extrusion_builder.h"
#include "generators/lathe_builder.h"
#include "generators/profile_tools.h"
#include "generators/tube_path.h"
#include "platform/gfx/dc.h"
#include "platform/host/headless.h"
#include "platform/ui/window.h"
#include "ui/draw_primitives.h"

namespace {

using namespace builder_test;
using profile_test::Contour;
using profile_test::SetContours;

constexpr double kPi = 3.14159265358979323846;
constexpr float kNewObjectSmoothing = 40.0f;  // what every new object starts with

double Degrees(double radians) { return radians * 180 / kPi; }
// An angle in degrees brought into [0, 360).
double Turn(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }

class ProfileToolShapes : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        LatheMode = 0;
    }
    // Exactly one message queued, the one of the section.
    static bool OnlyMessage(int section) { return QueuedMessageCount == 1 && Queued().find(MessageText(section)) == 0; }
};

// ---- the ellipse ----

TEST_F(ProfileToolShapes, EllipseFillsTheWorkContourFromTheTopClockwise) {
    struct Case {
        int segments;
        double offset;
        double a, b;
    } cases[] = {{16, 0, 60, 100}, {15, 0, 100, 100}, {16, 150, 60, 100}, {3, 0, 20, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE("segments " + std::to_string(c.segments) + " offset " + std::to_string(c.offset));
        SetUp();
        SpringStepsPerTurn = static_cast<std::int16_t>(c.segments);
        EllipseOffset = c.offset;
        ShapeRadiusA = c.a, ShapeRadiusB = c.b;
        MakeEllipseProfile();
        const int s = c.segments;
        ASSERT_EQ(ProfilePointCount, s);
        EXPECT_EQ(TemplatePointCount, s);
        EXPECT_EQ(ProfileRangeStart, 1);
        EXPECT_EQ(ProfileCurrentPoint, s);
        // A half ellipse spans 180 degrees in s - 1 steps; a full one 360 degrees in s.
        const double step = c.offset > 0 ? 360.0 / s : 180.0 / (s - 1);
        for (int k = 1; k <= s; ++k) {
            EXPECT_EQ(ProfileLineFlags[k], 0) << k;
            EXPECT_EQ(ProfileSplineFlags[k], 0) << k;
            const double u = (ProfileX[k] - c.offset) / c.a, v = ProfileY[k] / c.b;
            EXPECT_NEAR(u * u + v * v, 1, 1e-12) << k;
            // Clockwise from the top: the angle on the unit circle falls by one step a point.
            EXPECT_NEAR(Turn(Degrees(std::atan2(v, u))), Turn(90 - (k - 1) * step), 1e-9) << k;
        }
        EXPECT_NEAR(ProfileX[1], c.offset, 1e-9);
        EXPECT_NEAR(ProfileY[1], c.b, 1e-9);
        if (c.offset == 0) {
            EXPECT_NEAR(ProfileX[s], 0, 1e-9);
            EXPECT_NEAR(ProfileY[s], -c.b, 1e-9);
        }
    }
}

// The widest point of a half ellipse is a point only for an odd count.
TEST_F(ProfileToolShapes, HalfEllipseReachesItsWidestPointOnlyWithAnOddCount) {
    for (int segments : {15, 16}) {
        SpringStepsPerTurn = static_cast<std::int16_t>(segments);
        EllipseOffset = 0;
        MakeEllipseProfile();
        int widest = 0;
        for (int k = 1; k <= segments; ++k)
            if (std::fabs(ProfileX[k] - 100) < 1e-9 && std::fabs(ProfileY[k]) < 1e-9) widest = k;
        EXPECT_EQ(widest, segments == 15 ? 8 : 0) << segments;
    }
}

// ---- the spring ----

struct SpringCase {
    int wire, steps, turns;
    int points, capFacets, sideFacets;
    float smoothing;
};

TEST_F(ProfileToolShapes, SpringMeshCountsAndSmoothing) {
    const SpringCase cases[] = {
        {3, 16, 1, 51, 1, 96, 80.0f},
        {3, 5, 1, 18, 1, 30, kNewObjectSmoothing},
        {6, 5, 1, 36, 4, 60, 80.0f},
        {4, 7, 2, 60, 2, 112, 80.0f},
    };
    for (const SpringCase& c : cases) {
        SCOPED_TRACE("wire " + std::to_string(c.wire) + " steps " + std::to_string(c.steps));
        SetUp();
        SpringWireSegments = static_cast<std::int16_t>(c.wire);
        SpringStepsPerTurn = static_cast<std::int16_t>(c.steps);
        SpringTurns = static_cast<std::int16_t>(c.turns);
        CreateSpringObject();
        ASSERT_EQ(ObjectCount, 1) << Queued();
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectLastPoint[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], 2 * c.capFacets + c.sideFacets);
        EXPECT_EQ(ObjectRowCount[1], c.steps * c.turns);
        EXPECT_TRUE(CornersInside(1));
        EXPECT_FALSE(ObjectTwoSided[1]);
        EXPECT_EQ(ObjectRecordTable[1].Smooth, 1);
        EXPECT_EQ(ObjectRecordTable[1].SmoothingAngle, c.smoothing);
        // The end cap is the start cap moved to the last ring with the opposite winding.
        const int w = c.wire, e = w * c.steps * c.turns, last = ObjectLastFacet[1];
        for (int l = 0; l < c.capFacets; ++l) {
            const int start = 1 + l, end = last - c.capFacets + 1 + l;
            EXPECT_EQ(FacetCornerA[end], FacetCornerC[start] + e) << l;
            EXPECT_EQ(FacetCornerB[end], FacetCornerB[start] + e) << l;
            EXPECT_EQ(FacetCornerC[end], FacetCornerA[start] + e) << l;
            for (int k : {FacetCornerA[start], FacetCornerB[start], FacetCornerC[start]}) EXPECT_LE(k, w);
        }
    }
}

// Each ring turns by a whole number of degrees about the y axis and falls H / S below the one
// before, from T H / 2 above the origin to T H / 2 below it; ring 0 lies flat at a turn of 0.
TEST_F(ProfileToolShapes, SpringRingsTurnByWholeDegreesAndFallFromTopToBottom) {
    SpringWireSegments = 3;
    SpringStepsPerTurn = 7;
    SpringTurns = 2;
    HelixPitch = 50;
    ShapeRadiusA = ShapeRadiusB = 80;
    SpringWireRadius = 5;
    CreateSpringObject();
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<P3> p = Points(1);
    auto ringMeanY = [&](int j) { return (p[3 * j].y + p[3 * j + 1].y + p[3 * j + 2].y) / 3; };
    const double expected[] = {51, 103, 154, 206, 257, 309, 0, 51};
    for (int j = 1; j <= 8; ++j) {
        for (int i = 0; i < 3; ++i) {
            const P3& q = p[3 * j + i];
            EXPECT_NEAR(Turn(Degrees(std::atan2(q.z, q.x))), expected[j - 1], 1e-9) << "ring " << j << " point " << i;
        }
    }
    EXPECT_NEAR(ringMeanY(0), 50, 1e-9);
    EXPECT_NEAR(ringMeanY(14), -50, 1e-9);
    for (int j = 1; j <= 14; ++j) EXPECT_NEAR(ringMeanY(j - 1) - ringMeanY(j), 50.0 / 7, 1e-9) << j;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].z, 0) << i;
        EXPECT_NEAR(std::fabs(p[i].x - 80), 5 * std::fabs(std::cos(i * 2 * kPi / 3)), 1e-9);
    }
    EXPECT_NEAR(ObjectBox(2, 1), -50 - 5 * std::sin(kPi / 3), 1e-9);
    EXPECT_NEAR(ObjectBox(3, 1), 50 + 5 * std::sin(kPi / 3), 1e-9);
}

TEST_F(ProfileToolShapes, SpringRefusedForMemoryChangesNothing) {
    SpringWireSegments = 50;
    SpringStepsPerTurn = 100;
    SpringTurns = 100;
    const std::int32_t points = PointPoolBound(), facets = FacetPoolBound();
    plat::SetFreeMemoryOverride(1 << 20);
    CreateSpringObject();
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(PointPoolBound(), points);
    EXPECT_EQ(FacetPoolBound(), facets);
    EXPECT_TRUE(OnlyMessage(137)) << Queued();
    EXPECT_EQ(MessageState, 0);
    EXPECT_TRUE(NameBoxes.empty());
}

// ---- the helix sweep ----

// The square profile as the editor leaves it, swept by the extrusion builder's spring mode.
void SweepSquare(double twist, double scale) {
    SetContours({{{10, -10}, {10, 10}, {30, 10}, {30, -10}}});
    CapFront = CapBack = 1;
    SpringTurns = 1;
    SpringStepsPerTurn = 12;
    HelixPitch = 60;
    ShapeRadiusA = ShapeRadiusB = 100;
    ExtrudeTwist = twist;
    PathScale = scale;
    SpringExtrusion = 1;
    CreateExtrudedObject();
    SpringExtrusion = 0;
}

// (u, v) of a point of ring j >= 1: its distance from the helix's circle and its height over the
// ring's own level, for a round helix of radius a.
std::pair<double, double> ProfileOf(const P3& q, int j) {
    const double top = 30;  // T H / 2
    return {std::hypot(q.x, q.z) - 100, q.y - top + (j - 1) * 60.0 / 12};
}

TEST_F(ProfileToolShapes, HelixSweepTwistsAndScalesRingByRing) {
    SweepSquare(10, 1);
    ASSERT_EQ(ObjectCount, 1) << Queued();
    ASSERT_EQ(ObjectPointCount[1], 4 * 13);
    const std::vector<P3> p = Points(1);
    // The template's centre is (20, 0): ring 0 lies flat, u and v relative to it.
    for (int k = 0; k < 4; ++k) {
        const double u = p[k].x - 100, v = p[k].y - 30;
        for (int j = 1; j <= 12; ++j) {
            const auto [uj, vj] = ProfileOf(p[4 * j + k], j);
            const double turned = Degrees(std::atan2(vj, uj) - std::atan2(v, u));
            EXPECT_NEAR(Turn(-turned), Turn(10.0 * j), 1e-9) << "ring " << j << " point " << k;
            EXPECT_NEAR(std::hypot(uj, vj), std::hypot(u, v), 1e-9);
            EXPECT_NEAR(Turn(Degrees(std::atan2(p[4 * j + k].z, p[4 * j + k].x))), Turn(30.0 * j), 1e-9);
        }
    }

    SetUp();
    SweepSquare(0, 0.5);
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<P3> s = Points(1);
    for (int k = 0; k < 4; ++k) {
        const auto [ul, vl] = ProfileOf(s[48 + k], 12);
        EXPECT_NEAR(ul, (s[k].x - 100) / 2, 1e-9) << k;
        EXPECT_NEAR(vl, (s[k].y - 30) / 2, 1e-9) << k;
    }
}

TEST_F(ProfileToolShapes, HelixSweepsFirstTwoRingsShareTheirHeight) {
    SweepSquare(0, 1);
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<P3> p = Points(1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(p[k].y, p[4 + k].y, 1e-12) << k;
        // The last ring lies H / S above -T H / 2 (v is the point's height in the profile).
        const double v = p[k].y - 30;
        EXPECT_NEAR(p[48 + k].y, -30 + 5 + v, 1e-9) << k;
    }
}

// ---- the tube along the path ----

struct TubeCase {
    std::string name;
    Contour path;
    bool open, caps;
    int sides;
    int points, facets;
    bool twoSided;
    float smoothing;
};

void BuildTube(const Contour& path, bool open, bool caps, int sides, double radius = 10) {
    SetContours({path});
    ContourOpen = open ? 1 : 0;
    TubeCaps = caps ? 1 : 0;
    SpringStepsPerTurn = static_cast<std::int16_t>(sides);
    TubeRadius = radius;
    BuildTubeAlongPath();
}

const Contour kStraight = {{0, 0}, {50, 0}, {100, 0}};
const Contour kSquare = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};

TEST_F(ProfileToolShapes, TubeMeshCounts) {
    const TubeCase cases[] = {
        {"straight, caps", kStraight, true, true, 16, 48, 64 + 2 * 14, false, 80.0f},
        {"straight, no caps", kStraight, true, false, 16, 48, 64, true, 80.0f},
        {"closed square", kSquare, false, true, 8, 32, 64, false, 80.0f},
        {"five sides", kStraight, true, true, 5, 15, 20 + 2 * 3, false, kNewObjectSmoothing},
        {"six sides", kStraight, true, true, 6, 18, 24 + 2 * 4, false, 80.0f},
    };
    for (const TubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BuildTube(c.path, c.open, c.caps, c.sides);
        ASSERT_EQ(ObjectCount, 1) << Queued();
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectLastPoint[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.facets);
        EXPECT_EQ(ObjectLastFacet[1], c.facets);
        EXPECT_EQ(ObjectRowCount[1], c.open ? 2 : 4);
        EXPECT_EQ(ObjectTwoSided[1], c.twoSided);
        EXPECT_EQ(ObjectRecordTable[1].SmoothingAngle, c.smoothing);
        EXPECT_TRUE(CornersInside(1));
        // Every edge of a closed mesh is shared by exactly two facets; an open tube without caps
        // has its two end rings as borders.
        std::map<std::pair<int, int>, int> edges;
        for (int f = 1; f <= ObjectLastFacet[1]; ++f) {
            const int k[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
            for (int e = 0; e < 3; ++e) ++edges[{std::min(k[e], k[(e + 1) % 3]), std::max(k[e], k[(e + 1) % 3])}];
        }
        int borders = 0;
        for (const auto& [edge, uses] : edges) {
            EXPECT_LE(uses, 2);
            if (uses == 1) ++borders;
        }
        EXPECT_EQ(borders, c.twoSided ? 2 * c.sides : 0);
    }
}

// Straight: every ring is a circle of radius R about its path point in the plane across the
// path, its first point on top.
TEST_F(ProfileToolShapes, TubeOnAStraightPathIsCutAcrossThePath) {
    BuildTube(kStraight, true, true, 16);
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<P3> p = Points(1);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(Near(p[16 * r], {50.0 * r, 0, 10}, 1e-9)) << r;
        for (int k = 0; k < 16; ++k) {
            const P3& q = p[16 * r + k];
            EXPECT_NEAR(q.x, 50.0 * r, 1e-9) << r << " " << k;
            EXPECT_NEAR(std::hypot(q.y, q.z), 10, 1e-9) << r << " " << k;
        }
    }
}

// At a corner the ring lies in the plane that halves it, stretched by 1 / cos 45 degrees along
// the bisector for a square corner; a closed path's closing ring is ring 0 itself.
TEST_F(ProfileToolShapes, TubeCornersAreMitred) {
    struct Corner {
        int ring;
        P3 at, bisector;  // the corner and the direction of its halving line in x-y
    };
    const double h = std::sqrt(0.5);
    auto check = [&](const Corner& c) {
        const std::vector<P3> p = Points(1);
        const int n = 8;
        double widest = 0, highest = 0;
        for (int k = 0; k < n; ++k) {
            const P3& q = p[n * c.ring + k];
            const double dx = q.x - c.at.x, dy = q.y - c.at.y;
            // In the halving plane: no part across the bisector.
            EXPECT_NEAR(dx * c.bisector.y - dy * c.bisector.x, 0, 1e-9) << "ring " << c.ring << " point " << k;
            widest = std::max(widest, std::fabs(dx * c.bisector.x + dy * c.bisector.y));
            highest = std::max(highest, std::fabs(q.z));
        }
        EXPECT_NEAR(widest, 10 / std::cos(kPi / 4), 1e-9) << "ring " << c.ring;
        EXPECT_NEAR(highest, 10, 1e-9) << "ring " << c.ring;
    };
    BuildTube({{0, 0}, {100, 0}, {100, 100}}, true, true, 8);
    ASSERT_EQ(ObjectCount, 1);
    check({1, {100, 0, 0}, {h, -h, 0}});

    SetUp();
    BuildTube(kSquare, false, true, 8);
    ASSERT_EQ(ObjectCount, 1);
    check({0, {0, 0, 0}, {h, h, 0}});
    check({1, {0, 100, 0}, {h, -h, 0}});
    check({2, {100, 100, 0}, {h, h, 0}});
    check({3, {100, 0, 0}, {h, -h, 0}});
    // The last row of side facets joins ring 3 to ring 0.
    std::set<int> lastRow;
    for (int f = ObjectLastFacet[1] - 15; f <= ObjectLastFacet[1]; ++f)
        for (int k : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) lastRow.insert(k);
    std::set<int> expected;
    for (int k = 1; k <= 8; ++k) expected.insert(k), expected.insert(24 + k);
    EXPECT_EQ(lastRow, expected);
}

TEST_F(ProfileToolShapes, TubePathScaleShrinksEachRingByTheFactor) {
    PathScale = 0.5;
    BuildTube({{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}}, true, true, 16);
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<P3> p = Points(1);
    const double expected[] = {10, 5, 2.5, 1.25, 0.625};
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 16; ++k) {
            EXPECT_NEAR(p[16 * r + k].x, 50.0 * r, 1e-9) << r;
            EXPECT_NEAR(std::hypot(p[16 * r + k].y, p[16 * r + k].z), expected[r], 1e-9) << r << " " << k;
        }
}

// A closed path's closing ring is carried from the last ring onto ring 0's plane: scaled about
// the first path point across the path, its height kept. On the square with a factor of 0.5 the
// rings stand 10, 5, 2.5 and 1.25 high; ring 0 is rewritten 1.25 high.
TEST_F(ProfileToolShapes, AClosedTubesClosingRingKeepsTheLastRingsHeight) {
    PathScale = 0.5;
    BuildTube(kSquare, false, true, 8);
    PathScale = 1;
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<P3> p = Points(1);
    const double heights[] = {1.25, 5, 2.5, 1.25};
    for (int r = 0; r < 4; ++r) {
        double highest = 0;
        for (int k = 0; k < 8; ++k) highest = std::max(highest, std::fabs(p[8 * r + k].z));
        EXPECT_NEAR(highest, heights[r], 1e-9) << "ring " << r;
    }
}

TEST_F(ProfileToolShapes, TubeOnAPathThatDoublesBackIsRefused) {
    const Contour paths[] = {{{0, 0}, {100, 0}, {50, 0}}, {{0, 0}, {100, 0}, {100, 0}, {100, 50}}};
    for (const Contour& path : paths) {
        SetUp();
        BuildTube(path, true, true, 8);
        EXPECT_EQ(ObjectCount, 0);
        EXPECT_TRUE(OnlyMessage(140)) << Queued();
        EXPECT_TRUE(NameBoxes.empty());
    }
}

TEST_F(ProfileToolShapes, TubeRefusedForMemoryChangesNothing) {
    const std::int32_t points = PointPoolBound();
    plat::SetFreeMemoryOverride(1 << 20);
    Contour longPath;
    for (int i = 0; i < 900; ++i) longPath.push_back({double(i), double(i % 2)});
    BuildTube(longPath, true, true, 100);
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(PointPoolBound(), points);
    EXPECT_TRUE(OnlyMessage(137)) << Queued();
    EXPECT_EQ(MessageState, 0);
}

// ---- the lathe tool's pictures ----

class LatheModePictures : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(320, 200);
        plat::WindowParams p;
        p.rect = {0, 0, 120, 60};
        p.title = "pictures";
        window_ = plat::CreateWindow(p);
        DialogWindowHandle = window_;
        FillRectColor(plat::WindowDC(window_), RgbColor(255, 255, 255), 0, 0, 119, 59);
    }
    void TearDown() override {
        DialogWindowHandle = 0;
        host_.reset();
    }
    static bool Red(int x, int y) { return plat::GetWindowPixel(DialogWindowHandle, x, y) == 0xFF0000u; }

    std::unique_ptr<plat::HeadlessHost> host_;
    plat::WindowId window_ = 0;
};

// A 40 x 15 panel holds three arcs of radius 6 centred at x 8, 20 and 32.
TEST_F(LatheModePictures, ArcsOfEachModeAndNothingElse) {
    struct Arc {
        int x, y;
        bool upper;
    };
    struct Case {
        int mode;
        std::vector<Arc> arcs;
    } cases[] = {
        {1, {{8, 9, true}, {20, 9, true}, {32, 9, true}}},
        {2, {{8, 4, false}, {20, 4, false}, {32, 4, false}}},
        {3, {{8, 7, false}, {20, 7, true}}},
    };
    const int g = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        SetUp();
        PanelRect[static_cast<std::size_t>(c.mode)] = {0, 0, 39, 14};
        DrawLatheModePicture(c.mode);
        for (const Arc& a : c.arcs) {
            const int side = a.upper ? -1 : 1;
            EXPECT_TRUE(Red(a.x, a.y + side * g)) << a.x;  // the top or bottom of the arc
            EXPECT_TRUE(Red(a.x - g, a.y) && Red(a.x + g, a.y)) << a.x;
            EXPECT_FALSE(Red(a.x, a.y - side * g)) << a.x;  // the other half is not drawn
        }
        int red = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                if (!Red(x, y)) continue;
                ++red;
                const bool onArc = std::any_of(c.arcs.begin(), c.arcs.end(), [&](const Arc& a) {
                    const double d = std::hypot(x - a.x, y - a.y);
                    const bool side = a.upper ? y <= a.y : y >= a.y;
                    return side && std::fabs(d - g) < 0.75;
                });
                EXPECT_TRUE(onArc) << "stray pixel " << x << ", " << y;
            }
        EXPECT_GE(red, static_cast<int>(c.arcs.size()) * 13);
    }
}

}  // namespace

namespace {

using namespace builder_test;

class ToolNameBox : public BuilderTest {};

// While a tool builds, the new object's name box comes over the tool's dialog, and the switch is
// back afterwards.
TEST_F(ToolNameBox, ComesOverTheToolsDialog) {
    struct Case {
        std::string name;
        void (*build)();
    } cases[] = {
        {"spring",
         [] {
             ProfileToolMode = 2;
             CreateSpringObject();
             ProfileToolMode = 0;
         }},
        {"tube",
         [] {
             profile_test::SetContours({{{0, 0}, {50, 0}, {100, 0}}});
             ContourOpen = 1;
             ProfileToolMode = 3;
             BuildTubeAlongPath();
             ProfileToolMode = 0;
         }},
        {"wave lathe",
         [] {
             profile_test::SetContours({{{10, 0}, {10, 4}, {14, 4}, {14, 0}}});
             LatheWaveMode = 1;
             LatheWaveFirstPoint = 1, LatheWaveLastPoint = 4;
             CreateLatheObject();
             LatheWaveMode = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.build();
        ASSERT_EQ(ObjectCount, 1) << Queued();
        ASSERT_EQ(NameBoxes.size(), 1u);
        EXPECT_TRUE(NameBoxes[0].overDialog);
        EXPECT_EQ(GeneratorDialogCreating, 0);
    }
}

}  // namespace
