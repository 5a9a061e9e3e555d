#pragma once
// The desktop's opener replaced by a script that writes each address it is given into a file,
// so that a test sees which web page or mail link the program opened.
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/desktop.h"

namespace shell_test {

class RecordingOpener {
public:
    RecordingOpener() {
        dir_ = std::filesystem::temp_directory_path() / ("qv_opener_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const auto script = dir_ / "opener.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_ / "opened.txt").string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        plat::SetDesktopOpener(script.string());
    }
    ~RecordingOpener() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The addresses opened so far, after waiting for the expected number (the opener runs apart).
    std::vector<std::string> Opened(std::size_t expected) const {
        std::vector<std::string> lines;
        for (int wait = 0; wait < 100; ++wait) {
            lines.clear();
            std::ifstream in(dir_ / "opened.txt");
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace shell_test
