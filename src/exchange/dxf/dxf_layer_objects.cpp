#include "exchange/dxf/dxf_layer_objects.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_entity_loop.h"
#include "exchange/dxf/dxf_reader.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

constexpr const char* kTypes[] = {"LINE", "CIRCLE", "ARC", "TRACE", "SOLID", "POLYLINE", "3DFACE"};

std::uint8_t TypeIndex(const std::string& type) {
    std::size_t k = 0;
    while (k + 1 < std::size(kTypes) && type != kTypes[k]) ++k;
    return static_cast<std::uint8_t>(k);
}

// A geometry entity of the section with its header as read.
struct ListedEntity {
    std::int64_t start = 0;  // DxfEntityStart
    std::array<double, 3> extrusion{};
    double thickness = 0;
    int layer = -1;  // the name it gave in group 8 (in EntityList::names); -1 when it gave none
    std::int16_t colour = 0;
    bool colourGiven = false;
    std::uint8_t type = 0;  // in kTypes
};

struct EntityList {
    std::vector<ListedEntity> entities;
    std::vector<std::string> names;  // the layer names the entities give, each once
    std::unordered_map<std::string, int> numbers;

    int NumberOf(const std::string& name) {
        const auto [it, added] = numbers.emplace(name, static_cast<int>(names.size()));
        if (added) names.push_back(name);
        return it->second;
    }
    int Find(const std::string& name) const {
        const auto it = numbers.find(name);
        return it == numbers.end() ? -1 : it->second;
    }
};

// Reads the section as a pass over it does and lists its geometry entities. False when a
// POLYLINE's vertex run meets a geometry entity or the section's end before its SEQEND: its
// reader would read on into them, so that the pass that imports it sees other entities than the
// passes that do not.
bool ListDxfEntities(EntityList& list) {
    SeekDxfFile(DxfEntitiesStart);
    bool inVertices = false;
    for (;;) {
        ReadDxfGroup();
        if (DxfEscapeTyped()) DxfAbort = true;
        if (DxfAbort || DxfEndOfFile()) return true;
        if (DxfGroupCode != 0) continue;
        const bool sectionEnd = DxfGroupValue == "ENDSEC";
        const bool geometry = IsDxfGeometryType(DxfGroupValue);
        if (inVertices && (sectionEnd || geometry)) return false;
        if (sectionEnd) return true;
        if (inVertices) {
            inVertices = DxfGroupValue != "SEQEND";
            continue;
        }
        if (!geometry) continue;
        DxfEntityType = DxfGroupValue;
        ReadDxfEntityHeader();
        ListedEntity e;
        e.start = DxfEntityStart;
        e.extrusion = DxfExtrusion;
        e.thickness = DxfThickness;
        e.layer = DxfEntityLayerGiven ? list.NumberOf(DxfEntityLayer) : -1;
        e.colour = DxfEntityColor;
        e.colourGiven = DxfEntityColorGiven;
        e.type = TypeIndex(DxfEntityType);
        list.entities.push_back(e);
        inVertices = DxfEntityType == "POLYLINE";
    }
}

// Hands a listed entity, counted under `layer`, to its reader.
void ImportListed(const ListedEntity& e, const std::string& layer) {
    if (DxfAbort) return;
    if (DxfEscapeTyped()) {
        DxfAbort = true;
        return;
    }
    DxfEntityType = kTypes[e.type];
    DxfEntityStart = e.start;
    DxfEntityLayer = layer;
    DxfEntityLayerGiven = e.layer >= 0;
    DxfEntityColor = e.colour;
    DxfEntityColorGiven = e.colourGiven;
    DxfThickness = e.thickness;
    DxfExtrusion = e.extrusion;
    ImportDxfEntity();
}

}  // namespace

bool FillDxfLayerObjectsFromList() {
    const std::string carryIn = DxfEntityLayer;  // the layer the first pass begins with
    EntityList list;
    const bool listed = ListDxfEntities(list);
    DxfEntityLayer = carryIn;
    if (!listed) return false;
    if (DxfAbort) return true;  // Esc while the section was listed

    // The entities before the first that names its layer count under the layer a pass begins
    // with; every later one under the last name given up to it, the same in every pass.
    const std::size_t count = list.entities.size();
    std::size_t firstNamed = count;
    std::vector<int> counted(count, -1);
    int last = -1;
    for (std::size_t i = 0; i < count; ++i) {
        if (list.entities[i].layer >= 0) {
            last = list.entities[i].layer;
            if (firstNamed == count) firstNamed = i;
        }
        counted[i] = last;
    }
    // A pass ends on the layer of the last entity, and the next pass begins with it.
    const std::string carryLater = last >= 0 ? list.names[static_cast<std::size_t>(last)] : carryIn;
    std::vector<std::vector<std::size_t>> ofName(list.names.size());
    for (std::size_t i = firstNamed; i < count; ++i) ofName[static_cast<std::size_t>(counted[i])].push_back(i);

    // The bound is read anew for every entry: the first pass adds the layers the table never named.
    bool passed = false;
    for (int entry = 0; entry <= DxfLastLayer && !DxfAbort; ++entry) {
        DxfObjectLayer = ExchangeObjectName[static_cast<std::size_t>(entry)];
        DxfObjectColor = ImportLayerColor[static_cast<std::size_t>(entry)];
        if (ObjectCount >= MaxObjects) {
            QueueOutOfMemoryMessage();
            break;
        }
        BeginDxfObject();
        const std::string& carry = entry == 0 ? carryIn : carryLater;
        if (entry == 0)
            for (std::size_t i = 0; i < count; ++i) {
                DxfEntityLayer = i < firstNamed ? carryIn : list.names[static_cast<std::size_t>(counted[i])];
                AddUnknownDxfLayer();
            }
        if (carry == DxfObjectLayer)
            for (std::size_t i = 0; i < firstNamed; ++i) ImportListed(list.entities[i], carry);
        const int number = list.Find(DxfObjectLayer);
        if (number >= 0)
            for (const std::size_t i : ofName[static_cast<std::size_t>(number)])
                ImportListed(list.entities[i], DxfObjectLayer);
        RemoveEmptyDxfObject();
        passed = true;
    }
    if (passed) DxfEntityLayer = carryLater;
    return true;
}
