/*
 * These tests build the program's menus through BuildMainMenu and then read them back item by item
 * as command number, text, check mark and picture. They also cover what later changes those menus:
 * AddRecentProject and BuildRecentProjectsMenu rewrite the tail of the File menu, and
 * CheckViewportMenuItems sets the marks from one viewport's record. Menus, recent paths and
 * viewport records are globals, so a test sets its globals first, builds next and compares last.
 * The expected texts have the form "s1 12", a section and a line of the menu text, so a text that
 * slips by one line shows up as a wrong number.
 */
#include <string>
#include <vector>

#include "desk/menu_bar.h"
#include "menu_fixture.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi_objects.h"
#include "shell/tool_bar_building.h"
#include "shell/web_links.h"
#include "ui/draw_bitmap.h"

namespace {

using menu_test::MenuTest;

TEST_F(MenuTest, EveryLineOfTheTextLandsOnItsItem) {
    BuildMainMenu();
    ASSERT_EQ(plat::GetWindowMenu(MainWindow), MainMenuBar);
    std::vector<std::string> titles;
    for (int i = 0; i < plat::MenuItemCount(MainMenuBar); ++i) titles.push_back(plat::GetMenuItemAt(MainMenuBar, i).text);
    EXPECT_EQ(titles, (std::vector<std::string>{"s1 11", "s1 24", "s1 29", "s1 36", "s1 51", "s1 65", "s1 90", "s1 99"}));

    EXPECT_EQ(Layout(FileMenu), "2:s1 1|-|3:s1 2|4:s1 3|5:s1 4|6:s1 5|7:s1 6|-|8:s1 7|-|9:s1 8|-|10:s1 9|-|11:s1 10|-");
    EXPECT_EQ(Layout(EditMenu),
              "13:s1 12|15:s1 13|-|17:s1 14|18:s1 15|19:s1 16|20:s1 17|21:s1 18|22:s1 19|23:s1 20|24:s1 21|-|"
              "25:s1 22|-|26:s1 23");
    EXPECT_EQ(Layout(RenderMenu), "33:s1 25|34:s1 26|35:s1 27|36:s1 28");
    EXPECT_EQ(Layout(SceneMenu), "41:s1 30|42:s1 31|43:s1 32|-|44:s1 33|-|45:s1 34|-|46:s1 37|-|47:s1 35");
    EXPECT_EQ(Layout(ObjectsMenu),
              "48:s1 38|-|49:s1 39|50:s1 40|51:s1 41|52:s1 42>|53:s1 43>|54:s1 46|55:s1 47|56:s1 44|57:s1 45|"
              "58:s1 48|-|59:s1 49|-|60:s1 50");
    // Without the OpenGL path there is neither its item (line 88) nor its separator.
    EXPECT_EQ(Layout(ViewMenu),
              "61:s1 66|62:s1 67|63:s1 68|64:s1 69|65:s1 70|66:s1 71|67:s1 72|-|68:s1 73|69:s1 74|70:s1 75|"
              "71:s1 76|72:s1 77|-|73:s1 78|74:s1 79|75:s1 80|-|76:s1 81|-|77:s1 82|-|78:s1 83|79:s1 84|"
              "80:s1 85|-|81:s1 86|82:s1 87|-|84:s1 89");
    EXPECT_EQ(Layout(WindowMenu), "85:s1 91|86:s1 92|87:s1 93|-|88:s1 94|89:s1 95|-|90:s1 96|-");
    EXPECT_EQ(Layout(HelpMenu), "92:s1 97|-|93:s1 100|-|95:" + std::string(WebPageMain) + "|96:&" +
                                    std::string(MailLink) + "|-|97:s1 98QV 10");
    EXPECT_EQ(BackdropItemText, "s1 87");
}

TEST_F(MenuTest, ProfileEditorBarsReadTheirSectionTwice) {
    BuildMainMenu();
    auto popups = [](plat::MenuId bar) {
        std::vector<std::string> v;
        for (int i = 0; i < plat::MenuItemCount(bar); ++i) {
            const plat::MenuItem item = plat::GetMenuItemAt(bar, i);
            v.push_back(item.text + " = " + Layout(item.submenu));
        }
        return v;
    };
    EXPECT_EQ(popups(ExtrudeMenuBar), (std::vector<std::string>{
                                          "s2 4 = 100:s2 1|101:s2 2|-|107:s2 3",
                                          "s2 8 = 102:s2 5|-|103:s2 6|-|105:s2 7",
                                          "s2 16 = 92:s2 14|-|106:s2 15QV...",
                                      }));
    EXPECT_EQ(popups(LatheMenuBar), (std::vector<std::string>{
                                        "s2 4 = 100:s2 1|101:s2 2|-|107:s2 3",
                                        "s2 13 = 108:s2 9|-|102:s2 10|-|104:s2 11|-|105:s2 12",
                                        "s2 16 = 92:s2 14|-|106:s2 15QV...",
                                    }));
}

TEST_F(MenuTest, ToolBarButtonsSendTheCommandsOfTheirItems) {
    BuildMainMenu();
    // Pairs of button number and command. Some commands have no item in the main bar's menus: 14
    // and 16 are missing from the Edit menu, and 102 to 105 and 108 stand in the profile editor
    // bars.
    const std::vector<std::pair<int, int>> buttons = {
        {1046, 2},  {1035, 3},  {1001, 5},  {1036, 8},  {1025, 9},  {1029, 13}, {1041, 14}, {1040, 15},
        {1042, 16}, {1002, 17}, {1003, 18}, {1004, 19}, {1005, 20}, {1006, 21}, {1028, 22}, {1047, 23},
        {1038, 24}, {1039, 25}, {1032, 33}, {1033, 34}, {1034, 35}, {1044, 36}, {1008, 41}, {1009, 42},
        {1010, 43}, {1011, 45}, {1030, 46}, {1012, 48}, {1019, 49}, {1020, 50}, {1043, 51}, {1037, 52},
        {1021, 53}, {1023, 54}, {1026, 55}, {1027, 56}, {1022, 57}, {1013, 59}, {1014, 92}, {1015, 102},
        {1016, 103}, {1017, 104}, {1018, 105}, {1045, 108},
    };
    for (const auto& [button, id] : buttons) EXPECT_EQ(ToolButtonCommand[button], id) << "button " << button;
}

TEST_F(MenuTest, PrimitivePopupsShowTheirPicturesInColumns) {
    // The folder has to be set before the bitmaps are loaded, and the bitmaps loaded before the
    // menu is built, since the items are expected to carry their pictures as soon as BuildMainMenu
    // returns.
    IconFolder = QV_ICONS "/";
    LoadPrimitiveBitmaps();
    BuildMainMenu();
    EXPECT_EQ(Layout(MeshPrimitiveMenu), "121*|-|122*|-|123*|124*^|-|125*|-|126*|127*^|-|128*|-|129*");
    EXPECT_EQ(Layout(AnalyticPrimitiveMenu), "130*|-|131*|-|132*|-|133*");
    // Positions count separators too: in the Objects menu 48 is at 0, a separator at 1, 49 to 51
    // at 2 to 4, so the two popups stand at 5 and 6.
    EXPECT_EQ(plat::GetMenuItemAt(ObjectsMenu, 5).submenu, MeshPrimitiveMenu);
    EXPECT_EQ(plat::GetMenuItemAt(ObjectsMenu, 6).submenu, AnalyticPrimitiveMenu);

    // Each item shows the picture of its primitive.
    const std::vector<std::pair<int, std::string>> files = {
        {121, "Mbox.bmp"},   {122, "MaSphere.bmp"}, {123, "MaEllipsoid.bmp"}, {124, "MaCylClose.bmp"},
        {125, "MaCylOpen.bmp"}, {126, "MaHyperbo.bmp"}, {127, "MaCone.bmp"}, {128, "MaTCone.bmp"},
        {129, "MaTorus.bmp"}, {130, "MaSphere.bmp"}, {131, "MaDisc.bmp"},   {132, "MaCylClose.bmp"},
        {133, "MaCylOpen.bmp"},
    };
    // Commands below 130 belong to the mesh popup, the others to the analytic one. Three files
    // serve both, for example MaSphere.bmp for 122 and 130, so a picture is identified by its
    // pixels and not by being unique.
    for (const auto& [id, file] : files) {
        const plat::MenuId menu = id < 130 ? MeshPrimitiveMenu : AnalyticPrimitiveMenu;
        std::shared_ptr<const plat::Bitmap> shown;
        for (int i = 0; i < plat::MenuItemCount(menu); ++i)
            if (plat::GetMenuItemAt(menu, i).command == id) shown = plat::GetMenuItemAt(menu, i).picture;
        ASSERT_TRUE(shown) << id;
        // The file is loaded a second time as an independent reference, and its handle is deleted
        // at the end of each round.
        const std::uint32_t h = LoadBitmapHandle(std::string(QV_ICONS "/") + file);
        const plat::Bitmap* expected = plat::BitmapOf(h);
        ASSERT_NE(expected, nullptr) << file;
        ASSERT_EQ(shown->Width(), expected->Width());
        // Differing heights make the result false before a pixel is read, so Get is not called for
        // a row that one of the bitmaps lacks; the loops also stop at the first difference.
        bool same = shown->Height() == expected->Height();
        for (int y = 0; same && y < expected->Height(); ++y)
            for (int x = 0; same && x < expected->Width(); ++x) same = shown->Get(x, y) == expected->Get(x, y);
        EXPECT_TRUE(same) << id << " does not show " << file;
        plat::DeleteObject(h);
    }
    // The handles sit in a global array that outlives the test. Zero stands for no bitmap, so each
    // slot is cleared after its object is deleted and no stale handle is left for a later test.
    for (std::int32_t& b : PrimitiveBitmaps) {
        if (b) plat::DeleteObject(static_cast<plat::GdiHandle>(b));
        b = 0;
    }
}

TEST_F(MenuTest, SwitchesOnAtStartAreChecked) {
    // Both switches are set before the build, because the marks are checked without any command or
    // refresh in between.
    ShowAsBox = 1;
    SaveViewports = 255;
    BuildMainMenu();
    EXPECT_TRUE(plat::IsMenuItemChecked(EditMenu, 26));
    EXPECT_TRUE(plat::IsMenuItemChecked(WindowMenu, 90));
}

// ---- recent projects ------------------------------------------------------------------------

std::vector<std::string> RecentItemTexts() {
    // The recent projects are the last items of the File menu, so reading runs from their first
    // position to the end. An entry comes out as command and text, such as "400 &1 c".
    std::vector<std::string> v;
    for (int i = RecentProjectMenuPosition; i < plat::MenuItemCount(FileMenu); ++i) {
        const plat::MenuItem item = plat::GetMenuItemAt(FileMenu, i);
        v.push_back(std::to_string(item.command) + " " + item.text);
    }
    return v;
}

// Each case fills all six slots, opens one path and compares the whole list. Opening "c" in a, b,
// c, d takes it out of the third slot and moves a and b down by one, while d stays. Paths that
// differ just in "/" or "\" count as one file, differing letter case does not, and the list stores
// the path as it was opened.
TEST_F(MenuTest, RecentProjectsMoveToTheTopOrDropTheLast) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string opened;
        std::vector<std::string> after;
        std::string firstItem;  // the menu writes paths with "/"
    } cases[] = {
        {"third moves up", {"a", "b", "c", "d", "", ""}, "c", {"c", "a", "b", "d", "", ""}, "&1 c"},
        {"first stays", {"a", "b", "", "", "", ""}, "a", {"a", "b", "", "", "", ""}, "&1 a"},
        {"new one in front", {"a", "b", "", "", "", ""}, "n", {"n", "a", "b", "", "", ""}, "&1 n"},
        {"full list drops the last", {"a", "b", "c", "d", "e", "f"}, "n", {"n", "a", "b", "c", "d", "e"}, "&1 n"},
        {"the same file with the other separator moves up",
         {"a", "\\tmp\\c.qvo", "", "", "", ""}, "/tmp/c.qvo", {"/tmp/c.qvo", "a", "", "", "", ""}, "&1 /tmp/c.qvo"},
        {"and back", {"a", "/tmp/c.qvo", "", "", "", ""}, "\\tmp\\c.qvo", {"\\tmp\\c.qvo", "a", "", "", "", ""},
         "&1 /tmp/c.qvo"},
        {"another name is another file", {"/tmp/c.qvo", "", "", "", "", ""}, "/tmp/C.qvo",
         {"/tmp/C.qvo", "/tmp/c.qvo", "", "", "", ""}, "&1 /tmp/C.qvo"},
    };
    // One build serves all cases; AddRecentProject itself has to refresh the items, which are read
    // right after it.
    BuildMainMenu();
    for (const Case& c : cases) {
        for (int i = 0; i <= 5; ++i) RecentProject[i] = c.before[i];
        AddRecentProject(c.opened);
        EXPECT_EQ(std::vector<std::string>(RecentProject.begin(), RecentProject.begin() + 6), c.after) << c.what;
        EXPECT_EQ(DefaultProjectPath, c.opened);
        EXPECT_EQ(BitmapSearchPaths[4], c.opened);
        EXPECT_EQ(RecentProjectUsed, 255);
        EXPECT_EQ(RecentItemTexts()[0], "400 " + c.firstItem) << c.what;
    }
}

TEST_F(MenuTest, RecentItemsAreShortenedTo30AtStartAnd40Later) {
    const std::string longPath = "C:\\Projects\\Scenes\\2026\\December\\castle_with_moat.qvo";  // 53 characters
    ASSERT_EQ(longPath.size(), 53u);
    RecentProject[0] = longPath;
    // The limit of 30 covers the path without its "&1 " prefix: 6 characters in front, 3 dots and
    // the last 21.
    BuildMainMenu();
    // Shown with "/" for "\\", as this system writes paths.
    EXPECT_EQ(RecentItemTexts(), std::vector<std::string>{"400 &1 C:/Pro.../castle_with_moat.qvo"});
    AddRecentProject("D:\\short.qvo");
    // After the refresh the limit is 40, so the older path keeps its last 31 characters (6 + 3 +
    // 31) and shows part of the year's folder.
    EXPECT_EQ(RecentItemTexts(), (std::vector<std::string>{"400 &1 D:/short.qvo",
                                                          "401 &2 C:/Pro...6/December/castle_with_moat.qvo"}));
}

TEST_F(MenuTest, ListWithAGapRebuildsRight) {
    RecentProject[0] = "a.qvo";
    RecentProject[2] = "c.qvo";
    BuildMainMenu();
    // Command and number come from the slot, not from the place in the menu: slot 2 gives 402 and
    // "&3" although slot 1 is empty and has no item.
    EXPECT_EQ(RecentItemTexts(), (std::vector<std::string>{"400 &1 a.qvo", "402 &3 c.qvo"}));
    // The preferences make the list shorter: entries past the new end leave the menu.
    RecentProject[4] = "e.qvo";
    RecentProjectMaxIndex = 2;
    BuildRecentProjectsMenu(5);
    EXPECT_EQ(RecentItemTexts(), (std::vector<std::string>{"400 &1 a.qvo", "402 &3 c.qvo"}));
    // Longer again, with the gap still there.
    RecentProjectMaxIndex = 5;
    // The argument is the last index of the list before the change, here 2, while
    // RecentProjectMaxIndex already holds the new one.
    BuildRecentProjectsMenu(2);
    EXPECT_EQ(RecentItemTexts(), (std::vector<std::string>{"400 &1 a.qvo", "402 &3 c.qvo", "404 &5 e.qvo"}));
    // The fixed items at the head of the File menu must survive the repeated removing and
    // inserting at its tail.
    EXPECT_EQ(Layout(FileMenu).substr(0, 20), "2:s1 1|-|3:s1 2|4:s1");
}

// ---- view menu checks ------------------------------------------------------------------------

class ViewMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        BuildMainMenu();
        // Slots are counted from 1, so the table has 11 entries and entry 0 stays unused here.
        // Slot s gets window 900 + s, the handle the tests pass to CheckViewportMenuItems.
        ViewportRecordTable.assign(11, ViewportRecord{});
        ViewportBitmapFile.assign(11, "test.tga");
        ViewportCount = 3;
        for (int s = 1; s <= 3; ++s) {
            ViewportRecordTable[s].Window = 900 + s;
            plat::MenuItem item;
            item.command = 500 + s;
            item.text = "view " + std::to_string(s);
            // The Window menu as built has nine entries, separators included, at positions 0 to 8,
            // so view 1 goes to position 9, right behind the last separator.
            plat::InsertMenuItem(WindowMenu, s + 8, item);
        }
    }
    void TearDown() override {
        ViewportCount = 0;
        ViewportRecordTable.assign(11, ViewportRecord{});
        MenuTest::TearDown();
    }
    // Gives one character per command from first to last, "x" for checked and "." for not. The
    // lookup starts at the main window's bar, so the same call serves commands of the View and the
    // Window menu.
    std::string Checked(int first, int last) {
        std::string s;
        for (int id = first; id <= last; ++id) s += plat::IsMenuItemChecked(plat::GetWindowMenu(MainWindow), id) ? "x" : ".";
        return s;
    }
};

TEST_F(ViewMenuTest, LineStylesCheckTheirBaseAndVariant) {
    // Lines 0 .. 5 -> checks of 73, 74, 75 and the variant item 76.
    const char* expected[] = {"x...", "x..x", ".x..", "..x.", ".x.x", "..xx"};
    ViewportRecordTable[1].ViewType = 1;
    // Values 0, 2 and 3 are the plain styles 73, 74 and 75; 1, 4 and 5 are the same three with 76
    // added. Since the menu is reused from round to round, marks of the previous value must be
    // cleared as well.
    for (int lines = 0; lines <= 5; ++lines) {
        ViewportRecordTable[1].Lines = static_cast<std::int16_t>(lines);
        CheckViewportMenuItems(901);
        EXPECT_EQ(Checked(73, 76), expected[lines]) << "lines " << lines;
    }
}

TEST_F(ViewMenuTest, ACameraViewGreysNormalsAndClearsThem) {
    ViewportRecordTable[1].ViewType = 3;
    ViewportRecordTable[1].Normals = 1;
    ViewportRecordTable[2].ViewType = 0;
    ViewportRecordTable[2].Normals = 1;
    ViewportRecordTable[2].Shading = 4;
    // View 1 is checked first so that the normals item is on and enabled; the call for view 2 then
    // has something to take back.
    CheckViewportMenuItems(901);
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, 77));
    EXPECT_TRUE(plat::IsMenuItemEnabled(ViewMenu, 77));
    EXPECT_EQ(Checked(61, 67), "...x...");
    CheckViewportMenuItems(902);
    // The record itself is changed, not just the menu: a call that updates marks also resets
    // Normals for a view of type 0.
    EXPECT_EQ(ViewportRecordTable[2].Normals, 0);
    EXPECT_FALSE(plat::IsMenuItemChecked(ViewMenu, 77));
    EXPECT_FALSE(plat::IsMenuItemEnabled(ViewMenu, 77));
    EXPECT_EQ(Checked(61, 67), "x......");
    // Shading 4 marks the fifth item of the group, 68 + 4 = 72.
    EXPECT_EQ(Checked(68, 72), "....x");
    EXPECT_EQ(Checked(501, 503), ".x.");
}

TEST_F(ViewMenuTest, SwitchesAndTheBackdropFileFollowTheView) {
    ViewportRecordTable[3].ViewType = 2;
    ViewportRecordTable[3].SkinHidden = 1;
    ViewportRecordTable[3].BackdropOn = 0;
    ViewportBitmapFile[3] = "castle.bmp";
    CheckViewportMenuItems(903);
    EXPECT_EQ(Checked(78, 81), ".x..");
    // The file is shown while the backdrop is off too.
    EXPECT_EQ(plat::GetMenuItemText(ViewMenu, 82), "s1 87'castle.bmp'");
    EXPECT_EQ(Checked(501, 503), "..x");
    // With the switches changed, each of the four marks turns over, from ".x.." to "x.xx".
    ViewportRecordTable[3].SkinHidden = 0;
    ViewportRecordTable[3].SkinSeeThrough = 1;
    ViewportRecordTable[3].BonesHidden = 1;
    ViewportRecordTable[3].BackdropOn = 1;
    CheckViewportMenuItems(903);
    EXPECT_EQ(Checked(78, 81), "x.xx");
}

// A text that is too long becomes its first 6 characters, three dots and its last maximum - 9. For
// 50 characters and a maximum of 49 that is 6 + 3 + 40, so four characters go to make room for the
// dots; at a maximum of 50 the text still fits and stays whole.
TEST(AbbreviatePathTest, KeepsSixInFrontAndTheRestAtTheEnd) {
    const std::string fifty = "0123456789abcdefghijABCDEFGHIJklmnopqrstKLMNOPQRST";
    ASSERT_EQ(fifty.size(), 50u);
    struct Case {
        std::string text;
        int maximum;
        std::string result;
    } cases[] = {
        {fifty, 40, "012345..." + fifty.substr(50 - 31)},
        {fifty, 50, fifty},
        {fifty, 49, "012345..." + fifty.substr(50 - 40)},
        {"short", 30, "short"},
        {"", 30, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbbreviatePath(c.text, c.maximum), c.result) << c.text << " " << c.maximum;
        EXPECT_LE(static_cast<int>(AbbreviatePath(c.text, c.maximum).size()), c.maximum);
    }
}

}  // namespace
