// The primitive dialog driven from the menu commands the way a user works it: the counts it
// shows against the mesh Create builds, the fields' clamps, the slider's whole segments, the
// object, its selection and undo step, the window's place, and the refusals; and the helper
// object command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "generators/mesh_primitives.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "ui/messages.h"
#include "ui/sliders.h"
#include "viewport/viewport_redraw.h"

namespace {

// Drives a dialog that holds up its caller. The Then functions only queue steps; RunMenuCommand
// opens the dialog, the steps run in their order while it is up, and the call returns once it has
// closed. A test therefore queues everything first, the closing step included, and looks at the
// results afterwards.
class PrimitiveDialogTest : public shell_test::ShellDialogTest {
protected:
    void TearDown() override {
        // The tests switch to German for some cases; the code is put back before the base class
        // clears up.
        LanguageCode = "GB";
        shell_test::ShellDialogTest::TearDown();
    }
    // The count label of the open dialog ("" when it has none).
    static std::string CountText() {
        // Registry entries count from 1. The label is known by its window, its kind and the way
        // its text begins, English or German, so no control number is needed.
        for (int e = 1; e <= ControlCount; ++e) {
            const auto& r = ControlRegistry[e];
            const std::string& c = ControlCaption[r[RegistrySlot]];
            if (r[RegistryWindow] == DialogWindowHandle && r[RegistryKind] == KindLabel &&
                (c.rfind("Pnt: ", 0) == 0 || c.rfind("Pkt: ", 0) == 0))
                return c;
        }
        return "";
    }
    // Drags the slider's knob to the first pixel whose value reaches `value`; the value that
    // pixel reports is left in `reached`.
    void ThenSlide(double value, double* reached) {
        // Runs later, inside the dialog, so value and pointer are copied, and the variable behind
        // the pointer has to live until RunMenuCommand returns.
        Then([this, value, reached] {
            const int slot = SlotOf(DialogWindowHandle, 4);
            ASSERT_NE(slot, 0);
            const ControlDetailRecord& d = ControlDetailTable[slot];
            // Turns the value into a pixel offset, rounded up so that the value is reached and not
            // just missed. On a track of 201 pixels for 3 to 103, for example, 12.3 gives 18.6, so
            // pixel 19, and that pixel reports 12.5. This is why tests compare with the reached
            // value and not with the one they asked for.
            const int offset =
                static_cast<int>(std::ceil((value - d.SliderMin) * (d.TrackLength - 1) / (d.SliderMax - d.SliderMin)));
            *reached = d.SliderMin + (d.SliderMax - d.SliderMin) * offset / (d.TrackLength - 1);
            const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
            // Half the knob's width is added at both ends of the drag, so the knob is gripped in
            // its middle and its left edge lands on the wanted pixel.
            const plat::Point from = SlotPoint(slot, d.KnobX + SliderKnobWidth / 2, y);
            const plat::Point to = SlotPoint(slot, offset + SliderKnobWidth / 2 + ControlLeft[slot] + 1, y);
            host_->Drag(from.x, from.y, to.x, to.y);
            host_->MouseMove(0, 0);
        });
    }
    // Create, then Enter in the name box that comes over the dialog.
    void ThenCreate() {
        // Control 21 is Create; control 20, used in other tests, closes the dialog without making
        // an object.
        ThenClick(&DialogWindowHandle, 21);
        ThenKey(plat::vk::Return, 13);
    }
    // The text a numbered field shows now. The slot is looked up by the open dialog, so this works
    // only from a queued step.
    static std::string Shown(int command) { return ControlValueText[SlotOf(DialogWindowHandle, command)]; }
    static double SliderValue() { return ControlDetailTable[SlotOf(DialogWindowHandle, 4)].SliderValue; }
};

// The label's counts for the default segments, and the mesh that Create then builds.
TEST_F(PrimitiveDialogTest, CountsMatchTheMeshCreateBuilds) {
    // The counts follow from the surface. The sphere has 13 rings of 30 and two poles, 392 points,
    // and as a closed surface 2 * 392 - 4 = 780 facets. The torus has no poles: 30 * 15 = 450
    // points and twice as many facets. The cylinder has two rings of 25 and two cap centres, 52
    // points and 100 facets.
    struct Case {
        int command;
        std::string language;
        std::string radius2;  // typed into field 2 first, when not empty
        std::string label, name;
        // Objects stay in the scene from case to case, so a name used before gets a number: the
        // second sphere is Sphere_2. The typed radius of 20 halves the points of command 125 from
        // 100 to 50 and leaves a quarter of the facets.
        int points, facets;
    } cases[] = {
        {122, "GB", "", "Pnt: 392     Fac: 780     Seg: 30", "Sphere", 392, 780},
        {122, "D", "", "Pkt: 392     Fac: 780     Seg: 30", "Sphere_2", 392, 780},
        {129, "GB", "", "Pnt: 450     Fac: 900     Seg: 30", "Torus", 450, 900},
        {126, "GB", "", "Pnt: 290     Fac: 576     Seg: 24", "Hyperboloid", 290, 576},
        {124, "GB", "", "Pnt: 52     Fac: 100     Seg: 25", "Cylinder", 52, 100},
        {125, "GB", "20", "Pnt: 50     Fac: 50     Seg: 25", "Cylinder_2", 50, 50},
        {125, "GB", "", "Pnt: 100     Fac: 200     Seg: 25", "Cylinder_3", 100, 200},
    };
    for (const Case& c : cases) {
        LanguageCode = c.language;
        std::string shown;
        if (!c.radius2.empty()) ThenType(&DialogWindowHandle, 2, c.radius2);
        // Reads the label before Create is pressed, while the dialog still exists; after the
        // command there is no window left to ask.
        ThenCheck([&] { shown = CountText(); });
        ThenCreate();
        const int before = ObjectCount;
        RunMenuCommand(c.command);
        EXPECT_EQ(shown, c.label) << c.command;
        // Must hold before the checks below, which would otherwise read the object of the case
        // before.
        ASSERT_EQ(ObjectCount, before + 1) << c.command;
        EXPECT_EQ(ObjectName[ObjectCount], c.name);
        EXPECT_EQ(ObjectPointCount[ObjectCount], c.points) << c.command;
        EXPECT_EQ(ObjectFacetCount[ObjectCount], c.facets) << c.command;
    }
}

TEST_F(PrimitiveDialogTest, FieldsClampToTwoDecimalsAndTheSliderMovesByWholeSegments) {
    // Both limits and the rounding: 0 and -3 are raised to 1.00, 5000 is cut to 999.99, and 12.345
    // becomes 12.35.
    struct Case {
        std::string typed, shown;
    } fields[] = {{"0", "1.00"}, {"5000", "999.99"}, {"12.345", "12.35"}, {"-3", "1.00"}};
    for (const Case& c : fields) {
        std::string shown;
        ThenType(&DialogWindowHandle, 1, c.typed);
        ThenCheck([&] { shown = Shown(1); });
        // Closes without an object, so the next case starts with a newly opened dialog.
        ThenClick(&DialogWindowHandle, 20);
        RunMenuCommand(130);
        EXPECT_EQ(shown, c.shown) << c.typed;
    }

    // The hyperboloid starts at 12 segments; within 12 nothing moves, 13 redraws the counts.
    double low = 0, high = 0, next = 0;
    double valueLow = 0, valueHigh = 0, valueNext = 0;
    std::string labelLow, labelHigh, labelNext;
    // The three drags happen in one dialog run, each starting where the knob stood after the one
    // before.
    ThenSlide(12.3, &low);
    ThenCheck([&] { valueLow = SliderValue(), labelLow = CountText(); });
    ThenSlide(12.7, &high);
    ThenCheck([&] { valueHigh = SliderValue(), labelHigh = CountText(); });
    ThenSlide(13.2, &next);
    ThenCheck([&] { valueNext = SliderValue(), labelNext = CountText(); });
    ThenCreate();
    const int before = ObjectCount;
    RunMenuCommand(126);
    // Conditions for the checks that follow: if the track were too coarse, a pixel could already
    // belong to another whole number and the comparison would mean nothing.
    ASSERT_EQ(std::floor(low), 12);
    ASSERT_EQ(std::floor(high), 12);
    ASSERT_EQ(std::floor(next), 13);
    EXPECT_EQ(valueLow, 12);
    EXPECT_EQ(valueHigh, 12);
    EXPECT_EQ(labelLow, "Pnt: 290     Fac: 576     Seg: 24");
    EXPECT_EQ(labelHigh, labelLow);
    // Once the whole number changes, the slider keeps the exact value of the pixel, fraction
    // included; only the segment count is taken from its whole part.
    EXPECT_DOUBLE_EQ(valueNext, next);
    // One step of the slider adds two segments: 12 gives 24 * 12 + 2 = 290 points and 13 gives 26
    // * 13 + 2 = 340.
    EXPECT_EQ(labelNext, "Pnt: 340     Fac: 676     Seg: 26");
    ASSERT_EQ(ObjectCount, before + 1);
    EXPECT_EQ(ObjectPointCount[ObjectCount], 340);
}

TEST_F(PrimitiveDialogTest, CreateAddsTheSphereSelectedAloneWithItsUndoStep) {
    const int before = ObjectCount, steps = UndoStepCount;
    // Everything already there is selected first; otherwise the check that only the new sphere is
    // selected would not show that the others were released.
    for (int n = 1; n <= before; ++n) ObjectSelected(ObjectGroup, n) = 1;
    std::string title;
    plat::Rect opened{};
    double reached = 0;
    // Queued first, so the window is measured where it opened, before the other steps touch it.
    ThenCheck([&] {
        title = plat::GetTitle(DialogWindowHandle);
        opened = plat::GetWindowRect(DialogWindowHandle);
    });
    ThenType(&DialogWindowHandle, 1, "40");
    ThenSlide(20, &reached);
    ThenCreate();
    // Cleared just before the command, so a viewport found waiting for a redraw afterwards owes it
    // to this run.
    SetAllViewportsDirty(false);
    RunMenuCommand(122);
    EXPECT_EQ(title, "Sphere");
    // Halving whole numbers can lose half a pixel on both sides, hence the tolerance of 1.
    EXPECT_LE(std::abs((opened.left + opened.right) / 2 - ScreenWidth / 2), 1);
    EXPECT_LE(std::abs((opened.top + opened.bottom) / 2 - ScreenHeight / 2), 1);
    ASSERT_EQ(std::floor(reached), 20);
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectName[n], "Sphere");
    // Slider value 20 gives 40 segments and 18 rings between the poles: 40 * 18 + 2 = 722 points,
    // and 2 * 722 - 4 = 1440 facets.
    EXPECT_EQ(ObjectPointCount[n], 722);
    EXPECT_EQ(ObjectFacetCount[n], 1440);
    double radius = 0;
    // The sphere is built about the origin, so the greatest distance of its points from there is
    // the radius typed in.
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        radius = std::max(radius, std::sqrt(PointX[p] * PointX[p] + PointY[p] * PointY[p] + PointZ[p] * PointZ[p]));
    EXPECT_NEAR(radius, 40, 1e-9);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(ObjectSelected(ObjectGroup, k), k == n ? 1 : 0) << k;
    EXPECT_EQ(CurrentObject[ObjectGroup], n);
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], "New object Sphere");
    EXPECT_EQ(DialogWindowHandle, 0);
    // The main window must take input again once the dialog is gone.
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    EXPECT_TRUE(AnyViewportDirty());
}

// Esc in the name box after Create leaves it with the offered name, whatever was typed; the
// dialog then closes as after Enter. (Were Esc ignored, the Enter that follows would name the
// object "SphereBall".)
TEST_F(PrimitiveDialogTest, EscInTheNameBoxKeepsTheOfferedName) {
    const int before = ObjectCount;
    bool boxOpen = false;
    ThenClick(&DialogWindowHandle, 21);
    Then([&] {
        // Noted before the keys are sent; without it the test could pass although no name box had
        // come up.
        boxOpen = Win5Handle != 0;
        host_->Type("Ball");
        host_->Key(plat::vk::Escape, 27);
    });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(122);
    EXPECT_TRUE(boxOpen);
    ASSERT_EQ(ObjectCount, before + 1);
    EXPECT_EQ(ObjectName[ObjectCount], "Sphere");
    EXPECT_EQ(Win5Handle, 0);
    EXPECT_EQ(DialogWindowHandle, 0);
}

TEST_F(PrimitiveDialogTest, ReopensWhereItWasClosed) {
    plat::Rect moved{}, reopened{};
    // Moves the window away from the centre where it first opens, so that reopening there could
    // not be mistaken for a remembered place.
    ThenDragCaption(&DialogWindowHandle, 60, -40);
    ThenCheck([&] { moved = plat::GetWindowRect(DialogWindowHandle); });
    ThenCloseBox(&DialogWindowHandle);
    RunMenuCommand(131);
    ThenCheck([&] { reopened = plat::GetWindowRect(DialogWindowHandle); });
    ThenClick(&DialogWindowHandle, 20);
    // A different primitive on purpose: the place is kept for the dialog as a whole and not for
    // one kind of object.
    RunMenuCommand(127);
    EXPECT_EQ(reopened.left, moved.left);
    EXPECT_EQ(reopened.top, moved.top);
}

TEST_F(PrimitiveDialogTest, RefusalsAddNoObject) {
    // At the object limit Create queues 137 and the dialog stays open.
    const int objects = ObjectCount, steps = UndoStepCount;
    bool stillOpen = false;
    // Pretends a full scene only after the dialog is open, so it is Create that meets the limit
    // and not the menu command.
    ThenCheck([&] { ObjectCount = MaxObjects; });
    ThenClick(&DialogWindowHandle, 21);
    ThenCheck([&] {
        // Read in a step of its own after the click: a dialog closed by Create would show 0 here.
        // The true count returns before the dialog is closed.
        stillOpen = DialogWindowHandle != 0;
        ObjectCount = objects;
    });
    ThenClick(&DialogWindowHandle, 20);
    // Drops boxes from earlier steps, so the text searched for below must come from this run.
    boxes_.clear();
    RunMenuCommand(132);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(std::any_of(boxes_.begin(), boxes_.end(),
                            [](const std::string& b) { return b.rfind("The object cannot be created", 0) == 0; }));
    EXPECT_EQ(ObjectCount, objects);

    // A builder that finds no memory adds nothing and records nothing; the dialog closes.
    plat::SetFreeMemoryOverride(MemoryReserve);
    QueuedMessageCount = 0;
    ThenClick(&DialogWindowHandle, 21);
    RunMenuCommand(122);
    plat::SetFreeMemoryOverride(1ull << 32);
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(UndoStepCount, steps);
    EXPECT_EQ(DialogWindowHandle, 0);
    // The dialog closes with its message still waiting, so it is looked for in the queue and not
    // among the boxes shown.
    EXPECT_GE(QueuedMessageCount, 1);
}

// A height of 1 halves to less than one whole unit: the cylinders and cones would be flat. The
// build says so and adds nothing.
TEST_F(PrimitiveDialogTest, AHeightThatHalvesToNothingBuildsNothingAndSaysWhy) {
    // The half height is a whole number: 1 gives 0 and the build is refused, 2 gives 1 and the
    // body reaches from -1 to 1.
    struct Case {
        const char* name;
        int command;
    };
    const Case cases[] = {
        {"mesh closed cylinder", 124},
        {"mesh cone", 127},
        {"analytic closed cylinder", 132},
        {"analytic open cylinder", 133},
    };
    // The refusals shown in a box while the dialog ran, and those still waiting after it closed.
    auto refusals = [this] {
        // A refusal can be in either place, depending on when the queue was last shown, so both
        // are gathered before counting.
        std::vector<std::string> all = boxes_;
        for (int k = 1; k <= QueuedMessageCount; ++k) all.push_back(QueuedMessage[k]);
        std::vector<std::string> out;
        for (const std::string& b : all)
            if (b.rfind("The object cannot be built", 0) == 0) out.push_back(b);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int objects = ObjectCount, steps = UndoStepCount;
        ThenType(&DialogWindowHandle, 3, "1");  // the height
        ThenClick(&DialogWindowHandle, 21);
        // Emptied for both sources before the run, so the single refusal expected below belongs to
        // this case.
        boxes_.clear();
        QueuedMessageCount = 0;
        RunMenuCommand(c.command);
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(UndoStepCount, steps);
        const std::vector<std::string> said = refusals();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("The height is too small"), std::string::npos) << said[0];
    }
    // Height 2 halves to 1: a cylinder 2 high.
    ThenType(&DialogWindowHandle, 3, "2");
    // The same two steps as ThenCreate: the name box comes up only when the build goes through,
    // which is why the refused cases above queue no Enter.
    ThenClick(&DialogWindowHandle, 21);
    ThenKey(plat::vk::Return, 13);
    const int objects = ObjectCount;
    RunMenuCommand(132);
    ASSERT_EQ(ObjectCount, objects + 1);
    // Start values beyond any point of the cylinder, so the first point replaces both. Height runs
    // along y.
    double low = 1e9, high = -1e9;
    for (int p = ObjectFirstPoint[ObjectCount]; p <= ObjectLastPoint[ObjectCount]; ++p)
        low = std::min(low, PointY[p]), high = std::max(high, PointY[p]);
    EXPECT_EQ(high - low, 2);
}

TEST_F(PrimitiveDialogTest, F1OpensTheKindsHelpAndTheCloseBoxClosesWithoutAnObject) {
    const int objects = ObjectCount;
    // Pairs of menu command and help topic: 130 and 133 share one page, 121 and 129 the other.
    for (const auto& [command, topic] :
         {std::pair{130, 35}, std::pair{133, 35}, std::pair{121, 79}, std::pair{129, 79}}) {
        // Two cases in a row expect the same topic; without this the page left by the first would
        // satisfy the second.
        LastHelpPage.clear();
        ThenKey(plat::vk::F1);
        // The copy with its own initialiser is needed because a structured binding could not be
        // captured by name before C++20.
        ThenCheck([topic = topic] { EXPECT_TRUE(HelpOpened(topic)) << LastHelpPage; });
        ThenCloseBox(&DialogWindowHandle);
        RunMenuCommand(command);
        EXPECT_EQ(DialogWindowHandle, 0) << command;
    }
    EXPECT_EQ(ObjectCount, objects);
}

// Adds nothing of its own; the separate name groups the tests of the helper object, which use the
// same queued steps.
class HelperObjectTest : public PrimitiveDialogTest {};

TEST_F(HelperObjectTest, TheCommandMakesTheStarInTheHelperColours) {
    // Room already there and the pools kept as they are, so that facet bytes left at 0xFF
    // behind the last object show whether the star writes its own.
    ASSERT_TRUE(EnsureMeshCapacity(20, 20));
    PointByPointEdit = 1;
    // Starts behind the last facet of the newest object, so the flags of existing objects stay as
    // they are.
    std::fill(FacetEdgeFlags.begin() + ObjectLastFacet[ObjectCount] + 1, FacetEdgeFlags.end(), 0xFF);
    std::fill(FacetFlatFlag.begin() + ObjectLastFacet[ObjectCount] + 1, FacetFlatFlag.end(), 0xFF);
    const int before = ObjectCount, steps = UndoStepCount;
    for (int n = 1; n <= before; ++n) ObjectSelected(ObjectGroup, n) = 1;
    // This command shows no primitive dialog, only the name box, so a single Enter is all it
    // needs.
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(CommandHelperObject);
    PointByPointEdit = 0;
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectName[n], "Group");
    EXPECT_EQ(ObjectKind[n], KindMesh);
    // Three squares have twelve corners, but the six points are shared: each belongs to two
    // squares. Two triangles a square make the six facets.
    EXPECT_EQ(ObjectPointCount[n], 6);
    ASSERT_EQ(ObjectFacetCount[n], 6);
    EXPECT_TRUE(ObjectTwoSided[n]);
    EXPECT_EQ(ObjectRowCount[n], 0);
    EXPECT_EQ(ObjectRecordTable[n].HelperObject, 1);
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        EXPECT_EQ(FacetEdgeFlags[f], 0) << f;
        EXPECT_EQ(FacetFlatFlag[f], 0) << f;
    }
    // Three squares, one in each coordinate plane: every facet has one coordinate 0 throughout.
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        // Counts the axes on which all three corners are 0. One means the facet lies in a
        // coordinate plane; two would mean its corners are all on one axis, a triangle without
        // area.
        int zeroAxes = 0;
        const int c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        zeroAxes += PointX[c[0]] == 0 && PointX[c[1]] == 0 && PointX[c[2]] == 0;
        zeroAxes += PointY[c[0]] == 0 && PointY[c[1]] == 0 && PointY[c[2]] == 0;
        zeroAxes += PointZ[c[0]] == 0 && PointZ[c[1]] == 0 && PointZ[c[2]] == 0;
        EXPECT_EQ(zeroAxes, 1) << f;
        // Corners are indices into the pool shared by all objects, so they must stay within this
        // object's own range.
        for (int k : c) EXPECT_TRUE(k >= ObjectFirstPoint[n] && k <= ObjectLastPoint[n]);
    }
    // Both material colours get the same green, 0.5, 0.8, 0.3, checked one colour part at a time.
    for (const auto& color : {MaterialColor1R, MaterialColor2R}) EXPECT_EQ(color[n], 0.5);
    for (const auto& color : {MaterialColor1G, MaterialColor2G}) EXPECT_EQ(color[n], 0.8);
    for (const auto& color : {MaterialColor1B, MaterialColor2B}) EXPECT_EQ(color[n], 0.3);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(ObjectSelected(ObjectGroup, k), k == n ? 1 : 0) << k;
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], "New object Group");
}

TEST_F(HelperObjectTest, NamedByTheLanguageCodeAndMadeUnique) {
    struct Case {
        // The second helper in English becomes Group_2, while the German name is still free and
        // stays without a number.
        std::string language, name;
    } cases[] = {{"GB", "Group"}, {"GB", "Group_2"}, {"D", "Hilfsobjekt"}};
    for (const Case& c : cases) {
        LanguageCode = c.language;
        ThenKey(plat::vk::Return, 13);
        RunMenuCommand(CommandHelperObject);
        EXPECT_EQ(ObjectName[ObjectCount], c.name);
    }
    const int objects = ObjectCount;
    ObjectCount = MaxObjects;
    QueuedMessageCount = 0;
    // No key is queued this time: at the limit the command refuses with one message before a name
    // box could wait for an answer.
    RunMenuCommand(CommandHelperObject);
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_EQ(QueuedMessageCount, 1);
    // The true count comes back before the clearing up, which would otherwise find a count with no
    // objects behind it.
    ObjectCount = objects;
}

}  // namespace
