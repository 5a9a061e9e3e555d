#pragma once
// Runs a measurement inside the program: the headless host of the given size, the program's own
// start-up and loop, and the measurement once in its first idle turn; message boxes answer with
// their default button. Returns the measurement's result, or 1 when the program never reached
// its loop.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/startup.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"

inline int RunInHeadlessProgram(int width, int height, const std::function<int()>& measure) {
    plat::SetProgramFolderOverride(std::string(QV_STAGE_DIR));
    plat::HeadlessHost host(width, height);
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
    });
    int result = -1;
    bool started = false;
    host.SetIdleHandler([&] {
        if (started) return;  // a render pumps events; the idle turn comes back meanwhile
        started = true;
        result = measure();
        host.CloseRequest();
    });
    char prog[] = "quorvane";
    char* args[] = {prog};
    RunProgram(1, args);
    plat::SetMessageBoxHook(nullptr);
    if (result < 0) std::printf("the program did not reach its first loop\n");
    return result < 0 ? 1 : result;
}
