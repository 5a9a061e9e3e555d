// A libFuzzer target for the project library's thumbnail reader: any bytes are read as a project
// file into the last cell of an atlas of two rows. No other pixel and not the atlas's size may
// change.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "fuzz_program.h"
#include "materials/library_settings.h"
#include "materials/library_thumbnails.h"

// The program started once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteFuzzInput(".qvo", data, size)) return 0;
    ThumbnailGrid& g = ProjectGrid;
    g.ThumbWidth = 80;
    g.ThumbHeight = 60;
    g.AtlasWidth = 800;
    g.AtlasHeight = 120;
    g.AtlasPixels.assign(800 * 120 * 3, 0);
    ReadProjectThumbnail(FuzzInputPath(".qvo"), 11);
    if (g.AtlasPixels.size() != 800 * 120 * 3 || g.AtlasWidth != 800 || g.AtlasHeight != 120) __builtin_trap();
    for (std::size_t y = 0; y < 120; ++y)
        for (std::size_t x = 0; x < 800; ++x) {
            if (y >= 60 && x < 80) continue;  // cell 11
            const std::uint8_t* p = &g.AtlasPixels[(y * 800 + x) * 3];
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) __builtin_trap();
        }
    return 0;
}
