#pragma once
// The program started headless from the staged program folder, so that the tool bars carry
// their pictures from the ICONS folder.
#include <filesystem>
#include <string>

#include "platform/sys/paths.h"
#include "shell_fixture.h"

namespace shell_test {

inline std::string StagedProgramFolder() {
    return std::filesystem::path(QV_ICONS).parent_path().string() + "/";
}

class StagedShellTest : public ShellTest {
protected:
    void SetUp() override {
        programSource_ = folder_.empty() ? StagedProgramFolder() : folder_;
        ShellTest::SetUp();
    }
    // Another folder to start from, lent to the test's program folder (set before SetUp runs).
    std::string folder_;
};

}  // namespace shell_test
