// Runs one fuzz target's entry points as a plain program, without a fuzzing engine, so that the
// normal test run finds a harness that crashes or was never wired:
//
//     fuzz_entries FORMAT [--ending E]... PATH...
//
// Every target is built in, its entry points renamed after its format (fuzz/CMakeLists.txt).
// The target's LLVMFuzzerInitialize runs first (when it has one), then its LLVMFuzzerTestOneInput takes
// the empty input and every file under each PATH (a file, or a folder walked with its
// sub-folders, in name order), of those only the files ending in ".E" when endings are given. A
// PATH that does not exist fails the run; a crash ends it with the name of the input printed
// just before.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"

namespace {

const FuzzEntry* gEntry = nullptr;

namespace fs = std::filesystem;

bool Wanted(const fs::path& file, const std::vector<std::string>& endings) {
    if (endings.empty()) return true;
    std::string ending = file.extension().string();
    if (!ending.empty()) ending.erase(0, 1);
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::find(endings.begin(), endings.end(), ending) != endings.end();
}

void Feed(const fs::path& file) {
    std::printf("%s\n", file.string().c_str());
    std::fflush(stdout);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gEntry->testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const FuzzEntry& e : kFuzzEntries)
        if (argc > 1 && std::string(argv[1]) == e.format) gEntry = &e;
    if (!gEntry) {
        std::fprintf(stderr, "usage: %s FORMAT [--ending E]... PATH... (FORMAT one of the fuzz targets')\n", argv[0]);
        return 2;
    }
    std::vector<std::string> endings;
    std::vector<fs::path> paths;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ending" && i + 1 < argc)
            endings.push_back(argv[++i]);
        else
            paths.emplace_back(arg);
    }
    std::vector<fs::path> files;
    for (const fs::path& p : paths) {
        if (fs::is_regular_file(p)) {
            files.push_back(p);
        } else if (fs::is_directory(p)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file() && Wanted(e.path(), endings)) found.push_back(e.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], p.string().c_str());
            return 2;
        }
    }
    if (gEntry->initialize) gEntry->initialize(&argc, &argv);
    std::printf("(the empty input)\n");
    std::fflush(stdout);
    static const std::uint8_t none = 0;
    gEntry->testOneInput(&none, 0);
    for (const fs::path& f : files) Feed(f);
    std::printf("%zu inputs and the empty one ran through\n", files.size());
    return 0;
}
