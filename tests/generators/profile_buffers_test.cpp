#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../platform/gfx_test_util.h"
#include "generators/profile_buffers.h"
#include "profile_fixture.h"
#include "viewport/viewport_settings.h"

namespace {

using namespace profile_test;

class ProfileBuffers : public ::testing::Test {
protected:
    void SetUp() override { FreshProfile(); }
};

Pt S(double x, double y, int steps = 5) { return {x, y, 1, static_cast<std::uint8_t>(steps)}; }
Pt C(double x, double y) { return {x, y}; }

// Counting and expanding agree, per contour: a spline point adds its steps when its contour
// has three points or more and, on an open path, it is not the last point.
TEST_F(ProfileBuffers, SplinePointsExpandByTheirStepsWhereTheirContourAllows) {
    const Contour splineSquare = {S(0, 0), S(0, 10), S(10, 10), S(10, 0)};
    struct Case {
        std::string name;
        std::vector<Contour> contours;
        int open;
        std::vector<int> lengths;  // per contour after expanding
    };
    const std::vector<Case> cases = {
        {"closed four spline points", {splineSquare}, 0, {20}},
        {"open four spline points", {splineSquare}, 1, {16}},
        {"two spline points", {{S(0, 0), S(10, 0)}}, 0, {2}},
        {"steps of one add nothing", {{S(0, 0, 1), S(0, 10, 1), S(10, 10, 1), S(10, 0, 1)}}, 0, {4}},
        {"outer spline square, corner hole", {splineSquare, {C(2, 2), C(5, 8), C(8, 2)}}, 0, {20, 3}},
        {"a two-point contour between others",
         {{C(0, 0), C(0, 9), C(9, 9), C(9, 0)}, {S(1, 1), S(2, 2)}, {S(3, 3, 4), S(4, 6, 4), S(5, 3, 4)}},
         0,
         {4, 2, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        SetContours(c.contours, static_cast<int>(c.contours.size()) - 1);
        ContourOpen = static_cast<std::int16_t>(c.open);
        int total = 0;
        for (int n : c.lengths) total += n;
        EXPECT_EQ(CountProfileOutputPoints(), total);

        ExpandProfileSplines();
        EXPECT_EQ(TemplatePointCount, total);
        EXPECT_EQ(ContourLastPoint[ContourCount], TemplatePointCount);
        int first = 1;
        for (std::size_t k = 0; k < c.contours.size(); ++k) {
            EXPECT_EQ(ContourFirstPoint[k], first) << "contour " << k;
            EXPECT_EQ(ContourLastPoint[k], first + c.lengths[k] - 1) << "contour " << k;
            // Each drawn point keeps its place ahead of its curve's inner points.
            const Contour& in = c.contours[k];
            int at = first;
            for (std::size_t p = 0; p < in.size(); ++p) {
                EXPECT_EQ(TemplateX[at], in[p].x) << "contour " << k << " point " << p;
                EXPECT_EQ(TemplateY[at], in[p].y) << "contour " << k << " point " << p;
                const bool curve = in[p].kind && in.size() >= 3 && !(c.open && p + 1 == in.size());
                at += curve ? in[p].steps : 1;
            }
            first += c.lengths[k];
        }
        // The work contour holds the expanded current contour.
        EXPECT_EQ(ProfilePointCount, c.lengths.back());
        EXPECT_EQ(Coords(WorkPoints(ProfilePointCount)), Coords(TemplateContour(ContourCount)));
    }
}

// With corner points on both sides the curve's tangents are pinned to the chord: the inner
// points lie on the chord, spaced by the cubic 5t + 15t^2 - 10t^3 over 0..10.
TEST_F(ProfileBuffers, ASplinePointBetweenCornersCurvesAlongTheChord) {
    SetContours({{S(0, 0), C(10, 0), C(5, -8)}});
    ExpandProfileSplines();
    ASSERT_EQ(TemplatePointCount, 7);
    const double xs[4] = {1.52, 3.76, 6.24, 8.48};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(TemplateX[2 + k], xs[k], 1e-12) << k;
        EXPECT_NEAR(TemplateY[2 + k], 0, 1e-12) << k;
    }
    EXPECT_EQ(Coords(TemplatePoints(7)).back(), C(5, -8));
}

// The last spline point of a closed contour curves back to the first point; the point after
// that steers the end of the curve only when the first point is a spline point. Halfway along
// (10, 0) -> (0, 0) the cubic gives x = 5 and y = -0.625 with (0, 10) as its last control
// point, y = 0 without.
TEST_F(ProfileBuffers, TheLastSplinePointOfAClosedContourCurvesToTheFirst) {
    struct Case {
        Pt first;
        double y;
    };
    for (const Case c : {Case{S(0, 0, 2), -0.625}, Case{C(0, 0), 0.0}}) {
        SCOPED_TRACE(c.first.kind ? "first point a spline point" : "first point a corner");
        FreshProfile();
        SetContours({{c.first, C(0, 10), C(10, 10), S(10, 0, 2)}});
        ExpandProfileSplines();
        EXPECT_EQ(TemplatePointCount, c.first.kind ? 6 : 5);
        EXPECT_NEAR(TemplateX[TemplatePointCount], 5, 1e-12);
        EXPECT_NEAR(TemplateY[TemplatePointCount], c.y, 1e-12);
    }
}

// An expansion that would run past the point tables leaves the spline points as corners.
TEST_F(ProfileBuffers, AnExpansionTooLargeForTheTablesKeepsThePoints) {
    Contour many;
    for (int k = 0; k < 400; ++k) many.push_back(S(k, k % 2 ? 10 : 0));
    SetContours({many});
    EXPECT_EQ(CountProfileOutputPoints(), 2000);
    ExpandProfileSplines();
    EXPECT_EQ(TemplatePointCount, 400);
    EXPECT_EQ(ContourLastPoint[0], 400);
    EXPECT_EQ(Coords(TemplatePoints(400)), Coords(many));
}

// Packing puts the work contour in its contour's place, whatever its length now, and moves
// the later contours up or down behind it; the point count is the editor's to keep.
TEST_F(ProfileBuffers, PackingPlacesTheWorkContourAndMovesTheLaterOnes) {
    const Contour outer = {C(0, 0), C(0, 9), C(9, 9), C(9, 0)};
    const Contour last = {S(6, 6, 3), C(7, 8), C(8, 6)};
    for (int n : {0, 2, 6}) {
        SCOPED_TRACE("work contour of " + std::to_string(n) + " points");
        FreshProfile();
        SetContours({outer, {C(1, 1), C(2, 2), C(3, 1), C(2, 0)}, last}, 1);
        Contour work;
        for (int p = 1; p <= n; ++p) {
            ProfileX[p] = 100 + p, ProfileY[p] = -p, ProfileLineFlags[p] = p % 2, ProfileSplineFlags[p] = 3;
            work.push_back({100.0 + p, -1.0 * p, static_cast<std::uint8_t>(p % 2), 3});
        }
        ProfilePointCount = n;
        PackProfileContours();
        EXPECT_EQ(ContourFirstPoint[1], 5);
        EXPECT_EQ(ContourLastPoint[1], 4 + n);
        EXPECT_EQ(ContourFirstPoint[2], 5 + n);
        EXPECT_EQ(ContourLastPoint[2], 7 + n);
        EXPECT_EQ(TemplateContour(0), outer);
        EXPECT_EQ(TemplateContour(1), work);
        EXPECT_EQ(TemplateContour(2), last);
        EXPECT_EQ(TemplatePointCount, 11);
    }
}

// Profile lines go to the window pixels about the origin, rounded half to even, without
// their end point; the mirrored line subtracts the x offsets.
TEST_F(ProfileBuffers, ProfileLinesAreDrawnAboutTheOriginAndMirrored) {
    using gfxtest::Canvas;
    auto row = [](int y, int from, int to) {
        std::set<std::pair<int, int>> s;
        for (int x = from; x <= to; ++x) s.insert({x, y});
        return s;
    };
    ProfileOriginX = 50, ProfileOriginY = 50;
    {
        Canvas canvas(100, 100);
        DrawDC = canvas.dc;
        DrawProfileLine(255, 0, 0, 2.5, -3.5, 12, -3.5);
        EXPECT_EQ(canvas.Changed(), row(46, 52, 61));
        EXPECT_EQ(canvas.At(52, 46), gfxtest::kRed);
    }
    {
        Canvas canvas(100, 100);
        DrawDC = canvas.dc;
        DrawProfileLineMirrored(0, 0, 255, 2.5, -3.5, 12, -3.5);
        EXPECT_EQ(canvas.Changed(), row(46, 39, 48));
        EXPECT_EQ(canvas.At(48, 46), gfxtest::kBlue);
    }
    DrawDC = nullptr;
}

}  // namespace
