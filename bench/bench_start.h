#pragma once
// How a bench that times one routine starts: as the program starts, from its staged folder (the
// program's own start-up on a headless screen, StartHeadlessProgram: its hooks wired, its tables,
// defaults and default scene made), before the bench sets up what it times. Prints a line and
// returns false when the start-up could not complete.
#include <cstdio>
#include <string>

#include "app/program_setup.h"
#include "platform/sys/paths.h"

inline bool StartBenchProgram() {
    plat::SetProgramFolderOverride(std::string(QV_STAGE_DIR));
    if (StartHeadlessProgram()) return true;
    std::printf("the program did not start\n");
    return false;
}
