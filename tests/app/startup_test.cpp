#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../exchange/chunks_3ds.h"
#include "app/startup.h"
#include "app/startup_defaults.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "materials/library_defaults.h"
#include "materials/library_settings.h"
#include "model/call_record.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/host/headless.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "render/render_settings.h"
#include "tools/tool_settings.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() {
        path_ =
            fs::temp_directory_path() / ("qv_startup_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name, bool create) const {
        const fs::path p = path_ / name;
        if (create) std::ofstream(p) << "x";
        return p.string();
    }
    std::string Folder() const { return path_.string() + "/"; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The text in double quotes.
std::string Quoted(const std::string& text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

TEST(CommandLineTest, QuotedPathIsPendingOnlyWhenTheFileExists) {
    TempDir dir;
    const std::string existing = dir.File("my scene.qvo", true);
    struct Case {
        std::string argument;
        std::string path;
        int pending;
    } cases[] = {
        {Quoted(existing), existing, 255},
        {"  \"" + existing + "\"  ", existing, 255},
        {Quoted(dir.File("missing scene.qvo", false)), dir.File("missing scene.qvo", false), 0},
        {"", "", 0},
        {"   ", "", 0},
        {"ab\"c\".qvo", "abc.qvo", 0},
        {Quoted(dir.Folder()), dir.Folder(), 0},  // a folder is no file
    };
    for (const auto& c : cases) {
        TakeCommandLineFile(c.argument);
        EXPECT_EQ(DroppedFilePath, c.path) << c.argument;
        EXPECT_EQ(DroppedFilePending, c.pending) << c.argument;
    }
}

TEST(CommandLineTest, ArgumentsAreJoinedByBlanks) {
    char prog[] = "quorvane", a[] = "\"my", b[] = "scene.qvo\"";
    char* argv[] = {prog, a, b};
    EXPECT_EQ(CommandLineText(3, argv), "\"my scene.qvo\"");
    EXPECT_EQ(CommandLineText(1, argv), "");
}

TEST(ProgramPathsTest, PathsAreTheFolderAndTheirNames) {
    BuildProgramPaths("/opt/qv/");
    EXPECT_EQ(ProgramFolderPath, "/opt/qv/");
    EXPECT_EQ(HelpFile, "/opt/qv/QVRN.CHM");
    EXPECT_EQ(IconFolder, "/opt/qv/ICONS\\");
    EXPECT_EQ(SettingsFile, "/opt/qv/QVRN.INI");
    ASSERT_EQ(BitmapSearchPaths.size(), 5u);
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(BitmapSearchPaths[k], "/opt/qv/BITMAP\\");
    EXPECT_EQ(BitmapSearchPaths[4], "");
    EXPECT_EQ(ParticleFolder, "/opt/qv/PARTICLE\\*.*");
    EXPECT_EQ(ProjectName, "Project1.qvo");
    EXPECT_EQ(DefaultProjectPath, "/opt/qv/PROJECTS\\Project1.qvo");
    EXPECT_EQ(TempFolder, "/opt/qv/TEMP\\");
    EXPECT_EQ(SplashPictureName, ":ridizu01");
}

TEST(ProgramPathsTest, LibraryDefaultsFollowTheFolderAndTheScreen) {
    ScreenHeight = 1024;
    SetLibraryDefaults("/opt/qv/");
    EXPECT_EQ(BackgroundLibraryRoot, "/opt/qv/BACKGROUND\\");
    EXPECT_EQ(ColorMapLibraryRoot, "/opt/qv/COLORMAPS\\");
    EXPECT_EQ(ProjectLibraryRoot, "/opt/qv/PROJECTS\\");
    EXPECT_EQ(MaterialLibraryRoot, "/opt/qv/MATERIAL\\");
    EXPECT_EQ(LandscapeLibraryFolder, "/opt/qv/LANDSCAPES\\");
    EXPECT_EQ(LibraryFolders(0, 0), ProjectLibraryRoot);
    EXPECT_EQ(LibraryFolders(0, 4), ColorMapLibraryRoot);
    EXPECT_EQ(LibraryFolderCountOf(3), 1);
    EXPECT_EQ(ProjectGrid.VisibleRows, 5);
    EXPECT_EQ(LandscapeGrid.ThumbHeight, 80);
    EXPECT_EQ(ColorMapGrid.ThumbWidth, 100);
    EXPECT_EQ(ProjectThumbnail.size(), 80u * 60u * 3u);
    ScreenHeight = 1200;
    SetLibraryDefaults("/opt/qv/");
    EXPECT_EQ(ProjectGrid.VisibleRows, 6);
    ScreenHeight = 1024;
}

class StartUpMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenWidth = 1280;
        ScreenHeight = 1024;
        MaxImageSize = 6000;
        FreeMemoryCap = FreeMemoryCapDefault;
        // A program folder of the test's own: the settings file a run writes at its end stays
        // there.
        plat::SetProgramFolderOverride(programFolder_.Folder());
        // Every box is answered at once and remembered.
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            boxes_.push_back(spec.text);
            return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
        });
    }
    void TearDown() override {
        ScreenWidth = 1280;
        ScreenHeight = 1024;
        plat::SetMessageBoxHook(nullptr);
        plat::SetFreeMemoryOverride(std::nullopt);
        plat::SetProgramFolderOverride(std::nullopt);
    }

    int Run() {
        char prog[] = "quorvane";
        char* argv[] = {prog};
        return RunProgram(1, argv);
    }

    std::vector<std::string> boxes_;
    TempDir programFolder_;
};

// Worked out by hand for two screens and pictures up to 6000 pixels: the screen buffers
// (1024 x 768 x 6 = 4,718,592), 2,000,000, the row buffers (6000 x 32 = 192,000), a row of
// the screen (1024 x 2 = 2,048), 5000 object slots (43,540,000) and the first key tables
// (29,232 + 393,750) come to 50,875,622 bytes; 1280 x 1024 adds 3,146,240 more.
TEST_F(StartUpMemoryTest, NeededBytesFollowTheScreenAndTheTables) {
    struct {
        int width, height;
        std::int64_t bytes;
    } cases[] = {{1024, 768, 50875622}, {1280, 1024, 54021862}};
    for (const auto& c : cases) {
        ScreenWidth = c.width;
        ScreenHeight = c.height;
        EXPECT_EQ(StartUpMemoryNeeded(), c.bytes) << c.width << " x " << c.height;
    }
}

TEST_F(StartUpMemoryTest, ThreeMegabytesMustRemain) {
    const std::int64_t needed = StartUpMemoryNeeded();
    plat::SetFreeMemoryOverride(static_cast<std::uint64_t>(needed + 3145728));
    EXPECT_TRUE(StartUpMemorySufficient());
    plat::SetFreeMemoryOverride(static_cast<std::uint64_t>(needed + 3145727));
    EXPECT_FALSE(StartUpMemorySufficient());
}

TEST_F(StartUpMemoryTest, TooLittleMemoryEndsTheProgramWithAFailureCode) {
    plat::HeadlessHost host(1280, 1024);
    plat::SetFreeMemoryOverride(1000000);
    EXPECT_EQ(Run(), StartUpFailureExitCode);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Insufficient memory \nfor this configuration!");
}

TEST_F(StartUpMemoryTest, ASmallScreenIsToldAtOnce) {
    struct {
        int width, height;
        bool told;
    } cases[] = {{1024, 768, false}, {1023, 768, true}, {1024, 767, true}, {1280, 1024, false}};
    for (const auto& c : cases) {
        ScreenWidth = c.width;
        ScreenHeight = c.height;
        boxes_.clear();
        CheckSmallScreen();
        EXPECT_EQ(boxes_.size(), c.told ? 1u : 0u) << c.width << " x " << c.height;
    }
}

TEST_F(StartUpMemoryTest, TheChainRunsToTheMainLoopAndBuildsTheStartScene) {
    plat::HeadlessHost host(1023, 768);
    plat::SetFreeMemoryOverride(1ull << 32);
    TempDir dir;
    // A model: an empty 3DS file, whose open gives the start scene again.
    const std::string file = dir.File("my scene.3ds", false);
    std::ofstream(file, std::ios::binary) << chunks3ds::File3ds("");
    std::string quoted = Quoted(file);
    char prog[] = "quorvane";
    char* argv[] = {prog, quoted.data()};
    // The user closes the main window as soon as the first mode waits for input.
    host.SetIdleHandler([&host] {
        host.SetIdleHandler(nullptr);
        host.CloseRequest();
    });
    ASSERT_EQ(RunProgram(2, argv), 0);
    EXPECT_EQ(ScreenWidth, 1023);
    // The small-screen message at once, and the program ran on into the first mode, which
    // showed the queued message about the missing settings file.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_NE(boxes_[1].find("QVRN.INI"), std::string::npos) << boxes_[1];

    // The first tool mode opened the command-line file with the open command.
    EXPECT_EQ(DroppedFilePath, file);
    EXPECT_EQ(DroppedFilePending, 0);
    EXPECT_EQ(DroppedFileOpened, 0);  // the same turn refreshed the tool through it
    EXPECT_EQ(ProjectName, "my scene.3ds");
    ASSERT_FALSE(RecentProject.empty());
    EXPECT_EQ(RecentProject[0], file);

    EXPECT_EQ(LanguageCode, "GB");
    EXPECT_EQ(ProgramVersionText, "10.05");
    EXPECT_EQ(PointPoolBound(), 100);
    EXPECT_EQ(FacetPoolBound(), 200);
    EXPECT_EQ(KeyCapacity, 20);
    EXPECT_EQ(KeyObjectCapacity, 49);
    EXPECT_EQ(ObjectKind.size(), 5002u);
    EXPECT_EQ(WorldLimit, 8388608);
    EXPECT_EQ(ObjectGroup, 1);
    EXPECT_EQ(ToolMode, 1);
    EXPECT_EQ(MoveToolKind, 2);
    EXPECT_EQ(OpenGLOn, 0);
    EXPECT_EQ(ProjectFilePath, file);  // the import names the file it read

    // The scene holds the camera, the background and two lights, unchanged.
    ASSERT_EQ(ObjectCount, 4);
    EXPECT_EQ(ObjectKind[1], KindCamera);
    EXPECT_EQ(ObjectKind[2], KindBackground);
    EXPECT_EQ(ObjectKind[3], KindLight);
    EXPECT_EQ(ObjectKind[4], KindLight);
    EXPECT_EQ(LightCount, 2);
    EXPECT_EQ(LightKind[3], 0);
    EXPECT_EQ(LightKind[4], 1);
    EXPECT_EQ(LightRecordTable[4].IsSun, 1);
    EXPECT_EQ(LightRecordTable[4].HaloRadius, 500);
    EXPECT_EQ(ObjectName[1], "CAMERA");
    EXPECT_EQ(ObjectName[2], "BACKGRND");
    EXPECT_EQ(SceneModified, 0);
}

}  // namespace
