/*
 * Decides whether a path may be opened and how much may be written to its disk. The tests work in
 * their fixture's scratch folder and replace the real free space with an override where the amount
 * matters. A path check is judged on two results together, the returned number and the queued
 * message, so a silent refusal is told apart from one the user hears of.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "project/path_checks.h"
#include "project_test_support.h"

namespace {

namespace fs = std::filesystem;

class PathChecksTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    static std::string Messages() { return qvtest::QueuedSections(); }
};

TEST_F(PathChecksTest, PathsAreRefusedOrAcceptedAsTheirTestsSay) {
    struct Case {
        std::string path;
        bool readOnly, create;
        int result;
        const char* messages;
    };
    const std::string missingFolder = Path("no_such_folder\\scene.qvo");
    // An empty path, or one ending in a separator, names no file and is refused without a message.
    // A missing folder is refused, with 245, only when create is set; without create the same path
    // passes.
    const Case cases[] = {
        {"", true, true, 0, ""},
        {"\\", false, false, 0, ""},
        {Path("folder\\"), false, true, 0, ""},
        {Path("folder/"), false, true, 0, ""},
        {missingFolder, false, false, 1, ""},
        {missingFolder, true, false, 1, ""},
        {missingFolder, false, true, 0, "245"},
        {Path("new.qvo"), true, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QueuedMessageCount = 0;
        EXPECT_EQ(CheckFilePath(c.path, c.readOnly, c.create), c.result);
        EXPECT_EQ(Messages(), c.messages);
    }
    // The creation test leaves an empty file behind.
    EXPECT_EQ(plat::FileSize(Path("new.qvo")), 0);
}

TEST_F(PathChecksTest, AReadOnlyProjectReadsButIsNotReplaced) {
    const std::string p = Path("locked.qvo");
    qvtest::WriteBytes(p, "BRVK3D-QV-BIN010\n\r");
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(CheckFilePath(p, false, false), 1);
    EXPECT_EQ(Messages(), "");
    // The second argument asks for the write protection test: the file that just passed is now
    // refused, and 244 must name its path.
    EXPECT_EQ(CheckFilePath(p, true, false), 0);
    EXPECT_EQ(Messages(), "244");
    EXPECT_NE(QueuedMessage[1].find(p), std::string::npos);
    fs::permissions(p, fs::perms::owner_all);
}

TEST_F(PathChecksTest, TheBudgetCountsTheReplacedFileAsFreeAndStopsAtTheCap) {
    const std::string old = Path("old.qvo");
    qvtest::WriteBytes(old, std::string(5000, 'x'));
    struct Case {
        std::int64_t free;  // negative: the question fails
        std::string path;
        std::int32_t budget;
    };
    // The replaced file's size is added to the free space: 10000 + 5000 = 15000, but 10000 for a
    // file not there yet. 3000000000 + 5000 is cut to the 32-bit maximum, which a failed question
    // also gives.
    const Case cases[] = {
        {10000, old, 15000},
        {10000, Path("new.qvo"), 10000},
        {3000000000LL, old, 2147483647},
        {-1, old, 2147483647},
        {0, old, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        plat::SetFreeDiskSpaceOverride(c.free);
        const std::int64_t before = plat::TickCount();
        EXPECT_EQ(DiskWriteBudget(c.path), c.budget);
        EXPECT_GT(plat::TickCount() - before, 2);  // waited on the test clock
    }
}

TEST_F(PathChecksTest, RoomForAFileIsStrictlyLessThanTheFreeSpace) {
    const std::string old = Path("old.avi");
    qvtest::WriteBytes(old, std::string(5000, 'x'));
    plat::SetFreeDiskSpaceOverride(10000);
    // The limit here is 10000 + 5000, and exactly 15000 no longer fits. The ForNew form ignores
    // the existing file, so its limit is 10000.
    EXPECT_TRUE(HasDiskSpaceFor(14999, old));
    EXPECT_FALSE(HasDiskSpaceFor(15000, old));
    EXPECT_TRUE(HasDiskSpaceForNew(9999, old));
    EXPECT_FALSE(HasDiskSpaceForNew(10000, old));
    plat::SetFreeDiskSpaceOverride(-1);
    EXPECT_TRUE(HasDiskSpaceFor(1LL << 40, old));
    EXPECT_TRUE(HasDiskSpaceForNew(1LL << 40, old));
}

}  // namespace
