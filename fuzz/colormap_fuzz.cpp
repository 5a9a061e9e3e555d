// A libFuzzer target for the colour-map file reader and its gradient thumbnail: any bytes are
// read as a ".qvc" file into a map and drawn into a cell of a small atlas. A file the reader
// refuses must leave the map as it was; a file it takes must leave a count of 1..30, positions
// of 1..100 in the entries it read; the thumbnail never writes outside its atlas.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_program.h"
#include "materials/color_map_file.h"
#include "materials/library_settings.h"

// The program started once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteFuzzInput(".qvc", data, size)) return 0;
    ColorMapRecord map{};
    for (int k = 0; k < 30; ++k) map.Entries[k] = {static_cast<std::uint8_t>(k + 7), 1, 2, 3};
    const ColorMapRecord before = map;
    const ColorMapFileRead read = ReadColorMapFile(FuzzInputPath(".qvc"), map);
    if (read != ColorMapFileRead::Read) {
        if (std::memcmp(&map, &before, sizeof map) != 0) __builtin_trap();
    } else {
        const int count = map.Entries[0].Position;
        if (count < 1 || count > 30) __builtin_trap();
        for (int k = 1; k < count; ++k)
            if (map.Entries[k].Position < 1 || map.Entries[k].Position > 100) __builtin_trap();
    }
    // The thumbnail of item 12 (the second atlas row) in an atlas of two rows.
    ThumbnailGrid& g = ColorMapGrid;
    g.ThumbWidth = 100;
    g.ThumbHeight = 24;
    g.AtlasWidth = 1000;
    g.AtlasHeight = 48;
    g.AtlasPixels.assign(static_cast<std::size_t>(g.AtlasWidth) * g.AtlasHeight * 3, 0);
    DrawColorMapThumbnail(FuzzInputPath(".qvc"), 12);
    if (g.AtlasPixels.size() != static_cast<std::size_t>(g.AtlasWidth) * g.AtlasHeight * 3) __builtin_trap();
    return 0;
}
