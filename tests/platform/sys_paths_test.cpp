/*
 * Exercises path lookup, file operations, folder listing, wildcard matching, temporary files and
 * disk queries against real files. Names may be given with backslashes and in the wrong case, and
 * the functions must still find the entry on disk. The fixture gives each of its tests a fresh
 * folder and removes it afterwards. Results are often cross-checked with std::filesystem, which
 * takes names literally. The tests need a file system that tells upper from lower case.
 */
#include "platform/sys/disk.h"
#include "platform/sys/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SysPaths : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qv_sys_XXXXXX";
        root = ::mkdtemp(tmpl);
        // The closing slash lets the tests append relative names directly.
        root += "/";
    }
    void TearDown() override { fs::remove_all(root); }
    // Creates the parent folders too. Binary mode keeps the file's size equal to the length of
    // content, which the size checks rely on.
    void Touch(const std::string& rel, const std::string& content = "") {
        fs::create_directories(fs::path(root + rel).parent_path());
        std::ofstream(root + rel, std::ios::binary) << content;
    }
    std::string root;
};

TEST_F(SysPaths, BackslashesAndCaseFindExistingFile) {
    Touch("ICONS/box.bmp", "abc");
    // The answer carries the case found on disk, not the case asked for, and forward slashes
    // throughout.
    EXPECT_EQ(plat::ResolvePath(root + "ICONS\\BOX.BMP"), root + "ICONS/box.bmp");
    EXPECT_TRUE(plat::FileExists(root + "icons\\Box.Bmp"));
    EXPECT_EQ(plat::FileSize(root + "ICONS\\BOX.BMP"), 3);
    EXPECT_TRUE(plat::IsFolder(root + "Icons\\"));
    EXPECT_FALSE(plat::IsFolder(root + "ICONS\\BOX.BMP"));
}

TEST_F(SysPaths, MissingComponentsKeepTheCaseGiven) {
    Touch("Data/x.txt");
    // The existing folder is found in its own case; the new name keeps the case it was given.
    EXPECT_EQ(plat::ResolvePath(root + "DATA\\New\\File.TXT"), root + "Data/New/File.TXT");
    EXPECT_FALSE(plat::FileExists(root + "DATA\\nothing"));
    // A missing file gives -1, which keeps it apart from an empty file's 0.
    EXPECT_EQ(plat::FileSize(root + "DATA\\nothing"), -1);
}

TEST_F(SysPaths, ExactCaseWinsOverOtherCase) {
    // The two files differ in length, so the size reported tells which of them was picked.
    Touch("a/Name.txt", "1");
    Touch("a/name.txt", "22");
    EXPECT_EQ(plat::FileSize(root + "a\\name.txt"), 2);
    EXPECT_EQ(plat::FileSize(root + "a\\Name.txt"), 1);
}

TEST_F(SysPaths, FileOperations) {
    Touch("src.bin", "hello");
    EXPECT_TRUE(plat::CopyFile(root + "SRC.BIN", root + "copy.bin"));
    EXPECT_EQ(plat::FileSize(root + "copy.bin"), 5);
    // With the last argument false an existing target is not overwritten, and copy.bin exists from
    // the copy above.
    EXPECT_FALSE(plat::CopyFile(root + "src.bin", root + "copy.bin", false));
    EXPECT_TRUE(plat::RenameFile(root + "COPY.BIN", root + "Moved.bin"));
    EXPECT_FALSE(plat::FileExists(root + "copy.bin"));
    EXPECT_TRUE(plat::FileExists(root + "moved.bin"));
    EXPECT_TRUE(plat::DeleteFile(root + "MOVED.BIN"));
    // The file went with the previous call, so deleting it again has to report failure.
    EXPECT_FALSE(plat::DeleteFile(root + "moved.bin"));
    // Neither level exists yet, so One has to be created on the way to Two.
    EXPECT_TRUE(plat::MakeFolder(root + "One\\Two\\"));
    EXPECT_TRUE(fs::is_directory(root + "One/Two"));
    EXPECT_FALSE(plat::DeleteFile(root + "one\\two"));  // folders are not deleted as files
    EXPECT_TRUE(plat::DeleteFolder(root + "ONE\\TWO"));
    EXPECT_FALSE(fs::exists(root + "One/Two"));
}

TEST_F(SysPaths, ReadOnlyFilesAreWriteProtected) {
    Touch("Scene.qvo", "x");
    EXPECT_FALSE(plat::IsWriteProtected(root + "SCENE.QVO"));
    // Leaves only the read bits, so nobody has write permission by the file's mode.
    fs::permissions(root + "Scene.qvo", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(plat::IsWriteProtected(root + "SCENE.QVO"));
    EXPECT_FALSE(plat::IsWriteProtected(root + "new.qvo"));  // nothing there yet
}

TEST_F(SysPaths, ListFolderWithPatterns) {
    Touch("lib/Glass.MAT");
    Touch("lib/wood.mat");
    Touch("lib/readme");
    Touch("lib/tree01.bmp");
    Touch("lib/tree1.bmp");
    fs::create_directories(root + "lib/Sub.mat");
    // Keeps the names in the order listed; the comparisons below therefore check the order as well
    // as the contents.
    auto names = [](const std::vector<plat::FolderEntry>& v) {
        std::vector<std::string> out;
        for (const auto& e : v) out.push_back(e.name);
        return out;
    };
    using V = std::vector<std::string>;
    // The folder Sub.mat fits the pattern too, but is left out because only files are asked for.
    EXPECT_EQ(names(plat::ListFolder(root + "LIB\\", "*.mat", plat::ListKind::Files)), (V{"Glass.MAT", "wood.mat"}));
    EXPECT_EQ(names(plat::ListFolder(root + "lib", "*.mat", plat::ListKind::Folders)), (V{"Sub.mat"}));
    // Each question mark stands for exactly one character, so tree1.bmp, with a single digit, does
    // not fit.
    EXPECT_EQ(names(plat::ListFolder(root + "lib", "tree??.bmp")), (V{"tree01.bmp"}));
    // Five files and one folder: *.* also takes readme, which has no dot, and the entries . and ..
    // are not counted.
    EXPECT_EQ(plat::ListFolder(root + "lib", "*.*").size(), 6u);
    EXPECT_TRUE(plat::ListFolder(root + "none", "*").empty());
}

TEST(SysPattern, WildcardsWithoutCase) {
    struct Case { const char* name; const char* pattern; bool match; };
    // A pattern ending in .* also accepts a name without an extension, as in readme against
    // readme.*, while a star may stand for nothing, as in ac against a*c.
    const Case cases[] = {
        {"a.bmp", "*.BMP", true},   {"a.bmpx", "*.bmp", false}, {"abc", "a*c", true},
        {"ac", "a*c", true},        {"ab", "a*c", false},       {"readme", "*.*", true},
        {"readme", "readme.*", true}, {"x.tar.gz", "*.gz", true}, {"abc", "a?c", true},
        {"ac", "a?c", false},       {"", "*", true},            {"aXbXc", "a*b*c", true},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(SysPaths, TempFilesAreUniqueAndEmpty) {
    std::string a = plat::MakeTempFile(root, "QV");
    // The first file still exists at this point, so the same name cannot be given out twice.
    std::string b = plat::MakeTempFile(root, "QV");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    for (const std::string& p : {a, b}) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(p.rfind(root + "QV", 0), 0u) << p;
        EXPECT_TRUE(fs::is_regular_file(p));
        EXPECT_EQ(fs::file_size(p), 0u);
    }
    // The folder is not created on demand; failure shows as an empty name.
    EXPECT_EQ(plat::MakeTempFile(root + "missing/", "QV"), "");
}

TEST(SysFolders, ProgramAndTempFolders) {
    std::string prog = plat::ProgramFolder();
    ASSERT_FALSE(prog.empty());
    EXPECT_EQ(prog.back(), '/');
    // Ties the folder to the running test program, which must be built under this name.
    EXPECT_TRUE(fs::exists(prog + "test_platform"));
    std::string tmp = plat::SystemTempFolder();
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(fs::is_directory(tmp));
}

TEST(SysDisk, FreeSpaceAndVolumes) {
    EXPECT_GT(plat::FreeDiskSpace("/tmp/"), 0u);
    // A file yet to be written is measured on its folder's volume.
    EXPECT_GT(plat::FreeDiskSpace("/tmp/not/yet/there.bmp"), 0u);
    auto volumes = plat::Volumes();
    ASSERT_FALSE(volumes.empty());
    for (const auto& v : volumes) {
        // Mount points end in a slash, the root included, so they can be used as path prefixes.
        EXPECT_EQ(v.mountPoint.back(), '/');
        EXPECT_FALSE(v.name.empty());
    }
    EXPECT_FALSE(plat::VolumeName("/tmp/").empty());
}

}  // namespace
