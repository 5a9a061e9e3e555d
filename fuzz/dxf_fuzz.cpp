// A libFuzzer target for the DXF reader: any bytes are read as a DXF file group by group, each
// LAYER table through the layer reader and each entity of a geometry type through its header
// and geometry reader into one open object; then through the whole import, opened and merged.
// The input's first byte chooses the options (circle segments, the line thickness, merging, the
// grouping). After each input the layer table must hold at most 5000 entries of colours 0..255,
// the scene's tables must hold together (every object's point and facet ranges inside the pools
// and in order, every facet corner inside its own object, every object on a tree row), and a
// refused file must leave the scene as it was.
#include <cstddef>
#include <cstdint>

#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_entity_loop.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "fuzz_input.h"
#include "generators/generator_defaults.h"
#include "import_fuzz_scene.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "project/default_scene.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"
#include "ui/messages.h"
#include "viewport/viewport_defaults.h"

namespace {

void CheckLayerTable() {
    if (DxfLastLayer < -1 || DxfLastLayer >= DxfLayerLimit) __builtin_trap();
    for (int k = 0; k <= DxfLastLayer; ++k)
        if (ImportLayerColor[static_cast<std::size_t>(k)] < 0 || ImportLayerColor[static_cast<std::size_t>(k)] > 255)
            __builtin_trap();
}

void ReadDxfInput() {
    for (;;) {
        ReadDxfGroup();
        if (DxfGroupValue == "EOF" || DxfAbort) return;
        if (DxfGroupCode != 0) continue;
        if (DxfGroupValue == "TABLE") {
            ReadDxfGroup();
            if (DxfGroupCode == 2 && DxfGroupValue == "LAYER") ReadDxfLayerTable();
        } else if (IsDxfGeometryType(DxfGroupValue)) {
            DxfEntityType = DxfGroupValue;
            ReadDxfEntityHeader();
            ImportDxfEntity();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_scene::PrepareTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_scene::PrepareTables();
    if (!WriteFuzzInput(".dxf", data, size)) return 0;
    const int choice = size > 0 ? data[0] : 0;
    static const std::int16_t kSegments[] = {3, 4, 15, 999};
    DxfCircleSegments = kSegments[choice & 3];
    DxfLineThicknessOn = static_cast<std::int16_t>((choice >> 2) & 1);
    DxfLineThickness = (choice & 8) ? 999.99 : 0.01;
    ImportMergePoints = static_cast<std::int16_t>((choice >> 4) & 1);
    ImportMergeTolerance = (choice & 32) ? 0.5 : 0.0001;
    ClearScene();
    ClearUndoStack();
    QueuedMessageCount = 0;
    DxfAbort = false;
    DxfLastLayer = -1;
    if (!OpenFileForReading(FuzzInputPath(".dxf"), 1)) return 0;
    const int first = ObjectCount + 1;
    BeginImportedMeshObject("DXF");
    BulkCreation = 1;
    ResetImportPointIndex();
    ReadDxfInput();
    BulkCreation = 0;
    CloseFileChannel(1);
    CheckLayerTable();
    // Points of a file may be as large as it likes (1e999 reads as infinite): only the structure
    // is checked.
    fuzz_scene::CheckScene(ObjectCount + 1);
    if (ObjectCount != first) __builtin_trap();

    // The whole import, opened (replacing the scene) and merged into what the open left; a
    // refused file must leave the scene exactly as it was.
    DxfGrouping = static_cast<std::int16_t>((choice >> 6) & 3);
    ClearScene();
    CreateDefaultSceneObjects();
    for (const int replace : {1, 0}) {
        ClearUndoStack();
        const std::uint64_t before = fuzz_scene::SceneSignature();
        ReplaceScene = static_cast<std::uint8_t>(replace);
        CurrentFilePath = FuzzInputPath(".dxf");
        QueuedMessageCount = 0;
        if (!ImportDxfFile() && fuzz_scene::SceneSignature() != before) __builtin_trap();
        CheckLayerTable();
        fuzz_scene::CheckScene(ObjectCount + 1);
    }
    ClearUndoStack();
    ReplaceScene = 1;
    return 0;
}
