// Times the RAW and 3DS imports. RAW: writes a seeded RAW file of 100,000 triangles (a displaced
// sphere, every triangle with corners of its own, as other programs write RAW files), imports it
// into an empty scene with point merging on and off, and prints the milliseconds and the points
// each import made. Goal: under 2 s with merging on. 3DS: the same sphere as one mesh of shared
// points written by our exporter (in parts of at most 65,535 facets), opened and merged into the
// opened scene. Goal: under 1 s each. Exits with 1 when an import does not give the mesh back
// (RAW merging on: one point per grid point of the sphere; off: three per triangle; 3DS: every
// facet). DXF: the same sphere as 100,000 3DFACEs, once on one layer and once spread over 20
// layers of 5 colours, each opened with merging on, grouped by layer and by colour; then four
// spheres side by side (400,000 3DFACEs) on 20 layers, grouped by layer. Goal: by layer on 20
// layers under 1.5 s for 100,000 faces and under 6 s for 400,000 (the work per face grows with
// neither the layers nor the faces); the others a few seconds. Exits with 1 when a facet is
// missing, with 2 when an import misses its goal.
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench_start.h"
#include "../tests/model/object_scene.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/import_points.h"
#include "exchange/file_3ds.h"
#include "exchange/raw_file.h"
#include "model/builtin_tables.h"
#include "project/default_scene.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project/undo_stack.h"

namespace {

constexpr int kRings = 201, kSegments = 250;  // 2 x 250 x 200 = 100,000 triangles
constexpr double kPi = 3.14159265358979323846;

struct P {
    double x, y, z;
};

// The sphere's grid points (rings short of the poles), each pushed out or in by a seeded amount.
std::vector<P> SpherePoints() {
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> bump(0.95, 1.05);
    std::vector<P> points;
    for (int r = 0; r < kRings; ++r) {
        const double theta = kPi * (r + 0.5) / kRings;
        for (int s = 0; s < kSegments; ++s) {
            const double phi = 2 * kPi * s / kSegments, radius = 100 * bump(random);
            points.push_back({radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi),
                              radius * std::cos(theta)});
        }
    }
    return points;
}

std::string Text(const P& p) { return FormatRealText(p.x) + " " + FormatRealText(p.y) + " " + FormatRealText(p.z); }

// Writes the file; returns the number of triangles.
int WriteSphere(const std::string& path) {
    const std::vector<P> points = SpherePoints();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fputs("Displaced Sphere\r\n", f);
    int triangles = 0;
    auto at = [&](int r, int s) { return points[static_cast<std::size_t>(r * kSegments + (s % kSegments))]; };
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const std::string a = Text(at(r, s)), b = Text(at(r + 1, s)), c = Text(at(r + 1, s + 1)),
                              d = Text(at(r, s + 1));
            std::fprintf(f, "%s %s %s\r\n%s %s %s\r\n", a.c_str(), b.c_str(), c.c_str(), a.c_str(), c.c_str(),
                         d.c_str());
            triangles += 2;
        }
    std::fclose(f);
    return triangles;
}

// The sphere as one mesh of shared points, written by the 3DS exporter; returns its facets.
int Write3dsSphere(const std::string& path) {
    const std::vector<P> points = SpherePoints();
    std::vector<test_scene::Point> grid;
    for (const P& p : points) grid.push_back({p.x, p.y, p.z});
    std::vector<test_scene::Facet> facets;
    auto at = [](int r, int s) { return r * kSegments + (s % kSegments) + 1; };
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            facets.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            facets.push_back({at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    test_scene::FreshScene();
    ClearScene();
    CreateDefaultSceneObjects();
    test_scene::AddObject(grid, facets, KindMesh, "Displaced Sphere");
    CurrentFilePath = path;
    Export3dsFile(1);
    return WriteFailed ? 0 : static_cast<int>(facets.size());
}

// The facets of the objects after `base`.
std::int64_t FacetsAfter(int base) {
    std::int64_t facets = 0;
    for (int n = base + 1; n <= ObjectCount; ++n) facets += ObjectFacetCount[n];
    return facets;
}

int Time3ds(const std::string& file, int triangles) {
    int failures = 0;
    test_scene::FreshScene();
    ClearScene();
    CreateDefaultSceneObjects();
    for (const int replace : {1, 0}) {
        const int base = replace ? 4 : ObjectCount;
        ReplaceScene = static_cast<std::uint8_t>(replace);
        CurrentFilePath = file;
        const auto start = std::chrono::steady_clock::now();
        Import3dsFile();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const std::int64_t facets = FacetsAfter(base);
        const bool whole = facets == triangles;
        std::printf("3DS %-5s  %8.0f ms  %d objects, %6lld facets%s\n", replace ? "open" : "merge", ms,
                    ObjectCount - base, static_cast<long long>(facets),
                    whole ? "" : "  (the mesh did not come back whole)");
        failures += whole ? 0 : 1;
    }
    return failures;
}

// The sphere as 3DFACEs (the third corner repeated as the fourth), on `layers` layers of colours
// 1..5 in turn, `copies` times 300 apart along x; returns the faces written.
int WriteDxfSphere(const std::string& path, int layers, int copies = 1) {
    const std::vector<P> points = SpherePoints();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fputs("  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n", f);
    for (int k = 0; k < layers; ++k)
        std::fprintf(f, "  0\r\nLAYER\r\n  2\r\nL%d\r\n 70\r\n0\r\n 62\r\n%d\r\n  6\r\nCONTINUOUS\r\n", k, k % 5 + 1);
    std::fputs("  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n", f);
    auto at = [&](int r, int s) { return points[static_cast<std::size_t>(r * kSegments + (s % kSegments))]; };
    int faces = 0;
    double shift = 0;
    auto face = [&](const P& a, const P& b, const P& c) {
        std::fprintf(f, "  0\r\n3DFACE\r\n  8\r\nL%d\r\n", faces % layers);
        const P corners[4] = {a, b, c, c};
        for (int i = 0; i < 4; ++i)
            std::fprintf(f, " 1%d\r\n%s\r\n 2%d\r\n%s\r\n 3%d\r\n%s\r\n", i,
                         FormatRealText(corners[i].x + shift).c_str(), i, FormatRealText(corners[i].y).c_str(), i,
                         FormatRealText(corners[i].z).c_str());
        ++faces;
    };
    for (int copy = 0; copy < copies; ++copy, shift += 300)
        for (int r = 0; r + 1 < kRings; ++r)
            for (int s = 0; s < kSegments; ++s) {
                face(at(r, s), at(r + 1, s), at(r + 1, s + 1));
                face(at(r, s), at(r + 1, s + 1), at(r, s + 1));
            }
    std::fputs("  0\r\nENDSEC\r\n  0\r\nEOF\r\n", f);
    std::fclose(f);
    return faces;
}

// Imports the file by layer (0) and, unless `layerOnly`, by colour (1); 1 when a facet is
// missing, 2 when by layer misses `goalMs`.
int TimeDxf(const std::string& file, int faces, int layers, double goalMs, bool layerOnly = false) {
    int failures = 0;
    bool slow = false;
    for (const int grouping : {0, 1}) {
        if (layerOnly && grouping == 1) break;
        test_scene::FreshScene();
        ClearScene();
        CreateDefaultSceneObjects();
        ImportMergePoints = 1;
        ImportMergeTolerance = 0.0001;
        ImportScaleToWindow = 0;
        DxfGrouping = static_cast<std::int16_t>(grouping);
        ReplaceScene = 1;
        CurrentFilePath = file;
        const int base = 4;
        const auto start = std::chrono::steady_clock::now();
        ImportDxfFile();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const std::int64_t facets = FacetsAfter(base);
        const bool whole = facets == faces;
        std::printf("DXF %2d layers by %-6s %8.0f ms  %d objects, %6lld facets%s%s\n", layers,
                    grouping == 0 ? "layer" : "colour", ms, ObjectCount - base, static_cast<long long>(facets),
                    whole ? "" : "  (the mesh did not come back whole)",
                    grouping == 0 && ms >= goalMs ? "  (misses its goal)" : "");
        failures += whole ? 0 : 1;
        slow = slow || (grouping == 0 && ms >= goalMs);
    }
    return failures ? 1 : slow ? 2 : 0;
}

}  // namespace

int main() {
    if (!StartBenchProgram()) return 1;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("qv_bench_import_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "sphere.raw").string();
    const int triangles = WriteSphere(file);
    std::printf("RAW file: %d triangles, %.1f MB\n", triangles, fs::file_size(file) / 1e6);
    int failures = 0;
    for (const int merge : {1, 0}) {
        test_scene::FreshScene();
        ClearScene();
        CreateDefaultSceneObjects();
        ImportMergePoints = static_cast<std::int16_t>(merge);
        ImportMergeTolerance = 0.0001;
        ImportScaleToWindow = 0;
        ReplaceScene = 1;
        CurrentFilePath = file;
        const auto start = std::chrono::steady_clock::now();
        ImportRawFile();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const int n = ObjectCount;
        const std::int32_t points = ObjectName[n] == "Displaced Sphere" ? ObjectPointCount[n] : 0;
        const std::int32_t facets = ObjectName[n] == "Displaced Sphere" ? ObjectFacetCount[n] : 0;
        const std::int32_t expected = merge ? kRings * kSegments : 3 * triangles;
        const bool whole = points == expected && facets == triangles;
        std::printf("merging %-3s %8.0f ms  %7d points, %6d facets%s\n", merge ? "on" : "off", ms, points, facets,
                    whole ? "" : "  (the mesh did not come back whole)");
        failures += whole ? 0 : 1;
    }
    const std::string file3ds = (dir / "sphere.3ds").string();
    const int triangles3ds = Write3dsSphere(file3ds);
    std::printf("3DS file: %d triangles, %.1f MB\n", triangles3ds, fs::file_size(file3ds) / 1e6);
    failures += Time3ds(file3ds, triangles3ds);
    ReadIndexedColors();  // the colours of the layers, as the program reads them at start
    std::printf("DXF goal: by layer on 20 layers under 1500 ms for 100,000 faces, under 6000 ms for 400,000\n");
    bool dxfSlow = false;
    struct DxfRun {
        int layers, copies;
        double goalMs;
        bool layerOnly;
    } runs[] = {{1, 1, 1e9, false}, {20, 1, 1500, false}, {20, 4, 6000, true}};
    for (const DxfRun& run : runs) {
        const std::string dxf =
            (dir / ("sphere" + std::to_string(run.layers) + "x" + std::to_string(run.copies) + ".dxf")).string();
        const int faces = WriteDxfSphere(dxf, run.layers, run.copies);
        std::printf("DXF file: %d faces on %d layers, %.1f MB\n", faces, run.layers, fs::file_size(dxf) / 1e6);
        const int result = TimeDxf(dxf, faces, run.layers, run.goalMs, run.layerOnly);
        failures += result == 1 ? 1 : 0;
        dxfSlow = dxfSlow || result == 2;
        fs::remove(dxf);
    }
    ClearUndoStack();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failures ? 1 : dxfSlow ? 2 : 0;
}
