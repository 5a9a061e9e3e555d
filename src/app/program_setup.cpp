#include "app/program_setup.h"

#include <memory>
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
    static const std::unique_ptr<plat::HeadlessHost> host = std::make_unique<plat::HeadlessHost>(1280, 1024);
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
