// The patch dialog and the patch submenu's commands driven the way a user reaches them: the
// dialog from its menu command, its fields and counts, the patch it creates and its refusals;
// the commands through the menu dispatcher on the current patch, with objects before and after
// it, their undo steps, the skin lists that follow the rows and columns, the refusals and the
// damaged patches they leave alone; and the conversion to a mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/nurbs_dialog.h"
#include "generators/nurbs_patch.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "model/tree_rows.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/sliders.h"
#include "ui/standard_texts.h"

namespace {

// The menu command that opens the patch dialog.
constexpr int kPatchCommand = 51;

// A match at position 0 only, so a test can name the start of a message and leave the rest of its
// wording open. With no boxes the answer is false.
bool BoxStarts(const std::vector<std::string>& boxes, const std::string& head) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.rfind(head, 0) == 0; });
}

// The Then calls only queue user actions; RunMenuCommand opens the dialog and the queue is played
// while it is up. The window is therefore passed by the address of its handle, which is still 0
// when the action is queued, and anything to be read from the dialog is captured in a ThenCheck.
// Controls used: 1 columns, 2 rows, 15 subdivision with slider 14, 6 closed, 10 close, 11 create.
class NurbsDialogTest : public shell_test::ShellDialogTest {
protected:
    // The first label that starts with head, or an empty string if there is none. It reads the
    // live window, so call it inside a ThenCheck.
    static std::string Label(const std::string& head) {
        for (const std::string& c : Captions(DialogWindowHandle, KindLabel))
            if (c.rfind(head, 0) == 0) return c;
        return "";
    }
    static std::string Shown(int command) { return ControlValueText[SlotOf(DialogWindowHandle, command)]; }
    // Control 14 is the slider that goes with field 15; the two must show the same subdivision.
    static double SliderValue() { return ControlDetailTable[SlotOf(DialogWindowHandle, 14)].SliderValue; }
    // Create, then Enter in the name box that comes over the dialog.
    void ThenCreate() {
        // Both steps are queued, so this has to come before the RunMenuCommand that opens the
        // dialog. Enter accepts the name as offered.
        ThenClick(&DialogWindowHandle, 11);
        ThenKey(plat::vk::Return, 13);
    }
};

// Typed values are rounded and then held to the range: 2.6 becomes 3, 25 becomes 20, -1 becomes 0
// and 7.4 becomes 7.
TEST_F(NurbsDialogTest, FieldsClampAndTheLabelsCount) {
    std::string points, facets;
    std::vector<std::string> shown;
    // Starts at -1, which the slider cannot show here, so a check that never ran is not mistaken
    // for the expected 0.
    double slider[2] = {-1, -1};
    ThenCheck([&] { points = Label("Points"), facets = Label("Facets"); });
    ThenType(&DialogWindowHandle, 1, "2.6");
    ThenCheck([&] { shown.push_back(Shown(1)); });
    ThenType(&DialogWindowHandle, 1, "25");
    ThenCheck([&] { shown.push_back(Shown(1)); });
    ThenType(&DialogWindowHandle, 15, "-1");
    ThenCheck([&] { shown.push_back(Shown(15)), slider[0] = SliderValue(); });
    ThenType(&DialogWindowHandle, 15, "7.4");
    ThenCheck([&] { shown.push_back(Shown(15)), slider[1] = SliderValue(), points = Label("Points"); });
    ThenClick(&DialogWindowHandle, 10);
    RunMenuCommand(kPatchCommand);
    // Captured before anything was typed: 4 x 4 control points with 2 points between neighbours
    // give 4 + 2 x 3 = 10 points each way, hence 9 x 9 x 2 = 162 facets.
    EXPECT_EQ(facets, "Facets: 162");
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "20", "0", "7"}));
    EXPECT_EQ(slider[0], 0);
    EXPECT_EQ(slider[1], 7);
    // U 20, V 4, s 7: (20 + 7 x 19) x (4 + 7 x 3).
    EXPECT_EQ(points, "Points: " + std::to_string(153 * 25));
}

TEST_F(NurbsDialogTest, CreateAddsTheDefaultPatchSelectedAloneWithOneUndoStep) {
    const int before = ObjectCount, steps = UndoStepCount;
    // Everything is selected beforehand, so the later check proves that creating the patch
    // deselects the others.
    for (int n = 1; n <= before; ++n) ObjectSelected(ObjectGroup, n) = 1;
    std::string points, title;
    ThenCheck([&] { points = Label("Points"), title = plat::GetTitle(DialogWindowHandle); });
    ThenCreate();
    RunMenuCommand(kPatchCommand);
    EXPECT_EQ(title, "Patch surface");
    EXPECT_EQ(points, "Points: 100");
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectKind[n], KindPatch);
    EXPECT_EQ(ObjectName[n], "NURBS");
    EXPECT_EQ(ObjectPointCount[n], 100);
    EXPECT_EQ(ObjectFacetCount[n], 162);
    // For an open patch this is the number of strips between the 10 columns of points, one fewer
    // than the columns.
    EXPECT_EQ(ObjectRowCount[n], 9);
    EXPECT_TRUE(ObjectTwoSided[n]);
    EXPECT_EQ(ObjectRecordTable[n].SmoothingAngle, 60);
    EXPECT_EQ(NurbsRecordTable[n].Columns, 4);
    EXPECT_EQ(NurbsRecordTable[n].Resolution, 2);
    // A flat 150 x 150 grid, evenly spaced, centred on the origin.
    const double e = 150.0 / 9;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            // Points are stored column by column: a steps along x, b along y. Point a = 1, b = 0
            // is the eleventh of the object and lies at x = -75 + 16.67.
            const int32_t p = ObjectFirstPoint[n] + 10 * a + b;
            EXPECT_NEAR(PointX[p], -75 + e * a, 1e-9);
            EXPECT_NEAR(PointY[p], -75 + e * b, 1e-9);
            EXPECT_EQ(PointZ[p], 0);
        }
    EXPECT_NEAR(ObjectBox(0, n), -75, 1e-9);
    EXPECT_NEAR(ObjectBox(3, n), 75, 1e-9);
    // Facet corners are absolute point numbers, so each must fall inside this object's own range;
    // one outside would draw another object's points.
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            ASSERT_TRUE(c >= ObjectFirstPoint[n] && c <= ObjectLastPoint[n]) << f;
    for (int k = 1; k <= n; ++k) EXPECT_EQ(ObjectSelected(ObjectGroup, k), k == n ? 1 : 0) << k;
    EXPECT_EQ(CurrentObject[ObjectGroup], n);
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[54] + "NURBS");
    // A successful creation closes the dialog and gives the main window back to the user.
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(NurbsDialogTest, AClosedPatchStandsOnACircleAroundTheYAxis) {
    ThenClick(&DialogWindowHandle, 6);
    ThenType(&DialogWindowHandle, 1, "3");
    ThenType(&DialogWindowHandle, 2, "3");
    ThenType(&DialogWindowHandle, 15, "0");
    ThenCreate();
    RunMenuCommand(kPatchCommand);
    const int n = ObjectCount;
    ASSERT_EQ(ObjectKind[n], KindPatch);
    EXPECT_EQ(NurbsRecordTable[n].Closed, 1);
    EXPECT_EQ(ObjectPointCount[n], 9);
    // The closed patch has 3 strips around and 2 along, 3 x 2 x 2 = 12 facets; an open one of the
    // same size would have 2 x 2 x 2 = 8. That is also why the row count is 3 here and not 2.
    EXPECT_EQ(ObjectFacetCount[n], 12);
    EXPECT_EQ(ObjectRowCount[n], 3);
    // b = 100: the columns on a circle of radius 25, the rows 50 apart.
    double cx = 0, cz = 0;
    // The centre is the mean of the three columns, which holds for points evenly spread on a
    // circle, so the test does not depend on where the object was placed.
    for (int u = 1; u <= 3; ++u)
        cx += PointX[NurbsControlPointIndex(n, u, 1)] / 3, cz += PointZ[NurbsControlPointIndex(n, u, 1)] / 3;
    for (int u = 1; u <= 3; ++u)
        for (int v = 1; v <= 3; ++v) {
            const int32_t p = NurbsControlPointIndex(n, u, v);
            EXPECT_NEAR(std::hypot(PointX[p] - cx, PointZ[p] - cz), 25, 1e-9) << u << v;
            EXPECT_NEAR(PointY[p], -50 + 50 * (v - 1), 1e-9);
            // Each column is upright: x stays the same for all its rows.
            EXPECT_NEAR(PointX[p], PointX[NurbsControlPointIndex(n, u, 1)], 1e-9);
        }
    // Every facet's corners in the object; the wrapped strip joins column 3 back to column 1.
    int wrapped = 0;
    // Column 3 starts 6 points after the first and column 1 fills the first 3. The strip between
    // them has 2 quads, so 4 triangles, and two of these have corner A in column 3 and corner B in
    // column 1.
    for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        wrapped += FacetCornerA[f] >= ObjectFirstPoint[n] + 6 && FacetCornerB[f] < ObjectFirstPoint[n] + 3;
    EXPECT_EQ(wrapped, 2);
}

TEST_F(NurbsDialogTest, TheLargestPatchIsCutTo400Units) {
    ThenType(&DialogWindowHandle, 1, "20");
    ThenType(&DialogWindowHandle, 2, "20");
    ThenType(&DialogWindowHandle, 15, "15");
    ThenCreate();
    RunMenuCommand(kPatchCommand);
    const int n = ObjectCount;
    ASSERT_EQ(ObjectKind[n], KindPatch);
    // Each way 20 + 15 x 19 = 305 points: 305 x 305 = 93025 points and 304 x 304 x 2 = 184832
    // facets.
    EXPECT_EQ(ObjectPointCount[n], 93025);
    EXPECT_EQ(ObjectFacetCount[n], 184832);
    // At the 50 units a gap of the default patch, 19 gaps would make 950; the size is held at 400
    // instead.
    EXPECT_NEAR(ObjectBox(1, n) - ObjectBox(0, n), 400, 1e-9);
    EXPECT_NEAR(ObjectBox(3, n) - ObjectBox(2, n), 400, 1e-9);
}

// Enter closes the dialog without creating anything, also after the help page was opened, and so
// does the close box. The refusals follow in a third opening of the dialog.
TEST_F(NurbsDialogTest, EnterTheCloseBoxAndRefusalsMakeNothing) {
    const int objects = ObjectCount, steps = UndoStepCount;
    ThenKey(plat::vk::F1);
    ThenCheck([] { EXPECT_TRUE(HelpOpened(91)) << LastHelpPage; });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(kPatchCommand);
    EXPECT_EQ(DialogWindowHandle, 0);
    ThenCloseBox(&DialogWindowHandle);
    RunMenuCommand(kPatchCommand);
    EXPECT_EQ(DialogWindowHandle, 0);

    // At the object limit, and without memory for the points: message 137, the dialog stays.
    bool open[2] = {false, false};
    // The count is falsified only for the click that follows; the next check puts it back before
    // the scene is used again.
    ThenCheck([&] { ObjectCount = MaxObjects; });
    ThenClick(&DialogWindowHandle, 11);
    ThenCheck([&] {
        open[0] = DialogWindowHandle != 0;
        ObjectCount = objects;
        // Free memory equal to the reserve leaves nothing for new points. The next check lifts
        // this again, so the rest of the run is not refused memory.
        plat::SetFreeMemoryOverride(MemoryReserve);
    });
    ThenClick(&DialogWindowHandle, 11);
    ThenCheck([&] {
        open[1] = DialogWindowHandle != 0;
        plat::SetFreeMemoryOverride(1ull << 32);
    });
    ThenClick(&DialogWindowHandle, 10);
    // Only the third opening counts: nothing queued above has run yet at this point, so boxes from
    // the first two are dropped here.
    boxes_.clear();
    RunMenuCommand(kPatchCommand);
    EXPECT_TRUE(open[0]);
    EXPECT_TRUE(open[1]);
    // One message for each refused click.
    EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                            [](const std::string& b) { return b.rfind("The object cannot be created", 0) == 0; }),
              2);
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(UndoStepCount, steps);
}

TEST_F(NurbsDialogTest, TheSettingsSurviveAReopening) {
    ThenType(&DialogWindowHandle, 2, "6");
    // The dialog is closed without creating a patch, so the values must be kept as they are
    // entered and not only on creation.
    ThenClick(&DialogWindowHandle, 6);
    ThenClick(&DialogWindowHandle, 10);
    RunMenuCommand(kPatchCommand);
    std::string rows, facets;
    int closed = -1;
    ThenCheck([&] {
        rows = Shown(2), facets = Label("Facets");
        closed = ControlValue[SlotOf(DialogWindowHandle, 6)];
    });
    ThenClick(&DialogWindowHandle, 10);
    RunMenuCommand(kPatchCommand);
    // The rows typed in the first opening, read in the second before anything was entered there.
    EXPECT_EQ(rows, "6");
    EXPECT_EQ(closed, 1);
    // Closed 4 x 6, s = 2: p = 12, q = 16.
    EXPECT_EQ(facets, "Facets: " + std::to_string(2 * 12 * 15));
}

// ---- The patch submenu's commands ---------------------------------------------------------

class NurbsCommandTest : public NurbsDialogTest {
protected:
    // The fixture's scene may already hold objects, so their number is taken after the base set-up
    // and serves as the floor for ClearScene.
    void SetUp() override {
        NurbsDialogTest::SetUp();
        startObjects = ObjectCount;
    }
    // Back to the objects the program started with.
    void ClearScene() {
        while (ObjectCount > startObjects) DeleteObject(ObjectCount);
        // Objects go from the last one down, so the numbers of those still to be deleted do not
        // change. The frame is put back because a scene is built, and its baseline taken, at frame
        // 0.
        CurrentFrame = 0;
    }
    int startObjects = 0;
    // A triangle, then the patch of the settings (made as the dialog makes it, the name box
    // skipped), then, unless patchLast, a cube with separate rest and base points, selection
    // bits and facet flags; the patch current.
    void MakeScene(int columns, int rows, int s, bool closed, bool patchLast = false) {
        // The triangle in front keeps the patch from being the first object of the scene, so code
        // that mixes up a point's number in the patch with its number in the scene gives wrong
        // results.
        test_scene::AddTriangle(0);
        NurbsDialogColumns = static_cast<int16_t>(columns), NurbsDialogRows = static_cast<int16_t>(rows);
        NurbsDialogResolution = static_cast<int16_t>(s), NurbsDialogClosed = closed ? 1 : 0;
        // The switch is on only around the call; left on, later objects would get no name box.
        SkipObjectNaming = 1;
        CreateNurbsPatch();
        SkipObjectNaming = 0;
        patch = ObjectCount;
        // These are the dialog's own settings and survive the scene; 4, 4, 2 and open are the
        // values the dialog tests expect to find.
        NurbsDialogColumns = NurbsDialogRows = 4, NurbsDialogResolution = 2, NurbsDialogClosed = 0;
        // 0 means that there is no later object; After and SaveAfter both test for it.
        after = 0;
        if (!patchLast) {
            after = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets());
            test_scene::SeparatePointSets(after);
            // Patterns with periods 3, 8 and 2, so that arrays moved by a wrong offset, or not
            // moved at all, are likely to differ from the baseline.
            for (int32_t p = ObjectFirstPoint[after]; p <= ObjectLastPoint[after]; ++p)
                PointSelectionBits[p] = static_cast<uint8_t>(p % 3);
            for (int32_t f = ObjectFirstFacet[after]; f <= ObjectLastFacet[after]; ++f)
                FacetEdgeFlags[f] = static_cast<uint8_t>(f % 8), FacetSelectionBits[f] = static_cast<uint8_t>(f % 2),
                FacetFlatFlag[f] = static_cast<uint8_t>(f % 2);
        }
        // The submenu's commands act on the current object, so the patch is chosen after the last
        // object was added, and the baseline is taken once the scene is complete.
        CurrentObject[ObjectGroup] = patch;
        SaveAfter();
    }
    // The later object as it stands, relative to its own first point and facet. Its animation base
    // is left out: every undo step at frame 0 stores the bases anew.
    // The views' drawing after an edit takes the points through camera space and back, which
    // may leave them a rounding error away, and marks smoothed facets in bit 1 of their flat flag.
    struct Snapshot {
        // Six numbers for each point (shown x, y, z, then rest x, y, z) and six for each facet
        // (three corners, edge flags, selection, flat flag).
        std::vector<double> points;
        std::vector<int> bits, facets;
        bool operator==(const Snapshot& o) const {
            if (bits != o.bits || facets != o.facets || points.size() != o.points.size()) return false;
            for (std::size_t i = 0; i < points.size(); ++i)
                if (std::fabs(points[i] - o.points[i]) > 1e-9) return false;
            return true;
        }
    };
    // Lists of different length are never near. Otherwise each coordinate may differ by 1e-9,
    // enough for rounding but not for a moved point.
    static bool Near(const std::vector<test_scene::Point>& a, const std::vector<test_scene::Point>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 3; ++k)
                if (std::fabs(a[i][k] - b[i][k]) > 1e-9) return false;
        return true;
    }
    static bool Near(const test_scene::Point& a, const test_scene::Point& b) {
        return Near(std::vector{a}, std::vector{b});
    }
    Snapshot After() const {
        Snapshot s;
        // Without a later object the snapshot is empty, equal to the empty baseline, so AfterKept
        // then succeeds.
        if (!after) return s;
        for (int32_t p = ObjectFirstPoint[after]; p <= ObjectLastPoint[after]; ++p) {
            s.points.insert(s.points.end(),
                            {PointX[p], PointY[p], PointZ[p], RestPointX[p], RestPointY[p], RestPointZ[p]});
            s.bits.push_back(PointSelectionBits[p]);
        }
        // Corners are stored relative to the first point. If the patch grows by 261 points, both a
        // corner and the object's first point rise by 261 and their difference stays the same.
        const int32_t first = ObjectFirstPoint[after];
        for (int32_t f = ObjectFirstFacet[after]; f <= ObjectLastFacet[after]; ++f)
            s.facets.insert(s.facets.end(), {FacetCornerA[f] - first, FacetCornerB[f] - first, FacetCornerC[f] - first,
                                             FacetEdgeFlags[f], FacetSelectionBits[f], FacetFlatFlag[f] & 1});
        return s;
    }
    // Whether the later object is as it was, said part by part.
    ::testing::AssertionResult AfterKept() const {
        const Snapshot now = After();
        if (now.bits != afterBefore.bits) return ::testing::AssertionFailure() << "selection bits";
        // The loop stops at the shorter list, and the counts are compared only after it, so a
        // changed value is named first. Index 14 is reported as 2.2: the third corner of the third
        // facet.
        for (std::size_t i = 0; i < now.facets.size() && i < afterBefore.facets.size(); ++i)
            if (now.facets[i] != afterBefore.facets[i])
                return ::testing::AssertionFailure() << "facet value " << i / 6 << "." << i % 6 << ": " << now.facets[i]
                                                     << " was " << afterBefore.facets[i];
        if (now.facets != afterBefore.facets) return ::testing::AssertionFailure() << "facet count";
        if (now.points.size() != afterBefore.points.size()) return ::testing::AssertionFailure() << "point count";
        for (std::size_t i = 0; i < now.points.size(); ++i)
            if (std::fabs(now.points[i] - afterBefore.points[i]) > 1e-9)
                return ::testing::AssertionFailure()
                       << "point value " << i << ": " << now.points[i] << " was " << afterBefore.points[i];
        return ::testing::AssertionSuccess();
    }
    // Call it when the scene is complete and before the command under test; AfterKept measures
    // against this state.
    void SaveAfter() {
        afterBefore = After();
        afterFirstPoint = after ? ObjectFirstPoint[after] : 0;
    }
    // The control point (u, v) of the patch.
    static test_scene::Point Control(int n, int u, int v) {
        // Control points are mixed with the computed points between them, so the index has to be
        // asked for and cannot be counted up from the first point.
        const int32_t i = NurbsControlPointIndex(n, u, v);
        return {PointX[i], PointY[i], PointZ[i]};
    }
    // Column by column: with R rows the point (u, v) is at (u - 1) x R + v - 1. The counts come
    // from the record, so the list follows the patch's present size.
    std::vector<test_scene::Point> Controls() const {
        std::vector<test_scene::Point> out;
        const NurbsRecord& r = NurbsRecordTable[patch];
        for (int u = 1; u <= r.Columns; ++u)
            for (int v = 1; v <= r.Rows; ++v) out.push_back(Control(patch, u, v));
        return out;
    }
    // Control point (u, v) at (10 u, 10 v, 0), the points between recomputed.
    void FlatGrid() {
        // On this even grid a continued edge lands on round numbers: beyond column 4 at x = 40
        // comes 50, before column 1 comes 0.
        const NurbsRecord& r = NurbsRecordTable[patch];
        for (int u = 1; u <= r.Columns; ++u)
            for (int v = 1; v <= r.Rows; ++v) {
                const int32_t i = NurbsControlPointIndex(patch, u, v);
                PointX[i] = 10 * u, PointY[i] = 10 * v, PointZ[i] = 0;
            }
        // Only the control points were set; without this the points between them would still lie
        // on the old surface.
        TessellateNurbsPatch(patch, false);
    }
    int patch = 0, after = 0;
    Snapshot afterBefore;
    int32_t afterFirstPoint = 0;
};

// The command number is 252 plus the subdivision. With 5 there are 4 + 5 x 3 = 19 points each way:
// 361 points and 18 x 18 x 2 = 648 facets. The later object moves up by 361 - 100 = 261 points.
TEST_F(NurbsCommandTest, SubdivisionRebuildsThePatchAndShiftsTheLaterObject) {
    MakeScene(4, 4, 2, false);
    const std::vector<test_scene::Point> controls = Controls();
    const int steps = UndoStepCount;
    RunMenuCommand(252 + 5);
    EXPECT_EQ(ObjectPointCount[patch], 361);
    EXPECT_EQ(ObjectFacetCount[patch], 648);
    EXPECT_EQ(ObjectRowCount[patch], 18);
    EXPECT_EQ(NurbsRecordTable[patch].Resolution, 5);
    EXPECT_TRUE(Near(Controls(), controls));
    EXPECT_EQ(ObjectFirstPoint[after], afterFirstPoint + 261);
    // The objects must follow one another in the point and facet tables without a gap or an
    // overlap.
    EXPECT_EQ(ObjectFirstPoint[after], ObjectLastPoint[patch] + 1);
    EXPECT_EQ(ObjectFirstFacet[after], ObjectLastFacet[patch] + 1);
    EXPECT_TRUE(AfterKept()) << "the later object's points, rest and base points, bits and facets";
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[66]);

    // Down to the control net, and the same subdivision again does nothing.
    RunMenuCommand(252);
    // Subdivision 0 leaves the control net alone: 4 x 4 points and 3 x 3 x 2 facets.
    EXPECT_EQ(ObjectPointCount[patch], 16);
    EXPECT_EQ(ObjectFacetCount[patch], 18);
    EXPECT_TRUE(Near(Controls(), controls));
    EXPECT_TRUE(AfterKept());
    RunMenuCommand(252);
    // Three commands but two steps: the repeated one changes nothing and stores nothing.
    EXPECT_EQ(UndoStepCount, steps + 2);
}

TEST_F(NurbsCommandTest, InsertsContinueThePatchAndRenumberItsPoints) {
    struct Case {
        int command;
        int columns, rows;
        int shiftU, shiftV;       // old (u, v) is new (u + shiftU, v + shiftV)
        test_scene::Point added;  // the new control point (1, 1) or (U, V)
        bool first;               // the new one is (1, 1), else the last
    } cases[] = {
        {240, 5, 4, 1, 0, {0, 10, 0}, true},
        {241, 5, 4, 0, 0, {50, 40, 0}, false},
        {242, 4, 5, 0, 0, {40, 50, 0}, false},
        {243, 4, 5, 0, 1, {10, 0, 0}, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a new scene, since the previous command has left its patch with a
        // changed size.
        ClearScene();
        MakeScene(4, 4, 2, false);
        FlatGrid();
        const std::vector<test_scene::Point> old = Controls();
        const int steps = UndoStepCount;
        RunMenuCommand(c.command);
        ASSERT_EQ(NurbsRecordTable[patch].Columns, c.columns) << c.command;
        ASSERT_EQ(NurbsRecordTable[patch].Rows, c.rows) << c.command;
        // For 5 x 4 with subdivision 2 this is 13 x 10 = 130 points and 12 x 9 x 2 = 216 facets.
        const NurbsCounts n = NurbsMeshCounts(c.columns, c.rows, 2, false);
        EXPECT_EQ(ObjectPointCount[patch], n.points);
        EXPECT_EQ(ObjectFacetCount[patch], n.facets);
        // The sixteen old control points must all be found unmoved under their new numbers; the
        // old list has 4 rows to a column.
        for (int u = 1; u <= 4; ++u)
            for (int v = 1; v <= 4; ++v)
                EXPECT_TRUE(Near(Control(patch, u + c.shiftU, v + c.shiftV), old[(u - 1) * 4 + v - 1])) << c.command;
        EXPECT_TRUE(Near(c.first ? Control(patch, 1, 1) : Control(patch, c.columns, c.rows), c.added)) << c.command;
        EXPECT_TRUE(AfterKept()) << c.command;
        EXPECT_EQ(ObjectFirstPoint[after], ObjectLastPoint[patch] + 1);
        ASSERT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[64]);
    }
}

TEST_F(NurbsCommandTest, DeletesKeepThreeControlPointsEachWay) {
    struct Case {
        int command;
        bool refused;
        int shiftU, shiftV;  // new (u, v) is old (u + shiftU, v + shiftV)
    } cases[] = {{246, true, 0, 0}, {247, true, 0, 0}, {244, false, 1, 0}, {245, false, 0, 0}};
    // The patch has 4 columns but only 3 rows, so deleting a row is refused and deleting a column
    // still works, down to 3. Subdivision 1 gives 7 x 5 = 35 points before and 5 x 5 after.
    for (const Case& c : cases) {
        ClearScene();
        MakeScene(4, 3, 1, false);
        FlatGrid();
        const std::vector<test_scene::Point> old = Controls();
        const int steps = UndoStepCount;
        boxes_.clear();
        RunMenuCommand(c.command);
        // Shows the messages still queued, so that a refusal has reached boxes_ before it is
        // looked for.
        ShowQueuedMessages();
        EXPECT_EQ(BoxStarts(boxes_, "At least 3 rows"), c.refused) << c.command;
        if (c.refused) {
            EXPECT_EQ(UndoStepCount, steps) << c.command;
            EXPECT_TRUE(Near(Controls(), old));
            EXPECT_EQ(ObjectPointCount[patch], 35);
            continue;
        }
        ASSERT_EQ(NurbsRecordTable[patch].Columns, 3) << c.command;
        EXPECT_EQ(ObjectPointCount[patch], 5 * 5);
        // The old list has 3 rows to a column. After 244 the new (1, 1) is the old (2, 1), at
        // index 3.
        for (int u = 1; u <= 3; ++u)
            for (int v = 1; v <= 3; ++v)
                EXPECT_TRUE(Near(Control(patch, u, v), old[(u + c.shiftU - 1) * 3 + v + c.shiftV - 1])) << c.command;
        EXPECT_TRUE(AfterKept()) << c.command;
        EXPECT_EQ(UndoStepCount, steps + 1);
    }
}

TEST_F(NurbsCommandTest, SkinListsFollowTheRowsAndColumns) {
    // An insert in front raises the numbers, one at the end leaves them. A delete drops the
    // entries of the lost row or column and lowers those beyond it: 247 takes away (1, 1), and (1,
    // 4) and (4, 2) become (1, 3) and (4, 1).
    struct Case {
        int command;
        std::vector<std::pair<int, int>> after;  // the (u, v) of the list after the command
    } cases[] = {
        {240, {{2, 1}, {2, 4}, {5, 2}}},
        {241, {{1, 1}, {1, 4}, {4, 2}}},
        {242, {{1, 1}, {1, 4}, {4, 2}}},
        {243, {{1, 2}, {1, 5}, {4, 3}}},
        {244, {{3, 2}}},
        {245, {{1, 1}, {1, 4}}},
        {246, {{1, 1}, {4, 2}}},
        {247, {{1, 3}, {4, 1}}},
    };
    for (const Case& c : cases) {
        ClearScene();
        // No cube is made here; the bone takes the place of the later object.
        MakeScene(4, 4, 1, false, true);
        // A bone under the patch, bound to (1, 1), (1, 4) and (4, 2).
        const int bone = test_scene::AddObject({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2, 3}});
        ObjectRecordTable[bone].BoneKind = 1;
        ObjectRecordTable[bone].SkinObject = patch;
        TreeRowState[TreeRowOfObject(bone)].depth = 1;
        const std::pair<int, int> refs[] = {{1, 1}, {1, 4}, {4, 2}};
        const int32_t handle = AllocateSkinList(3);
        for (int i = 0; i < 3; ++i) {
            SkinListEntry& e = (*SkinListData(handle))[static_cast<std::size_t>(i)];
            SetPatchReference(e, static_cast<int16_t>(refs[i].first), static_cast<int16_t>(refs[i].second));
            SetAssignedWeight(e, 1000);
        }
        ObjectRecordTable[bone].SkinListHandle = handle;
        ObjectRecordTable[bone].SkinPointCount = 3;
        // Run after the bone, its list and its place in the tree are complete. The assertion that
        // follows proves the binding was recognised, so a wrong list later is due to the command.
        MarkSkinnedObjects();
        ASSERT_EQ(ObjectRecordTable[patch].CarriesBones, 1);
        CurrentObject[ObjectGroup] = patch;
        RunMenuCommand(c.command);
        std::vector<std::pair<int, int>> list;
        // The handle is read from the record again because the command may have replaced the list.
        // Without a list the result stays empty and fails the comparison.
        if (const auto* entries = SkinListData(ObjectRecordTable[bone].SkinListHandle))
            for (const SkinListEntry& e : *entries) list.emplace_back(PatchColumn(e), PatchRow(e));
        EXPECT_EQ(list, c.after) << c.command;
    }
}

// Above frame 0 the rebuild goes to frame 0, reshapes the patch there, stores the new geometry
// as the animation base and shows the frame again; at frame 0 it only reshapes.
TEST_F(NurbsCommandTest, AboveFrameZeroTheEditIsMadeAtFrameZero) {
    MakeScene(4, 4, 2, false);
    // The later object gets the frame and rest keys a modelled object has, so that its frames
    // show it where it stands.
    ResetBoxAccumulators();
    for (int32_t p = ObjectFirstPoint[after]; p <= ObjectLastPoint[after]; ++p)
        GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
    // Stores the box gathered from the cube's points. The tracks are reset after that, and the
    // bases are stored last, when both objects are complete.
    StoreObjectBoundingBox();
    ResetObjectTracks(after);
    StoreAllAnimationBases();
    // What frame 5 showed before the edit: the control points moved away from the base, as a
    // stale picture of the frame would hold them.
    auto shownApart = [this] {
        // If the edit started from these shown points and not from the base, the first control
        // point would end up near firstX + 1000.
        for (int32_t p = ObjectFirstPoint[patch]; p <= ObjectLastPoint[patch]; ++p) PointX[p] += 1000;
    };
    // After the command, the points on show must agree with the newly stored base, for every point
    // of the resized patch.
    auto shownIsBase = [this] {
        for (int32_t p = ObjectFirstPoint[patch]; p <= ObjectLastPoint[patch]; ++p)
            if (std::fabs(BasePointX[p] - PointX[p]) > 1e-6) return false;
        return true;
    };
    const double firstX = PointX[ObjectFirstPoint[patch]];  // a control point: kept by the reshape
    CurrentFrame = 5;
    shownApart();
    // Subdivision 3 gives 4 + 3 x 3 = 13 points each way.
    RunMenuCommand(252 + 3);
    EXPECT_EQ(CurrentFrame, 5);
    EXPECT_NEAR(PointX[ObjectFirstPoint[patch]], firstX, 1e-6);
    EXPECT_EQ(ObjectPointCount[patch], 13 * 13);
    EXPECT_TRUE(shownIsBase());
    EXPECT_TRUE(AfterKept());

    CurrentFrame = 0;
    RunMenuCommand(242);
    EXPECT_EQ(NurbsRecordTable[patch].Rows, 5);
    EXPECT_EQ(CurrentFrame, 0);
}

TEST_F(NurbsCommandTest, RefusedGrowthChangesNothing) {
    MakeScene(4, 4, 2, false);
    const int steps = UndoStepCount;
    const int32_t points = ObjectPointCount[patch];
    // As in the dialog test, nothing is free beyond the reserve, so both the finer subdivision and
    // the added row must be refused before they change anything.
    plat::SetFreeMemoryOverride(MemoryReserve);
    boxes_.clear();
    RunMenuCommand(252 + 15);
    RunMenuCommand(242);
    plat::SetFreeMemoryOverride(1ull << 32);
    ShowQueuedMessages();
    EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                            [](const std::string& b) { return b.rfind("Not enough memory for further", 0) == 0; }),
              2);
    // Points, record, later object and undo count are all compared, since a refusal halfway
    // through would leave them disagreeing with each other.
    EXPECT_EQ(ObjectPointCount[patch], points);
    EXPECT_EQ(NurbsRecordTable[patch].Resolution, 2);
    EXPECT_EQ(NurbsRecordTable[patch].Rows, 4);
    EXPECT_TRUE(AfterKept());
    EXPECT_EQ(UndoStepCount, steps);

    // A patch as wide as its record can count gets no further column.
    ClearScene();
    // 32767 is the largest 16-bit count, so another column could not be recorded. Three rows and
    // subdivision 0 keep the patch down to 98301 points.
    MakeScene(32767, 3, 0, false);
    boxes_.clear();
    RunMenuCommand(241);
    ShowQueuedMessages();
    EXPECT_TRUE(BoxStarts(boxes_, "Not enough memory for further"));
    EXPECT_EQ(NurbsRecordTable[patch].Columns, 32767);
    EXPECT_EQ(ObjectPointCount[patch], 32767 * 3);
    // The count from the start of the test still holds: clearing and rebuilding the scene directly
    // stores no undo steps.
    EXPECT_EQ(UndoStepCount, steps);
}

// The record is overwritten after a sound patch was built, so it no longer fits the points. For
// example 6 x 6 with subdivision 3 would need 21 x 21 = 441 points where the object has 100. The
// commands must notice this before they read or move any point.
TEST_F(NurbsCommandTest, DamagedOrClosedPatchesAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        bool closed;
        NurbsRecord record;
        int pointsMissing;
        std::vector<int> commands;
    } cases[] = {
        {"counts beyond the object", false, {6, 6, 3, 0}, 0, {252 + 4, 240, 242, 244, 246}},
        {"one column", false, {1, 4, 2, 0}, 0, {252 + 4, 240, 242, 244, 246}},
        {"closed with two columns", true, {2, 4, 2, 1}, 0, {252 + 4, 240, 242, 244, 246}},
        {"a point short", false, {4, 4, 2, 0}, 1, {252 + 4, 240, 242, 244, 246}},
        {"closed: no column commands", true, {4, 4, 2, 1}, 0, {240, 241, 244, 245}},
    };
    for (const Case& c : cases) {
        ClearScene();
        // The patch is the last object, so taking a point off its end leaves no gap before another
        // one.
        MakeScene(4, 4, 2, c.closed, true);
        NurbsRecordTable[patch] = c.record;
        ObjectPointCount[patch] -= c.pointsMissing;
        ObjectLastPoint[patch] -= c.pointsMissing;
        // A copy of every point up to the end of the last object, numbered from 1, so a write into
        // a neighbouring object is caught as well.
        const std::vector<double> points = [] {
            std::vector<double> v;
            for (int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
                v.insert(v.end(), {PointX[p], PointY[p], PointZ[p]});
            return v;
        }();
        const int steps = UndoStepCount;
        for (int command : c.commands) RunMenuCommand(command);
        std::vector<double> now;
        for (int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
            now.insert(now.end(), {PointX[p], PointY[p], PointZ[p]});
        // Compared exactly, without a tolerance: a refused command may not even recompute the
        // points.
        EXPECT_EQ(now, points) << c.name;
        EXPECT_EQ(UndoStepCount, steps) << c.name;
        EXPECT_EQ(NurbsRecordTable[patch].Columns, c.record.Columns) << c.name;
        EXPECT_EQ(NurbsRecordTable[patch].Rows, c.record.Rows) << c.name;
    }
}

TEST_F(NurbsCommandTest, ConversionMakesAMeshAfterTheQuestion) {
    MakeScene(4, 4, 2, false);
    const int steps = UndoStepCount;
    const int32_t points = ObjectPointCount[patch], facets = ObjectFacetCount[patch];
    std::vector<int> flags;
    for (int32_t f = ObjectFirstFacet[patch]; f <= ObjectLastFacet[patch]; ++f) flags.push_back(FacetEdgeFlags[f]);
    // The second button keeps the patch.
    answers_.push_back(2);
    boxes_.clear();
    RunMenuCommand(233);
    // Asserted before the box is read, as the next check would index an empty list.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind("The patch surface becomes an ordinary mesh.\n", 0), 0u) << boxes_[0];
    EXPECT_EQ(ObjectKind[patch], KindPatch);
    EXPECT_EQ(UndoStepCount, steps);
    // The first converts it: the same points, facets and flags, one undo step.
    RunMenuCommand(233);
    EXPECT_EQ(ObjectKind[patch], KindMesh);
    EXPECT_EQ(ObjectPointCount[patch], points);
    EXPECT_EQ(ObjectFacetCount[patch], facets);
    std::vector<int> now;
    for (int32_t f = ObjectFirstFacet[patch]; f <= ObjectLastFacet[patch]; ++f) now.push_back(FacetEdgeFlags[f]);
    // The edge flags must survive, as the mesh keeps the facets the patch had.
    EXPECT_EQ(now, flags);
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[67]);
    // No patch command acts on the mesh.
    boxes_.clear();
    // The conversion itself is among these commands: on a mesh it must not ask its question again.
    for (int command : {252 + 5, 240, 242, 244, 246, 233}) RunMenuCommand(command);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ObjectPointCount[patch], points);
    EXPECT_EQ(UndoStepCount, steps + 1);
}

}  // namespace
