#include "model/startup.h"

#include <cstdio>

int RunProgram(int argc, char** argv) {
    // Placeholder until the start-up chain is built.
    std::puts("Quorvane: the start-up chain is not built yet.");
    return 0;
}
