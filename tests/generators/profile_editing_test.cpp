// Editing the profile as the user does: presses and moves in the profile window routed by the
// shell, and the panel's commands; the points, contours, current point and messages that follow.
#include <string>
#include <vector>

#include "profile_window_fixture.h"

namespace profile_test {
namespace {

// Window 201 x 151: the origin at (100, 75), so window (x, y) is profile point (x - 100, 75 - y).
constexpr int kWidth = 201, kHeight = 151;

// The expected texts are compared whole with what Messages() returns, so the closing bar belongs
// to them.
const std::string kTooFewPoints = "The profile needs at least 3 points before a new contour or a pick is possible.|";
const std::string kKeepsThree = "No further point can be deleted: a contour keeps at least 3 points.|";

// Each test starts with an open profile window of the size above, and the pixel positions in the
// tests hold for that size alone. A test that needs other dimensions has to close this window and
// open its own.
class ProfileEditingTest : public ProfileWindowTest {
protected:
    void SetUp() override {
        ProfileWindowTest::SetUp();
        Open(kWidth, kHeight);
    }
    // Every contour of the template after a redraw (which packs the work contour in).
    static std::vector<Contour> Contours() {
        // Packing comes first because the points being edited live in the work contour; without it
        // the template could still hold the state before the last edit.
        PackProfileContours();
        std::vector<Contour> out;
        // ContourCount is the index of the last contour, not their number, so the loop includes
        // it. Two contours give 1, and a cleared profile gives 0 and still yields one empty
        // contour.
        for (int c = 0; c <= ContourCount; ++c) out.push_back(Coords(TemplateContour(c)));
        return out;
    }
};

// The corners are numbered 1 to 3 in the order given and lie at least 20 apart, so a press within
// 3.1 of one cannot reach another. Triangle(0, 0) has its point 2 at (20, 0), which is window
// (120, 75).
Contour Triangle(double x, double y) { return {{x, y}, {x + 20, y}, {x + 10, y + 20}}; }

TEST_F(ProfileEditingTest, APressSelectsThePointNearItOrInsertsOneAfterTheCurrent) {
    const Contour five = {{-60, 0}, {-30, 0}, {0, 30}, {30, 0}, {60, 0}};
    // Contours are counted from 0 and points from 1, so a current point of 0 means that none is
    // current. The value 255 for dragPending stands for a drag under way after the press, and 0
    // for a refused press.
    struct Case {
        const char* what;
        std::vector<Contour> contours;
        int work, current;
        int snap;
        int x, y;  // the press, window pixels
        int wantCurrent, wantContour;
        std::vector<Contour> want;
        std::vector<std::string> messages;
        int dragPending;
    };
    // A press becomes a profile point first: (132, 73) is (32, 2), near (30, 0), point 4. In the
    // second case (3, 0) lies exactly on point 2, yet point 1 is 3 away and has the lower number.
    // In the fifth, (10, 70) is near nothing and goes in behind point 2, as point 3. With snapping
    // on, (14, 10) turns into (10, 10) before the search and picks that point, while (36, 52)
    // turns into (40, 50) and is inserted there.
    const Case cases[] = {
        {"a point of the work contour within 3.1", {five}, 0, 1, 0, 130 + 2, 75 - 2, 4, 0, {five}, {}, 255},
        {"the first point within 3.1 wins",
         {{{0, 0}, {3, 0}, {6, 0}}},
         0,
         3,
         0,
         103,
         75,
         1,
         0,
         {{{0, 0}, {3, 0}, {6, 0}}},
         {},
         255},
        {"a point of another contour while the work contour has 2 points",
         {Triangle(-80, -40), {{40, 40}, {60, 40}}},
         1,
         2,
         0,
         21,
         115,
         2,
         1,
         {Triangle(-80, -40), {{40, 40}, {60, 40}}},
         {kTooFewPoints},
         0},
        {"a point of another contour while the work contour has 3",
         {Triangle(-80, -40), Triangle(40, 40)},
         1,
         2,
         0,
         40,
         115,
         2,
         0,
         {Triangle(-80, -40), Triangle(40, 40)},
         {},
         255},
        {"empty space while point 2 of 5 is current",
         {five},
         0,
         2,
         0,
         110,
         5,
         3,
         0,
         {{{-60, 0}, {-30, 0}, {10, 70}, {0, 30}, {30, 0}, {60, 0}}},
         {},
         255},
        {"empty space with no point", {{}}, 0, 0, 0, 99, 76, 1, 0, {{{-1, -1}}}, {}, 255},
        {"4 pixels off a point, snapping off",
         {{{10, 10}, {50, 10}, {30, 40}}},
         0,
         3,
         0,
         114,
         65,
         4,
         0,
         {{{10, 10}, {50, 10}, {30, 40}, {14, 10}}},
         {},
         255},
        {"4 pixels off a point whose snapped position is within 3.1",
         {{{10, 10}, {50, 10}, {30, 40}}},
         0,
         3,
         1,
         114,
         65,
         1,
         0,
         {{{10, 10}, {50, 10}, {30, 40}}},
         {},
         255},
        {"snapping places a new point on the grid",
         {{{10, 10}, {50, 10}, {30, 40}}},
         0,
         3,
         1,
         136,
         23,
         4,
         0,
         {{{10, 10}, {50, 10}, {30, 40}, {40, 50}}},
         {},
         255},
    };
    // The cases share one window, so the contours, current point, snapping and message queue are
    // set anew before the press.
    for (const Case& c : cases) {
        SetContours(c.contours, c.work);
        ProfileCurrentPoint = c.current;
        ProfileSnapOn = static_cast<std::uint8_t>(c.snap);
        QueuedMessageCount = 0;
        Press(c.x, c.y);
        EXPECT_EQ(ProfileCurrentPoint, c.wantCurrent) << c.what;
        EXPECT_EQ(CurrentContour, c.wantContour) << c.what;
        EXPECT_EQ(Contours(), c.want) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
        EXPECT_EQ(ObjectDragPending, c.dragPending) << c.what;
        // The release ends a drag the press may have started, before the next case replaces the
        // contours under it.
        Release(c.x, c.y);
        QueuedMessageCount = 0;
    }
}

// The press at (20, 115) is profile point (-80, -40), exactly on point 1 of contour 0, but the
// work contour has 2 points and may not be left. The move that follows must then shift neither the
// point aimed at nor the current point of the work contour.
TEST_F(ProfileEditingTest, ARefusedPickStartsNoDrag) {
    SetContours({Triangle(-80, -40), {{40, 40}, {60, 40}}}, 1);
    ProfileCurrentPoint = 2;
    Press(20, 115);
    ASSERT_EQ(Messages(), std::vector<std::string>{kTooFewPoints});
    QueuedMessageCount = 0;  // the box is shown and closed
    Move(60, 60);
    Release(60, 60);
    EXPECT_EQ(Contours(), (std::vector<Contour>{Triangle(-80, -40), {{40, 40}, {60, 40}}}));
}

TEST_F(ProfileEditingTest, TheLatheEditorTakesAPressLeftOfTheAxisAsItsMirrorImage) {
    LatheMode = 1;
    ToolMode = 8;
    SetContours({{}}, 0);
    // Window x 60 is profile x -40, left of the axis, and the point is stored at +40.
    Press(100 - 40, 55);
    Release(100 - 40, 55);
    EXPECT_EQ(Contours(), (std::vector<Contour>{{{40, 20}}}));
    // A point is picked from its mirror image as well.
    Press(100 - 41, 56);
    // The press at (59, 56) is (-41, 19), mirrored to (41, 19), one unit off the stored point each
    // way. An unchanged contour shows that the point was picked and no second one inserted.
    EXPECT_EQ(Contours(), (std::vector<Contour>{{{40, 20}}}));
    EXPECT_EQ(ProfileCurrentPoint, 1);
    Move(100 - 70, 45);
    Release(100 - 70, 45);
    EXPECT_EQ(Contours(), (std::vector<Contour>{{{70, 30}}}));
}

TEST_F(ProfileEditingTest, ADragFollowsTheMouseInsideTheWindow) {
    SetContours({{{-50, -50}, {50, -50}, {0, 50}}}, 0);
    // With no current point the insertion goes to the front, so the dragged point is number 1 and
    // the three corners move up to 2, 3 and 4.
    ProfileCurrentPoint = 0;
    Press(110, 65);  // a new point (10, 10) in place 1
    ASSERT_EQ(ProfileCurrentPoint, 1);
    // The rows are steps of one drag, so the order counts: a refused move leaves the point where
    // the row before put it. That is why the move onto (50, -50) still expects (-100, -75), and
    // the next pixel to the right is accepted again.
    const struct {
        int x, y;
        Pt want;
    } moves[] = {
        {120, 45, {20, 30}},     {400, -30, {100, 75}},  // right of and above the window: its corner (200, 0)
        {-5, 300, {-100, -75}},                          // left of and below it: (0, 150)
        {150, 125, {-100, -75}},                         // onto the point (50, -50): refused on a closed profile
        {151, 125, {51, -50}},
    };
    for (const auto& m : moves) {
        Move(m.x, m.y);
        EXPECT_EQ(Coords(WorkPoints(1)), Contour{m.want}) << "move to " << m.x << ", " << m.y;
    }
    Release(151, 125);
}

// The same target that a closed profile refuses is accepted here. Point 3 is picked at (0, 50) and
// dropped on point 2, after which both hold (50, -50).
TEST_F(ProfileEditingTest, AnOpenProfileTakesADragOntoAPoint) {
    ContourOpen = 1;
    SetContours({{{-50, -50}, {50, -50}, {0, 50}}}, 0);
    ProfileCurrentPoint = 3;
    Press(100, 25);
    Move(150, 125);
    Release(150, 125);
    EXPECT_EQ(Coords(WorkPoints(3)), (Contour{{-50, -50}, {50, -50}, {50, -50}}));
}

TEST_F(ProfileEditingTest, SnappedDragsMoveOnlyWhenTheGridPointChanges) {
    ProfileSnapOn = 1;
    SetContours({{{-50, -50}, {50, -50}, {0, 50}}}, 0);
    ProfileCurrentPoint = 3;
    Press(100, 25);
    Move(104, 22);  // (4, 53) snaps to (0, 50), the point's own place: nothing changes
    EXPECT_EQ(Coords(WorkPoints(3))[2], (Pt{0, 50}));
    Move(107, 22);  // (7, 53) snaps to (10, 50)
    EXPECT_EQ(Coords(WorkPoints(3))[2], (Pt{10, 50}));
    Release(107, 22);
}

TEST_F(ProfileEditingTest, SnappingGoesToTheNearestGridLineAndStaysInsideTheWindow) {
    plat::DestroyWindow(ProfileWindowHandle);
    Open(410, 300);  // origin (205, 150)
    // Snapping is called directly here and not through a press, so the test reads the window's
    // rectangle itself beforehand.
    ReadProfileWindowRect();
    const struct {
        int wx, wy;
        double x, y;
    } cases[] = {
        {200, 150, -10, 0},  // half-way goes to the lower line
        {201, 150, 0, 0},   {205, 150, 0, 0},    {209, 150, 0, 0},  {210, 150, 0, 0},
        {-7, 150, -200, 0},  // left of the window: its nearest line lies outside, one step right
        {412, 150, 200, 0},  // right of it: one step left of the line outside
        {205, 145, 0, 10},   // half-way up goes to the upper line
        {205, 146, 0, 0},   {205, 304, 0, -140}, {205, -4, 0, 150}, {205, -13, 0, 150},
    };
    for (const auto& c : cases) {
        double x = 0, y = 0;
        SnapToProfileGrid(c.wx, c.wy, x, y);
        EXPECT_EQ(x, c.x) << c.wx << ", " << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << ", " << c.wy;
    }
}

// A profile with a single contour may shrink to nothing, and so may a contour after the first.
// Contour 0 must keep 3 points as long as others follow it.
TEST_F(ProfileEditingTest, DeletingPointsAndEmptiedContours) {
    const Contour a = Triangle(-80, -40), b = Triangle(0, 0), c4 = {{50, 50}, {60, 50}, {60, 60}, {50, 60}};
    struct Case {
        const char* what;
        std::vector<Contour> contours;
        int work, current;
        std::vector<Contour> want;
        int wantWork, wantCurrent;
        std::vector<std::string> messages;
    };
    // An emptied contour between others does not stay in place: the later ones close up, and the
    // empty one becomes the last and the work contour, as {a, one point, c4} turns into {a, c4,
    // empty}. Deleting point 3 or 4 of 4 makes the point before it current; deleting point 1 makes
    // the last remaining one current. A refused deletion leaves the contours and the current point
    // as they were.
    const Case cases[] = {
        {"the only point of the last of three contours", {a, b, {{5, 5}}}, 2, 1, {a, b, {}}, 2, 0, {}},
        {"the only point of contour 1 of three", {a, {{5, 5}}, c4}, 1, 1, {a, c4, {}}, 2, 0, {}},
        {"point 2 of 3", {{{1, 1}, {2, 2}, {3, 3}}}, 0, 2, {{{1, 1}, {3, 3}}}, 0, 2, {}},
        {"point 1 of 3", {{{1, 1}, {2, 2}, {3, 3}}}, 0, 1, {{{2, 2}, {3, 3}}}, 0, 2, {}},
        {"point 3 of 4", {c4}, 0, 3, {{{50, 50}, {60, 50}, {50, 60}}}, 0, 2, {}},
        {"point 1 of 4: the new last point", {c4}, 0, 1, {{{60, 50}, {60, 60}, {50, 60}}}, 0, 3, {}},
        {"the only point of the only contour", {{{7, 7}}}, 0, 1, {{}}, 0, 0, {}},
        {"below 3 points in contour 0 of several", {a, b}, 0, 2, {a, b}, 0, 2, {kKeepsThree}},
        {"contour 0 of several with 4 points", {c4, a}, 0, 4, {{{50, 50}, {60, 50}, {60, 60}}, a}, 0, 3, {}},
        {"a contour of 3 points after contour 0", {a, b}, 1, 1, {a, {{20, 0}, {10, 20}}}, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SetContours(c.contours, c.work);
        ProfileCurrentPoint = c.current;
        QueuedMessageCount = 0;
        DeleteProfilePoint();
        EXPECT_EQ(CurrentContour, c.wantWork) << c.what;
        EXPECT_EQ(ProfileCurrentPoint, c.wantCurrent) << c.what;
        EXPECT_EQ(Contours(), c.want) << c.what;
        // TemplatePointCount covers the points of all contours together, so the expected sizes are
        // added up.
        int points = 0;
        for (const Contour& k : c.want) points += static_cast<int>(k.size());
        EXPECT_EQ(TemplatePointCount, points) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
    }
}

TEST_F(ProfileEditingTest, AnEmptyWorkContourIsDroppedWhenAnotherContourIsPicked) {
    SetContours({Triangle(-80, -40), Triangle(0, 0), {}}, 2);
    Click(100 + 20, 75);  // point 2 of contour 1
    // The count is read before Contours() packs, so it shows what the click itself did. Unlike a
    // work contour of 2 points, an empty one does not block the pick.
    EXPECT_EQ(ContourCount, 1);
    EXPECT_EQ(CurrentContour, 1);
    EXPECT_EQ(ProfileCurrentPoint, 2);
    EXPECT_EQ(Contours(), (std::vector<Contour>{Triangle(-80, -40), Triangle(0, 0)}));
}

TEST_F(ProfileEditingTest, StepsGoRoundTheContour) {
    SetContours({{{1, 1}, {2, 2}, {3, 3}}}, 0);
    const struct {
        int from;
        bool forward;
        int to;
    } cases[] = {{1, true, 2}, {3, true, 1}, {1, false, 3}, {2, false, 1}};
    for (const auto& c : cases) {
        ProfileCurrentPoint = c.from;
        StepCurrentPoint(c.forward);
        EXPECT_EQ(ProfileCurrentPoint, c.to) << c.from << (c.forward ? " forward" : " back");
    }
    // With a single point, first and last are the same, so the step must land on 1 again and not
    // on 0 or 2.
    SetContours({{{1, 1}}}, 0);
    ProfileCurrentPoint = 1;
    StepCurrentPoint(true);
    EXPECT_EQ(ProfileCurrentPoint, 1);
}

// A profile whose expansion holds `points` points: one contour of corner points in a row.
std::vector<Contour> ProfileOf(int points) {
    // Rows of 90 points, one unit apart, start at (-45, -6), so no two points coincide. Even 999
    // points reach no higher than y = 5, which leaves the press at window (190, 140), profile (90,
    // -65), far from all of them: it inserts and cannot pick.
    Contour c;
    for (int i = 0; i < points; ++i) c.push_back({static_cast<double>(i % 90 - 45), static_cast<double>(i / 90 - 6)});
    return {c};
}

TEST_F(ProfileEditingTest, TheExpandedProfileStopsAt999Points) {
    const std::string limit = MessageSectionText(136, 1) + "999||";
    // A corner point counts as one and a spline point as its number of steps. So 994 + 5 = 999
    // still fits, while 995 + 5 and 997 + 3 both make 1000 and are refused. The 5 steps given with
    // kind 0 must not count.
    const struct {
        const char* what;
        int points, kind, steps;
        bool inserted;
    } cases[] = {
        {"the 999th point", 998, 0, 5, true},
        {"the 1000th point", 999, 0, 5, false},
        {"a spline point of 5 steps reaching 999", 994, 1, 5, true},
        {"a spline point of 5 steps passing 999", 995, 1, 5, false},
        {"a spline point of 3 steps passing 999", 997, 1, 3, false},
    };
    for (const auto& c : cases) {
        SetContours(ProfileOf(c.points), 0);
        ProfileCurrentPoint = c.points;
        ProfilePointKind = static_cast<std::uint8_t>(c.kind);
        ProfileSplineSteps = static_cast<std::uint8_t>(c.steps);
        QueuedMessageCount = 0;
        Press(190, 140);
        EXPECT_EQ(ProfilePointCount, c.points + (c.inserted ? 1 : 0)) << c.what;
        EXPECT_EQ(TemplatePointCount, ProfilePointCount) << c.what;
        EXPECT_EQ(ObjectDragPending, c.inserted ? 255 : 0) << c.what;
        EXPECT_EQ(Messages(), c.inserted ? std::vector<std::string>{} : std::vector<std::string>{limit}) << c.what;
        if (c.inserted) {
            // The last point was current, so the new one stands directly behind it, at c.points +
            // 1. A corner point stores 0 steps although the panel's setting is 5.
            EXPECT_EQ(ProfileLineFlags[c.points + 1], c.kind) << c.what;
            EXPECT_EQ(ProfileSplineFlags[c.points + 1], c.kind ? c.steps : 0) << c.what;
        }
        Release(190, 140);
    }
}

TEST_F(ProfileEditingTest, NewContoursFollowTheLastAndStopAtTheContourTables) {
    const std::string full = "No further contour can be started: a profile holds at most 301 contours.|";
    struct Case {
        const char* what;
        int contours, workPoints;
        int wantCount;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a second contour", 1, 3, 1, {}},          {"a work contour of 2 points", 1, 2, 0, {kTooFewPoints}},
        {"an empty work contour", 2, 0, 1, {}},     {"the 301st contour", 300, 3, 300, {}},
        {"the 302nd contour", 301, 3, 300, {full}},
    };
    for (const Case& c : cases) {
        std::vector<Contour> contours(static_cast<std::size_t>(c.contours), Triangle(0, 0));
        contours.back().resize(static_cast<std::size_t>(c.workPoints));
        SetContours(contours, c.contours - 1);
        QueuedMessageCount = 0;
        StartNewContour();
        EXPECT_EQ(ContourCount, c.wantCount) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
        // Before the command ContourCount is c.contours - 1, so equality with c.contours means
        // that a contour was added. The case with an empty work contour ends at its old count
        // without a message, since that contour can be drawn in already.
        if (c.wantCount == c.contours) {
            EXPECT_EQ(CurrentContour, c.wantCount) << c.what;
            EXPECT_EQ(ProfilePointCount, 0) << c.what;
            EXPECT_EQ(ProfileCurrentPoint, 0) << c.what;
            EXPECT_EQ(ContourFirstPoint[c.wantCount], ContourLastPoint[c.wantCount - 1] + 1) << c.what;
            // An empty contour is written as a last point one below its first: behind a contour
            // ending at point 3, the new one has first 4 and last 3.
            EXPECT_EQ(ContourLastPoint[c.wantCount], ContourFirstPoint[c.wantCount] - 1) << c.what;
        }
    }
    // The new contour takes the next press.
    SetContours({Triangle(-80, -40)}, 0);
    StartNewContour();
    Click(150, 20);
    EXPECT_EQ(Contours(), (std::vector<Contour>{Triangle(-80, -40), {{50, 55}}}));
}

TEST_F(ProfileEditingTest, ClearingEmptiesTheProfile) {
    SetContours({Triangle(-80, -40), Triangle(0, 0)}, 1);
    ProfileCurrentPoint = 2;
    ClearProfile();
    EXPECT_EQ(ContourCount, 0);
    EXPECT_EQ(CurrentContour, 0);
    EXPECT_EQ(ProfilePointCount, 0);
    EXPECT_EQ(TemplatePointCount, 0);
    EXPECT_EQ(ProfileCurrentPoint, 0);
    // Clearing leaves one empty contour 0 rather than none, and the click below draws its first
    // point into it.
    EXPECT_EQ(Contours(), (std::vector<Contour>{{}}));
    Click(110, 65);
    EXPECT_EQ(Contours(), (std::vector<Contour>{{{10, 10}}}));
}

}  // namespace
}  // namespace profile_test
