// The settings file QVRN.INI: what the program writes, byte for byte and in a round trip, what
// it makes of missing, foreign and damaged files at start-up, and the old file kept when the
// disk is full.
#include "shell_fixture.h"

#include <filesystem>
#include <fstream>

#include "animation/animation_state.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/tool_bars.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/sys/clock.h"
#include "platform/sys/disk.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "render/render_settings.h"
#include "shell/menu_commands.h"
#include "shell/settings_file.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

// Lines as the program's text files hold them: each ends in LF then CR.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n\r";
    return s;
}

const std::string kHeader = Lines({"BRVK3D-INI", "VERSION", "10.05", "DATE", "14.12.2026"});

class SettingsFileTest : public ShellTest {
protected:
    void SetUp() override {}  // each test starts the program itself
    // Starts the program with these bytes as its settings file (none for nullopt).
    void StartWith(const std::optional<std::string>& bytes) {
        StartHost();
        if (bytes) {
            std::ofstream out(SettingsPath(), std::ios::binary);
            out << *bytes;
        }
        char prog[] = "quorvane";
        char* argv[] = {prog};
        PrepareRun(1, argv);
        // The splash window's pause runs on the test clock, as in the other shell tests.
        plat::SetTestClock(true);
        const bool started = StartUpChain();
        plat::SetTestClock(false);
        ASSERT_TRUE(started);
    }
    // Ends this run and starts again from the same program folder and its settings file.
    void Restart() {
        keepProgramFolder_ = true;
        TearDown();
        StartWith(std::nullopt);
        keepProgramFolder_ = false;
    }
    void Overwrite(const std::string& bytes) {
        std::ofstream out(SettingsPath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    bool Queued(const std::string& part) const {
        for (int k = 1; k <= QueuedMessageCount; ++k)
            if (QueuedMessage[k].find(part) != std::string::npos) return true;
        return false;
    }
    static constexpr const char* kSettingsMessage = "QVRN.INI";           // message 151
    static constexpr const char* kFileMessage = "could not be read or written";  // message 143
};

// Every value the file keeps, set away from its start-up value.
struct KeptValues {
    std::int16_t showAsBox = 1, gridOn = 0, snapMode = 7, facetColor = 0, previewQuality = 3, previewSmall = 1,
                 autoPreview = 0, pathMode = 2, pathChildren = 1, recentMax = 7;
    std::uint8_t openGL = 255, snapOn = 255, saveViewports = 255;
    double gridStep = 12.5;
    std::int32_t forceTracks = 0x2B, forceChildren = 1, forceTree = 1, tempMode = 1, jpg = 85, undoMax = 33,
                 undoMem = 123;
    std::string tempFolder;  // a folder of the test's own (see the test)
};

void SetKeptValues(const KeptValues& v) {
    ShowAsBox = v.showAsBox;
    OpenGLOn = v.openGL;
    GridOn = v.gridOn;
    GridStep = v.gridStep;
    SnapOn = v.snapOn;
    SnapMode = v.snapMode;
    SaveViewports = v.saveViewports;
    FacetObjectColor = v.facetColor;
    PreviewQuality = v.previewQuality;
    PreviewSmall = v.previewSmall;
    AutoPreview = v.autoPreview;
    ForceTracks = v.forceTracks;
    ForceTrackChildren = static_cast<std::int16_t>(v.forceChildren);
    ForceTrackTree = static_cast<std::int16_t>(v.forceTree);
    TempFolderMode = v.tempMode;
    TempFolder = v.tempFolder;
    RecentProjectMaxIndex = v.recentMax;
    JpgCompression = v.jpg;
    UndoMax = v.undoMax;
    UndoMemMax = v.undoMem;
    DrawPathMode = v.pathMode;
    DrawPathChildren = v.pathChildren;
}

// Values another than those kept, so that a read that misses a value shows.
void ScrambleKeptValues() {
    SetKeptValues(KeptValues{.showAsBox = 0, .gridOn = 1, .snapMode = 0, .facetColor = 1, .previewQuality = 0,
                             .previewSmall = 0, .autoPreview = 1, .pathMode = 0, .pathChildren = 0, .recentMax = 5,
                             .openGL = 0, .snapOn = 0, .saveViewports = 0, .gridStep = 100.0, .forceTracks = 0,
                             .forceChildren = 0, .forceTree = 0, .tempMode = 0, .jpg = 10, .undoMax = 20,
                             .undoMem = 500, .tempFolder = "x"});
    for (int c : {1, 2, 3, 4, 6, 7})
        for (int k = 1; k <= 3; ++k) ViewportColors(c, k) = 0.0;
    for (int lib = 0; lib < 5; ++lib) {
        LibraryFolderCountOf(lib) = 1;
        for (int e = 0; e < 8; ++e) LibraryFolders(e, lib) = "x";
    }
    for (auto& p : RecentProject) p.clear();
    for (int k = 0; k < 4; ++k) BitmapSearchPaths[k] = "x";
    SavedViewportCount = 0;
}

TEST_F(SettingsFileTest, ASavedStateWithItsLayoutReadsBackWhole) {
    StartWith(std::nullopt);
    KeptValues kept;
    // Temporary files go to a folder of this test's own, which goes with its program folder.
    kept.tempFolder = (programDir_ / "MY TEMP").string() + "/";
    fs::create_directories(kept.tempFolder);
    SetKeptValues(kept);
    const double colours[8][3] = {{}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}, {}, {130, 140, 150},
                                  {160, 170, 255}};
    for (int c : {1, 2, 3, 4, 6, 7})
        for (int k = 1; k <= 3; ++k) ViewportColors(c, k) = colours[c][k - 1] / 255.0;
    for (int lib = 0; lib < 5; ++lib) {
        LibraryFolderCountOf(lib) = lib + 2;  // 2 .. 6 entries
        for (int e = 0; e < lib + 2; ++e) LibraryFolders(e, lib) = "/lib" + std::to_string(lib) + "/f" + std::to_string(e) + "/";
    }
    RecentProject.assign(10, "");
    RecentProject[0] = "/p/first.qvo";
    RecentProject[1] = "/p/second.qvo";
    RecentProject[4] = "/p/fifth.qvo";  // 2 and 3 are empty: a gap
    RecentProject[7] = "/p/eighth.qvo";
    for (int k = 0; k < 4; ++k) BitmapSearchPaths[k] = "/pictures/" + std::to_string(k) + "/";

    // Three windows at known normal places; the second maximised, the third minimised.
    CloseViewportWindow(ViewWindow(4));
    ASSERT_EQ(ViewportCount, 3);
    const plat::Rect places[4] = {{}, {10, 20, 310, 220}, {320, 30, 570, 210}, {40, 240, 440, 460}};
    for (int s = 1; s <= 3; ++s)
        plat::MoveWindow(ViewWindow(s), places[s].left, places[s].top, places[s].Width(), places[s].Height());
    ViewportRecord& r1 = ViewportRecordTable[1];
    r1.ViewType = 5;
    r1.Shading = 3;
    r1.Lines = 4;
    r1.Normals = 1;
    r1.SkinSeeThrough = r1.SkinHidden = r1.BonesHidden = 1;
    r1.BackdropOn = 1;
    ViewportBitmapFile[1] = "/pictures/backdrop.png";
    ViewportRecordTable[3].ViewType = 6;
    plat::SetShowState(ViewWindow(2), plat::ShowState::Maximized);
    plat::SetShowState(ViewWindow(3), plat::ShowState::Minimized);
    const std::vector<ViewportRecord> written(ViewportRecordTable.begin(), ViewportRecordTable.begin() + 4);

    QueuedMessageCount = 0;  // the start's message about the missing file
    SaveSettingsFile(1);
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(SettingsLineCount(">SET_VIEWPORT"), 3);
    EXPECT_EQ(SettingsLineCount(">VPZOOMED"), 1);
    EXPECT_EQ(SettingsLineCount(">VPICONIC"), 1);
    // Measuring needed the normal placement: the windows are left restored.
    EXPECT_FALSE(plat::IsMaximized(ViewWindow(2)));
    EXPECT_FALSE(plat::IsMinimized(ViewWindow(3)));

    ScrambleKeptValues();
    LoadSettingsFile();
    EXPECT_EQ(QueuedMessageCount, 0);

    EXPECT_EQ(ShowAsBox, 1);
    EXPECT_EQ(OpenGLOn & 1, 1);
    EXPECT_EQ(GridOn, kept.gridOn);
    EXPECT_DOUBLE_EQ(GridStep, kept.gridStep);
    EXPECT_NE(SnapOn, 0);
    EXPECT_EQ(SnapMode, kept.snapMode);
    EXPECT_EQ(SaveViewports, kept.saveViewports);
    EXPECT_EQ(FacetObjectColor, kept.facetColor);
    EXPECT_EQ(PreviewQuality, kept.previewQuality);
    EXPECT_EQ(PreviewSmall, kept.previewSmall);
    EXPECT_EQ(AutoPreview, kept.autoPreview);
    EXPECT_EQ(ForceTracks, kept.forceTracks);
    EXPECT_EQ(ForceTrackChildren, kept.forceChildren);
    EXPECT_EQ(ForceTrackTree, kept.forceTree);
    EXPECT_EQ(TempFolderMode, kept.tempMode);
    EXPECT_EQ(TempFolder, kept.tempFolder);
    EXPECT_EQ(RecentProjectMaxIndex, kept.recentMax);
    EXPECT_EQ(JpgCompression, kept.jpg);
    EXPECT_EQ(UndoMax, kept.undoMax);
    EXPECT_EQ(UndoMemMax, kept.undoMem);
    EXPECT_EQ(DrawPathMode, kept.pathMode);
    EXPECT_EQ(DrawPathChildren, kept.pathChildren);
    for (int c : {1, 2, 3, 4, 6, 7})
        for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(ViewportColors(c, k), colours[c][k - 1] / 255.0) << c << " " << k;
    EXPECT_EQ(ViewportBackgroundRed, 100);
    EXPECT_EQ(SelectedFacetsColorB, 255);
    for (int lib = 0; lib < 5; ++lib) {
        ASSERT_EQ(LibraryFolderCountOf(lib), lib + 2);
        for (int e = 0; e < lib + 2; ++e)
            EXPECT_EQ(LibraryFolders(e, lib), "/lib" + std::to_string(lib) + "/f" + std::to_string(e) + "/");
    }
    EXPECT_EQ(ProjectLibraryRoot, "/lib0/f0/");
    EXPECT_EQ(ColorMapLibraryRoot, "/lib4/f0/");
    EXPECT_EQ(RecentProject, (std::vector<std::string>{"/p/first.qvo", "/p/second.qvo", "", "", "/p/fifth.qvo", "", "",
                                                       "/p/eighth.qvo", "", ""}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(BitmapSearchPaths[k], "/pictures/" + std::to_string(k) + "/");

    ASSERT_EQ(SavedViewportCount, 3);
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const ViewportRecord& r = ViewportRecordTable[s];
        EXPECT_EQ(r.X, places[s].left);
        EXPECT_EQ(r.Y, places[s].top);
        EXPECT_EQ(r.Width, places[s].Width());
        EXPECT_EQ(r.Height, places[s].Height());
        EXPECT_EQ(r.State, s == 1 ? 0 : s == 2 ? 1 : 2);
        EXPECT_EQ(r.ViewType, written[s].ViewType);
        EXPECT_EQ(r.Shading, written[s].Shading);
        EXPECT_EQ(r.Lines, written[s].Lines);
        EXPECT_EQ(r.Normals, written[s].Normals);
        EXPECT_EQ(r.SkinSeeThrough, written[s].SkinSeeThrough);
        EXPECT_EQ(r.SkinHidden, written[s].SkinHidden);
        EXPECT_EQ(r.BonesHidden, written[s].BonesHidden);
        EXPECT_EQ(r.BackdropOn, written[s].BackdropOn);
    }
    EXPECT_EQ(ViewportBitmapFile[1], "/pictures/backdrop.png");
    EXPECT_EQ(ViewportBitmapFile[2], "test.tga");
}

TEST_F(SettingsFileTest, TheFileHoldsItsLinesByteForByte) {
    StartWith(std::nullopt);
    SetKeptValues(KeptValues{.showAsBox = 0, .gridOn = 1, .snapMode = 3, .facetColor = 1, .previewQuality = 2,
                             .previewSmall = 0, .autoPreview = 1, .pathMode = 1, .pathChildren = 0, .recentMax = 2,
                             .openGL = 0, .snapOn = 255, .saveViewports = 1, .gridStep = 100.0, .forceTracks = 0,
                             .forceChildren = 0, .forceTree = 0, .tempMode = 0, .jpg = 10, .undoMax = 20,
                             .undoMem = 500, .tempFolder = "T\\"});
    const double colours[8][3] = {{}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.25, 1}, {}, {1, 1, 0}, {1, 0.5, 0}};
    for (int c : {1, 2, 3, 4, 6, 7})
        for (int k = 1; k <= 3; ++k) ViewportColors(c, k) = colours[c][k - 1];
    const char* roots[5] = {"A\\", "B\\", "C\\", "D\\", "E\\"};
    for (int lib = 0; lib < 5; ++lib) {
        LibraryFolderCountOf(lib) = 1;
        LibraryFolders(0, lib) = roots[lib];
    }
    RecentProject.assign(10, "");
    RecentProject[0] = "p1.qvo";
    RecentProject[2] = "p3.qvo";
    RecentProject[5] = "beyond.qvo";  // past RecentProjectMaxIndex 2: not written
    for (int k = 0; k < 4; ++k) BitmapSearchPaths[k] = "B" + std::to_string(k + 1);

    SaveSettingsFile(0);
    const std::string bytes = SettingsBytes();
    // The date line: today's date, not read back.
    const std::size_t dateAt = bytes.find("DATE\n\r");
    ASSERT_NE(dateAt, std::string::npos);
    const std::size_t dateEnd = bytes.find("\n\r", dateAt + 6);
    const std::string date = bytes.substr(dateAt + 6, dateEnd - dateAt - 6);
    EXPECT_EQ(date.size(), 10u);  // dd.mm.yyyy
    const std::string expected =
        Lines({"BRVK3D-INI", "VERSION", "10.05", "DATE", date, ">SAVE_VIEWPORTS", "1", ">VPGRID", "1",
               ">VPGRIDW", "100", ">VPSNAPON", ">VPSNAPM", "3", ">COLOR_OBGRID", "255;255;255",
               ">COLOR_SELECTEDOBGRID", "255;0;0", ">COLOR_ALLFACETS", "0;255;0", ">COLOR_WINDOW", "128;64;255",
               ">COLOR_SELECTEDPOINTEROBGRID", "255;255;0", ">COLOR_SELECTEDFACETS", "255;128;0", ">FACETOBCOLOR",
               "1", ">PREVQUAL", "2", ">PREVRES", "0", ">AUTOPREVIEW", "1", ">FORCETRACKS", "0",
               ">ISFORCETRACKCHILDS", "0", ">ISFORCETRACKTREE", "0", ">TEMP", "0", "T\\", ">PROVBPATHS", "1", "A\\",
               ">MATVBPATHS", "1", "B\\", ">BKGVBPATHS", "1", "C\\", ">LSCVBPATHS", "1", "D\\", ">COLVBPATHS", "1",
               "E\\", ">PROPATHS", "2", ">PROJECTPATH1", "p1.qvo", ">PROJECTPATH3", "p3.qvo", ">BITMAPPATH1", "B1",
               ">BITMAPPATH2", "B2", ">BITMAPPATH3", "B3", ">BITMAPPATH4", "B4", ">JPG_COMPRESSION", "10",
               ">UNDOMAX", "20", ">UNDOMEMMAX", "500", ">DRWPATHMODE", "1", ">DRWPATHCHILDS", "0", ">EOF"});
    EXPECT_EQ(bytes, expected);

    // The component 0.5 came out as 128; it reads back as 128 / 255.
    LoadSettingsFile();
    EXPECT_DOUBLE_EQ(ViewportColors(4, 1), 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(ViewportColors(4, 2), 64.0 / 255.0);
    EXPECT_EQ(ViewportBackgroundRed, 128);
    EXPECT_EQ(ViewportBackgroundGreen, 64);
}

TEST_F(SettingsFileTest, AHeaderAloneResetsTheSwitchesAndKeepsTheRest) {
    StartWith(std::nullopt);
    QueuedMessageCount = 0;
    ShowAsBox = 1;
    OpenGLOn = 255;
    SnapOn = 255;
    GridOn = 0;
    DrawPathMode = 0;
    SavedViewportCount = 3;
    JpgCompression = 77;
    GridStep = 33;
    Overwrite(kHeader + Lines({">EOF"}));
    LoadSettingsFile();
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(ShowAsBox, 0);
    EXPECT_EQ(OpenGLOn, 0);
    EXPECT_EQ(SnapOn, 0);
    EXPECT_EQ(GridOn, 1);
    EXPECT_EQ(DrawPathMode, 1);
    EXPECT_EQ(SavedViewportCount, 0);
    EXPECT_EQ(JpgCompression, 77);
    EXPECT_DOUBLE_EQ(GridStep, 33);
}

TEST_F(SettingsFileTest, LinesWithoutAKeyMarkAreSkipped) {
    StartWith(kHeader + Lines({"a remark", ">VPGRIDW", "25", "VPGRID", "0", "", ">JPG_COMPRESSION", "55",
                               "UNDOMAX", ">EOF"}));
    EXPECT_DOUBLE_EQ(GridStep, 25);
    EXPECT_EQ(JpgCompression, 55);
    EXPECT_EQ(GridOn, 1);
    EXPECT_EQ(UndoMax, 20);
}

TEST_F(SettingsFileTest, AMissingOrForeignFileIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    };
    const std::string body = Lines({">VPGRID", "0", ">JPG_COMPRESSION", "55", ">EOF"});
    const Case cases[] = {
        {"missing", std::nullopt},
        {"magic", Lines({"BRVK3D-QV-BIN010", "VERSION", "10.05", "DATE", "1.1.2000"}) + body},
        {"version", Lines({"BRVK3D-INI", "VERSIO", "10.05", "DATE", "1.1.2000"}) + body},
        {"date", Lines({"BRVK3D-INI", "VERSION", "10.05", "DAY", "1.1.2000"}) + body},
        {"empty", std::string()},
        {"cut magic", std::string("BRVK3D")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.bytes);
        EXPECT_TRUE(Queued(kSettingsMessage));
        EXPECT_EQ(DrawPathMode, 0);
        EXPECT_EQ(GridOn & 1, 1);
        EXPECT_EQ(JpgCompression, 10);
        EXPECT_EQ(SavedViewportCount, 0);
        // The byte colours come from the start-up colours.
        EXPECT_EQ(ViewportBackgroundRed, 64);
        EXPECT_EQ(SelectedFacetsColorG, 128);
        TearDown();
    }
}

// A block for each view type given.
std::string Blocks(std::initializer_list<int> viewTypes) {
    std::string s;
    int k = 0;
    for (int type : viewTypes) {
        s += Lines({">SET_VIEWPORT", ">VIEW", std::to_string(type), ">VPSHADING", "1", ">VPLINES", "2", ">VPPOSITION",
                    std::to_string(10 * k) + ";" + std::to_string(5 * k), ">VPSIZE", "200;150", ">END_VIEWPORT"});
        ++k;
    }
    return s;
}

TEST_F(SettingsFileTest, DamagedFilesStayWithinTheirTables) {
    std::string longList = Lines({">PROVBPATHS", "12"});
    for (int e = 0; e < 12; ++e) longList += Lines({"/p" + std::to_string(e) + "/"});
    std::string twelveBlocks = Blocks({1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        std::string body;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a folder list of twelve", longList + Lines({">VPGRIDW", "7", ">EOF"}),
         [] {
             EXPECT_EQ(LibraryFolderCountOf(0), 8);
             EXPECT_EQ(LibraryFolders(7, 0), "/p7/");
             EXPECT_EQ(ProjectLibraryRoot, "/p0/");
             EXPECT_DOUBLE_EQ(GridStep, 7);  // the key after the list is still read
         }},
        {"an empty folder list", Lines({">MATVBPATHS", "0", ">EOF"}),
         [] {
             EXPECT_EQ(LibraryFolderCountOf(1), 1);
             EXPECT_EQ(MaterialLibraryRoot, ProgramFolderPath + "MATERIAL\\");
         }},
        {"recent projects up to 12",
         Lines({">PROPATHS", "12", ">PROJECTPATH11", "/x.qvo", ">PROJECTPATH10", "/ten.qvo", ">EOF"}),
         [] {
             EXPECT_EQ(RecentProjectMaxIndex, 5);
             EXPECT_EQ(RecentProject.size(), 10u);
             EXPECT_EQ(RecentProject[9], "/ten.qvo");
         }},
        {"twelve viewport blocks", twelveBlocks + Lines({">EOF"}),
         [] {
             EXPECT_EQ(SavedViewportCount, 10);
             EXPECT_EQ(ViewportCount, 10);
             EXPECT_EQ(ViewportRecordTable[10].ViewType, 4);  // the tenth block's, not a later one's
         }},
        {"a view type of 9 and a snap mode of 12",
         Lines({">VPSNAPM", "12", ">SET_VIEWPORT", ">VIEW", "9", ">VPSHADING", "7", ">VPLINES", "-1", ">VPPOSITION",
                "0;0", ">VPSIZE", "300;200", ">END_VIEWPORT", ">EOF"}),
         [] {
             EXPECT_TRUE(SnapMode >= 0 && SnapMode <= 9) << SnapMode;
             ASSERT_EQ(SavedViewportCount, 1);
             EXPECT_EQ(ViewportRecordTable[1].ViewType, 0);
             EXPECT_EQ(ViewportRecordTable[1].Shading, 0);
             EXPECT_EQ(ViewportRecordTable[1].Lines, 0);
         }},
        {"an undo limit of 500", Lines({">UNDOMAX", "500", ">EOF"}), [] { EXPECT_EQ(UndoMax, 20); }},
        {"a file cut in a block", Blocks({3, 5}) + Lines({">SET_VIEWPORT", ">VIEW", "2", ">VPPOSITION"}),
         [] {
             EXPECT_EQ(SavedViewportCount, 2);
             EXPECT_EQ(ViewportCount, 2);
             EXPECT_EQ(ViewportRecordTable[2].ViewType, 5);
         }},
        {"a file cut after a key", Lines({">JPG_COMPRESSION", "55", ">VPGRID"}),
         [] {
             EXPECT_EQ(JpgCompression, 55);
             EXPECT_EQ(GridOn, 1);  // no value: the reset's
         }},
        {"a block key outside a block", Lines({">VIEW", "3", ">VPSIZE", "1;1", ">EOF"}),
         [] {
             EXPECT_EQ(SavedViewportCount, 0);
             EXPECT_EQ(ViewportCount, 4);  // the default layout
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(kHeader + c.body);
        EXPECT_FALSE(Queued(kSettingsMessage));
        EXPECT_EQ(DrawPathMode, 1);
        c.check();
        TearDown();
    }
}

TEST_F(SettingsFileTest, AFullDiskKeepsTheOldFile) {
    StartWith(std::nullopt);
    SaveSettingsFile(0);
    const std::string old = SettingsBytes();
    ASSERT_FALSE(old.empty());
    QueuedMessageCount = 0;
    TempFolder = std::string(400, 't');  // the new file is longer than the old one
    plat::SetFreeDiskSpaceOverride(100);
    SaveSettingsFile(0);
    plat::ClearFreeDiskSpaceOverride();
    EXPECT_EQ(SettingsBytes(), old);
    EXPECT_TRUE(Queued(kFileMessage));
    EXPECT_EQ(MessageState, 0u);
    // Nothing but the settings file is left in the program folder.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(programDir_)) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "QVRN.INI");
    }
    EXPECT_EQ(entries, 1);
}

// The layout, grid and snap survive the end of the program and the next start.
TEST_F(SettingsFileTest, LayoutGridAndSnapSurviveARestart) {
    StartWith(std::nullopt);
    SaveViewports = 255;
    CloseViewportWindow(ViewWindow(1));
    plat::MoveWindow(ViewWindow(1), 30, 40, 320, 240);
    plat::SetShowState(ViewWindow(3), plat::ShowState::Maximized);
    ViewportRecordTable[2].ViewType = 6;
    RunMenuCommand(CommandGridSwitch);
    RunMenuCommand(CommandSnapSwitch);
    ASSERT_EQ(GridOn & 1, 0);
    ASSERT_NE(SnapOn, 0);
    Then([] { RunMenuCommand(CommandExit); });
    ASSERT_EQ(RunUntilEnd(), 0);

    Restart();
    EXPECT_FALSE(Queued(kSettingsMessage));
    EXPECT_EQ(GridOn & 1, 0);
    EXPECT_NE(SnapOn, 0);
    ASSERT_EQ(ViewportCount, 3);
    EXPECT_EQ(ViewportRecordTable[2].ViewType, 6);
    const plat::Rect first = plat::GetWindowRect(ViewWindow(1));
    EXPECT_EQ(first.left, 30);
    EXPECT_EQ(first.top, 40);
    EXPECT_EQ(first.Width(), 320);
    EXPECT_EQ(first.Height(), 240);
    // The mode loop puts the saved state back: the third window maximised again.
    Then([this] {
        EXPECT_TRUE(plat::IsMaximized(ViewWindow(3)));
        EXPECT_EQ(ControlValue[GridButtonControl], 0);
        EXPECT_EQ(ControlValue[SnapButtonControl], 1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
