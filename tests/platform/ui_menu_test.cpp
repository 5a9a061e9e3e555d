// Menus: the item model, tracking pop-ups by mouse and keyboard, and the menu bar with Alt and
// accelerators.
#include "platform/gfx/bitmap.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics.h"
#include "ui_fixture.h"

using namespace plat;
using uitest::Recorder;

namespace {

// Menus run their own loop: TrackPopupMenu returns only when an item is chosen or the menu is
// dismissed, so the tests feed input from the host's idle handler while that loop is active.
// Pop-up tests check the returned command, 0 meaning none. Menu bar tests check the MenuCommand
// event sent to the window instead.
class UiMenuTest : public uitest::UiTest {
protected:
    // A pop-up of four commands 11..14 with a separator after the second.
    MenuId FourItems() {
        // Positions count the separator: command 11 is at 0, 12 at 1, the separator at 2, 13 at 3
        // and 14 at 4. Tests that click by position rely on this order.
        MenuId m = CreatePopupMenu();
        AppendMenuItem(m, 0, 11, "&Open\tCtrl+O");
        AppendMenuItem(m, 0, 12, "&Save");
        AppendSeparator(m);
        AppendMenuItem(m, 0, 13, "Save &as...");
        AppendMenuItem(m, 0, 14, "E&xit");
        return m;
    }
    static Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Runs TrackPopupMenu with an idle handler that acts once the pop-up is open.
    int Track(MenuId m, std::function<void()> act) {
        bool done = false;
        host.SetIdleHandler([&] {
            if (!done && MenuLoopActive()) {
                // Set before act runs, so that further idle calls while the menu is open do not
                // send the same input again.
                done = true;
                act();
            }
        });
        int r = TrackPopupMenu(m, 200, 150, 0);
        // The handler refers to locals of this call, so it is removed before they go away.
        host.SetIdleHandler(nullptr);
        EXPECT_TRUE(done);
        EXPECT_FALSE(MenuLoopActive());
        return r;
    }
};

TEST_F(UiMenuTest, ItemsChangeByCommandThroughSubmenusAndByPosition) {
    MenuId bar = CreateMenuBar();
    MenuId file = FourItems();
    MenuId sub = CreatePopupMenu();
    AppendMenuItem(sub, 0, 21, "One");
    AppendSubmenu(file, sub, "&More");
    AppendSubmenu(bar, file, "&File");
    // The four commands and the separator make five, and the sub-menu is the sixth.
    EXPECT_EQ(MenuItemCount(file), 6);
    // The search by command starts at the bar and goes down through file into sub, two levels
    // below, and changes the item where it is found.
    EXPECT_TRUE(CheckMenuItem(bar, 21, true));
    EXPECT_TRUE(IsMenuItemChecked(sub, 21));
    EXPECT_TRUE(EnableMenuItem(bar, 12, false));
    EXPECT_FALSE(IsMenuItemEnabled(file, 12));
    EXPECT_TRUE(GetMenuItemAt(file, 1).flags & kMenuGrayed);
    EXPECT_TRUE(SetMenuItemText(bar, 13, "&Export"));
    EXPECT_EQ(GetMenuItemText(file, 13), "&Export");
    // An unknown command changes nothing and is reported as false.
    EXPECT_FALSE(CheckMenuItem(bar, 99, true));
    MenuItem it;
    it.command = 15;
    it.text = "&Recent";
    // Inserting at 2 pushes the separator from 2 to 3, and deleting that position brings it back
    // to 2.
    InsertMenuItem(file, 2, it);
    EXPECT_EQ(GetMenuItemAt(file, 2).command, 15);
    EXPECT_EQ(GetMenuItemAt(file, 3).flags & kMenuSeparator, kMenuSeparator);
    EXPECT_TRUE(DeleteMenuItemAt(file, 2));
    EXPECT_FALSE(DeleteMenuItemAt(file, 40));
    EXPECT_EQ(GetMenuItemAt(file, 2).flags & kMenuSeparator, kMenuSeparator);
    // A caption that opens a sub-menu is addressed by its position here, since it was added
    // without a command.
    EXPECT_TRUE(EnableMenuItemAt(bar, 0, false));
    EXPECT_TRUE(GetMenuItemAt(bar, 0).flags & kMenuGrayed);
    // The shown text drops the marker before the letter and everything from the tab on.
    EXPECT_EQ(MenuDisplayText("Save &as...\tCtrl+A"), "Save as...");
    EXPECT_EQ(MenuDisplayText("R&&D"), "R&D");
    EXPECT_EQ(MenuAccelerator("Save &as..."), 'A');
    // A doubled & stands for a literal one, so it names no letter and the result is 0.
    EXPECT_EQ(MenuAccelerator("R&&D"), 0);
}

TEST_F(UiMenuTest, ClickingTheThirdItemReturnsItsCommand) {
    MenuId m = FourItems();
    int r = Track(m, [&] {
        EXPECT_EQ(OpenPopupMenu(), m);
        Point p = Centre(PopupItemScreenRect(3));  // the third command, after the separator
        host.Click(p.x, p.y);
    });
    EXPECT_EQ(r, 13);
    EXPECT_EQ(OpenPopupWindow(), 0);
}

TEST_F(UiMenuTest, EscAndAClickOutsideReturnNone) {
    MenuId m = FourItems();
    // Both ways of dismissing the pop-up give 0, the same value as no choice.
    EXPECT_EQ(Track(m, [&] { host.Key(vk::Escape); }), 0);
    EXPECT_EQ(Track(m, [&] { host.Click(10, 10); }), 0);
}

TEST_F(UiMenuTest, AGreyedItemCannotBeChosen) {
    MenuId m = FourItems();
    EnableMenuItem(m, 13, false);
    int r = Track(m, [&] {
        Point p = Centre(PopupItemScreenRect(3));
        host.Click(p.x, p.y);
        // Clicking a greyed item leaves the menu open, so Escape is needed to end the loop. Had
        // the click chosen the item, the result would be 13 and not 0.
        host.Key(vk::Escape);
    });
    EXPECT_EQ(r, 0);
    r = Track(m, [&] { host.Key('A'); host.Key(vk::Escape); });
    EXPECT_EQ(r, 0);
}

TEST_F(UiMenuTest, KeyboardMovesOverSeparatorsAndChoosesWithEnterOrTheLetter) {
    MenuId m = FourItems();
    // With nothing selected at first, Down goes to position 0, then to 1, then over the separator
    // at 2 to 3, which is command 13.
    EXPECT_EQ(Track(m, [&] { host.Key(vk::Down); host.Key(vk::Down); host.Key(vk::Down); host.Key(vk::Return); }), 13);
    // Up with nothing selected starts from the end, so one press reaches the last item, 14.
    EXPECT_EQ(Track(m, [&] { host.Key(vk::Up); host.Key(vk::Return); }), 14);
    // The underlined letter chooses at once, without Enter.
    EXPECT_EQ(Track(m, [&] { host.Key('X'); }), 14);
}

TEST_F(UiMenuTest, SubmenusOpenByMouseAndKeyboard) {
    MenuId m = FourItems();
    MenuId sub = CreatePopupMenu();
    AppendMenuItem(sub, 0, 31, "&First");
    AppendMenuItem(sub, 0, 32, "&Second");
    AppendSubmenu(m, sub, "&More");
    int r = Track(m, [&] {
        // The sub-menu was appended after the five existing entries, so it is at position 5.
        Point p = Centre(PopupItemScreenRect(5));
        host.MouseMove(p.x, p.y);  // hovering opens the sub-menu
        // The sub-menu opens only after the move has been handled, so a new idle handler waits
        // until it is the open pop-up. From then on item positions refer to the sub-menu, where 1
        // is command 32.
        host.SetIdleHandler([this, sub] {
            if (OpenPopupMenu() == sub) {
                host.SetIdleHandler(nullptr);
                Point q = Centre(PopupItemScreenRect(1));
                host.Click(q.x, q.y);
            }
        });
    });
    EXPECT_EQ(r, 32);
    // Opening by letter selects the first entry, so a single Down moves on to the second and Enter
    // returns 32.
    EXPECT_EQ(Track(m, [&] { host.Key('M'); host.Key(vk::Down); host.Key(vk::Return); }), 32);
}

TEST_F(UiMenuTest, PictureItemsInColumnsAreChosenByClick) {
    MenuId m = CreatePopupMenu();
    auto pic = std::make_shared<Bitmap>(24, 24, PixelRgb(255, 0, 0));
    for (int c = 0; c < 3; ++c) {
        // Every column after the first begins with a break. Each column holds a picture, a
        // separator and a picture, so columns start at positions 0, 3 and 6.
        AppendPictureItem(m, 121 + c * 3, pic, c > 0 ? unsigned{kMenuColumnBreak} : 0u);
        AppendSeparator(m);
        AppendPictureItem(m, 122 + c * 3, pic);
    }
    int r = Track(m, [&] {
        Rect first = PopupItemScreenRect(0), second = PopupItemScreenRect(3);
        EXPECT_GT(second.left, first.left);  // a column to the right
        EXPECT_EQ(second.top, first.top);
        // The pixel is read from the screen while the menu is open, which shows that the picture
        // itself was drawn in the item.
        EXPECT_EQ(host.Pixel(Centre(second).x, Centre(second).y), PixelRgb(255, 0, 0));
        Point p = Centre(PopupItemScreenRect(5));
        host.Click(p.x, p.y);
    });
    // Position 5 is the last picture of the second column, and its command is 122 + 1 * 3 = 125.
    EXPECT_EQ(r, 125);
}

TEST_F(UiMenuTest, PopupStaysOnTheScreen) {
    MenuId m = FourItems();
    bool done = false;
    host.SetIdleHandler([&] {
        if (done || !MenuLoopActive()) return;
        done = true;
        Rect r = GetWindowRect(OpenPopupWindow());
        EXPECT_LE(r.right, ScreenWidth());
        EXPECT_LE(r.bottom, ScreenHeight());
        host.Key(vk::Escape);
    });
    // The requested corner is 5 pixels from the right and bottom edges, too close for the menu to
    // fit, so it has to be shifted. Track always opens at 200,150 and cannot be used here.
    TrackPopupMenu(m, ScreenWidth() - 5, ScreenHeight() - 5, 0);
    EXPECT_TRUE(done);
}

class UiMenuBarTest : public UiMenuTest {
protected:
    // The bar holds file at position 0 and edit at position 1. The recorder is a member of the
    // fixture, so it lasts as long as the test whose window reports to it.
    void SetUp() override {
        main = MakeWindow({0, 0, 600, 400});
        bar = CreateMenuBar();
        file = FourItems();
        edit = CreatePopupMenu();
        AppendMenuItem(edit, 0, 41, "&Undo");
        AppendSubmenu(bar, file, "&File");
        AppendSubmenu(bar, edit, "&Edit");
        SetWindowMenu(main, bar);
        rec.Attach(main, {EventKind::MenuCommand});
    }
    WindowId main = 0;
    MenuId bar = 0, file = 0, edit = 0;
    Recorder rec;
};

TEST_F(UiMenuBarTest, MenuBarTakesRoomFromTheClientArea) {
    int before = GetClientRect(main).Height();
    // A menu of 0 takes the bar away, and the client area grows by exactly the bar's height.
    // Putting the same bar back restores the earlier height.
    SetWindowMenu(main, 0);
    EXPECT_EQ(GetClientRect(main).Height(), before + GetSystemMetric(Metric::MenuHeight));
    SetWindowMenu(main, bar);
    EXPECT_EQ(GetClientRect(main).Height(), before);
    EXPECT_EQ(GetWindowMenu(main), bar);
}

TEST_F(UiMenuBarTest, AltWithTheLetterOpensTheMenuOfThatCaption) {
    MenuId opened = 0;
    host.SetIdleHandler([&] {
        if (MenuLoopActive() && !opened) {
            opened = OpenPopupMenu();
            // Opening by letter selects the first item, so Down moves to the second and Enter
            // sends command 12.
            host.Key(vk::Down);
            host.Key(vk::Return);
        }
    });
    host.KeyWith(kAltBit, 'F');
    host.RunUntilIdle();
    // The wait is bounded, so a menu that never opens makes the test fail instead of hang.
    for (int i = 0; i < 20 && !opened; ++i) WaitEvents();
    host.SetIdleHandler(nullptr);
    // Handles whatever is still waiting, so the chosen command is in the log before it is
    // compared.
    host.RunUntilIdle();
    EXPECT_EQ(opened, file);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"menu 12"}));
}

TEST_F(UiMenuBarTest, AltAloneSelectsTheBarAndArrowsMoveToTheNextMenu) {
    MenuId opened = 0;
    host.SetIdleHandler([&] {
        if (!MenuLoopActive()) return;
        // No open pop-up while the menu loop is active means that only the bar is selected. Right
        // then goes from File to Edit and Down opens it with its first item selected, so Enter on
        // a later idle call sends 41.
        if (OpenPopupMenu() == 0) {
            host.Key(vk::Right);
            host.Key(vk::Down);
        } else {
            opened = OpenPopupMenu();
            host.Key(vk::Return);
        }
    });
    host.Key(vk::Menu);
    host.RunUntilIdle();
    for (int i = 0; i < 20 && !opened; ++i) WaitEvents();
    host.SetIdleHandler(nullptr);
    host.RunUntilIdle();
    EXPECT_EQ(opened, edit);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"menu 41"}));
}

TEST_F(UiMenuBarTest, ClickingTheBarOpensTheMenuAndAnItemSendsItsCommand) {
    Rect fileItem = MenuBarItemScreenRect(main, 0);
    // An empty rectangle would make the click below miss the bar, so the test stops here.
    ASSERT_FALSE(fileItem.Empty());
    bool clicked = false;
    host.SetIdleHandler([&] {
        // Waits for the File pop-up itself, because item positions only make sense once it is
        // open.
        if (MenuLoopActive() && OpenPopupMenu() == file && !clicked) {
            clicked = true;
            Point p = Centre(PopupItemScreenRect(0));
            host.Click(p.x, p.y);
        }
    });
    host.Click(Centre(fileItem).x, Centre(fileItem).y);
    host.RunUntilIdle();
    for (int i = 0; i < 20 && !clicked; ++i) WaitEvents();
    host.SetIdleHandler(nullptr);
    host.RunUntilIdle();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"menu 11"}));
}

TEST_F(UiMenuBarTest, AfterEscapeOneClickOnATitleOpensItsMenu) {
    // A menu opened by a click and closed by Escape leaves the bar highlighted; the pointer then
    // travels to a title (moving over the bar on its way) and one click must open that menu.
    const struct {
        int first, next;
        MenuId expected;
        int item;  // command of the next menu's first item
    } cases[] = {{0, 1, edit, 41}, {1, 0, file, 11}, {0, 0, file, 11}};
    for (const auto& c : cases) {
        rec.log.clear();
        // One step runs per idle call, so the input of each step is handled before the next
        // begins. The Escape must meet an open menu, and the final click a bar that is still
        // highlighted.
        std::vector<std::function<void()>> steps = {
            [&] {
                const Point p = Centre(MenuBarItemScreenRect(main, c.first));
                host.Click(p.x, p.y);
            },
            [&] { host.Key(vk::Escape); },
            [&] {
                const Point from = Centre(MenuBarItemScreenRect(main, c.first));
                const Point to = Centre(MenuBarItemScreenRect(main, c.next));
                // Four equal moves end exactly on the target: from x 20 to x 60, for example, they
                // stop at 30, 40, 50 and 60. For the same title all four stay on one point.
                for (int k = 1; k <= 4; ++k) host.MouseMove(from.x + (to.x - from.x) * k / 4, to.y);
                host.Click(to.x, to.y);
            },
        };
        std::size_t next = 0;
        MenuId opened = 0;
        host.SetIdleHandler([&] {
            if (next < steps.size()) {
                steps[next++]();
            } else if (!opened && MenuLoopActive()) {
                // If no pop-up is open, opened stays 0, so this branch runs again on later idle
                // calls until the loop has ended.
                opened = OpenPopupMenu();
                if (opened == 0) {
                    host.Key(vk::Escape);  // the click left no menu open: leave the bar
                    host.Key(vk::Escape);
                } else {
                    const Point p = Centre(PopupItemScreenRect(0));
                    host.Click(p.x, p.y);
                }
            }
        });
        host.RunUntilIdle();
        // Goes on until all steps have run and the menu loop has ended, but at most 40 times, so a
        // stuck menu fails the checks below.
        for (int i = 0; i < 40 && (next < steps.size() || MenuLoopActive()); ++i) WaitEvents();
        host.SetIdleHandler(nullptr);
        host.RunUntilIdle();
        EXPECT_EQ(opened, c.expected) << c.first << " then " << c.next;
        // The log was cleared for this case, so it must hold exactly one command: a second choice
        // or a missing one both fail.
        EXPECT_EQ(rec.log, (std::vector<std::string>{"menu " + std::to_string(c.item)}))
            << c.first << " then " << c.next;
        EXPECT_FALSE(MenuLoopActive());
    }
}

}  // namespace
