// The main menus built from language section 1 (the profile editor's bars from section 2), the
// tool-bar buttons' commands and the check marks of the View and Window menus.
#include "shell/main_menu.h"

#include <memory>
#include <vector>

#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/menu.h"
#include "shell/web_links.h"
#include "tools/tool_state.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

// Returns a copy of the bitmap, so the menu item's picture does not depend on how long the handle
// lives. The result is null when the handle has no bitmap. The index k is not checked and must lie
// inside PrimitiveBitmaps.
std::shared_ptr<const plat::Bitmap> PrimitivePicture(int k) {
    const plat::Bitmap* b = plat::BitmapOf(static_cast<plat::GdiHandle>(PrimitiveBitmaps[static_cast<std::size_t>(k)]));
    if (!b) return nullptr;
    return std::make_shared<const plat::Bitmap>(*b);
}

namespace {

// One item of a pop-up: its command, the line of its text in the section, whether a separator
// follows, and the tool-bar button that sends the same command (0 none).
struct MenuEntry {
    int id;
    int line;
    bool separatorAfter;
    int button;
};

// Section 1 lines 1..101 and section 2 lines 1..16, read in the order the groups lie.
std::vector<std::string> SectionLines;

// Reads count lines of the open language text as the next group of the section.
void ReadGroup(int count) {
    ReadLanguageLines(1, count);
    for (int k = 1; k <= count; ++k) SectionLines.push_back(LanguageLine[static_cast<std::size_t>(k)]);
}

// Line numbers start at 1 and are not checked, so the group that holds line n must have been read
// already.
const std::string& Line(int n) { return SectionLines[static_cast<std::size_t>(n - 1)]; }

void SetButtonCommand(int button, int id) {
    // Button 0 and numbers beyond the table are ignored. If two entries name the same button, the
    // later one wins.
    if (button > 0 && button < static_cast<int>(ToolButtonCommand.size()))
        ToolButtonCommand[static_cast<std::size_t>(button)] = static_cast<std::int16_t>(id);
}

// Appends the entries to the pop-up and enters their buttons' commands.
void AppendEntries(plat::MenuId menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        plat::AppendMenuItem(menu, 0, e.id, Line(e.line));
        if (e.separatorAfter) plat::AppendSeparator(menu);
        SetButtonCommand(e.button, e.id);
    }
}

// The title may be any line already read. The returned menu is needed by callers that later set
// check marks or hang pop-ups on its items.
plat::MenuId BuildPopup(plat::MenuId bar, const std::vector<MenuEntry>& entries, int titleLine) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    AppendEntries(menu, entries);
    plat::AppendSubmenu(bar, menu, Line(titleLine));
    return menu;
}

const std::vector<MenuEntry> FileEntries = {
    {CommandProjectLibrary, 1, true, 1046}, {CommandOpenMerge[0], 2, false, 1035},
    {CommandOpenMerge[1], 3, false, 0},     {CommandSave, 4, false, 1001},
    {CommandSaveAs, 5, false, 0},           {CommandSaveGroup, 6, true, 0},
    {CommandNew, 7, true, 1036},            {CommandRenderWindow, 8, true, 1025},
    {CommandPreferences, 9, true, 0},       {CommandExit, 10, true, 0},
};

const std::vector<MenuEntry> EditEntries = {
    {CommandUndo, 12, false, 1029},        {CommandRedo, 13, true, 1040},
    {CommandModeCamera, 14, false, 1002},  {CommandModeMove, 15, false, 1003},
    {CommandModeScale, 16, false, 1004},   {CommandModeRotate, 17, false, 1005},
    {CommandModeView, 18, false, 1006},    {CommandModeMeshEdit, 19, false, 1028},
    {CommandModeBones, 20, false, 1047},   {CommandModeDeformer, 21, true, 1038},
    {CommandDeformations, 22, true, 1039}, {CommandShowAsBox, 23, false, 0},
};

const std::vector<MenuEntry> RenderEntries = {
    {CommandRenderStillPreview, 25, false, 1032},
    {CommandRenderStill, 26, false, 1033},
    {CommandRenderAnimationPreview, 27, false, 1034},
    {CommandRenderAnimation, 28, false, 1044},
};

const std::vector<MenuEntry> SceneEntries = {
    {CommandRenderSettings, 30, false, 1008},     {CommandLightEditor, 31, false, 1009},
    {CommandBackgroundColors[0], 32, true, 1010}, {CommandBackgroundColors[1], 33, true, 0},
    {CommandAnimationEditor, 34, true, 1011},     {CommandParticleEditor, 37, true, 1030},
    {CommandAnimationSettings, 35, false, 0},
};

const std::vector<MenuEntry> ObjectsEntries = {
    {CommandObjectTree, 38, true, 1012},         {CommandExtrude, 39, false, 1019},
    {CommandLathe, 40, false, 1020},             {CommandPatchSurface, 41, false, 1043},
    {CommandMeshPrimitives, 42, false, 1037},    {CommandAnalyticPrimitives, 43, false, 1021},
    {CommandLandscape, 46, false, 1023},         {CommandGroundPlane, 47, false, 1026},
    {CommandText3D, 44, false, 1027},            {CommandFormulaSurface, 45, false, 1022},
    {CommandHelperObject, 48, true, 0},          {CommandMaterialEditor, 49, true, 1013},
    {CommandStatistics, 50, false, 0},
};

// Built on each call and not kept as a constant, because the OpenGL item depends on a flag read at
// that time.
std::vector<MenuEntry> ViewEntries() {
    std::vector<MenuEntry> v;
    for (int t = 0; t <= 6; ++t) v.push_back({CommandViewType + t, 66 + t, t == 6, 0});
    for (int k = 0; k <= 4; ++k) v.push_back({CommandShading + k, 73 + k, k == 4, 0});
    for (int k = 0; k <= 2; ++k) v.push_back({CommandLines + k, 78 + k, k == 2, 0});
    v.push_back({CommandLinesVariant, 81, true, 0});
    v.push_back({CommandNormals, 82, true, 0});
    v.push_back({CommandSkinSeeThrough, 83, false, 0});
    v.push_back({CommandSkinHidden, 84, false, 0});
    v.push_back({CommandBonesHidden, 85, true, 0});
    v.push_back({CommandBackdrop, 86, false, 0});
    v.push_back({CommandBackdropFile, 87, true, 0});
    if (OpenGLAvailable) v.push_back({CommandOpenGL, 88, true, 0});
    v.push_back({CommandApplyDisplayToAll, 89, false, 0});
    return v;
}

const std::vector<MenuEntry> WindowEntries = {
    {CommandCascade, 91, false, 0},       {CommandTile, 92, false, 0},
    {CommandArrangeIcons, 93, true, 0},   {CommandCloseViewport, 94, false, 0},
    {CommandNewViewport, 95, true, 0},    {CommandSaveViewports, 96, true, 0},
};

// Picture items in columns: each inner list is one column, separators between its items.
plat::MenuId BuildPicturePopup(const std::vector<std::vector<std::pair<int, int>>>& columns) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    bool firstColumn = true;
    for (const auto& column : columns) {
        bool first = true;
        for (const auto& [id, entry] : column) {
            if (!first) plat::AppendSeparator(menu);
            // The first item of each column after the first carries the break. With the nine mesh
            // primitives these are items 124 and 127; item 121 gets none.
            const unsigned flags = (first && !firstColumn) ? plat::kMenuColumnBreak : 0u;
            plat::AppendPictureItem(menu, id, PrimitivePicture(entry), flags);
            first = false;
        }
        firstColumn = false;
    }
    return menu;
}

void BuildPrimitivePopups() {
    // Each pair is a command and an index of its picture. The index does not follow from the
    // command: 123 shows picture 6 and 126 picture 10.
    MeshPrimitiveMenu = BuildPicturePopup({{{121, 1}, {122, 2}, {123, 6}},
                                           {{124, 4}, {125, 5}, {126, 10}},
                                           {{127, 7}, {128, 8}, {129, 9}}});
    AnalyticPrimitiveMenu = BuildPicturePopup({{{130, 2}, {131, 3}, {132, 4}, {133, 5}}});
    // The pop-ups are attached to items found by command, so ObjectsMenu must already hold its
    // entries.
    plat::SetItemSubmenu(ObjectsMenu, CommandMeshPrimitives, MeshPrimitiveMenu);
    plat::SetItemSubmenu(ObjectsMenu, CommandAnalyticPrimitives, AnalyticPrimitiveMenu);
}

void BuildHelpMenu() {
    HelpMenu = plat::CreatePopupMenu();
    plat::AppendMenuItem(HelpMenu, 0, CommandHelp, Line(97));
    // This menu is not made from a MenuEntry list, so its button is entered by hand.
    SetButtonCommand(1014, CommandHelp);
    plat::AppendSeparator(HelpMenu);
    plat::AppendMenuItem(HelpMenu, 0, CommandHelpTopic, Line(100));
    plat::AppendSeparator(HelpMenu);
    plat::AppendMenuItem(HelpMenu, 0, CommandWebPage, WebPageMain);
    plat::AppendMenuItem(HelpMenu, 0, CommandMailLink, "&" + std::string(MailLink));
    plat::AppendSeparator(HelpMenu);
    plat::AppendMenuItem(HelpMenu, 0, CommandAbout, Line(98) + ProgramTitle + ProgramTitleSuffix);
    plat::AppendSubmenu(MainMenuBar, HelpMenu, Line(99));
}

void AppendRecentProjectItems(int maximum) {
    for (int i = 0; i <= RecentProjectMaxIndex && i < static_cast<int>(RecentProject.size()); ++i) {
        const std::string& path = RecentProject[static_cast<std::size_t>(i)];
        // An empty slot is skipped but keeps its number: with slot 1 empty, slot 2 still sends
        // CommandRecentProject + 2. The command therefore leads back to the right path.
        if (path.empty()) continue;
        plat::AppendMenuItem(FileMenu, 0, CommandRecentProject + i,
                             RecentProjectItemText(i, path, maximum));
    }
}

// The groups must be read in exactly this order and with these counts, because the entry tables
// name lines by their number in the section. The counts add up to 101, and each menu is built
// after its own group has been read.
void BuildMainMenus() {
    MainMenuBar = plat::CreateMenuBar();
    ReadGroup(11);
    FileMenu = plat::CreatePopupMenu();
    // Done in single steps instead of BuildPopup, so that the recent projects follow the fixed
    // entries before the menu is attached to the bar.
    AppendEntries(FileMenu, FileEntries);
    AppendRecentProjectItems(30);
    plat::AppendSubmenu(MainMenuBar, FileMenu, Line(11));

    ReadGroup(13);
    EditMenu = BuildPopup(MainMenuBar, EditEntries, 24);
    // These two commands have no item in the Edit menu, so no entry would set their buttons.
    SetButtonCommand(1041, CommandUndoHistory);
    SetButtonCommand(1042, CommandRedoHistory);
    if (ShowAsBox == 1) plat::CheckMenuItem(EditMenu, CommandShowAsBox, true);

    ReadGroup(5);
    RenderMenu = BuildPopup(MainMenuBar, RenderEntries, 29);
    ReadGroup(8);
    SceneMenu = BuildPopup(MainMenuBar, SceneEntries, 36);
    ReadGroup(14);
    ObjectsMenu = BuildPopup(MainMenuBar, ObjectsEntries, 51);
    // The primitives' names are read with the menus; their pop-ups show pictures.
    ReadGroup(9);
    ReadGroup(4);
    BuildPrimitivePopups();

    ReadGroup(25);
    ViewMenu = BuildPopup(MainMenuBar, ViewEntries(), 65);
    // Kept apart because SectionLines is emptied at the end of BuildMainMenu, while
    // CheckViewportMenuItems needs this text later on.
    BackdropItemText = Line(87);

    ReadGroup(7);
    WindowMenu = BuildPopup(MainMenuBar, WindowEntries, 90);
    if (SaveViewports & 1) plat::CheckMenuItem(WindowMenu, CommandSaveViewports, true);

    ReadGroup(5);
    BuildHelpMenu();
}

// The profile editor's first and last pop-ups, the same on both bars (section 2 lines 1..4
// and 14..16).
void AppendProfileFilePopup(plat::MenuId bar) {
    BuildPopup(bar, {{CommandProfileNew, 1, false, 0}, {CommandProfileOpen, 2, true, 0},
                     {CommandExitProfileEditor, 3, false, 0}}, 4);
}

void AppendProfileHelpPopup(plat::MenuId bar) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    plat::AppendMenuItem(menu, 0, CommandHelp, Line(14));
    plat::AppendSeparator(menu);
    plat::AppendMenuItem(menu, 0, CommandProfileAbout, Line(15) + ProgramTitle + "...");
    plat::AppendSubmenu(bar, menu, Line(16));
}

void BuildProfileEditorBars() {
    // The first pass builds the extrude bar, the second the lathe bar.
    for (int lathe = 0; lathe <= 1; ++lathe) {
        // Emptying the list makes the numbering start at 1 again; otherwise Line(1) would still
        // return the first line of the main menus, or of the previous pass.
        SectionLines.clear();
        SeekLanguageSection(2);
        ReadGroup(16);
        const plat::MenuId bar = plat::CreateMenuBar();
        AppendProfileFilePopup(bar);
        if (lathe == 0) {
            BuildPopup(bar, {{CommandProfileExtrude, 5, true, 1015}, {CommandProfileTube, 6, true, 1016},
                             {CommandProfileTemplate, 7, false, 1018}}, 8);
            ExtrudeMenuBar = bar;
        } else {
            BuildPopup(bar, {{CommandProfileLathe, 9, true, 1045}, {CommandProfileExtrude, 10, true, 1015},
                             {CommandProfileLatheTube, 11, true, 1017}, {CommandProfileTemplate, 12, false, 1018}},
                       13);
            LatheMenuBar = bar;
        }
        AppendProfileHelpPopup(bar);
    }
}

}  // namespace

// All bars are built while the language text is open, and the main bar is attached when it is
// complete. Each ReadGroup adds as many lines as it was asked for, even if the text could not be
// opened, so the line numbers stay within the list.
void BuildMainMenu() {
    const bool opened = OpenLanguageText();
    SectionLines.clear();
    if (opened) SeekLanguageSection(1);
    BuildMainMenus();
    BuildProfileEditorBars();
    if (MainWindow) plat::SetWindowMenu(MainWindow, MainMenuBar);
    if (opened) CloseLanguageText();
    SectionLines.clear();
}

void CheckViewportMenuItems(plat::WindowId window) {
    const int s = ViewportIndexOfWindow(window);
    // An index below 1 means that the window belongs to no viewport, and the menus keep their
    // marks.
    if (s < 1) return;
    ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
    // This changes the viewport's record and not just the menu: in view type 0 normals are
    // switched off, and their item is disabled further down.
    if (r.ViewType == 0) r.Normals = 0;
    for (int t = 0; t <= 6; ++t) plat::CheckMenuItem(ViewMenu, CommandViewType + t, t == r.ViewType);
    for (int k = 0; k <= 4; ++k) plat::CheckMenuItem(ViewMenu, CommandShading + k, k == r.Shading);
    const int lines = r.Lines;
    // Lines packs a choice of three and a variant into one number: 0, 2 and 3 are the plain forms,
    // 1, 4 and 5 the same three with the variant. The value 4 therefore checks the second item and
    // the variant item.
    plat::CheckMenuItem(ViewMenu, CommandLines + 0, lines == 0 || lines == 1);
    plat::CheckMenuItem(ViewMenu, CommandLines + 1, lines == 2 || lines == 4);
    plat::CheckMenuItem(ViewMenu, CommandLines + 2, lines == 3 || lines == 5);
    plat::CheckMenuItem(ViewMenu, CommandLinesVariant, lines == 1 || lines == 4 || lines == 5);
    plat::CheckMenuItem(ViewMenu, CommandNormals, r.Normals != 0);
    plat::EnableMenuItem(ViewMenu, CommandNormals, r.ViewType != 0);
    plat::CheckMenuItem(ViewMenu, CommandSkinSeeThrough, r.SkinSeeThrough != 0);
    plat::CheckMenuItem(ViewMenu, CommandSkinHidden, r.SkinHidden != 0);
    plat::CheckMenuItem(ViewMenu, CommandBonesHidden, r.BonesHidden != 0);
    plat::CheckMenuItem(ViewMenu, CommandBackdrop, r.BackdropOn != 0);
    // The text is put together afresh from the stored base text, so the file name of the viewport
    // checked before does not remain in it.
    plat::SetMenuItemText(ViewMenu, CommandBackdropFile,
                          BackdropItemText + "'" + ViewportBitmapFile[static_cast<std::size_t>(s)] + "'");
    // The marks of all viewports are cleared before the one for s is set, which leaves a single
    // viewport checked.
    for (int k = 1; k <= ViewportCount; ++k) plat::CheckMenuItem(WindowMenu, CommandActivateViewport + k, false);
    plat::CheckMenuItem(WindowMenu, CommandActivateViewport + s, true);
}
