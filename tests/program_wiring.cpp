// Every test program runs the code wired as the start-up wires it: the hook tables of the
// ground floors are filled before the first test.
#include <gtest/gtest.h>

#include "shell/hook_wiring.h"

namespace {

class ProgramWiring : public ::testing::Environment {
public:
    void SetUp() override {
        InstallUiHooks();
        InstallModelHooks();
        InstallDeskHooks();
    }
};

const auto* const kWiring = ::testing::AddGlobalTestEnvironment(new ProgramWiring);

}  // namespace
