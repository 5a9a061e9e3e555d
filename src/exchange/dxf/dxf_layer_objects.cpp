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

// Hands a listed entity, counted under `layer` (and with grouping by colour under `colour`), to
// its reader.
void ImportListed(const ListedEntity& e, const std::string& layer, std::int16_t colour) {
    if (DxfAbort) return;
    if (DxfEscapeTyped()) {
        DxfAbort = true;
        return;
    }
    DxfEntityType = kTypes[e.type];
    DxfEntityStart = e.start;
    DxfEntityLayer = layer;
    DxfEntityLayerGiven = e.layer >= 0;
    DxfEntityColor = colour;
    DxfEntityColorGiven = e.colourGiven;
    DxfThickness = e.thickness;
    DxfExtrusion = e.extrusion;
    ImportDxfEntity();
}

// The layers the listed entities count under. The entities before the first that names its
// layer count under the layer a pass begins with; every later one under the last name given up
// to it, the same in every pass. A pass ends on the layer of the last entity, and the next pass
// begins with it.
struct CountedLayers {
    std::size_t firstNamed;
    std::vector<int> counted;  // the name in EntityList::names; -1 before firstNamed
    std::string carryLater;

    CountedLayers(const EntityList& list, const std::string& carryIn)
        : firstNamed(list.entities.size()), counted(list.entities.size(), -1) {
        int last = -1;
        for (std::size_t i = 0; i < list.entities.size(); ++i) {
            if (list.entities[i].layer >= 0) {
                last = list.entities[i].layer;
                if (firstNamed == list.entities.size()) firstNamed = i;
            }
            counted[i] = last;
        }
        carryLater = last >= 0 ? list.names[static_cast<std::size_t>(last)] : carryIn;
    }
    // The layer entity i counts under in a pass that begins with `carry`.
    const std::string& Of(const EntityList& list, std::size_t i, const std::string& carry) const {
        return i < firstNamed ? carry : list.names[static_cast<std::size_t>(counted[i])];
    }
};

// The colours the listed entities count under in a pass that begins with the layer `carry`, as
// FixDxfEntityColour gives them one after the other (adding the colours the table lacks).
std::vector<std::int16_t> PassColours(const EntityList& list, const CountedLayers& layers, const std::string& carry) {
    std::vector<std::int16_t> colours(list.entities.size());
    for (std::size_t i = 0; i < list.entities.size(); ++i) {
        DxfEntityLayer = layers.Of(list, i, carry);
        DxfEntityColor = list.entities[i].colour;
        DxfEntityColorGiven = list.entities[i].colourGiven;
        FixDxfEntityColour();
        colours[i] = DxfEntityColor;
    }
    return colours;
}

// The objects by colour from the listed entities, the first pass beginning with the layer
// `carryIn`.
void FillColourObjects(const EntityList& list, const std::string& carryIn, const CountedLayers& layers) {
    const std::size_t count = list.entities.size();
    std::vector<std::int16_t> first, later;               // the colours in the first pass and the later ones
    std::vector<std::vector<std::size_t>> ofColour(256);  // the entities of each colour in the later passes
    // The bound is read anew for every entry: the first pass adds the colours the table lacked.
    std::vector<bool> seen(256, false);
    bool passed = false, firstPass = true;
    for (int entry = 0; entry <= DxfLastLayer && !DxfAbort; ++entry) {
        const int colour = ImportLayerColor[static_cast<std::size_t>(entry)];
        const bool earlier = colour >= 0 && colour <= 255 ? seen[static_cast<std::size_t>(colour)] : false;
        if (colour >= 0 && colour <= 255) seen[static_cast<std::size_t>(colour)] = true;
        if (earlier) continue;
        if (ObjectCount >= MaxObjects) {
            QueueOutOfMemoryMessage();
            break;
        }
        DxfObjectColor = colour;
        BeginDxfObject();
        firstPass = !passed;
        if (firstPass) {
            first = PassColours(list, layers, carryIn);
            later = PassColours(list, layers, layers.carryLater);
            for (std::size_t i = 0; i < count; ++i) ofColour[static_cast<std::size_t>(later[i])].push_back(i);
            for (std::size_t i = 0; i < count; ++i)
                if (first[i] == DxfObjectColor) ImportListed(list.entities[i], layers.Of(list, i, carryIn), first[i]);
        } else if (colour >= 0 && colour <= 255) {
            for (const std::size_t i : ofColour[static_cast<std::size_t>(colour)])
                ImportListed(list.entities[i], layers.Of(list, i, layers.carryLater), later[i]);
        }
        RemoveEmptyDxfObject();
        passed = true;
    }
    if (passed) {
        DxfEntityLayer = layers.carryLater;
        if (count > 0) DxfEntityColor = (firstPass ? first : later)[count - 1];
    }
}

// The objects by layer from the listed entities, the first pass beginning with the layer
// `carryIn`.
void FillLayerObjects(const EntityList& list, const std::string& carryIn, const CountedLayers& layers) {
    const std::size_t count = list.entities.size();
    const std::size_t firstNamed = layers.firstNamed;
    const std::vector<int>& counted = layers.counted;
    const std::string& carryLater = layers.carryLater;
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
            for (std::size_t i = 0; i < firstNamed; ++i) ImportListed(list.entities[i], carry, list.entities[i].colour);
        const int number = list.Find(DxfObjectLayer);
        if (number >= 0)
            for (const std::size_t i : ofName[static_cast<std::size_t>(number)])
                ImportListed(list.entities[i], DxfObjectLayer, list.entities[i].colour);
        RemoveEmptyDxfObject();
        passed = true;
    }
    if (passed) DxfEntityLayer = carryLater;
}

// Lists the section's entities and fills the objects from the list by `fill`, given the list,
// the layer the first pass begins with (the one set now, put back after the listing) and the
// layers the entities count under. False when the list cannot stand for the passes; true with
// nothing filled after Esc while the section was listed.
bool FillFromList(void (*fill)(const EntityList&, const std::string&, const CountedLayers&)) {
    const std::string carryIn = DxfEntityLayer;
    EntityList list;
    const bool listed = ListDxfEntities(list);
    DxfEntityLayer = carryIn;
    if (!listed) return false;
    if (!DxfAbort) fill(list, carryIn, CountedLayers(list, carryIn));
    return true;
}

}  // namespace

bool FillDxfColourObjectsFromList() { return FillFromList(FillColourObjects); }

bool FillDxfLayerObjectsFromList() { return FillFromList(FillLayerObjects); }
