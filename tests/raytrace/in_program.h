#pragma once
// The program started headless from a program folder of its own, for the tests that render
// inside it: `body` runs once the program waits in its first loop, message boxes take their
// default answer, and the folder is removed afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "app/startup.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"

// Message boxes take their default answer.
inline void AnswerWithDefaults() {
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
    });
}

// Runs `body` inside the program started from a fresh folder named after `name`.
inline void InProgram(const std::string& name, const std::function<void(plat::HeadlessHost&)>& body) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("qv_" + name + "_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    plat::SetProgramFolderOverride(folder.string() + "/");
    AnswerWithDefaults();
    {
        plat::HeadlessHost host(1280, 1024);
        bool started = false;
        host.SetIdleHandler([&] {
            if (started) return;  // a render pumps events; the idle turn comes back meanwhile
            started = true;
            body(host);
            host.CloseRequest();
        });
        char prog[] = "quorvane";
        char* args[] = {prog};
        RunProgram(1, args);
        EXPECT_TRUE(started) << "the program reached its loop";
    }
    plat::SetMessageBoxHook(nullptr);
    plat::SetProgramFolderOverride(std::nullopt);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
