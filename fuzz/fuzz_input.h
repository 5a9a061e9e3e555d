#pragma once
// The file each fuzz target hands its input to the program through: one per process, in a
// folder in memory where the system has one, removed when the run ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sys/paths.h"

// A folder in memory where the system has one.
inline const std::string& FuzzWorkFolder() {
    static const std::string folder = plat::IsFolder("/dev/shm") ? std::string("/dev/shm/") : plat::SystemTempFolder();
    return folder;
}

// The input file's path, ending in `ending` (".qvo", ".raw"); the file goes when the run ends.
inline const std::string& FuzzInputPath(const char* ending) {
    static const std::string path = FuzzWorkFolder() + "qv_fuzz_" + std::to_string(::getpid()) + ending;
    static const int removal = std::atexit([] { std::remove(path.c_str()); });
    (void)removal;
    return path;
}

// Writes the input into its file; false when the file cannot be written.
inline bool WriteFuzzInput(const char* ending, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(FuzzInputPath(ending).c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    return std::fclose(f) == 0;
}
