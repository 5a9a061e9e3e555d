// A libFuzzer target for the background library's readers: any bytes go through the thumbnail
// reader into the last cell of an atlas (no other pixel and not the atlas's size may change),
// and are loaded as the selected library background into the default scene (the tree must
// name every object once and the current cloud layer stay among the layers in use).
#include "fuzz_program.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "environment/background_library.h"
#include "environment/sky_values.h"
#include "fuzz_input.h"
#include "generators/generator_defaults.h"
#include "materials/library_settings.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/clock.h"
#include "platform/sys/memory.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "viewport/viewport_defaults.h"

namespace {

void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    StartFuzzProgram();
    InitControlTables();
    plat::SetTestClock(true);
    plat::SetFreeMemoryOverride(std::uint64_t{512} << 20);
    SetGeneratorDefaults();
    DimViewportWorkTables();
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    EnsureAnimationKeyCapacity(50, -1, 29, false);
    ParticleSystemCapacity = 99;
    ParticleSystemName.assign(100, std::string());
}

// An atlas of 11 thumbnails (two rows of cells), every pixel 0; cell 11 is read into.
void ReadThumbnailIntoAtlas(const std::string& path) {
    ThumbnailGrid& g = BackgroundGrid;
    g.ThumbWidth = 80;
    g.ThumbHeight = 60;
    g.AtlasWidth = 800;
    g.AtlasHeight = 120;
    g.AtlasPixels.assign(800 * 120 * 3, 0);
    ReadBackgroundThumbnail(path, 11);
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
    if (!WriteFuzzInput(".qvs", data, size)) return 0;
    const std::string path = FuzzInputPath(".qvs");
    ReadThumbnailIntoAtlas(path);

    const std::size_t slash = path.find_last_of('/');
    BackgroundLibraryRoot = path.substr(0, slash + 1);
    BackgroundLibrarySubfolder.clear();
    const std::string file = path.substr(slash + 1);
    LibraryFileList = {file.substr(0, file.size() - 4)};
    BackgroundGrid.ItemCount = 1;
    BackgroundGrid.SelectedItem = 1;
    UndoFormActive = false;
    ClearScene();
    CreateDefaultSceneObjects();
    QueuedMessageCount = 0;
    for (const std::uint8_t suns : {1, 0}) {
        BackgroundLoadSunsOn = suns;
        LoadBackgroundFile();
        ClearUndoStack();
        if (CurrentCloudLayer > CloudLayerLast) __builtin_trap();
        for (int n = 1; n <= ObjectCount; ++n)
            if (TreeRowOfObject(n) < 1) __builtin_trap();
    }
    return 0;
}
