// Every test program runs the code wired as the start-up wires it: the hook tables of the
// ground floors are filled, through the program's own set-up, before the first test.
#include <gtest/gtest.h>

#include "app/program_setup.h"

namespace {

class ProgramWiring : public ::testing::Environment {
public:
    void SetUp() override {
        WireProgram();
    }
};

const auto* const kWiring = ::testing::AddGlobalTestEnvironment(new ProgramWiring);

}  // namespace
