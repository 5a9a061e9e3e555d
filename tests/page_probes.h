#pragma once
// What the system tells of a test's own memory: whether a page was ever written, and whether the
// stretch of memory holding an address is advised for large pages.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace qvtest {

constexpr std::size_t kSmallPage = 4096;

// Whether the page holding `at` was ever written (in memory or swapped out), as the system's
// page map tells it; true where it cannot tell.
inline bool PageWritten(const void* at) {
    const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map < 0) return true;
    std::uint64_t entry = 0;
    const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(at) / kSmallPage * sizeof entry);
    const bool read = pread(map, &entry, sizeof entry, offset) == static_cast<ssize_t>(sizeof entry);
    close(map);
    return !read || (entry >> 62) != 0;
}

// Whether the system gives large pages only where the program asks for them ("madvise"): only
// then does the advice show in LargePagesAdvised.
inline bool LargePagesOnRequest() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(in, line) && line.find("[madvise]") != std::string::npos;
}

// Whether the stretch of memory (the system's mapping) holding `at` may take large pages, as
// /proc/self/smaps tells it ("THPeligible"); false where it does not say.
inline bool LargePagesAdvised(const void* at) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= address && address < to;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0) return line.find('1') != std::string::npos;
    }
    return false;
}

}  // namespace qvtest
