// A libFuzzer target for the DXF reader: any bytes are read as a DXF file group by group, each
// LAYER table through the layer reader and each entity of a geometry type through its header
// and geometry reader into one open object; then once more through the entity loop, with the
// layer table and the ENTITIES section found as the import finds them. The input's first byte
// chooses the options (circle segments, the line thickness, merging, the grouping). After each input the
// layer table must hold at most 5000 entries of colours 0..255 and the scene's tables must hold
// together: every object's point and facet ranges inside the pools and in order, every facet
// corner inside its own object, every object on a tree row.
#include <cstddef>
#include <cstdint>

#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_entity_loop.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "fuzz_input.h"
#include "generators/generator_defaults.h"
#include "import_fuzz_scene.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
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

// The sections as the import walks them: the LAYER table, then the objects of the ENTITIES
// section (a default layer 0 when the file has none).
void ImportDxfSections() {
    for (;;) {
        ReadDxfGroup();
        if (DxfGroupValue == "EOF") return;
        if (DxfGroupCode != 0) continue;
        if (DxfGroupValue == "TABLE") {
            ReadDxfGroup();
            if (DxfGroupCode == 2 && DxfGroupValue == "LAYER") ReadDxfLayerTable();
        } else if (DxfGroupValue == "SECTION") {
            ReadDxfGroup();
            if (DxfGroupCode != 2 || DxfGroupValue != "ENTITIES") continue;
            DxfEntitiesStart = DxfFilePosition();
            if (DxfLastLayer < 0) {
                DxfLastLayer = 0;
                ExchangeObjectName[0] = "0";
                ImportLayerColor[0] = 7;
            }
            ImportDxfObjects();
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_scene::PrepareTables();
    SetGeneratorDefaults();  // the profile tables the solids and polylines are built through
    DimViewportWorkTables();
    ReadIndexedColors();  // the objects' colours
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

    DxfGrouping = static_cast<std::int16_t>((choice >> 6) & 3);
    DxfFileBaseName = "FUZZ";
    DxfAbort = false;
    DxfLastLayer = -1;
    if (!OpenFileForReading(FuzzInputPath(".dxf"), 1)) return 0;
    ImportBaseObjectCount = ObjectCount;
    BulkCreation = 1;
    ImportDxfSections();
    BulkCreation = 0;
    CloseFileChannel(1);
    CheckLayerTable();
    fuzz_scene::CheckScene(ObjectCount + 1);
    for (int n = ImportBaseObjectCount + 1; n <= ObjectCount; ++n)
        if (ObjectPointCount[n] < 2 || ObjectFacetCount[n] < 1) __builtin_trap();  // empty objects go
    ResetImportPointIndex();
    return 0;
}
