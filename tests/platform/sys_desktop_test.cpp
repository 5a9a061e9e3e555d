/*
 * Puts a small recording script in place of the desktop opener and checks which argument
 * OpenWithDesktop hands it and which result it returns. The script runs as a separate process, so
 * the tests wait for its output file before comparing.
 */
#include "platform/sys/desktop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class SysDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qv_open_XXXXXX";
        root = ::mkdtemp(tmpl);
        root += "/";
        // A stand-in opener that records its arguments, one per line.
        script = root + "opener";
        // The arguments go to args.part first and are then renamed, so a reader that finds args
        // finds it complete.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << root
                              << "args.part\"\nmv \"" << root << "args.part\" \"" << root << "args\"\n";
        ::chmod(script.c_str(), 0755);
    }
    void TearDown() override {
        // The opener setting outlives the fixture, so it must not keep pointing at a script about
        // to be deleted.
        plat::SetDesktopOpener("xdg-open");
        fs::remove_all(root);
    }
    // Polls for up to 200 * 10 ms, about two seconds; if the file never appears, the result is an
    // empty string.
    std::string WaitForArgs() {
        for (int i = 0; i < 200 && !fs::exists(root + "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(root + "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root, script;
};

TEST_F(SysDesktop, AddressIsPassedAsOneArgumentWithoutShell) {
    plat::SetDesktopOpener(script);
    // Splitting at blanks would record several lines, and a shell would run the touch command and
    // create the file pwned.
    const std::string address = "mailto:a@b.c?subject=x; touch " + root + "pwned $(id) `id`";
    EXPECT_EQ(plat::OpenWithDesktop(address), plat::OpenResult::Started);
    EXPECT_EQ(WaitForArgs(), address + "\n");
    EXPECT_FALSE(fs::exists(root + "pwned"));
}

TEST_F(SysDesktop, FilePathIsResolved) {
    std::ofstream(root + "Help.chm") << "x";
    plat::SetDesktopOpener(script);
    EXPECT_EQ(plat::OpenWithDesktop(root + "HELP.CHM"), plat::OpenResult::Started);
    EXPECT_EQ(WaitForArgs(), root + "Help.chm\n");
}

TEST_F(SysDesktop, MissingOpenerIsReported) {
    plat::SetDesktopOpener(root + "no-such-opener");
    EXPECT_EQ(plat::OpenWithDesktop("https://example.org/"), plat::OpenResult::OpenerMissing);
    plat::SetDesktopOpener("qv-no-such-opener-on-path");
    EXPECT_EQ(plat::OpenWithDesktop("https://example.org/"), plat::OpenResult::OpenerMissing);
    // An empty address gives Failed even though the opener set here is missing as well.
    EXPECT_EQ(plat::OpenWithDesktop(""), plat::OpenResult::Failed);
}

}  // namespace
