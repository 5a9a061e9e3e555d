#pragma once
// DXF files for the tests: groups written with a chosen line end, and the entities of a file read
// into one new object the way the entity loop reads them (header, then the geometry reader).
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../external_tools.h"
#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_entity_loop.h"
#include "exchange/dxf/dxf_import_dialog.h"
#include "exchange/dxf/dxf_layer_objects.h"
#include "exchange/dxf/dxf_polyline.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange_fixture.h"
#include "generators/generator_settings.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "project/file_channels.h"
#include "project/file_commands.h"

namespace exchange_test {

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

// The groups as text, each code right-aligned in three places as release 12 writes it.
inline std::string DxfText(const Groups& groups, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& [code, value] : groups) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d", code);
        s += buf + end + value + end;
    }
    return s;
}

// An ENTITIES section holding the entities, and the end of the file.
inline std::string DxfEntitiesFile(const std::vector<Groups>& entities) {
    Groups g = {{0, "SECTION"}, {2, "ENTITIES"}};
    for (const Groups& e : entities) g.insert(g.end(), e.begin(), e.end());
    g.push_back({0, "ENDSEC"});
    g.push_back({0, "EOF"});
    return DxfText(g);
}

inline std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A Python that has the ezdxf library (Debian's python3-ezdxf goes with the system's Python);
// empty when there is none.
inline std::string EzdxfPython() {
    static const std::string python = [] {
        for (const char* p : {"/usr/bin/python3", "python3"})
            if (qvtest::RunTool({p, "-c", "import ezdxf"})) return std::string(p);
        return std::string();
    }();
    return python;
}

class DxfTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        DxfCircleSegments = 15;
        DxfLineThicknessOn = 0;
        DxfLineThickness = 1;
        DxfAbort = false;
        ClearDxfLayerTable();
        DxfEntityLayer.clear();
        DxfEntityColor = 0;
    }
    void TearDown() override {
        CloseFileChannel(1);
        BulkCreation = 0;
        DxfCircleSegments = 15;
        DxfLineThicknessOn = 0;
        DxfLineThickness = 1;
        DxfAbort = false;
        DxfLayersFromList = true;
        DxfColoursFromList = true;
        ExchangeTest::TearDown();
    }
    // Opens (which 0) or merges (1) the file through the File menu and the import dialog's button.
    void ImportThroughDialog(const std::string& path, int which) {
        ThenTypeFileName(path);
        ThenClick(&DialogWindowHandle, DxfImportCommand);
        RunFileCommand(CommandOpenMerge[which]);
    }
    void Open(const std::string& bytes, const std::string& name = "test.dxf") {
        ASSERT_TRUE(OpenFileForReading(Write(name, bytes), 1));
    }
    // Reads every entity of the ENTITIES section of the open file into one new object, as the
    // entity loop does; returns the object.
    int ReadOpenFile() {
        const int n = BeginImportedMeshObject("DXF");
        BulkCreation = 1;
        ResetImportPointIndex();
        do ReadDxfGroup();
        while (!(DxfGroupCode == 2 && DxfGroupValue == "ENTITIES") && DxfGroupValue != "EOF");
        for (;;) {
            ReadDxfGroup();
            if (DxfGroupValue == "EOF" || DxfGroupValue == "ENDSEC" || DxfAbort) break;
            if (DxfGroupCode != 0 || !IsDxfGeometryType(DxfGroupValue)) continue;
            DxfEntityType = DxfGroupValue;
            ReadDxfEntityHeader();
            ImportDxfEntity();
        }
        BulkCreation = 0;
        CloseFileChannel(1);
        return n;
    }
    int ReadEntities(const std::vector<Groups>& entities) {
        Open(DxfEntitiesFile(entities));
        return ReadOpenFile();
    }

    struct Made {
        std::string name;
        int colour;  // the IndexedColor entry of its material colour; -1 for none
        int points, facets;
        bool operator==(const Made&) const = default;
    };
    friend void PrintTo(const Made& m, std::ostream* os) {
        *os << m.name << " colour " << m.colour << " " << m.points << " points " << m.facets << " facets";
    }
    static int ColourEntry(int n) {
        for (int c = 1; c < 256; ++c)  // 0 shares its colour with 7
            if (IndexedColor(c, 0) == MaterialColor1R[n] && IndexedColor(c, 1) == MaterialColor1G[n] &&
                IndexedColor(c, 2) == MaterialColor1B[n] && MaterialColor2R[n] == MaterialColor1R[n])
                return c;
        return -1;
    }
    // Walks the sections as the import does (the layer table, then the entities) and makes the
    // objects with the grouping; returns what it made.
    std::vector<Made> Import(const std::string& bytes, int grouping) {
        Open(bytes, "HOUSE.DXF");
        ClearDxfLayerTable();
        DxfGrouping = static_cast<std::int16_t>(grouping);
        DxfFileBaseName = "HOUSE";
        for (;;) {
            ReadDxfGroup();
            if (DxfGroupValue == "EOF") break;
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
                ImportBaseObjectCount = ObjectCount;
                BulkCreation = 1;
                ImportDxfObjects();
                BulkCreation = 0;
                break;
            }
        }
        CloseFileChannel(1);
        std::vector<Made> out;
        for (int n = ImportBaseObjectCount + 1; n <= ObjectCount; ++n)
            out.push_back({ObjectName[n], ColourEntry(n), ObjectPointCount[n], ObjectFacetCount[n]});
        return out;
    }

    // The object's points, in pool order.
    static std::vector<Point> PointsOf(int n) {
        std::vector<Point> out;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            out.push_back({PointX[p], PointY[p], PointZ[p]});
        return out;
    }
    // A facet's corners counted from the object's first point (1 = its first), with its edge flags.
    struct Face {
        int a, b, c, flags;
        bool operator==(const Face&) const = default;
    };
    static std::vector<Face> FacesOf(int n) {
        std::vector<Face> out;
        const std::int32_t base = ObjectFirstPoint[n] - 1;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            out.push_back({FacetCornerA[f] - base, FacetCornerB[f] - base, FacetCornerC[f] - base, FacetEdgeFlags[f]});
        return out;
    }
    // The summed area of the object's facets projected on the xy plane.
    static double FlatArea(int n) {
        double area = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
            area += std::fabs((PointX[b] - PointX[a]) * (PointY[c] - PointY[a]) -
                              (PointY[b] - PointY[a]) * (PointX[c] - PointX[a])) /
                    2;
        }
        return area;
    }
    static bool Near(const Point& a, const Point& b, double eps = 1e-9) {
        return std::fabs(a[0] - b[0]) < eps && std::fabs(a[1] - b[1]) < eps && std::fabs(a[2] - b[2]) < eps;
    }
    // Whether every point of `want` is one of the object's points and the counts agree.
    static bool SamePointSet(int n, const std::vector<Point>& want, double eps = 1e-9) {
        const std::vector<Point> got = PointsOf(n);
        if (got.size() != want.size()) return false;
        for (const Point& w : want) {
            bool found = false;
            for (const Point& g : got) found = found || Near(g, w, eps);
            if (!found) return false;
        }
        return true;
    }
    // Every facet corner lies inside the object's own point range.
    static bool CornersInside(int n) {
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            for (const std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                if (c < ObjectFirstPoint[n] || c > ObjectLastPoint[n]) return false;
        return true;
    }
};

}  // namespace exchange_test
