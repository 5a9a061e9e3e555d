/*
 * Checks the gate that file paths pass before reading or writing. CheckFilePath returns 1 or 0;
 * its second argument stands for an intent to write, its third for a trial creation of the file.
 * The fixture gives each test a scratch folder and an empty message queue, so a refusal can be
 * told as silent or as one queued message with its reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "project/path_checks.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;

class CheckFilePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("qv_check_path_" + std::to_string(::getpid()));
        fs::create_directories(root_);
        QueuedMessageCount = 0;
    }
    void TearDown() override {
        // The error code overloads do not throw, which matters because locked.qvo exists in one
        // test only.
        std::error_code ec;
        fs::permissions(root_ / "locked.qvo", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
        QueuedMessageCount = 0;
    }
    std::string In(const std::string& name) const { return (root_ / name).string(); }
    fs::path root_;
};

TEST_F(CheckFilePathTest, PathsThatNameNoFileAreRefusedSilently) {
    for (const std::string& path : {std::string(), std::string("\\"), std::string("C:\\A\\"), In("sub") + "/"}) {
        EXPECT_EQ(CheckFilePath(path, true, true), 0) << path;
        EXPECT_EQ(QueuedMessageCount, 0) << path;
    }
}

TEST_F(CheckFilePathTest, ReadersPassAnyFileNameEvenInAMissingFolder) {
    EXPECT_EQ(CheckFilePath(In("missing/scene.qvo"), false, false), 1);
    EXPECT_FALSE(fs::exists(In("missing")));
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(CheckFilePathTest, TheCreationTestLeavesAnEmptyFileOrRefusesAMissingFolder) {
    EXPECT_EQ(CheckFilePath(In("new.tmp"), false, true), 1);
    ASSERT_TRUE(fs::exists(In("new.tmp")));
    EXPECT_EQ(fs::file_size(In("new.tmp")), 0u);
    EXPECT_EQ(CheckFilePath(In("missing/new.tmp"), false, true), 0);
    ASSERT_EQ(QueuedMessageCount, 1);
    // The queue counts from 1, so the first message is at index 1.
    EXPECT_NE(QueuedMessage[1].find(In("missing/new.tmp")), std::string::npos);
    EXPECT_NE(QueuedMessage[1].find(MessageSectionText(245, 1)), std::string::npos);
    // An existing file keeps its contents.
    std::ofstream(In("old.qvo")) << "keep";
    // The temporary stream closed at the end of its statement, so the 4 bytes of "keep" are
    // written by now.
    EXPECT_EQ(CheckFilePath(In("old.qvo"), true, true), 1);
    EXPECT_EQ(fs::file_size(In("old.qvo")), 4u);
}

TEST_F(CheckFilePathTest, AWriteProtectedFileIsRefusedToWritersOnly) {
    std::ofstream(In("locked.qvo")) << "x";
    fs::permissions(In("locked.qvo"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(CheckFilePath(In("locked.qvo"), false, false), 1);  // reading it is fine
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(CheckFilePath(In("locked.qvo"), true, false), 0);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find(MessageSectionText(244, 1)), std::string::npos);
}

}  // namespace
