// A libFuzzer target for the material file and its thumbnail: any bytes are checked and, when
// taken, read as a ".mat" file into object 1 of a small scene. A file the check refuses must leave
// object 1's material as it was and the spare slot the check reads into as empty as before; a
// file it takes must read to its end. The same bytes go through the library's thumbnail reader
// into the last cell of an atlas: no other pixel and not the atlas's size may change.
#include "fuzz_program.h"
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "materials/library_settings.h"
#include "materials/library_thumbnails.h"
#include "materials/material_file.h"
#include "model/column_registry.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Object 1 is loaded into, slot 2 is the check's spare, slot 4 keeps object 1's material as it
// was and slot 5 stays empty.
constexpr int Loaded = 1, Spare = 2, Before = 4, Empty = 5;

void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    StartFuzzProgram();
    LanguageFilePath = ":gb";  // the messages of a refused file
    BuildLanguageIndex();
    DimSceneTables();
    DimObjectColumns();
    ObjectCount = 1;
    InitObjectMaterial(Loaded);
    MaterialColor1R[Loaded] = 0.25;
    TexturePattern(Loaded, 1) = 5;
}

bool SameMaterial(int a, int b) {
    for (const ObjectColumn& c : ObjectColumns())
        if ((c.roles & ColumnMaterial) && !c.slotsEqual(a, b)) return false;
    return true;
}

void CopyMaterialSlot(int from, int to) {
    for (const ObjectColumn& c : ObjectColumns())
        if (c.roles & ColumnMaterial) c.copySlot(from, to);
}

// An atlas of 11 thumbnails (two rows of cells), every pixel 0; cell 11 is read into.
void ReadThumbnailIntoAtlas() {
    ThumbnailGrid& g = MaterialGrid;
    g.ThumbWidth = 80;
    g.ThumbHeight = 60;
    g.AtlasWidth = 800;
    g.AtlasHeight = 120;
    g.AtlasPixels.assign(800 * 120 * 3, 0);
    ReadMaterialThumbnail(FuzzInputPath(".mat"), 11);
    if (g.AtlasPixels.size() != 800 * 120 * 3 || g.AtlasWidth != 800 || g.AtlasHeight != 120) __builtin_trap();
    for (std::size_t y = 0; y < 120; ++y)
        for (std::size_t x = 0; x < 800; ++x) {
            if (y >= 60 && x < 80) continue;  // cell 11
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
    if (!WriteFuzzInput(".mat", data, size)) return 0;
    QueuedMessageCount = 0;
    CopyMaterialSlot(Loaded, Before);
    if (OpenCheckedMaterialFile(FuzzInputPath(".mat"), Loaded)) {
        ReadMaterialFileBody(Loaded);
        if (FileOpen) __builtin_trap();
        CopyMaterialSlot(Before, Loaded);  // the next input starts from the same material
    } else if (!SameMaterial(Loaded, Before) || QueuedMessageCount != 1) {
        __builtin_trap();
    }
    if (!SameMaterial(Spare, Empty)) __builtin_trap();
    ReadThumbnailIntoAtlas();
    return 0;
}
