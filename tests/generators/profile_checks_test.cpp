#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../platform/gfx_test_util.h"
#include "generators/builder_state.h"
#include "generators/cap_triangulation.h"
#include "generators/profile_checks.h"
#include "generators/profile_staging.h"
#include "profile_fixture.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_settings.h"

namespace {

using namespace profile_test;

class ProfileChecks : public ::testing::Test {
protected:
    void SetUp() override { FreshProfile(); }
    void TearDown() override { FreshProfile(); }
};

Contour Reversed(Contour c) {
    std::reverse(c.begin(), c.end());
    return c;
}

// The outer contour ends up clockwise and every hole anticlockwise; the work contour is
// reloaded from the template.
TEST_F(ProfileChecks, WindingsAreTurnedOuterClockwiseHolesAnticlockwise) {
    const Contour outer = Square4(), hole = Hole2();
    struct Case {
        std::string name;
        std::vector<Contour> drawn;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"clockwise square", {outer}, false},
        {"anticlockwise square", {Reversed(outer)}, true},
        {"anticlockwise hole", {outer, hole}, false},
        {"clockwise hole", {outer, Reversed(hole)}, true},
        {"both the wrong way", {Reversed(outer), Reversed(hole)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        const int last = static_cast<int>(c.drawn.size()) - 1;
        SetContours(c.drawn, last);
        FixContourWindings();
        EXPECT_EQ(ContourWindingChanged != 0, c.changed);
        EXPECT_EQ(TemplateContour(0), outer);
        if (last == 1) EXPECT_EQ(TemplateContour(1), hole);
        EXPECT_EQ(ProfilePointCount, 4);
        EXPECT_EQ(WorkPoints(4), Coords(TemplateContour(last)));

        SetContours({TemplateContour(0)});
        EXPECT_TRUE(IsContourWindingOk(4));
        if (last == 1) {
            SetContours({hole});
            EXPECT_FALSE(IsContourWindingOk(4));
        }
    }
}

// Two edges cross only where both are cut inside their ends; a profile whose edges are all
// parallel has no area and fails too.
TEST_F(ProfileChecks, CrossingEdgesClearBuildAllowed) {
    struct Case {
        std::string name;
        Contour points;
        int open;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"square", Square4(), 0, true},
        {"figure eight", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0, false},
        {"two edges meeting at a shared point", {{0, 0}, {1, 4}, {2, 2}, {3, 4}, {4, 0}, {2, 2}}, 0, true},
        {"all points on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0, false},
        {"closing edge crosses", {{0, 0}, {0, 4}, {4, 4}, {4, 8}}, 0, false},
        {"same path left open", {{0, 0}, {0, 4}, {4, 4}, {4, 8}}, 1, true},
        {"square and hole bridged",
         {{0, 0}, {1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}, {0, 0}, {0, 4}, {4, 4}, {4, 0}},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetContours({c.points});
        ContourOpen = static_cast<std::int16_t>(c.open);
        BuildAllowed = c.allowed ? 0 : 1;
        CheckProfileCrossings();
        EXPECT_EQ(BuildAllowed, c.allowed ? 1 : 0);
    }
}

// A bridge may start and end at points of the contours, but not cross an edge, pass through
// another point or end inside an edge; crossings within a ten-thousandth of its ends do not
// count. Only contours 0..h are tested.
TEST_F(ProfileChecks, BridgesAreBlockedByEdgesPointsAndParallelContours) {
    const Contour notched = {{0, 0}, {0, 4}, {2, 2}, {4, 4}, {4, 0}};
    const Contour post = {{1.4, 0.2}, {1.6, 0.2}, {1.6, 1}, {1.4, 1}};
    const Contour square = Scaled(Square4(), 2.5);
    struct Case {
        std::string name;
        std::vector<Contour> contours;
        int h;
        Pt p, q;
        bool blocked;
    };
    const std::vector<Case> cases = {
        {"free", {notched}, 0, {0, 0}, {2, 1}, false},
        {"through another point of contour 0", {notched}, 0, {0, 0}, {4, 4}, true},
        {"ending inside an edge", {notched}, 0, {0, 0}, {1, 3}, true},
        {"across a hole that is tested", {notched, post}, 1, {0, 0}, {2, 1}, true},
        {"across a hole that is not", {notched, post}, 0, {0, 0}, {2, 1}, false},
        {"every edge parallel", {{{0, 0}, {2, 0}, {4, 0}}}, 0, {0, 1}, {4, 1}, true},
        {"across a line of points", {{{0, 0}, {2, 0}, {4, 0}}}, 0, {0, 1}, {1, 2}, false},
        {"crossing near its start", {square}, 0, {5, -0.0005}, {5, 9.9995}, false},
        {"crossing farther in", {square}, 0, {5, -0.002}, {5, 9.998}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetContours(c.contours);
        for (int p = 1; p <= TemplatePointCount; ++p) ProfileX[p] = TemplateX[p], ProfileY[p] = TemplateY[p];
        EXPECT_EQ(IsBridgeBlocked(c.h, c.p.x, c.p.y, c.q.x, c.q.y), c.blocked);
    }
}

// The first free bridge in search order joins each hole; a later bridge may start from a
// hole already merged. The merged polygon replaces contour 0 in the template and the work
// contour.
TEST_F(ProfileChecks, HolesAreMergedThroughTheFirstFreeBridge) {
    struct Case {
        std::string name;
        std::vector<Contour> contours;
        Contour merged;
    };
    const Contour big = Scaled(Square4(), 2.5);
    const std::vector<Case> cases = {
        {"one hole",
         {Square4(), Hole2()},
         {{0, 0}, {1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}, {0, 0}, {0, 4}, {4, 4}, {4, 0}}},
        {"two holes",
         {big, Hole2(), {{6, 6}, {8, 6}, {8, 8}, {6, 8}}},
         {{0, 0},
          {1, 1},
          {3, 1},
          {6, 6},
          {8, 6},
          {8, 8},
          {6, 8},
          {6, 6},
          {3, 1},
          {3, 3},
          {1, 3},
          {1, 1},
          {0, 0},
          {0, 10},
          {10, 10},
          {10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        SetContours(c.contours);
        const int contours = ContourCount;
        EXPECT_TRUE(BridgeContourHoles());
        const int n = static_cast<int>(c.merged.size());
        EXPECT_EQ(TemplatePointCount, n);
        EXPECT_EQ(ProfilePointCount, n);
        EXPECT_EQ(ContourFirstPoint[0], 1);
        EXPECT_EQ(ContourLastPoint[0], n);
        EXPECT_EQ(ContourCount, contours);
        EXPECT_EQ(Coords(TemplatePoints(n)), c.merged);
        EXPECT_EQ(Coords(WorkPoints(n)), c.merged);
    }
}

// Runs `body` in a child process and gives its exit code, or -1 when it is still running
// after `seconds` (it is then killed).
int RunBounded(const std::function<int()>& body, double seconds) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// A five-pointed star drawn as one contour crosses itself round the small hole in its middle:
// every line from a star point to the hole crosses an edge. The merging gives up instead of
// searching for ever, and the build is not allowed.
TEST_F(ProfileChecks, MergingStopsWhenNoBridgeIsFree) {
    SetContours({{{1, 2}, {5, 6}, {5, 1}, {1, 6}, {6, 3}}, {{3, 4}, {4, 3}, {5, 3}}});
    const int code = RunBounded(
        [] {
            BuildAllowed = 1;
            const bool merged = BridgeContourHoles();
            return merged ? 1 : BuildAllowed != 0 ? 2 : 0;
        },
        10);
    EXPECT_EQ(code, 0) << "-1: still searching; 1: reported merged; 2: BuildAllowed left set";
}

// The bridges and the front cap's diagonals are drawn into the profile window, in the object
// grid colour, unless a generator, 3-D text or an importer builds, or a kind of object is
// being made.
TEST_F(ProfileChecks, FeedbackLinesAreDrawnOnlyForTheEditorsOwnBuilds) {
    struct Case {
        std::string name;
        std::function<void()> set;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"editor build", [] {}, true},
        {"primitive generator", [] { GeneratorBuild = 1; }, false},
        {"3-D text parts", [] { TextPartsBuild = 1; }, false},
        {"importer", [] { BulkCreation = 1; }, false},
        {"a disc", [] { NewObjectKind = 2; }, false},
    };
    ObjectGridColorR = 10, ObjectGridColorG = 200, ObjectGridColorB = 30;
    const gfxtest::ColorRef grid = plat::Rgb(10, 200, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        PrepareCapObject(0, 1);
        gfxtest::Canvas canvas(100, 100);
        DrawDC = canvas.dc;
        ProfileOriginX = 50, ProfileOriginY = 60;
        SetContours({Scaled(Square4(), 10), Scaled(Hole2(), 10)});
        SaveTemplateCopy();
        c.set();
        ASSERT_TRUE(BridgeContourHoles());
        const bool bridgeDrawn = canvas.At(55, 55) == grid;  // halfway along (0, 0)-(10, 10)
        TriangulateProfileCap(-1);
        EXPECT_EQ(CapFacetCount, 8);
        EXPECT_EQ(bridgeDrawn, c.drawn);
        EXPECT_EQ(!canvas.Changed().empty(), c.drawn);
        // The back cap draws nothing.
        FreshProfile();
        PrepareCapObject(0, 1);
        gfxtest::Canvas back(100, 100);
        DrawDC = back.dc;
        SetContours({Scaled(Square4(), 10)});
        SaveTemplateCopy();
        TriangulateProfileCap(0);
        EXPECT_EQ(CapFacetCount, 2);
        EXPECT_TRUE(back.Changed().empty());
    }
}

}  // namespace
