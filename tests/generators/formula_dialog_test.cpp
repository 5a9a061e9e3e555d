// The formula surface dialog driven from its menu command the way a user works it: keys
// clicked on the keypad, fields typed, the fitting switch, RAD and DEG, Create with the name
// box, the formula kept for the next opening, help and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "generators/formula_dialog.h"
#include "generators/formula_input.h"
#include "generators/formula_surface.h"
#include "model/capacity.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "project/project_state.h"
#include "shell/command_ids.h"
#include "shell/menu_commands.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Drives the formula dialog through its menu command and checks what it leaves in the scene
// tables, the formula texts and the undo list. The Then calls only queue steps, which run in order
// while RunMenuCommand has the dialog open, so each test queues its clicks first and runs the
// command last. Values visible only during the dialog are copied into locals by queued checks and
// compared after the command returns. A second RunMenuCommand opens the dialog again on the state
// left by the first.
constexpr int kFormulaCommand = 57;

class FormulaDialogTest : public shell_test::ShellDialogTest {
protected:
    // Passes the address of the handle, because the dialog does not exist yet when the clicks are
    // queued.
    void ThenKeys(const std::vector<int>& keys) {
        for (int k : keys) ThenClick(&DialogWindowHandle, k);
    }
    // Create, then Enter in the name box that comes over the dialog.
    void ThenCreate() {
        ThenClick(&DialogWindowHandle, 99);
        ThenKey(plat::vk::Return, 13);
    }
    // The fallback text makes a comparison fail plainly when no label exists, instead of reading
    // caption 0.
    static std::string Shown() { return FormulaDisplayLabel ? ControlCaption[FormulaDisplayLabel] : "(no label)"; }
    // The difference between highest and lowest point does not change when the object is centred,
    // so it can be compared with raw formula values.
    static double Height(int n) {
        double lo = 1e300, hi = -1e300;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            lo = std::min(lo, PointY[p]), hi = std::max(hi, PointY[p]);
        return hi - lo;
    }
};

TEST_F(FormulaDialogTest, CreateAddsTheSurfaceSelectedWithItsUndoStep) {
    const int before = ObjectCount, steps = UndoStepCount;
    // Selects every existing object first, so the later check proves that Create deselects them.
    for (int n = 1; n <= before; ++n) ObjectSelected(ObjectGroup, n) = 1;
    std::string title, shown;
    plat::Rect opened{};
    int fit = -1;
    ThenCheck([&] {
        title = plat::GetTitle(DialogWindowHandle);
        opened = plat::GetWindowRect(DialogWindowHandle);
    });
    ThenKeys({11, 27, 22, 24, 12});  // x ^ 2 + z
    ThenType(&DialogWindowHandle, 32, "3");
    // Rounding half to even would give 2 here and a surface of 6 points instead of 9.
    ThenType(&DialogWindowHandle, 35, "2.5");  // rounded half up
    ThenClick(&DialogWindowHandle, 44);        // fitting off
    ThenCheck([&] {
        shown = Shown();
        fit = FormulaFitView;
    });
    ThenCreate();
    RunMenuCommand(kFormulaCommand);

    EXPECT_EQ(title, "Formula surface");
    // Halving whole pixels can lose one, hence the tolerance of 1.
    EXPECT_LE(std::abs((opened.left + opened.right) / 2 - ScreenWidth / 2), 1);
    EXPECT_LE(std::abs((opened.top + opened.bottom) / 2 - ScreenHeight / 2), 1);
    EXPECT_EQ(shown, "x^2+z");
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(FormulaGridZ, 3);
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectPointCount[n], 9);
    // A 3 by 3 grid has 2 * 2 cells of two triangles each, so 8 facets.
    EXPECT_EQ(ObjectFacetCount[n], 8);
    // x and z from 0 to 2: y from 0 to 6, centred to -3..3.
    double lo = 1e300, hi = -1e300;
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        lo = std::min(lo, PointY[p]), hi = std::max(hi, PointY[p]);
    EXPECT_DOUBLE_EQ(lo, -3);
    EXPECT_DOUBLE_EQ(hi, 3);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(ObjectSelected(ObjectGroup, k), k == n ? 1 : 0) << k;
    EXPECT_EQ(CurrentObject[ObjectGroup], n);
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], "New object " + ObjectName[n]);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    EXPECT_EQ(FormulaBuildActive, 0);
}

TEST_F(FormulaDialogTest, TheFormulaStaysForTheNextOpeningAndContinues) {
    const int objects = ObjectCount;
    std::string afterClear, first, reopened, continued;
    ThenCheck([&] { first = Shown(); });
    ThenKeys({11, 24, 13});  // x + 7
    ThenClick(&DialogWindowHandle, 31);
    ThenCheck([&] { afterClear = Shown(); });
    ThenKeys({11, 27, 22, 24, 12});
    ThenCloseBox(&DialogWindowHandle);
    RunMenuCommand(kFormulaCommand);
    LastHelpPage.clear();
    ThenCheck([&] { reopened = Shown(); });
    ThenKeys({24, 21});  // + 1
    ThenCheck([&] { continued = Shown(); });
    ThenKey(plat::vk::F1);
    ThenClick(&DialogWindowHandle, 100);
    RunMenuCommand(kFormulaCommand);

    // An empty formula is shown as 50 spaces, not as an empty caption.
    EXPECT_EQ(first, std::string(50, ' '));
    EXPECT_EQ(afterClear, std::string(50, ' '));
    EXPECT_EQ(reopened, "x^2+z");
    EXPECT_EQ(continued, "x^2+z+1");
    // Operands are two-digit registers: 01 is x, 02 is z, and typed numbers start at 11. The 2
    // took 11 before the dialog closed and the 1 typed after reopening took 12, so the number
    // count survives along with the text.
    EXPECT_EQ(FormulaInternalText, "01^11+02+12");
    EXPECT_TRUE(HelpOpened(33)) << LastHelpPage;
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(DialogWindowHandle, 0);
}

// The formula lasts while the program runs: a new scene does not empty it.
TEST_F(FormulaDialogTest, TheFormulaOutlivesANewScene) {
    ThenKeys({11, 27, 22, 24, 12});  // x ^ 2 + z
    ThenCreate();
    RunMenuCommand(kFormulaCommand);
    ASSERT_EQ(FormulaDisplayText, "x^2+z");
    SceneModified = 0;  // nothing to ask about
    RunMenuCommand(CommandNew);
    std::string reopened;
    ThenCheck([&] { reopened = Shown(); });
    ThenClick(&DialogWindowHandle, 100);
    RunMenuCommand(kFormulaCommand);
    EXPECT_EQ(reopened, "x^2+z");
}

TEST_F(FormulaDialogTest, TheDegreeOptionChangesTheSines) {
    // sin x on x 0 and 100: the heights span sin 100 in degrees, then in radians.
    ThenKeys({3, 11, 10});
    // Two points a side with a step of 100 put x at 0 and 100 only.
    ThenType(&DialogWindowHandle, 32, "2");
    ThenType(&DialogWindowHandle, 35, "2");
    ThenType(&DialogWindowHandle, 41, "100");
    // With fitting off the heights stay those of the formula, so they can be compared with the
    // sines directly.
    ThenClick(&DialogWindowHandle, 44);
    ThenClick(&DialogWindowHandle, 30);
    ThenCreate();
    RunMenuCommand(kFormulaCommand);
    const int degrees = ObjectCount;
    // Only the angle unit is changed in this opening; formula, grid, step and fitting carry over
    // from the last one.
    ThenClick(&DialogWindowHandle, 29);
    ThenCreate();
    RunMenuCommand(kFormulaCommand);
    ASSERT_EQ(ObjectCount, degrees + 1);
    EXPECT_NEAR(Height(degrees), std::sin(100 * 3.14159265358979323846 / 180), 1e-12);
    // The sine of 100 radians is about -0.506, while a height is never negative, hence fabs. In
    // degrees it is about 0.985.
    EXPECT_NEAR(Height(ObjectCount), std::fabs(std::sin(100.0)), 1e-12);
    EXPECT_EQ(FormulaDegrees, 0);
}

TEST_F(FormulaDialogTest, CreateRefusesAtTheObjectLimitAndWithoutRoom) {
    const int objects = ObjectCount, steps = UndoStepCount;
    bool openAtLimit = false, openWithoutRoom = false;
    // Starts at a value other than the expected 0, so the test fails if the queued check never
    // runs.
    std::uint32_t state = 99;
    ThenClick(&DialogWindowHandle, 99);  // an empty formula: nothing
    ThenKeys({11});
    // The count is faked just before the click and restored in the next step, so the rest of the
    // run sees the real number of objects.
    ThenCheck([&] { ObjectCount = MaxObjects; });
    ThenClick(&DialogWindowHandle, 99);
    ThenCheck([&] {
        openAtLimit = DialogWindowHandle != 0;
        ObjectCount = objects;
    });
    // 999 by 999 points make 998001 points and 1992008 facets, which cannot fit once free memory
    // is down to the reserve.
    ThenType(&DialogWindowHandle, 32, "999");
    ThenType(&DialogWindowHandle, 35, "999");
    ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve); });
    ThenClick(&DialogWindowHandle, 99);
    ThenCheck([&] {
        openWithoutRoom = DialogWindowHandle != 0;
        state = MessageState;
        // Gives back 4 GiB while the dialog is still open, so the low figure affects just the one
        // click.
        plat::SetFreeMemoryOverride(std::uint64_t{1} << 32);
    });
    ThenClick(&DialogWindowHandle, 100);
    boxes_.clear();
    RunMenuCommand(kFormulaCommand);
    EXPECT_TRUE(openAtLimit);
    EXPECT_TRUE(openWithoutRoom);
    EXPECT_EQ(state, 0u);
    // Counts over the whole run: of the three refused clicks on Create, exactly one brings up this
    // message.
    EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                            [](const std::string& b) { return b.rfind("The object cannot be created", 0) == 0; }),
              1);
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(UndoStepCount, steps);
}

}  // namespace
