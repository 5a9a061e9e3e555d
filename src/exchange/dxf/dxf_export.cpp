/*
 * Writes the scene as DXF groups, a code line followed by a value line. ExportDxfFile opens the
 * file, makes the layer names, then writes a short header, the tables and the entities, one 3DFACE
 * for a facet. The layer table and the faces both take their names from ExchangeObjectName, so
 * these must be made before either is written. One test, Exported, picks the objects for the layer
 * count, the layer table and the faces. The object loops stop once WriteFailed is set.
 */
#include "exchange/dxf/dxf_export.h"

#include <cstdint>
#include <initializer_list>

#include "exchange/export_lines.h"
#include "exchange/export_planes.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"

namespace {

constexpr std::size_t kLayerNameLength = 25;

bool Exported(int n, int form) {
    return ObjectKind[n] <= KindLastGeometric && (form != 2 || ObjectVisible(ObjectGroup, n) == 1);
}

bool KeptInLayerName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_';
}

// The first 25 characters of a UTF-8 name in upper case, each one outside the layer name's
// characters turned into "_".
std::string LayerNameOf(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && out.size() < kLayerNameLength; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a character already written
        char c = static_cast<char>(byte);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Testing the byte first turns a character of several bytes into a single "_", written for
        // its lead byte: "Küche 2" gives "K_CHE_2". With one byte put out per character,
        // out.size() counts characters.
        out += byte < 0x80 && KeptInLayerName(c) ? c : '_';
    }
    return out;
}

std::string& LayerName(int n) { return ExchangeObjectName[static_cast<std::size_t>(n)]; }

void WriteGroup(const char* code, const std::string& value) {
    WriteExportLine(code);
    WriteExportLine(value);
}

void WriteIntGroup(const char* code, std::int16_t value) {
    WriteExportLine(code);
    WriteExportIntLine(value);
}

void WriteRealGroup(const char* code, double value) {
    WriteExportLine(code);
    WriteExportRealLine(value == 0 ? 0.0 : value);  // no "-0.0"
}

void WriteLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) WriteExportLine(line);
}

void WriteLayer(const std::string& name, std::int16_t flags, std::int16_t colour) {
    WriteGroup("  0", "LAYER");
    WriteGroup("  2", name);
    WriteIntGroup(" 70", flags);
    WriteIntGroup(" 62", colour);
    WriteGroup("  6", "CONTINUOUS");
}

void WriteTables(int form) {
    WriteLines({"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LTYPE"});
    WriteIntGroup(" 70", 1);
    WriteLines({"  0", "LTYPE", "  2", "CONTINUOUS"});
    WriteIntGroup(" 70", 64);
    WriteGroup("  3", "Solid line");
    WriteIntGroup(" 72", 65);
    WriteIntGroup(" 73", 0);
    WriteLines({" 40", "0.0", "  0", "ENDTAB", "  0", "TABLE", "  2", "LAYER"});
    // Starts at 1 for layer "0", written ahead of the objects' layers; three exported objects give
    // 4. The count must use the same test as the loop that writes the layers.
    int layers = 1;
    for (int n = 1; n <= ObjectCount; ++n) layers += Exported(n, form) ? 1 : 0;
    WriteIntGroup(" 70", static_cast<std::int16_t>(layers));
    WriteGroup("  0", "LAYER");
    WriteIntGroup("  2", 0);
    WriteIntGroup(" 70", 0);
    WriteIntGroup(" 62", 7);
    WriteGroup("  6", "CONTINUOUS");
    for (int n = 1; n <= ObjectCount && !WriteFailed; ++n)
        if (Exported(n, form))
            WriteLayer(LayerName(n), 64,
                       static_cast<std::int16_t>(
                           NearestColorIndex(MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n])));
    WriteLines({"  0", "ENDTAB", "  0", "ENDSEC"});
}

void WriteFace(int n, std::int32_t f) {
    WriteGroup("  0", "3DFACE");
    WriteGroup("  8", LayerName(n));
    // A 3DFACE has four corners, so a triangle repeats its third.
    const std::int32_t corners[4] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], FacetCornerC[f]};
    static const char* const kCodes[4][3] = {
        {" 10", " 20", " 30"}, {" 11", " 21", " 31"}, {" 12", " 22", " 32"}, {" 13", " 23", " 33"}};
    for (int k = 0; k < 4; ++k) {
        const std::int32_t p = corners[k];
        WriteRealGroup(kCodes[k][0], PointX[p]);
        WriteRealGroup(kCodes[k][1], PointY[p]);
        // A z of 0 turns into -0.0 here, which WriteRealGroup evens out.
        WriteRealGroup(kCodes[k][2], -PointZ[p]);
    }
    // With C doubled, the face's third edge only joins C to its copy and the fourth runs from C
    // back to A. The flag of the triangle's third edge (4) is therefore set for the fourth (8)
    // too: 5 goes out as 13.
    const int flags = FacetEdgeFlags[f] & 7;
    WriteIntGroup(" 70", static_cast<std::int16_t>(flags & 4 ? flags + 8 : flags));
}

}  // namespace

void MakeDxfLayerNames() {
    for (int n = 1; n <= ObjectCount; ++n) LayerName(n) = LayerNameOf(ObjectName[n]);
    // Needs all plain names in place first. Of three objects named "BOX" the first two get their
    // numbers and the third stays "BOX", as no equal name is left by then. Padding to 25 before
    // the number makes a numbered name longer than a plain one can be, so the two kinds never
    // meet.
    for (int n = 1; n <= ObjectCount; ++n)
        for (int m = 1; m <= ObjectCount; ++m) {
            if (m == n || LayerName(m) != LayerName(n)) continue;
            std::string& name = LayerName(n);
            if (name.size() < kLayerNameLength) name.append(kLayerNameLength - name.size(), '_');
            name += std::to_string(n);
        }
}

int NearestColorIndex(double r, double g, double b) {
    int best = 1;
    // Negative means no entry compared yet, as a squared distance cannot be.
    double bestDistance = -1;
    for (int k = 1; k <= 255; ++k) {
        const double dr = IndexedColor(k, 0) - r, dg = IndexedColor(k, 1) - g, db = IndexedColor(k, 2) - b;
        const double d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
    }
    return best;
}

void ExportDxfFile(int form) {
    if (!BeginExportFile()) return;
    // Lives until the function returns, so the faces are written while it is in force.
    const ExportPlaneScope planes(form);
    MakeDxfLayerNames();
    WriteLines({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC"});
    WriteTables(form);
    WriteLines({"  0", "SECTION", "  2", "ENTITIES"});
    for (int n = 1; n <= ObjectCount && !WriteFailed; ++n) {
        if (!Exported(n, form)) continue;
        // Both ends are included; a last facet below the first writes no face, though the object
        // still has its layer.
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n] && !WriteFailed; ++f) WriteFace(n, f);
    }
    WriteLines({"  0", "ENDSEC", "  0", "EOF"});
    EndExportFile();
}
