#include "app/program_setup.h"

#include <optional>

#include "app/startup.h"
#include "platform/host/headless.h"
#include "platform/ui/message_box.h"
#include "shell/hook_wiring.h"

void WireProgram() {
    InstallUiHooks();
    InstallModelHooks();
}

plat::HeadlessHost& ProgramHeadlessHost() {
    // Kept to the end of the process and never taken down: the window system's own state may be
    // gone by the time the process's static objects are destroyed.
    static plat::HeadlessHost* const host = new plat::HeadlessHost(1280, 1024);
    return *host;
}

bool StartHeadlessProgram() {
    static const bool started = [] {
        ProgramHeadlessHost();
        plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            if (spec.results.empty()) return std::nullopt;
            return spec.results[static_cast<std::size_t>(spec.defaultButton)];
        });
        char name[] = "quorvane";
        char* args[] = {name, nullptr};
        PrepareRun(1, args);
        return StartUpChain();
    }();
    return started;
}
