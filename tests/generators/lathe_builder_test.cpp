// The lathe builder: rings, side facets with axis triangles, caps, welded axis points, wave
// mode, refusals, and the profile handed back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "generators/profile_staging.h"

namespace {

using namespace builder_test;
using namespace profile_test;

constexpr double kPi = 3.14159265358979323846;

class LatheBuilder : public BuilderTest {
protected:
    void TearDown() override {
        LatheWaveMode = 0;
        LatheDepthScaleOn = 0;
        BuilderTest::TearDown();
    }
};

struct Lathe {
    std::vector<Contour> contours;
    double angle = 360;
    int steps = 10;
    bool capFront = false, capBack = false;
    bool open = false;
};

void SetUpLathe(const Lathe& l) {
    SetContours(l.contours);
    ContourOpen = l.open ? 1 : 0;
    LatheAngle = l.angle;
    LatheSteps = static_cast<std::int16_t>(l.steps);
    CapFront = l.capFront, CapBack = l.capBack;
}

// A square off the axis, clockwise.
Contour OffAxisSquare() { return {{10, 0}, {10, 4}, {14, 4}, {14, 0}}; }

// The analytic sphere's profile: 7 points of a half circle of radius 10, pole to pole.
Contour HalfCircle() {
    Contour c;
    for (int i = 0; i < 7; ++i) {
        const double t = (90 - i * 30) * kPi / 180;
        c.push_back({10 * std::cos(t), 10 * std::sin(t)});
    }
    return c;
}

// Ring i of template point k sits at the angle i x Δ about the y axis.
P3 Turned(const Pt& p, double degrees) {
    const double a = degrees * kPi / 180;
    return {p.x * std::cos(a), p.y, p.x * std::sin(a)};
}

TEST_F(LatheBuilder, RingsFacetsAndCapsFollowTheSettings) {
    struct Case {
        std::string name;
        Lathe l;
        int points, facets;
        bool twoSided;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a square off the axis, full turn",
         {{OffAxisSquare()}, 360, 10},
         40,
         80,
         false,
         [] {
             EXPECT_EQ(Facets(1, 2), (std::vector<CapFacet>{{1, 5, 2, 2}, {5, 6, 2, 4}}));
             // The last step of the first segment joins ring 9 back to ring 0.
             EXPECT_EQ(Facets(19, 20), (std::vector<CapFacet>{{37, 1, 38, 2}, {1, 2, 38, 4}}));
             for (int i = 0; i < 10; ++i)
                 for (int k = 1; k <= 4; ++k)
                     EXPECT_TRUE(Near(Point(i * 4 + k), Turned(OffAxisSquare()[k - 1], 36.0 * i), 1e-9));
         }},
        {"the half circle, welded at its poles",
         {{HalfCircle()}, 360, 12},
         62,
         120,
         false,
         [] {
             // No facet names a point twice, and both poles are single points.
             for (int f = 1; f <= 120; ++f) {
                 EXPECT_NE(FacetCornerA[f], FacetCornerB[f]);
                 EXPECT_NE(FacetCornerB[f], FacetCornerC[f]);
                 EXPECT_NE(FacetCornerC[f], FacetCornerA[f]);
             }
             int poles = 0;
             for (int p = 1; p <= 62; ++p) poles += std::fabs(PointX[p]) < 1e-9 && std::fabs(PointZ[p]) < 1e-9;
             EXPECT_EQ(poles, 2);
             EXPECT_TRUE(Near(Point(1), {0, 10, 0}, 1e-12));
         }},
        {"a quarter turn with both caps",
         {{OffAxisSquare()}, 90, 10, true, true},
         44,
         2 + 2 + 80,
         false,
         [] {
             // The back cap: the front cap's facets turned round onto ring 10, edge bits 0 and 1 swapped.
             for (int f = 1; f <= 2; ++f) {
                 EXPECT_LE(std::max({FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}), 4);
                 const int e = FacetEdgeFlags[f];
                 const CapFacet back{FacetCornerC[f] + 40, FacetCornerB[f] + 40, FacetCornerA[f] + 40,
                                     (e & 4) | ((e & 1) << 1) | ((e & 2) >> 1)};
                 EXPECT_EQ(Facets(f + 2, f + 2)[0], back);
             }
             EXPECT_TRUE(Near(Point(41), {0, 0, 10}, 1e-12));  // ring 10 lies at 90 degrees
         }},
        {"a quarter turn with the back cap only",
         {{OffAxisSquare()}, 90, 10, false, true},
         44,
         2 + 80,
         true,
         [] {
             for (int f = 1; f <= 2; ++f)
                 for (int c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) EXPECT_GT(c, 40);
         }},
        {"an open three-point profile",
         {{{{5, 0}, {10, 5}, {5, 10}}}, 360, 10, false, false, true},
         30,
         40,
         true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetUpLathe(c.l);
        CreateLatheObject();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(QueuedMessageCount, 0) << Queued();
        EXPECT_EQ(ObjectRowCount[1], c.l.steps);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectLastPoint[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.facets);
        EXPECT_EQ(ObjectLastFacet[1], c.facets);
        EXPECT_EQ(ObjectTwoSided[1], c.twoSided);
        EXPECT_EQ(ObjectRecordTable[1].Smooth, 1);
        EXPECT_TRUE(CornersInside(1));
        if (c.check) c.check();
    }
}

// Points on the axis between its two ends move just off it, so that they are neither welded
// nor joined; the caller's profile keeps them where they were.
TEST_F(LatheBuilder, InnerAxisPointsMoveOffTheAxis) {
    const Contour profile = {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {5, 0}};
    SetUpLathe({{profile}, 360, 10});
    CreateLatheObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(LatheAxisPointCount, 3);
    EXPECT_TRUE(Near(Point(2), {0.0001, 5, 0}));
    EXPECT_EQ(ObjectPointCount[1], 50 - 2 * 9);
    EXPECT_EQ(ObjectFacetCount[1], 10 + 20 + 10);
    EXPECT_EQ(Coords(TemplateContour(0)), profile);

    SetContours({profile});
    SaveTemplateCopy();
    MoveInnerAxisPoints();
    EXPECT_EQ(TemplateX[2], 0.0001);
    EXPECT_EQ(TemplateCopyX[2], 0.0001);
    EXPECT_EQ(TemplateX[1], 0);
    EXPECT_EQ(TemplateX[3], 0);
}

// The axis points of every ring that lie within 0.0002 of an earlier one, in y and in z, are
// welded to it: a profile from (0, 0.0002) out and back to (0, 0) keeps one axis point of the
// twenty the rings hold; a gap just wider keeps two.
TEST_F(LatheBuilder, AxisPointsWithin0p0002AreWeldedIntoOne) {
    struct Case {
        double top;
        int points;
    };
    const Case cases[] = {{0.0002, 40 - 19}, {0.0004, 40 - 18}, {0, 40 - 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        SetUp();
        SetUpLathe({{{{0, c.top}, {5, 5}, {5, -5}, {0, 0}}}, 360, 10, false, false, true});
        CreateLatheObject();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        int onAxis = 0;
        for (std::int32_t p = ObjectFirstPoint[1]; p <= ObjectLastPoint[1]; ++p) onAxis += std::fabs(PointX[p]) < 1e-9;
        EXPECT_EQ(onAxis, c.points - 20);
    }
}

// Wave mode: ring i's radius grows by the wave at m = round(180 i / rings per half wave)
// degrees, for the template points of the wave's range only.
TEST_F(LatheBuilder, WaveModeShiftsTheRingRadii) {
    struct Case {
        std::string name;
        int kind;
        std::vector<std::pair<int, double>> ringOffsets;
    };
    const double a = 2, s60 = a * std::sin(60 * kPi / 180);
    const std::vector<Case> cases = {
        {"full sine", 2, {{0, 0}, {1, s60}, {3, 0}, {4, -s60}}},
        {"outward half waves", 0, {{1, s60}, {3, 0}, {4, s60}}},
        {"inward half waves", 1, {{1, -s60}, {4, -s60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetUpLathe({{OffAxisSquare()}, 360, 12});
        LatheWaveMode = 1;
        LatheWaveKind = static_cast<std::int16_t>(c.kind);
        LatheWaveAmplitude = a;
        LatheWaveRings = 3;
        LatheWaveFirstPoint = 2, LatheWaveLastPoint = 3;
        LatheDepthScaleOn = 1, LatheDepthScale = 0.5;  // not used in wave mode
        CreateLatheObject();
        ASSERT_EQ(ObjectCount, 1);
        for (const auto& [ring, w] : c.ringOffsets) {
            const P3 p1 = Point(ring * 4 + 1), p2 = Point(ring * 4 + 2);
            EXPECT_NEAR(std::hypot(p1.x, p1.z), 10, 1e-9) << "ring " << ring << ": point 1 is outside the range";
            EXPECT_NEAR(std::hypot(p2.x, p2.z), 10 + w, 1e-9) << "ring " << ring;
            EXPECT_NEAR(std::atan2(p2.z, p2.x), std::remainder(30.0 * ring * kPi / 180, 2 * kPi), 1e-9);
        }
    }
}

// Caps on a full turn would name a ring that is not built: the build takes them as off and
// leaves the switches alone.
TEST_F(LatheBuilder, CapsAreLeftOutOnAFullTurn) {
    SetUpLathe({{OffAxisSquare()}, 360, 10, true, true});
    CreateLatheObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectFacetCount[1], 80);
    EXPECT_TRUE(CornersInside(1));
    EXPECT_EQ(CapFront, 1);
    EXPECT_EQ(CapBack, 1);
}

// The first points of the object are the profile's points in their order at angle 0 (the bone
// builder takes the profile's first and third points from them).
TEST_F(LatheBuilder, TheFirstRingFollowsTheProfileOrder) {
    const Contour profile = {{2, 0}, {1, 6}, {4, 9}, {7, 5}, {6, 1}};
    SetUpLathe({{profile}, 360, 8});
    CreateLatheObject();
    ASSERT_EQ(ObjectCount, 1);
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Near(Point(k), {profile[k - 1].x, profile[k - 1].y, 0}, 1e-12)) << k;
}

// Refusals: nothing is built, ObjectCount stays, and the caller's profile comes back.
TEST_F(LatheBuilder, RefusalsChangeNothing) {
    const Contour star = {{1, 2}, {5, 6}, {5, 1}, {1, 6}, {6, 3}};
    const Contour hole = {{3, 4}, {4, 3}, {5, 3}};
    struct Case {
        std::string name;
        Lathe l;
        int objectsBefore;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a bow tie turned by 360 degrees", {{{{1, 0}, {5, 4}, {5, 0}, {1, 4}}}, 360, 10}, 0, "The profile cannot"},
        {"holes without a free bridge", {{star, hole}, 90, 10, true, true}, 0, "The profile cannot"},
        {"the object limit", {{OffAxisSquare()}, 360, 10}, MaxObjects, "5000 objects"},
        {"every point on the axis", {{{{0, 0}, {0, 5}, {0, 10}}}, 360, 10, false, false, true}, 0,
         "Every point of the profile lies on the axis"},
        {"... and turned by less than a full turn", {{{{0, 0}, {0, 0.0001}}}, 90, 4, false, false, true}, 0,
         "Every point of the profile lies on the axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ObjectCount = c.objectsBefore;
        for (int k = 1; k <= c.objectsBefore; ++k) ObjectFirstPoint[k] = 1, ObjectLastPoint[k] = 0;
        SetUpLathe(c.l);
        CreateLatheObject();
        EXPECT_EQ(ObjectCount, c.objectsBefore);
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_NE(QueuedMessage[1].find(c.message), std::string::npos) << QueuedMessage[1];
        for (std::size_t k = 0; k < c.l.contours.size(); ++k)
            EXPECT_EQ(Coords(TemplateContour(static_cast<int>(k))), c.l.contours[k]);
        EXPECT_EQ(TemplatePointCount, static_cast<int>(c.l.contours.size() == 1 ? c.l.contours[0].size() : 8));
    }
}

// The editor's build gives it back its unexpanded spline points.
TEST_F(LatheBuilder, TheEditorGetsItsSplinePointsBack) {
    const Contour spline = {{5, 0, 1, 4}, {5, 8, 1, 4}, {12, 8, 1, 4}, {12, 0, 1, 4}};
    SetUpLathe({{spline}, 360, 6});
    LatheMode = 1;
    ProfileEditorBuild = 1;
    CreateLatheObject();
    ProfileEditorBuild = 0;
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_GT(ObjectPointCount[1], 4 * 6);
    EXPECT_EQ(TemplateContour(0), spline);
    EXPECT_EQ(WorkPoints(4), spline);
}

}  // namespace
