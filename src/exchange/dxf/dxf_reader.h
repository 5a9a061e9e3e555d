#pragma once
// The lowest layer of the DXF importer: a text DXF file (release 12) on file channel 1 read line
// by line and group by group (a group-code line, then a value line), its LAYER table, the
// options of the DXF import (kept for the run, not saved) and the state of the entity being
// read, which the entity loop fills and the geometry readers (exchange/dxf/dxf_entities.h) read.
//
// A line ends at CR LF, LF CR, CR or LF: after a CR only an LF joins the same end, after an LF
// only a CR, so an empty line is an empty value whatever the file's line ends. Lines of any
// length are read whole. A line whose end is the file's last byte, and bytes without a line
// end at the end of the file, read as "EOF".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

// ---- Options of the DXF import ----
inline std::int16_t DxfGrouping = 1;         // 0 an object per layer, 1 per colour, 2 per entity, 3 one for the file
inline std::int16_t DxfCircleSegments = 15;  // segments of a full circle, 3..999
inline std::int16_t DxfLineThicknessOn = 0;  // lines and thin open polylines without thickness get...
inline double DxfLineThickness = 1;          // ...this thickness, 0.01..999.99
inline constexpr std::int16_t DxfCircleSegmentsMin = 3, DxfCircleSegmentsMax = 999;

// ---- The current group ----
inline std::int16_t DxfGroupCode = 0;
inline std::string DxfGroupValue;  // exactly as read: neither trimmed nor case-folded

// ---- The layer table: names in ExchangeObjectName, colours in ImportLayerColor ----
inline int DxfLastLayer = -1;               // index of the last entry; -1 while none exists
inline constexpr int DxfLayerLimit = 5000;  // entries 0..4999
inline std::int64_t DxfEntitiesStart = 0;   // the position behind "2 ENTITIES"
// The names of the entries the table left out (frozen, locked, of another drawing): the file
// names these layers, so they are not layers it forgot to list.
inline std::unordered_set<std::string> DxfLeftOutLayers;

// ---- The entity being read ----
inline std::int64_t DxfEntityStart = 0;  // the position behind the entity's code-0 group
inline std::string DxfEntityType;        // its type name ("LINE", "POLYLINE", ...)
inline std::string DxfEntityLayer;       // group 8; kept from the entity before when not given
inline bool DxfEntityLayerGiven = false;  // the entity gave group 8
inline std::int16_t DxfEntityColor = 0;  // group 62 rounded; kept from the entity before when not given
inline bool DxfEntityColorGiven = false;
inline double DxfThickness = 0;                      // group 39 with its sign changed, 0 unless given
inline std::array<double, 3> DxfExtrusion{0, 0, 1};  // groups 210, 220, 230
// Esc, the object limit or a failed reservation: every loop of the import ends on it.
inline bool DxfAbort = false;

// The next line of the file, or "EOF" at its end. The reader reads the file on channel 1 whole
// into memory when it first meets it (a file newly opened there) and reads on from that copy.
std::string ReadDxfLine();
// The same line as a view into the reader's copy, valid until the next file is loaded or the
// copy is forgotten: the survey of a file reads every line and keeps none.
std::string_view ReadDxfLineView();
// Frees the reader's copy of the file, once the import is done with it.
void ForgetDxfText();
// Whether the last ReadDxfLine ran into the end of the file (its "EOF" is no line of the file).
bool DxfLineAtEnd();
// Reads one group into DxfGroupCode (the first line's number rounded; 0 when it is no number)
// and DxfGroupValue. When the file ends inside the group the code is 0 and the value "EOF".
void ReadDxfGroup();
// Whether the group read last ends the file: code 0 with "EOF", the file's end mark or its
// real end. A value "EOF" under another code (the text of a TEXT entity) is an ordinary value.
bool DxfEndOfFile();
// Reads the entries of a LAYER table, called behind its "0 TABLE" and "2 LAYER" groups: an
// entry's groups run up to the next code-0 group, and its name (2), flags (70) and colour (62)
// are taken wherever they stand; what an entry does not give is kept from the entry before.
// Entries of flags 0 or 64 are stored, with the colour clamped to 0..255. Ends behind the
// "ENDTAB" group, at the end of the file, or once entry 4999 is stored. The names of entries
// of other flags go to DxfLeftOutLayers.
void ReadDxfLayerTable();
// Empties the layer table and the names left out, before a file is read.
void ClearDxfLayerTable();

// The read position of the DXF file and a return to a position taken before.
std::int64_t DxfFilePosition();
void SeekDxfFile(std::int64_t position);
// Gives the group just read, which began at `start`, back to the file: the next read returns it
// again, and the read position is `start`, without going back in the file (a seek costs far
// more than reading on when the entity loop looks ahead at every entity's end).
void GiveBackDxfGroup(std::int64_t start);
// The value of the current group as a real (0 when it is no number) and as a whole number
// (rounded, limited to 32 bits).
double DxfGroupReal();
// ParseNumberText's value of the text (project/line_layer.h), with the plain decimals of a DXF
// file (no exponent, at most 19 digits) worked out directly: the digits as a whole number, then
// one correctly rounded division by a power of ten, which is the nearest double, as the full
// parse gives it. Anything else goes to the full parse.
double ParseDxfReal(std::string_view text);
std::int32_t DxfGroupInt();

// Whether the name is an entity type the importer builds geometry from.
bool IsDxfGeometryType(std::string_view name);
// Behind an entity's code-0 group (DxfEntityType holding its name): sets DxfEntityStart, reads
// its groups up to the next code-0 group into DxfEntityLayer (8, marking DxfEntityLayerGiven), DxfThickness (39, its sign
// changed), DxfEntityColor (62; 256, "by layer", counts as none given, other numbers outside
// 0..255 as 7) and DxfExtrusion (210, 220, 230), and goes back to the start of that code-0 group. The thickness, extrusion and colour mark start afresh for every entity.
void ReadDxfEntityHeader();

// Reads the groups from the read position up to the next code-0 group (or the end of the file),
// handing each to `take`, and goes back to the start of that code-0 group.
template <class Take>
void ReadDxfGroupsUpToNextEntity(Take&& take) {
    for (;;) {
        const std::int64_t position = DxfFilePosition();
        ReadDxfGroup();
        if (DxfGroupCode == 0) {
            GiveBackDxfGroup(position);
            return;
        }
        take();
    }
}
