#include "app/startup.h"
#include "platform/host/sdl_host.h"

int main(int argc, char** argv) {
    // The window system's screen is shown in a real window; without a display
    // the program says so and ends.
    plat::StartSdlHostOrExit(1280, 1024, "Quorvane");
    const int code = RunProgram(argc, argv);
    plat::StopSdlHost();
    return code;
}
