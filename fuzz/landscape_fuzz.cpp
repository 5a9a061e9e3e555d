// A libFuzzer target for the landscape file reader: any bytes are read as a library file and as
// an undo step into a small landscape. A file the reader refuses must leave the landscape as it
// was; a file it takes must leave every value inside the editor's ranges, the grid that of the
// resolution, the height field and picture of the grid's size and a colour map of 1..30 entries.
// The same bytes go through the library's thumbnail reader into the last cell of an atlas: no
// other pixel and not the atlas's size may change.
#include "fuzz_program.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "generators/landscape_file.h"
#include "generators/landscape_library.h"
#include "generators/landscape_state.h"
#include "materials/library_settings.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    StartFuzzProgram();
    LanguageFilePath = ":gb";  // the messages of a refused file
    BuildLanguageIndex();
    FarDistance = 16777216;
    WorldLimit = FarDistance / 2;
    FillNoiseOctaveAmplitudes();
    FillRandomTables();
    FillBuiltinColorMaps();
}

// A 25 x 10 landscape over 10000 x 4000 with a picture.
void SmallLandscape() {
    SetLandscapeStartValues();
    LandscapeWidth = 10000, LandscapeDepth = 4000, LandscapeResolution = 25;
    LandscapeGridX = 25, LandscapeGridZ = 10;
    LandscapeGridDX = 10000.0 / 24, LandscapeGridDZ = 4000.0 / 9;
    LandscapeHeights.Dim(25, 10);
    LandscapeHeights.Fill(3.5f);
    LandscapeImage.assign(25 * 10 * 3, 90);
}

// The values a refused file must leave alone, as bytes.
std::vector<std::uint8_t> Fingerprint() {
    std::vector<std::uint8_t> b;
    const auto add = [&b](const void* p, std::size_t n) {
        const auto* c = static_cast<const std::uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    };
    const double reals[] = {
        LandscapeWidth,      LandscapeDepth,         LandscapeHeight,       LandscapeGroundLevel,
        LandscapeScale,      LandscapeGridDX,        LandscapeGridDZ,       LandscapeNoiseInit,
        LandscapeClipHeight, LandscapePlateauHeight, LandscapeCraterSize,   LandscapeEditYMax,
        LandscapeEditYMin,   LandscapeMinY,          LandscapeTerraceRatio, LandscapeInterpolHeight};
    const std::int32_t ints[] = {LandscapeFormation, LandscapeResolution, LandscapeIteration, LandscapeDivision,
                                 LandscapeCraterNo,  LandscapeTerraceNo,  LandscapeDunesRows, LandscapePeak,
                                 LandscapeGridX,     LandscapeGridZ,      LandscapeEdited};
    add(reals, sizeof reals);
    add(ints, sizeof ints);
    add(&LandscapeColorMap, sizeof LandscapeColorMap);
    for (int k = 1; k <= LandscapeGridZ; ++k)
        for (int i = 1; i <= LandscapeGridX; ++i) add(&LandscapeHeights(i, k), sizeof(float));
    add(LandscapeImage.data(), LandscapeImage.size());
    return b;
}

bool Inside(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

void CheckTaken() {
    const double world = WorldLimit;
    if (!Inside(LandscapeWidth, 5, world) || !Inside(LandscapeDepth, 5, world)) __builtin_trap();
    if (LandscapeResolution < 25 || LandscapeResolution > 1000) __builtin_trap();
    std::int16_t nx = 0, nz = 0;
    LandscapeGridDimensions(LandscapeResolution, nx, nz);
    if (nx != LandscapeGridX || nz != LandscapeGridZ) __builtin_trap();
    if (LandscapeHeights.Upper(0) < nx || LandscapeHeights.Upper(1) < nz) __builtin_trap();
    if (LandscapeImage.size() != static_cast<std::size_t>(nx) * nz * 3) __builtin_trap();
    if (LandscapeIteration < 1 || LandscapeIteration > 10 || LandscapeDivision < 0 || LandscapeDivision > 4)
        __builtin_trap();
    if (LandscapeCraterNo < 1 || LandscapeCraterNo > 1000 || LandscapeTerraceNo < 2 || LandscapeTerraceNo > 100 ||
        LandscapeDunesRows < 1 || LandscapeDunesRows > 20 || LandscapeCracksNo < 1 || LandscapeCracksNo > 200)
        __builtin_trap();
    if (LandscapeGroundLevel > LandscapeHeight || LandscapeClipHeight > LandscapeHeight - 1 ||
        LandscapePlateauHeight < LandscapeGroundLevel || LandscapePlateauHeight > LandscapeHeight ||
        LandscapeEditYMin > LandscapeEditYMax)
        __builtin_trap();
    if (!std::isfinite(LandscapeGridDX) || !std::isfinite(LandscapeGridDZ)) __builtin_trap();
    const int colours = LandscapeColorMap.Entries[0].Position;
    if (colours < 1 || colours > 30) __builtin_trap();
    for (int k = 1; k <= nz; ++k)
        for (int i = 1; i <= nx; ++i)
            if (!std::isfinite(LandscapeHeights(i, k))) __builtin_trap();
}

// An atlas of 11 thumbnails (two rows of cells), every pixel 0; cell 11 is read into.
void ReadThumbnailIntoAtlas() {
    ThumbnailGrid& g = LandscapeGrid;
    g.ThumbWidth = g.ThumbHeight = 80;
    g.AtlasWidth = 800;
    g.AtlasHeight = 160;
    g.AtlasPixels.assign(800 * 160 * 3, 0);
    ReadLandscapeThumbnail(FuzzInputPath(".qvf"), 11);
    if (g.AtlasPixels.size() != 800 * 160 * 3 || g.AtlasWidth != 800 || g.AtlasHeight != 160) __builtin_trap();
    for (std::size_t y = 0; y < 160; ++y)
        for (std::size_t x = 0; x < 800; ++x) {
            if (y >= 80 && x < 80) continue;  // cell 11
            const std::uint8_t* p = &g.AtlasPixels[(y * 800 + x) * 3];
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) __builtin_trap();
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Prepare();
    if (!WriteFuzzInput(".qvf", data, size)) return 0;
    for (const bool undoStep : {false, true}) {
        SmallLandscape();
        LandscapeUndoFlags = undoStep ? LandscapeUndoModeBit : 0;
        QueuedMessageCount = 0;
        const std::vector<std::uint8_t> before = Fingerprint();
        if (ReadLandscapeFile(FuzzInputPath(".qvf")))
            CheckTaken();
        else if (Fingerprint() != before)
            __builtin_trap();
    }
    LandscapeUndoFlags = 0;
    ReadThumbnailIntoAtlas();
    return 0;
}
