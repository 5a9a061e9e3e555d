// Every test program runs the code wired as the start-up wires it: the hook tables of the
// ground floors are filled, through the program's own set-up, before the first test. After the
// last test, the temporary files the tests left (undo steps, the key clipboard) are deleted, as
// the program deletes its own when it ends.
#include <gtest/gtest.h>

#include "app/program_setup.h"
#include "shell/program_exit.h"

namespace {

class ProgramWiring : public ::testing::Environment {
public:
    void SetUp() override {
        WireProgram();
    }
    void TearDown() override {
        DeleteTemporaryFiles();
    }
};

const auto* const kWiring = ::testing::AddGlobalTestEnvironment(new ProgramWiring);

}  // namespace
