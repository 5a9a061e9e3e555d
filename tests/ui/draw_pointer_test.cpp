/*
 * Sets pointer shapes by number with SetMousePointer and checks both the cursors of the windows
 * and the globals that record the state. A shape reaches the program's windows through handles
 * kept in globals such as Win5Handle, and only takes effect while one of those windows is active,
 * so the tests activate a window before setting a shape. The last test covers the opposite
 * direction, reading the pointer's position relative to a window.
 */
#include "loop_test_support.h"

namespace loop_test {
namespace {

using PointerTest = ToolkitTest;

// With the default owner of 0 the window stands apart from the main window, which is how a foreign
// window is made below.
plat::WindowId OpenWindow(int left, plat::WindowId owner = 0) {
    return ui_test_support::MakeDialogWindow({left, 600, left + 150, 700}, "", owner);
}

TEST_F(PointerTest, BusyPointerIsClearedEverywhereByTheArrow) {
    Win8Handle = OpenWindow(700, win_);
    plat::ActivateWindow(win_);
    SetMousePointer(4);
    EXPECT_EQ(MousePointerShape, 4);
    // Set by hand so that the arrow has something to reset.
    SpecialCursorShown = 1;
    SetMousePointer(2);
    EXPECT_TRUE(plat::BusyCursorOn());
    EXPECT_EQ(plat::CurrentCursor(), plat::CursorShape::Wait);
    EXPECT_EQ(MousePointerShape, 4);  // the busy pointer leaves the windows' shape alone
    SetMousePointer(5);
    EXPECT_EQ(plat::CurrentCursor(), plat::CursorShape::AppStarting);
    SetMousePointer(0);
    EXPECT_FALSE(plat::BusyCursorOn());
    EXPECT_EQ(MousePointerShape, 0);
    EXPECT_EQ(SpecialCursorShown, 0);
    EXPECT_EQ(plat::GetWindowCursor(win_), plat::CursorShape::Arrow);
    EXPECT_EQ(plat::GetWindowCursor(Win8Handle), plat::CursorShape::Arrow);
}

TEST_F(PointerTest, EachShapeReachesEveryOpenWindowOfTheProgram) {
    Win5Handle = OpenWindow(700, win_);
    plat::ActivateWindow(Win5Handle);  // a program window other than the main window is active
    const plat::WindowId closed = OpenWindow(900);
    Win8Handle = closed;
    // Win8Handle now holds the handle of a destroyed window, and the shapes must still reach the
    // open ones.
    plat::DestroyWindow(closed);
    struct Case {
        int shape;
        plat::CursorShape cursor;
    };
    for (const Case& c : std::vector<Case>{{1, plat::CursorShape::IBeam}, {3, plat::CursorShape::Cross},
                                           {4, plat::CursorShape::SizeWE}, {0, plat::CursorShape::Arrow}}) {
        SetMousePointer(c.shape);
        EXPECT_EQ(MousePointerShape, c.shape);
        EXPECT_EQ(plat::GetWindowCursor(win_), c.cursor);
        EXPECT_EQ(plat::GetWindowCursor(Win5Handle), c.cursor);
    }
    // Numbers outside the known shapes are ignored, so the 0 from the last case stays.
    SetMousePointer(6);  // not a shape
    SetMousePointer(-1);
    EXPECT_EQ(MousePointerShape, 0);
}

TEST_F(PointerTest, NothingChangesWhileAnotherProgramsWindowIsActive) {
    const plat::WindowId foreign = OpenWindow(700);
    plat::ActivateWindow(foreign);
    ASSERT_EQ(plat::GetActiveWindow(), foreign);
    SetMousePointer(3);
    EXPECT_EQ(MousePointerShape, 0);
    EXPECT_EQ(plat::GetWindowCursor(win_), plat::CursorShape::Arrow);
    EXPECT_EQ(plat::GetWindowCursor(foreign), plat::CursorShape::Arrow);
    // Without a main window nothing changes either.
    plat::ActivateWindow(win_);
    // A program window is active again, so only the missing handles can stop the change.
    MainWindow = 0;
    DialogWindowHandle = 0;
    SetMousePointer(3);
    EXPECT_EQ(MousePointerShape, 0);
}

TEST_F(PointerTest, CursorInWindowGivesClientCoordinates) {
    const plat::Point p = Screen(37, 12);
    host_->MouseMove(p.x, p.y);
    // The move is queued input and must be processed before the position is read.
    host_->RunUntilIdle();
    std::int16_t x = 0, y = 0;
    CursorInWindow(win_, x, y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 12);
    // The same coordinates are also left in the global CursorPos.
    EXPECT_EQ(CursorPos[0], 37);
    EXPECT_EQ(CursorPos[1], 12);
}

}  // namespace
}  // namespace loop_test
