// A libFuzzer target for the 3DS importer: any bytes are read as a 3DS file twice, opened
// (replacing the scene) and merged into what the open left. After each read the scene's tables
// must hold together: every object's point and facet ranges inside the pools and in order, every
// facet corner inside its own object, every point of an imported object finite, every object on
// a tree row. A read that was refused (no undo step) must leave the scene exactly as it was.
#include "exchange/file_3ds.h"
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

using fuzz_scene::CheckScene;
using fuzz_scene::PrepareTables;
using fuzz_scene::SceneSignature;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrepareTables();
    if (!WriteFuzzInput(".3ds", data, size)) return 0;
    ClearScene();
    CreateDefaultSceneObjects();
    for (const int replace : {1, 0}) {
        ClearUndoStack();
        const std::uint64_t before = SceneSignature();
        const int steps = UndoStepCount;
        const int first = ObjectCount + 1;
        ReplaceScene = static_cast<std::uint8_t>(replace);
        CurrentFilePath = FuzzInputPath(".3ds");
        QueuedMessageCount = 0;
        Import3dsFile();
        if (UndoStepCount == steps && SceneSignature() != before) __builtin_trap();
        if (FileOpen != 0 || SelectionReadMode != 0) __builtin_trap();
        CheckScene(replace ? 1 : first);
    }
    ClearUndoStack();
    ReplaceScene = 1;
    return 0;
}
