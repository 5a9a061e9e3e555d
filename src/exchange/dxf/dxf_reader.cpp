#include "exchange/dxf/dxf_reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "model/object_columns.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
#include "ui/vector_angles.h"

namespace {

// The file on channel 1, read whole into memory when the reader first meets it: the entity
// passes jump back and forth in it (to the start of the section, to each entity of a layer), and
// in memory a jump is a number, not a seek of the file with its buffer read anew.
struct DxfText {
    std::uint64_t opening = 0;  // FileChannelOpenings[1] of the file held; 0: none
    std::string bytes;
    std::size_t at = 0;  // the read position
};
DxfText text;

// The text of the file on channel 1, loaded when the channel holds another file than the one
// held; nullptr when the channel is closed.
DxfText* OpenText() {
    std::FILE* f = FileChannelHandle[1];
    if (!f) return nullptr;
    if (text.opening != FileChannelOpenings[1]) {
        text = {FileChannelOpenings[1], {}, 0};
        std::size_t size = 0;
        if (fseeko(f, 0, SEEK_END) == 0) size = static_cast<std::size_t>(std::max<off_t>(ftello(f), 0));
        fseeko(f, 0, SEEK_SET);
        text.bytes.resize(size);
        text.bytes.resize(std::fread(text.bytes.data(), 1, size, f));
    }
    return &text;
}

// The group last given back: the next group read at its start is taken again without reading
// its lines anew.
struct GivenBack {
    std::uint64_t opening = 0;  // 0: none
    std::size_t start = 0;      // where the group begins
    std::size_t end = 0;        // where the reader stands behind it
    std::int16_t code = 0;
    std::string value;
};
GivenBack givenBack;
bool lineAtEnd = false;  // the last line read ran into the end of the file

bool HasGivenBackGroup(const DxfText& t) { return givenBack.opening == t.opening && t.at == givenBack.start; }

std::int16_t GroupCodeOf(std::string_view line) {
    // Nearly every code line is a short whole number after blanks: read it at once.
    std::size_t i = line.find_first_not_of(" \t");
    int code4 = 0;
    const std::size_t first = i;
    while (i < line.size() && i - first < 4 && line[i] >= '0' && line[i] <= '9') code4 = code4 * 10 + (line[i++] - '0');
    const bool more =
        i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.' || line[i] == 'e' || line[i] == 'E');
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

// The first CR or LF of the bytes from i on, or size. Eight bytes at a time: in a word, a byte
// equal to c gives a zero byte of w ^ c, and (z - 0x01..01) & ~z & 0x80..80 has its lowest set
// bit in the lowest zero byte of z (bits above it may be set wrongly, never below).
std::size_t LineEndFrom(const char* bytes, std::size_t i, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        constexpr std::uint64_t kCr = kOnes * '\r', kLf = kOnes * '\n';
        for (; i + 8 <= size; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, bytes + i, sizeof w);
            const std::uint64_t a = w ^ kCr, b = w ^ kLf;
            const std::uint64_t ends = ((a - kOnes) & ~a & kHighs) | ((b - kOnes) & ~b & kHighs);
            if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends) >> 3);
        }
    }
    while (i < size && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    return i;
}

// The next line of the text as a view into it (valid until the text is forgotten or reloaded);
// "EOF", with lineAtEnd set, at the end of the file.
std::string_view NextLine(DxfText& t) {
    lineAtEnd = true;
    const char* const bytes = t.bytes.data();
    const std::size_t size = t.bytes.size();
    const std::size_t lineStart = t.at;
    const std::size_t i = LineEndFrom(bytes, lineStart, size);
    if (i + 1 >= size) {  // bytes without a line end, or the line's end is the file's last byte
        t.at = size;
        return "EOF";
    }
    const char c = bytes[i];
    const char d = bytes[i + 1];
    const bool sameEnd = (c == '\r' && d == '\n') || (c == '\n' && d == '\r');
    t.at = i + (sameEnd ? 2 : 1);
    lineAtEnd = false;
    return {bytes + lineStart, i - lineStart};
}

}  // namespace

std::string_view ReadDxfLineView() {
    DxfText* t = OpenText();
    if (!t) {
        lineAtEnd = true;
        return "EOF";
    }
    return NextLine(*t);
}

std::string ReadDxfLine() { return std::string(ReadDxfLineView()); }

bool DxfLineAtEnd() { return lineAtEnd; }

void ForgetDxfText() {
    text = {};
    givenBack = {};
}

void ReadDxfGroup() {
    DxfText* t = OpenText();
    if (!t) {
        lineAtEnd = true;
        DxfGroupCode = 0;
        DxfGroupValue = "EOF";
        return;
    }
    if (HasGivenBackGroup(*t)) {
        DxfGroupCode = givenBack.code;
        DxfGroupValue = givenBack.value;
        t->at = givenBack.end;
        return;
    }
    const std::string_view code = NextLine(*t);
    const bool ended = lineAtEnd;
    const std::string_view value = NextLine(*t);
    if (ended || lineAtEnd) {  // the file ended inside the group: its end, whatever the code said
        DxfGroupCode = 0;
        DxfGroupValue = "EOF";
        return;
    }
    DxfGroupValue.assign(value);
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
    DxfText* t = OpenText();
    if (!t) return;
    givenBack = {t->opening, static_cast<std::size_t>(start), t->at, DxfGroupCode, DxfGroupValue};
    t->at = givenBack.start;
}

std::int64_t DxfFilePosition() {
    const DxfText* t = OpenText();
    return t ? static_cast<std::int64_t>(t->at) : 0;
}

void SeekDxfFile(std::int64_t position) {
    if (DxfText* t = OpenText())
        t->at =
            static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(t->bytes.size())));
}

namespace {

// 10^0..10^22, each exact in a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;  // whole numbers below are exact doubles

}  // namespace

double ParseDxfReal(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint64_t digits = 0;
    int count = 0, fraction = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++count) digits = digits * 10 + (text[i] - '0');
    if (i < size && text[i] == '.')
        for (++i; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++count, ++fraction)
            digits = digits * 10 + (text[i] - '0');
    // An exponent, more digits than a whole number holds, or a value beyond the exact ones: the
    // full parse. No digits at all is 0 there (a bare sign too), which it also gives.
    if (count == 0 || count > 19 || digits >= kExactLimit || (i < size && (text[i] == 'e' || text[i] == 'E')))
        return ParseNumberText(text);
    const double v = static_cast<double>(digits) / kPowersOfTen[fraction];
    return negative ? -v : v;
}

double DxfGroupReal() { return ParseDxfReal(DxfGroupValue); }
std::int32_t DxfGroupInt() { return RoundToInt32(DxfGroupReal()); }

bool IsDxfGeometryType(std::string_view name) {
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
