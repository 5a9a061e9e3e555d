// Writes the settings file QVRN.INI into a program folder as the program writes it from its own
// defaults, so that a freshly laid out folder starts without the message about a missing file.
//
//   settings_gen PROGRAM_FOLDER
//
// The program starts headless from that folder up to its main loop (its settings file not read,
// the splash not waited for) and writes the file without a viewport layout, so that the first
// start lays the viewports out for its own screen. A folder that has a settings file keeps it.
#include <cstdio>
#include <optional>
#include <string>

#include "app/startup.h"
#include "model/program_paths.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "project/line_layer.h"
#include "shell/settings_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_gen PROGRAM_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (plat::IsRegularFile(folder + "QVRN.INI")) return 0;
    plat::SetProgramFolderOverride(folder);
    plat::HeadlessHost host(1280, 1024);
    // Nothing is shown: every box takes its default answer.
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
    });
    char program[] = "quorvane";
    char* args[] = {program};
    PrepareRun(1, args);
    plat::SetTestClock(true);
    const bool started = StartUpChain();
    plat::SetTestClock(false);
    if (!started) {
        std::fprintf(stderr, "settings_gen: the program did not start from %s\n", folder.c_str());
        return 1;
    }
    SaveSettingsFile(0);
    if (WriteFailed || !plat::IsRegularFile(SettingsFile)) {
        std::fprintf(stderr, "settings_gen: %s could not be written\n", SettingsFile.c_str());
        return 1;
    }
    return 0;
}
