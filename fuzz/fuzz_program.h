#pragma once
// How every fuzz target starts: as the program starts (the program's own start-up on a headless
// screen, StartHeadlessProgram), then on the test clock, with its undo snapshots in the fuzz work
// folder and a memory figure that refuses larger claims well below the fuzzer's limit, as a
// user's machine without the memory would refuse them.
#include <cstdint>

#include "app/program_setup.h"
#include "fuzz_input.h"
#include "model/program_paths.h"
#include "platform/sys/clock.h"
#include "platform/sys/memory.h"

inline void StartFuzzProgram() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    plat::SetFreeMemoryOverride(std::uint64_t{512} << 20);
    if (!StartHeadlessProgram()) __builtin_trap();  // a harness that cannot start fuzzes nothing
    plat::SetTestClock(true);
    TempFolderMode = 1;
    TempFolder = FuzzWorkFolder();
}
