// The settings file that the build lays into the program folder: the program's own defaults, so
// that a first start says nothing about it, while a file removed or damaged later is still
// reported.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/startup_defaults.h"
#include "materials/library_defaults.h"
#include "model/program_paths.h"
#include "platform/sys/clock.h"
#include "shell/settings_file.h"
#include "staged_shell_fixture.h"
#include "ui/messages.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

class StagedSettingsTest : public StagedShellTest {
protected:
    // Each case starts the program itself, from a folder prepared its own way.
    void SetUp() override { programSource_ = StagedProgramFolder(); }
    bool StartWith(const std::function<void()>& prepare) {
        StartHost();
        prepare();
        char prog[] = "quorvane";
        char* argv[] = {prog};
        PrepareRun(1, argv);
        plat::SetTestClock(true);
        const bool started = StartUpChain();
        plat::SetTestClock(false);
        return started;
    }
    static bool SettingsMessageQueued() {
        for (int i = 1; i <= QueuedMessageCount; ++i)
            if (QueuedMessage[static_cast<std::size_t>(i)].find("QVRN.INI") != std::string::npos) return true;
        return false;
    }
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file without its DATE value, which names the day it was written.
    static std::string WithoutDate(std::string bytes) {
        const std::size_t at = bytes.find("DATE\n\r");
        if (at != std::string::npos) {
            const std::size_t from = at + 6, to = bytes.find("\n\r", from);
            bytes.erase(from, to - from);
        }
        return bytes;
    }
};

TEST_F(StagedSettingsTest, AFreshFolderStartsWithoutTheMessageAndALostOrDamagedFileIsReported) {
    const fs::path staged = fs::path(StagedProgramFolder()) / "QVRN.INI";
    ASSERT_TRUE(fs::is_regular_file(staged)) << "the build lays the settings file into the program folder";
    const std::string stagedBytes = Bytes(staged);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> prepare;  // given the settings file's path
        bool reported;
    } cases[] = {
        {"as the build laid it", [&](const fs::path& f) { fs::copy_file(staged, f); }, false},
        {"removed", [](const fs::path&) {}, true},
        {"damaged",
         [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << "BRVK3D-IN" << stagedBytes.substr(10); }, true},
        {"cut off in its header",
         [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << stagedBytes.substr(0, 14); }, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(StartWith([&] { c.prepare(programDir_ / "QVRN.INI"); })) << c.what;
        EXPECT_EQ(SettingsMessageQueued(), c.reported) << c.what;
    }
    // What the build laid is what the program writes from its defaults when it has read nothing:
    // the last start read no file; written into the folder the staged file names, it is the same.
    const std::string kept = SettingsFile;
    const std::string stagedFolder = StagedProgramFolder();
    BuildProgramPaths(stagedFolder);
    SetLibraryDefaults(stagedFolder);
    SettingsFile = kept;
    SaveSettingsFile(0);
    EXPECT_EQ(WithoutDate(Bytes(SettingsFile)), WithoutDate(stagedBytes));
}

}  // namespace
}  // namespace shell_test
