// A libFuzzer target for the RAW importer: any bytes are read as a RAW file twice, opened
// (replacing the scene) and merged into what the open left, with the input's first byte choosing
// the options (merging, tolerance, adjusting normals, scaling). After each read the scene's
// tables must hold together: every object's point and facet ranges inside the pools and in
// order, every facet corner inside its own object, every point of an imported object finite,
// every object on a tree row. Bytes that are no text must leave the scene exactly as it was.
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "exchange/raw_file.h"
#include "fuzz_input.h"
#include "import_fuzz_scene.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/clock.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"
#include "ui/messages.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using fuzz_scene::CheckScene;
using fuzz_scene::PrepareTables;
using fuzz_scene::SceneSignature;

bool HoldsNoText(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t c = data[i];
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrepareTables();
    if (!WriteFuzzInput(".raw", data, size)) return 0;
    const int choice = size > 0 ? data[0] : 0;
    ImportMergePoints = choice & 1;
    ImportMergeTolerance = (choice & 6) == 0 ? 0.0 : (choice & 6) == 2 ? 0.0001 : (choice & 6) == 4 ? 0.5 : 9.99999;
    AdjustNormalsOn = (choice >> 3) & 1;
    ImportScaleToWindow = (choice >> 4) & 1;
    ClearScene();
    CreateDefaultSceneObjects();
    const bool refused = HoldsNoText(data, size);
    for (const int replace : {1, 0}) {
        ClearUndoStack();
        const std::uint64_t before = SceneSignature();
        const int first = ObjectCount + 1;
        ReplaceScene = static_cast<std::uint8_t>(replace);
        CurrentFilePath = FuzzInputPath(".raw");
        QueuedMessageCount = 0;
        ImportRawFile();
        if (refused && SceneSignature() != before) __builtin_trap();
        CheckScene(replace ? 1 : first);
    }
    ClearUndoStack();
    ReplaceScene = 1;
    return 0;
}
