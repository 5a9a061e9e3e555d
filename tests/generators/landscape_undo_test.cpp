// The landscape's undo history: the ten-step window, the redo steps dropped by a new step, a
// missing step file, a disk that runs full, the temporary files and their deletion.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "generators/generator_settings.h"
#include "generators/landscape_file.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "model/builtin_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/disk.h"
#include "platform/sys/file_write.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace fs = std::filesystem;

namespace {

class LandscapeUndo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        FillNoiseOctaveAmplitudes();
        FillRandomTables();
    }
    void SetUp() override {
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("qv_lundo_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(dir_);
        FarDistance = 16777216;
        WorldLimit = FarDistance / 2;
        FillBuiltinColorMaps();
        SetLandscapeStartValues();
        LandscapeWidth = 10000, LandscapeDepth = 4000, LandscapeResolution = 25;
        ResizeLandscapeGrid();
        LandscapeGridDX = 10000.0 / 24, LandscapeGridDZ = 4000.0 / 9;
        LandscapeImage.assign(25 * 10 * 3, 60);
        LandscapeEdited = 1;  // painted: a step read back is not generated anew
        LandscapeUndoFiles.assign(11, "");
        LandscapeUndoCount = LandscapeUndoPosition = 0;
        LandscapeUndoFlags = 0;
        TempFolderMode = 1;
        TempFolder = dir_.string() + "/";
        QueuedMessageCount = 0;
    }
    void TearDown() override {
        plat::SetWriteFailureAfter(-1);
        plat::ClearFreeDiskSpaceOverride();
        DeleteLandscapeUndoFiles();
        TempFolderMode = 0;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A push of the landscape with its height h at one point, as a stroke leaves it.
    static void Push(float h) {
        LandscapeHeights(2, 3) = h;
        PushLandscapeUndo();
    }
    std::size_t FilesInFolder() const {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.is_regular_file();
        return n;
    }
    fs::path dir_;
};

TEST_F(LandscapeUndo, TenStepsAreKept) {
    Push(1);
    EXPECT_EQ(LandscapeUndoPosition, 1);
    EXPECT_EQ(LandscapeUndoCount, 1);
    const std::string first = LandscapeUndoFiles[1];
    EXPECT_EQ(fs::path(first).parent_path(), dir_);
    EXPECT_EQ(fs::path(first).filename().string().rfind("QV", 0), 0u);
    for (int h = 2; h <= 11; ++h) Push(static_cast<float>(h));
    EXPECT_EQ(LandscapeUndoCount, 10);
    EXPECT_EQ(LandscapeUndoPosition, 10);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(FilesInFolder(), 10u);
    for (int back = 1; back <= 12; ++back) StepLandscapeUndo(-1);  // two more than there are
    EXPECT_EQ(LandscapeUndoPosition, 1);
    EXPECT_EQ(LandscapeHeights(2, 3), 2);  // the oldest state left is the second push
    StepLandscapeUndo(+1);
    EXPECT_EQ(LandscapeHeights(2, 3), 3);
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(LandscapeUndo, ANewStepDropsTheRedoSteps) {
    for (int h = 1; h <= 4; ++h) Push(static_cast<float>(h));
    const std::string redo1 = LandscapeUndoFiles[3], redo2 = LandscapeUndoFiles[4];
    StepLandscapeUndo(-1);
    StepLandscapeUndo(-1);
    EXPECT_EQ(LandscapeHeights(2, 3), 2);
    Push(20);
    EXPECT_EQ(LandscapeUndoCount, 3);
    EXPECT_EQ(LandscapeUndoPosition, 3);
    EXPECT_FALSE(fs::exists(redo1));
    EXPECT_FALSE(fs::exists(redo2));
    EXPECT_EQ(FilesInFolder(), 3u);
    StepLandscapeUndo(+1);  // nothing to redo
    EXPECT_EQ(LandscapeUndoPosition, 3);
    StepLandscapeUndo(-1);
    EXPECT_EQ(LandscapeHeights(2, 3), 2);
    StepLandscapeUndo(+1);
    EXPECT_EQ(LandscapeHeights(2, 3), 20);
}

TEST_F(LandscapeUndo, AMissingStepFileMovesThePositionOnly) {
    Push(1);
    Push(2);
    fs::remove(LandscapeUndoFiles[1]);
    LandscapeHeights(2, 3) = 7;
    StepLandscapeUndo(-1);
    EXPECT_EQ(LandscapeUndoPosition, 1);
    EXPECT_EQ(LandscapeHeights(2, 3), 7);
    EXPECT_EQ(QueuedMessageCount, 0);  // undo steps stay silent
}

TEST_F(LandscapeUndo, AFullDiskLeavesTheHistoryEmpty) {
    Push(1);
    Push(2);
    plat::SetFreeDiskSpaceOverride(100);
    Push(3);
    EXPECT_EQ(LandscapeUndoCount, 0);
    EXPECT_EQ(LandscapeUndoPosition, 0);
    EXPECT_EQ(FilesInFolder(), 0u);
    plat::ClearFreeDiskSpaceOverride();
    Push(4);  // the history starts again
    EXPECT_EQ(LandscapeUndoCount, 1);
    EXPECT_EQ(LandscapeUndoPosition, 1);
}

// One failed write clears the history to make room, and the retry becomes its first step.
TEST_F(LandscapeUndo, OneFailedWriteRestartsTheHistoryWithTheRetry) {
    Push(1);
    Push(2);
    plat::SetWriteFailureOnce(100);
    Push(3);
    EXPECT_EQ(LandscapeUndoCount, 1);
    EXPECT_EQ(LandscapeUndoPosition, 1);
    EXPECT_EQ(FilesInFolder(), 1u);
    LandscapeHeights(2, 3) = 0;
    Push(4);
    StepLandscapeUndo(-1);  // back to the retried step
    EXPECT_EQ(LandscapeUndoPosition, 1);
    EXPECT_FLOAT_EQ(LandscapeHeights(2, 3), 3);
}

TEST_F(LandscapeUndo, DeletingTheHistoryRemovesEveryFile) {
    for (int h = 1; h <= 3; ++h) Push(static_cast<float>(h));
    StepLandscapeUndo(-1);
    DeleteLandscapeUndoFiles();
    EXPECT_EQ(LandscapeUndoCount, 0);
    EXPECT_EQ(LandscapeUndoPosition, 0);
    EXPECT_EQ(FilesInFolder(), 0u);
}

}  // namespace
