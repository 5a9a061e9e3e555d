#include "exchange/dxf/dxf_entity_loop.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_layer_objects.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/font/text_encoding.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "ui/dialog_loop.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"

namespace {

constexpr int kByLayer = 0, kByColour = 1, kByEntity = 2;
constexpr std::size_t kNameLength = 255;

int LayerColour(int entry) { return ImportLayerColor[static_cast<std::size_t>(entry)]; }

// Where the table's names and colours first stand, so that an entity finds its layer or colour
// without a walk over the whole table. Entries added to the table are taken in when asked.
struct LayerLookup {
    std::unordered_map<std::string, int> firstOfName;
    std::unordered_set<int> colours;
    int taken = -1;  // entries 0..taken are in

    void Clear() {
        firstOfName.clear();
        colours.clear();
        taken = -1;
    }
    void CatchUp() {
        for (; taken < DxfLastLayer; ++taken) {
            firstOfName.emplace(ExchangeObjectName[static_cast<std::size_t>(taken + 1)], taken + 1);
            colours.insert(LayerColour(taken + 1));
        }
    }
    int FirstNamed(const std::string& name) {
        CatchUp();
        const auto it = firstOfName.find(name);
        return it == firstOfName.end() ? -1 : it->second;
    }
    bool HasColour(int colour) {
        CatchUp();
        return colours.count(colour) != 0;
    }
};
LayerLookup gLookup;

// Appends an entry to the table when it has room.
void AppendLayerEntry(const std::string& name, int colour) {
    if (DxfLastLayer >= DxfLayerLimit - 1) return;
    ++DxfLastLayer;
    ExchangeObjectName[static_cast<std::size_t>(DxfLastLayer)] = name;
    ImportLayerColor[static_cast<std::size_t>(DxfLastLayer)] = static_cast<std::int16_t>(colour);
}

// The object of one layer or colour: made, filled by a pass, removed when empty. False at the
// object limit (message 137).
bool FillDxfObject() {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return false;
    }
    BeginDxfObject();
    ReadDxfEntities();
    RemoveEmptyDxfObject();
    return true;
}

bool EarlierEntryHasColour(int entry) {
    for (int k = 0; k < entry; ++k)
        if (LayerColour(k) == LayerColour(entry)) return true;
    return false;
}

// The window events are let through while the entities are read: at the first group of an
// import, then whenever 40 ms have passed (the clock read every 64 groups), and every 65,536
// groups whatever the clock says. A pass over a large file reads millions of groups, and a
// window's events and repaint after each of them would cost far more than the reading.
constexpr std::int64_t kEventsEveryMs = 40;
constexpr int kGroupsPerClockRead = 64;
constexpr int kGroupsPerEventsAtMost = 65536;
int groupsSinceEvents = 0;
std::int64_t eventsTicks = 0;
bool eventsDue = true;

// Reads groups up to the next entity of a geometry type, its header read; false at the end of
// the section or the file, or on Esc.
bool NextDxfEntity() {
    for (;;) {
        ReadDxfGroup();
        if (DxfEscapeTyped()) {
            DxfGroupValue = "EOF";
            DxfAbort = true;
        }
        if (DxfAbort || DxfEndOfFile() || (DxfGroupCode == 0 && DxfGroupValue == "ENDSEC")) return false;
        if (DxfGroupCode == 0 && IsDxfGeometryType(DxfGroupValue)) {
            DxfEntityType = DxfGroupValue;
            ReadDxfEntityHeader();
            return true;
        }
    }
}

std::string ObjectNameFor(int k) {
    if (DxfGrouping == kByLayer) return plat::CharSubstr(plat::TextFromStored(DxfObjectLayer), 0, kNameLength);
    const std::string base = plat::TextFromStored(DxfFileBaseName);
    if (DxfGrouping == kByColour || DxfGrouping == kByEntity)
        return plat::CharSubstr(base, 0, kNameLength - 3) + FormatSignedPadded(k, 3);
    return plat::CharSubstr(base, 0, kNameLength);
}

}  // namespace

bool DxfEscapeTyped() {
    ++groupsSinceEvents;
    if (!eventsDue && groupsSinceEvents % kGroupsPerClockRead != 0) return false;
    const std::int64_t now = plat::TickCount();
    if (!eventsDue && now - eventsTicks < kEventsEveryMs && groupsSinceEvents < kGroupsPerEventsAtMost)
        return false;
    eventsDue = false;
    groupsSinceEvents = 0;
    eventsTicks = now;
    KeyMessage = 0;
    KeyCode = 0;
    plat::DoEvents();
    return KeyMessage == plat::kMsgChar && KeyCode == 27;
}

void FixDxfEntityColour() {
    int colour = -1;
    if (DxfEntityColorGiven) {
        colour = DxfEntityColor;
        if (!gLookup.HasColour(colour)) AppendLayerEntry("", colour);
    } else {
        const int entry = gLookup.FirstNamed(DxfEntityLayer);
        if (entry >= 0)
            colour = LayerColour(entry);
        else
            colour = DxfLastLayer >= 0 ? LayerColour(DxfLastLayer) : 7;
    }
    DxfEntityColor = static_cast<std::int16_t>(colour == 0 ? 7 : colour);
}

void RemoveEmptyDxfObject() {
    const int n = ObjectCount;
    if (n <= ImportBaseObjectCount) return;
    if (ObjectPointCount[n] >= 2 && ObjectFacetCount[n] >= 1) return;
    --ObjectCount;
    --NextTreeOrderKey;
}

void AddUnknownDxfLayer() {
    if (gLookup.FirstNamed(DxfEntityLayer) >= 0) return;
    if (DxfLeftOutLayers.count(DxfEntityLayer) != 0) return;  // named by the table and left out
    AppendLayerEntry(DxfEntityLayer, 7);
}

void BeginDxfObject() {
    const int k = ObjectCount + 1 - ImportBaseObjectCount;
    const std::string name = ObjectNameFor(k);
    const int n = BeginImportedMeshObject(name);
    ShowImportStatus((LanguageCode == "D" ? "Lese Elemente für Objekt(" : "Reading Elements For Object(") +
                     std::to_string(k) + "): " + name);
    const int colour = DxfObjectColor >= 0 && DxfObjectColor <= 255 ? DxfObjectColor : 7;
    MaterialColor1R[n] = MaterialColor2R[n] = IndexedColor(colour, 0);
    MaterialColor1G[n] = MaterialColor2G[n] = IndexedColor(colour, 1);
    MaterialColor1B[n] = MaterialColor2B[n] = IndexedColor(colour, 2);
}

bool DxfEntityBelongsToObject() {
    switch (DxfGrouping) {
        case kByLayer:
            return DxfEntityLayer == DxfObjectLayer;
        case kByColour:
            return DxfEntityColor == DxfObjectColor;
        case kByEntity:
            if (ObjectCount >= MaxObjects) {
                QueueOutOfMemoryMessage();
                DxfAbort = true;
                return false;
            }
            RemoveEmptyDxfObject();
            DxfObjectColor = DxfEntityColor;
            BeginDxfObject();
            return true;
        default:
            return true;
    }
}

void ReadDxfEntities() {
    SeekDxfFile(DxfEntitiesStart);
    while (!DxfAbort && NextDxfEntity()) {
        if (DxfGrouping == kByColour || DxfGrouping == kByEntity) FixDxfEntityColour();
        if (DxfGrouping == kByLayer) AddUnknownDxfLayer();
        if (DxfEntityBelongsToObject()) ImportDxfEntity();
    }
}

void ImportDxfObjects() {
    DxfAbort = false;
    eventsDue = true;
    gLookup.Clear();
    ResetImportPointIndex();
    switch (DxfGrouping) {
        case kByLayer:
            if (DxfLayersFromList && FillDxfLayerObjectsFromList()) break;
            // A pass may append layers to the table: the bound is read anew for every entry.
            for (int entry = 0; entry <= DxfLastLayer && !DxfAbort; ++entry) {
                DxfObjectLayer = ExchangeObjectName[static_cast<std::size_t>(entry)];
                DxfObjectColor = LayerColour(entry);
                if (!FillDxfObject()) break;
            }
            break;
        case kByColour:
            if (DxfColoursFromList && FillDxfColourObjectsFromList()) break;
            // A pass may append colours to the table: the bound is read anew for every entry.
            for (int entry = 0; entry <= DxfLastLayer && !DxfAbort; ++entry) {
                if (EarlierEntryHasColour(entry)) continue;
                DxfObjectColor = LayerColour(entry);
                if (!FillDxfObject()) break;
            }
            break;
        case kByEntity:
            ReadDxfEntities();
            RemoveEmptyDxfObject();
            break;
        default:
            DxfObjectColor = DxfLastLayer >= 0 ? LayerColour(0) : 7;
            FillDxfObject();
            break;
    }
    ResetImportPointIndex();
}
