#pragma once
// Runs a measurement inside the program: the headless host of the given size, the program's own
// start-up and loop, and the measurement once in its first idle turn; message boxes answer with
// their default button. Returns the measurement's result, or 1 when the program never reached
// its loop. Every bench runs from its own copy of the staged program folder.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/startup.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"

// A copy of the staged program folder without the executable, made for one bench run and removed
// again: the program saves its settings file when it closes, and the staged one must stay as the
// build wrote it, so that no bench starts in the layout an earlier one left. The program runs
// from the copy while it lives.
class StagedFolderCopy {
public:
    StagedFolderCopy() {
        namespace fs = std::filesystem;
        const fs::path from(QV_STAGE_DIR);
        std::error_code error;
        fs::create_directories(folder_, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
            if (entry.is_regular_file() && entry.path().filename() == "quorvane") continue;
            fs::copy(entry.path(), folder_ / entry.path().filename(), fs::copy_options::recursive, error);
        }
        plat::SetProgramFolderOverride(folder_.string() + "/");
    }
    ~StagedFolderCopy() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    StagedFolderCopy(const StagedFolderCopy&) = delete;
    StagedFolderCopy& operator=(const StagedFolderCopy&) = delete;

private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("qv_bench_" + std::to_string(getpid()));
};

inline int RunInHeadlessProgram(int width, int height, const std::function<int(plat::HeadlessHost&)>& measure) {
    const StagedFolderCopy stage;
    plat::HeadlessHost host(width, height);
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
    });
    int result = -1;
    bool started = false;
    host.SetIdleHandler([&] {
        if (started) return;  // a render pumps events; the idle turn comes back meanwhile
        started = true;
        result = measure(host);
        host.CloseRequest();
    });
    char prog[] = "quorvane";
    char* args[] = {prog};
    RunProgram(1, args);
    plat::SetMessageBoxHook(nullptr);
    if (result < 0) std::printf("the program did not reach its first loop\n");
    return result < 0 ? 1 : result;
}

inline int RunInHeadlessProgram(int width, int height, const std::function<int()>& measure) {
    return RunInHeadlessProgram(width, height, [&](plat::HeadlessHost&) { return measure(); });
}
