#include "exchange/dxf/dxf_reader.h"

#include <algorithm>
#include <cstdio>

#include "model/object_columns.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
#include "ui/vector_angles.h"

namespace {

std::FILE* DxfFile() { return FileChannelHandle[1]; }

// The group last given back: the next read takes it again without going back in the file, as
// long as the file still stands where it was left behind that group.
struct GivenBack {
    std::FILE* file = nullptr;  // nullptr: none
    std::int64_t start = 0;     // where the group begins
    std::int64_t end = 0;       // where the file stands behind it
    std::int16_t code = 0;
    std::string value;
};
GivenBack givenBack;
bool lineAtEnd = false;  // the last line read ran into the end of the file

bool HasGivenBackGroup() {
    std::FILE* f = DxfFile();
    if (!givenBack.file) return false;
    if (f == givenBack.file && static_cast<std::int64_t>(ftello(f)) == givenBack.end) return true;
    givenBack.file = nullptr;  // another file, or the file was moved behind the reader's back
    return false;
}

std::int16_t GroupCodeOf(const std::string& line) {
    // Nearly every code line is a short whole number after blanks: read it at once.
    std::size_t i = line.find_first_not_of(" \t");
    int code4 = 0;
    const std::size_t first = i;
    while (i < line.size() && i - first < 4 && line[i] >= '0' && line[i] <= '9') code4 = code4 * 10 + (line[i++] - '0');
    const bool more = i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.' || line[i] == 'e' ||
                                          line[i] == 'E');
    if (first != std::string::npos && i > first && !more) return static_cast<std::int16_t>(code4);
    const std::int32_t code = RoundToInt32(ParseNumberText(line));
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(code, INT16_MIN, INT16_MAX));
}

// Stores a layer entry when the table has room; true once entry 4999 is stored. An entry of
// other flags (frozen, locked, of another drawing) is left out, its name kept as such.
bool StoreLayer(const std::string& name, std::int32_t flags, std::int32_t colour) {
    if (flags != 0 && flags != 64) {
        DxfLeftOutLayers.insert(name);
        return false;
    }
    if (DxfLastLayer >= DxfLayerLimit - 1) return true;
    const auto entry = static_cast<std::size_t>(DxfLastLayer + 1);
    if (entry >= ExchangeObjectName.size() || entry >= ImportLayerColor.size()) return true;
    ++DxfLastLayer;
    ExchangeObjectName[entry] = name;
    ImportLayerColor[entry] = static_cast<std::int16_t>(std::clamp<std::int32_t>(colour, 0, 255));
    return DxfLastLayer >= DxfLayerLimit - 1;
}

}  // namespace

std::string ReadDxfLine() {
    lineAtEnd = true;
    std::FILE* f = DxfFile();
    if (!f) return "EOF";
    if (HasGivenBackGroup()) {  // its lines are read again
        fseeko(f, static_cast<off_t>(givenBack.start), SEEK_SET);
        givenBack.file = nullptr;
    }
    std::string line;
    int c;
    while ((c = getc_unlocked(f)) != EOF && c != '\r' && c != '\n') line += static_cast<char>(c);
    if (c == EOF) return "EOF";
    const int d = getc_unlocked(f);
    if (d == EOF) return "EOF";
    const bool sameEnd = (c == '\r' && d == '\n') || (c == '\n' && d == '\r');
    if (!sameEnd) std::ungetc(d, f);
    lineAtEnd = false;
    return line;
}

bool DxfLineAtEnd() { return lineAtEnd; }

void ReadDxfGroup() {
    if (HasGivenBackGroup()) {
        DxfGroupCode = givenBack.code;
        DxfGroupValue = givenBack.value;
        givenBack.file = nullptr;
        return;
    }
    const std::string code = ReadDxfLine();
    const bool ended = DxfLineAtEnd();
    DxfGroupValue = ReadDxfLine();
    if (ended || DxfLineAtEnd()) {  // the file ended inside the group: its end, whatever the code said
        DxfGroupCode = 0;
        DxfGroupValue = "EOF";
        return;
    }
    DxfGroupCode = GroupCodeOf(code);
}

bool DxfEndOfFile() { return DxfGroupCode == 0 && DxfGroupValue == "EOF"; }

void ReadDxfLayerTable() {
    do ReadDxfGroup();  // the table's own header groups
    while (DxfGroupCode != 0);
    std::string name;
    std::int32_t flags = 0, colour = 0;
    while (DxfGroupValue != "ENDTAB" && DxfGroupValue != "EOF") {
        do {
            ReadDxfGroup();
            if (DxfGroupCode == 2) name = DxfGroupValue;
            if (DxfGroupCode == 70) flags = DxfGroupInt();
            if (DxfGroupCode == 62) colour = DxfGroupInt();
        } while (DxfGroupCode != 0);
        if (StoreLayer(name, flags, colour)) return;
    }
}

void ClearDxfLayerTable() {
    DxfLastLayer = -1;
    DxfLeftOutLayers.clear();
}

void GiveBackDxfGroup(std::int64_t start) {
    std::FILE* f = DxfFile();
    if (!f) return;
    givenBack = {f, start, static_cast<std::int64_t>(ftello(f)), DxfGroupCode, DxfGroupValue};
}

std::int64_t DxfFilePosition() {
    std::FILE* f = DxfFile();
    if (HasGivenBackGroup()) return givenBack.start;
    return f ? static_cast<std::int64_t>(ftello(f)) : 0;
}

void SeekDxfFile(std::int64_t position) {
    if (HasGivenBackGroup()) {
        if (position == givenBack.start) return;  // the group given back is read next anyway
        givenBack.file = nullptr;
        if (position == givenBack.end) return;  // the file already stands there
    }
    if (std::FILE* f = DxfFile()) fseeko(f, static_cast<off_t>(position), SEEK_SET);
}

double DxfGroupReal() { return ParseNumberText(DxfGroupValue); }
std::int32_t DxfGroupInt() { return RoundToInt32(DxfGroupReal()); }

bool IsDxfGeometryType(const std::string& name) {
    static const char* const kTypes[] = {"LINE", "CIRCLE", "ARC", "TRACE", "SOLID", "POLYLINE", "3DFACE"};
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return name == t; });
}

void ReadDxfEntityHeader() {
    DxfEntityStart = DxfFilePosition();
    DxfEntityLayerGiven = false;
    DxfEntityColorGiven = false;
    DxfThickness = 0;
    DxfExtrusion = {0, 0, 1};
    ReadDxfGroupsUpToNextEntity([] {
        switch (DxfGroupCode) {
            case 8:
                DxfEntityLayer = DxfGroupValue;
                DxfEntityLayerGiven = true;
                break;
            case 39:
                DxfThickness = DxfGroupReal();
                break;
            case 62: {
                // 256 is "by layer": as if no colour were given. Numbers outside the index are 7.
                const std::int32_t colour = DxfGroupInt();
                if (colour == 256) break;
                DxfEntityColor = static_cast<std::int16_t>(colour >= 0 && colour <= 255 ? colour : 7);
                DxfEntityColorGiven = true;
                break;
            }
            case 210:
                DxfExtrusion[0] = DxfGroupReal();
                break;
            case 220:
                DxfExtrusion[1] = DxfGroupReal();
                break;
            case 230:
                DxfExtrusion[2] = DxfGroupReal();
                break;
            default:
                break;
        }
    });
    if (DxfThickness != 0) DxfThickness = -DxfThickness;
}
