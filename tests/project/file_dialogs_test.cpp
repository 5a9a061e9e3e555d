// The file dialogs as the user sees them: the start file, the filter in front and the
// extension of the result, for the project, library and picture dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "desk/desk_state.h"
#include "desk/menu_bar.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/host/headless.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/file_dialogs.h"
#include "project_test_support.h"
#include "shell/main_menu.h"

namespace {

namespace fs = std::filesystem;

// What the dialog showed when it opened.
struct Shown {
    std::string title, name, firstFilter, chosenFilter;
};

class FileDialogsTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        // The dialogs take their start file and filter from globals like these, so each test
        // begins with known values.
        RecentProject.assign(10, "");
        RecentProjectMaxIndex = 3;
        RecentProjectUsed = 0;
        ProjectName = "Project1.qvo";
        fs::create_directories(Dir() / "PROJECTS");
        DefaultProjectPath = Path("PROJECTS/Project1.qvo");
        LastImagePath.clear();
        LastImageExtension.clear();
        ProjectLibraryFolder.clear();
    }
    void TearDown() override {
        RecentProject.clear();
        RecentProjectUsed = 0;
        LastImagePath.clear();
        LastImageExtension.clear();
    }
    // Runs the dialog routine; once the dialog shows, notes what it shows and answers with
    // `typed` (Enter) or, when empty, Esc.
    Shown Run(const std::function<void()>& routine, const std::string& typed = "") {
        Shown shown;
        // The routine blocks while its dialog is open, so the test acts from the host's idle
        // handler. A call that finds no dialog yet just returns. Once the dialog shows, the
        // handler removes itself first, so that the keys it sends do not bring it in again. shown
        // and typed are captured by reference, which holds because routine() returns before Run
        // does.
        host_.SetIdleHandler([&] {
            const plat::WindowId dialog = plat::ActiveCommonDialog();
            if (!dialog) return;
            host_.SetIdleHandler(nullptr);
            shown.title = plat::GetTitle(dialog);
            shown.name = plat::GetEditText(plat::CommonDialogControl("FileName"));
            const plat::WindowId types = plat::CommonDialogControl("FileType");
            shown.firstFilter = plat::ListItem(types, 0);
            shown.chosenFilter = plat::GetListText(types);
            if (typed.empty()) {
                host_.Key(plat::vk::Escape, 27);
            } else {
                // Ctrl+A selects the proposed name, so the typed one replaces it instead of being
                // added to it.
                host_.KeyWith(plat::kCtrlBit, plat::vk::KeyA);
                host_.Type(typed);
                host_.Key(plat::vk::Return, 13);
            }
        });
        routine();
        // Needed when no dialog opened: the handler would otherwise stay behind with references to
        // locals of this call.
        host_.SetIdleHandler(nullptr);
        return shown;
    }
    // Chosen paths come back in the program's own form, so the expected ones go through the same
    // conversion.
    std::string Program(const std::string& name) { return plat::ToProgramPath(Path(name)); }
    plat::HeadlessHost host_{1280, 1024};
};

TEST_F(FileDialogsTest, SceneDialogsStartAtTheRecentProjectWithItsFilterInFront) {
    // known sets RecentProjectUsed: car.3ds is proposed when that is 255 and gives way to
    // Project1.qvo when it is 0. A missing or unknown extension falls back to the project's: plain
    // becomes plain.qvo and notes.txt becomes notes.qvo.
    const struct {
        const char* what;
        std::string recent;
        bool known;
        bool save;
        std::string name, filter;
    } cases[] = {
        {"no recent project", "", false, false, "Project1.qvo", "Quorvane  (*.qvo)"},
        {"a recent model", Path("car.3ds"), true, false, "car.3ds", "3D Studio Mesh (*.3ds)"},
        {"a recent model not opened this run", Path("car.3ds"), false, false, "Project1.qvo", "Quorvane  (*.qvo)"},
        {"a DirectX export", Path("scene.x"), true, true, "scene.x", "DirectX  (*.x)"},
        {"no extension", Path("plain"), true, true, "plain.qvo", "Quorvane  (*.qvo)"},
        {"an unknown extension", Path("notes.txt"), true, true, "notes.qvo", "Quorvane  (*.qvo)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecentProject[0] = c.recent;
        RecentProjectUsed = c.known ? 255 : 0;
        const Shown s = Run([&] {
            if (c.save)
                ChooseSceneFileToSave(1, "Save project");
            else
                ChooseSceneFileToOpen(1, "Open project");
        });
        EXPECT_EQ(s.title, c.save ? "Save project" : "Open project");
        EXPECT_EQ(s.name, c.name);
        // The matching filter is expected both as the first in the list and as the selected one.
        EXPECT_EQ(s.firstFilter, c.filter);
        EXPECT_EQ(s.chosenFilter, c.filter);
        EXPECT_EQ(CurrentFilePath, "");  // cancelled
    }
}

// The name chosen is only proposed: the save makes it the project's once the file is written.
TEST_F(FileDialogsTest, AChosenSaveNameLeavesTheProjectAsItIsUntilWritten) {
    Run([] { ChooseSceneFileToSave(1, "Save project"); }, Path("castle.qvo"));
    EXPECT_EQ(CurrentFilePath, Program("castle.qvo"));
    EXPECT_EQ(ProjectName, "Project1.qvo");
    EXPECT_EQ(RecentProject[0], "");
}

TEST_F(FileDialogsTest, TheProjectLibraryForcesItsExtension) {
    ProjectLibraryRoot = Dir().string() + "/";
    ProjectLibrarySubfolder = "";
    // Without an extension .qvo is added; house.txt has its extension replaced; house.QVO stays as
    // typed, because the comparison ignores case.
    for (const char* typed : {"house", "house.txt", "house.QVO"}) {
        SCOPED_TRACE(typed);
        const std::string before = ProjectName;  // the dialog proposes the current name
        const Shown s = Run([] { ChooseProjectLibraryFile(4, "Save project"); }, Path(typed));
        EXPECT_EQ(s.name, before);
        const std::string expected = std::string(typed) == "house.QVO" ? "house.QVO" : "house.qvo";
        EXPECT_EQ(CurrentFilePath, Program(expected));
        // Holds the full path of the chosen file, and a cancelled dialog empties it, as the last
        // call shows.
        EXPECT_EQ(ProjectLibraryFolder, CurrentFilePath);
        EXPECT_EQ(ProjectName, "Project1.qvo");  // until the file is written
    }
    Run([] { ChooseProjectLibraryFile(4, "Save project"); });
    EXPECT_EQ(ProjectLibraryFolder, "");
}

TEST_F(FileDialogsTest, ACancelledPictureDialogForgetsTheLastPicture) {
    qvtest::WriteBytes(Path("sky.png"), "x");
    ProjectFilePath = Dir().string() + "/";
    const Shown first = Run([] { ChooseImageFile(1, "Picture"); }, Path("sky.png"));
    EXPECT_EQ(first.firstFilter, "bmp, jpg, png, pcx, tga");
    EXPECT_EQ(LastImagePath, Program("sky.png"));
    EXPECT_EQ(LastImageExtension, "png");
    // The next dialog starts at that picture with its filter in front.
    const Shown second = Run([] { ChooseImageFile(1, "Picture"); });
    EXPECT_EQ(second.name, "sky.png");
    EXPECT_EQ(second.firstFilter, "png");
    EXPECT_EQ(LastImagePath, "");
    // Cancelled: the one after starts at the caller's path again.
    ProjectFilePath = Dir().string() + "/textures/";
    const Shown third = Run([] { ChooseImageFile(1, "Picture"); });
    EXPECT_EQ(third.name, "*.*");
    EXPECT_EQ(third.firstFilter, "bmp, jpg, png, pcx, tga");
}

TEST_F(FileDialogsTest, TheFolderPickOffersPathInTheStartFolder) {
    fs::create_directories(Dir() / "materials");
    ProjectFilePath = Path("materials/old.mat");
    // The 2 asks for a folder: no extension is given and the name "path" is proposed. The folder
    // comes from ProjectFilePath, here materials.
    const Shown s = Run([] { ChooseLibraryFile(4, 2, "", "Choose a folder"); }, "");
    EXPECT_EQ(s.name, "path");
    EXPECT_EQ(s.firstFilter, "*.*");
    // Taking the proposal leaves a path in that folder.
    host_.SetIdleHandler([this] {
        // Run would type a name or press Esc; accepting the proposal takes Return alone, so this
        // handler is set by hand.
        if (!plat::ActiveCommonDialog()) return;
        host_.SetIdleHandler(nullptr);
        host_.Key(plat::vk::Return, 13);
    });
    ChooseLibraryFile(4, 2, "", "Choose a folder");
    EXPECT_EQ(CurrentFilePath, Program("materials/path"));
    // Kinds 0 and 1 filter by the extension and start at the start file with it.
    const Shown open = Run([] { ChooseLibraryFile(4, 0, "MAT", "Material"); });
    // The extension was passed as MAT; the filter shows it in lower case.
    EXPECT_EQ(open.name, "old.mat");
    EXPECT_EQ(open.firstFilter, "*.mat");
}

TEST_F(FileDialogsTest, AnOwnerNumberWithoutDialogLeavesTheStartFile) {
    ProjectFilePath = Path("materials/old.mat");
    // Owner 7 opens no dialog. The start file is merely given the new extension, old.mat to
    // old.ptl, and is compared with Path because its form is otherwise left as it was.
    ChooseLibraryFile(7, 1, "ptl", "Particles");
    EXPECT_EQ(CurrentFilePath, Path("materials/old.ptl"));
    EXPECT_EQ(plat::ActiveCommonDialog(), 0);
}

TEST_F(FileDialogsTest, ExtensionsAndFiltersMoveAsTheRulesSay) {
    // A dot counts only after the last separator: /my.scenes/plain has no extension and gets .x
    // added. An extension equal but for case is kept as written, and an empty path becomes the
    // bare .tga.
    const struct {
        std::string path, extension, result;
    } replaced[] = {
        {"C:\\scenes\\car.3ds", "qvo", "C:\\scenes\\car.qvo"},
        {"/scenes/car.QVO", "qvo", "/scenes/car.QVO"},
        {"/scenes/plain", "qvo", "/scenes/plain.qvo"},
        {"/my.scenes/plain", "x", "/my.scenes/plain.x"},
        {"", "tga", ".tga"},
    };
    for (const auto& c : replaced) EXPECT_EQ(ReplaceFileExtension(c.path, c.extension), c.result) << c.path;

    std::vector<plat::FileFilter> f = {{"a", "*.a"}, {"b", "*.b"}, {"c", "*.C"}, {"d", "*.d"}};
    // Matching ignores case, so *.c finds *.C. The hit moves to the front and the ones it passes
    // keep their order: abcd becomes cabd. A pattern that is not found changes nothing.
    MoveFilterToFront(4, "*.c", f);
    EXPECT_EQ(f[0].description + f[1].description + f[2].description + f[3].description, "cabd");
    MoveFilterToFront(4, "*.zzz", f);
    EXPECT_EQ(f[0].description + f[1].description + f[2].description + f[3].description, "cabd");
    // d stands at index 3, beyond the count of 3, so it is not looked at and c stays in front.
    MoveFilterToFront(3, "*.d", f);  // only the first three pairs count
    EXPECT_EQ(f[0].description, "c");
    EXPECT_EQ(FileNameOfPath("C:\\a/b\\scene.qvo"), "scene.qvo");
}

}  // namespace
