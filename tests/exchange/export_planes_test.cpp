// What the exports to other programs write of a scene with a ground plane (whose mesh reaches out
// to the world limit) and of names longer than a format holds, saved with Save As as the user
// saves: the plane no larger than the rest of the scene in every format, the scene's own plane
// untouched, and 3DS names cut to ten bytes, each its own.
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

#include "chunks_3ds.h"
#include "environment/light_objects.h"
#include "exchange/file_3ds.h"
#include "exchange/raw_file.h"
#include "exchange/vrml_export_dialog.h"
#include "platform/ui/keys.h"
#include "scene_export_fixture.h"
#include "shell/menu_commands.h"

namespace exchange_test {
namespace {

using namespace chunks3ds;

struct Box {
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    void Take(double x, double y, double z) {
        const double v[3] = {x, y, z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
};

class ExportPlanes : public SceneExportTest {
protected:
    void SetUp() override {
        SceneExportTest::SetUp();
        HideStartObjects();
        AddBox("Box");  // (0, 0, 0) to (100, 50, 12.5)
        // The ground plane as its dialog makes it, at the height typed.
        ThenType(&DialogWindowHandle, 46, "-10");
        ThenClick(&DialogWindowHandle, 49);
        ThenKey(plat::vk::Return, 13);  // the name box
        RunMenuCommand(CommandGroundPlane);
        plane_ = ObjectCount;
    }
    // Save As of the name; the VRML export asks its dialog first.
    std::string SaveAs(const std::string& name) {
        ThenTypeFileName(File(name));
        if (name.ends_with(".wrl")) ThenClick(&DialogWindowHandle, VrmlExportCommand);
        RunFileCommand(CommandSaveAs);
        return ReadAll(File(name));
    }
    // Whether the plane stands where it stood (Save As itself may move points by a rounding).
    bool PlaneAsBefore(const std::vector<double>& before) const {
        const std::vector<double> now = PlanePoints();
        for (std::size_t i = 0; i < now.size(); ++i)
            if (std::fabs(now[i] - before[i]) > 1e-3) return false;
        return now.size() == before.size();
    }
    // The plane's points.
    std::vector<double> PlanePoints() const {
        std::vector<double> out;
        for (std::int32_t p = ObjectFirstPoint[plane_]; p <= ObjectLastPoint[plane_]; ++p)
            out.insert(out.end(), {PointX[p], PointY[p], PointZ[p]});
        return out;
    }
    int plane_ = 0;
};

// The box of every point a file holds, read the way each format writes points; of a RAW file
// also only of the triangles at height `only`.
Box RawBox(const std::string& text, int& triangles, double only = NAN) {
    Box box;
    std::istringstream in(text);
    triangles = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream values(line);
        double v[9];
        int k = 0;
        while (k < 9 && values >> v[k]) ++k;
        if (k != 9 || (!std::isnan(only) && (v[1] != only || v[4] != only || v[7] != only))) continue;
        ++triangles;
        for (int c = 0; c < 3; ++c) box.Take(v[3 * c], v[3 * c + 1], v[3 * c + 2]);
    }
    return box;
}

Box DxfBox(const std::string& text) {
    Box box;
    std::istringstream in(text);
    double corner[3] = {0, 0, 0};
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        const int c = std::stoi(code);
        if (c < 10 || c > 33 || c % 10 > 3) continue;
        corner[c / 10 - 1] = std::stod(value);
        if (c / 10 == 3) box.Take(corner[0], corner[1], -corner[2]);  // z is written turned
    }
    return box;
}

Box Box3ds(const std::string& bytes) {
    Box box;
    for (const Found& f : ChunksOf(bytes, 0x4110)) {
        const unsigned count = Get16(bytes, f.Content());
        for (unsigned k = 0; k < count; ++k) {
            const std::size_t at = f.Content() + 2 + 12 * k;
            box.Take(GetF32(bytes, at), GetF32(bytes, at + 8), GetF32(bytes, at + 4));  // (x, z, y) in the file
        }
    }
    return box;
}

// The largest number of any size a text holds.
double LargestNumber(const std::string& text) {
    static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[+-]?[0-9]+)?)");
    double largest = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
        largest = std::max(largest, std::fabs(std::stod(it->str())));
    return largest;
}

TEST_F(ExportPlanes, TheGroundPlaneIsWrittenNoLargerThanTheScene) {
    ASSERT_EQ(ObjectKind[plane_], KindPlane);
    ASSERT_EQ(ObjectFacetCount[plane_], 72);
    const std::vector<double> before = PlanePoints();
    EXPECT_EQ(*std::max_element(before.begin(), before.end()), 8388608) << "the plane reaches the world limit";

    // The box's x and z, the plane's height below it.
    const double lo[3] = {0, -10, 0}, hi[3] = {100, 50, 12.5};
    auto expectBox = [&](const Box& got, const char* format) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(got.lo[a], lo[a], 1e-6) << format << " axis " << a;
            EXPECT_NEAR(got.hi[a], hi[a], 1e-6) << format << " axis " << a;
        }
    };
    int triangles = 0;
    expectBox(RawBox(SaveAs("scene.raw"), triangles), "RAW");
    EXPECT_EQ(triangles, 12 + 72) << "every facet of the plane is written";
    EXPECT_TRUE(PlaneAsBefore(before));
    expectBox(DxfBox(SaveAs("scene.dxf")), "DXF");
    EXPECT_TRUE(PlaneAsBefore(before));
    expectBox(Box3ds(SaveAs("scene.3ds")), "3DS");
    EXPECT_TRUE(PlaneAsBefore(before));
    // DirectX writes the points as they are, VRML in hundredths: no number near the world limit
    // (the largest others are counts of the plane's corners).
    const std::string x = SaveAs("scene.x");
    EXPECT_LE(LargestNumber(x.substr(x.find('\n'))), 1000);  // behind the header "xof 0302txt 0064"
    EXPECT_TRUE(PlaneAsBefore(before));
    EXPECT_LE(LargestNumber(SaveAs("scene.wrl")), 1000);
    EXPECT_TRUE(PlaneAsBefore(before)) << "the scene keeps its plane as it was";
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(ExportPlanes, APlaneAloneAndAPlaneSmallerThanTheSceneStayAsTheyAre) {
    // A plane smaller than the scene: its own points are written.
    const double half = 5;
    for (std::int32_t p = ObjectFirstPoint[plane_]; p <= ObjectLastPoint[plane_]; ++p) {
        PointX[p] = std::clamp(PointX[p], 50 - half, 50 + half);
        PointZ[p] = std::clamp(PointZ[p], -half, half);
    }
    int triangles = 0;
    CurrentFilePath = File("small.raw");
    ExportRawFile(1);
    const Box small = RawBox(ReadAll(CurrentFilePath), triangles, -10);
    EXPECT_EQ(triangles, 72);
    EXPECT_EQ(small.lo[0], 50 - half);
    EXPECT_EQ(small.hi[0], 50 + half);
    EXPECT_EQ(small.lo[2], -half);
    EXPECT_EQ(small.hi[2], half);
    // The plane alone: nothing to size it by.
    ObjectVisible(ObjectGroup, plane_ - 1) = 0;
    CurrentFilePath = File("alone.raw");
    ExportRawFile(2);
    const Box alone = RawBox(ReadAll(CurrentFilePath), triangles);
    EXPECT_EQ(triangles, 72);
    EXPECT_EQ(alone.lo[0], 45);
    EXPECT_EQ(alone.hi[0], 55);
}

class Export3dsNames : public SceneExportTest {};

TEST_F(Export3dsNames, NamesAreCutToTenBytesAndKeptApart) {
    const std::vector<Point> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const char* name : {"Hyperboloid", "Hyperboloids", "LANDSCAPE_2", "Hyperbol_2", "Hauptstra\xC3\x9F" "e"})
        AddObject(name, tri, {{0, 1, 2}});
    CreateLightObject(2);
    ObjectName[ObjectCount] = "LampOverTheDoor";
    const std::string bytes = Save("names.3ds");

    std::vector<std::string> names;
    for (const Found& f : ChunksOf(bytes, 0x4000)) names.push_back(bytes.substr(f.Content(), bytes.find('\0', f.Content()) - f.Content()));
    // A name that fits keeps it; the others are cut, and a cut name already taken ends in _2, _3 ...;
    // a character is not split.
    EXPECT_EQ(names, (std::vector<std::string>{"Hyperboloi", "Hyperbol_3", "LANDSCAPE_", "Hyperbol_2", "Hauptstra",
                                               "LampOverTh"}));
    std::set<std::string> materials;
    for (const Found& f : ChunksOf(bytes, 0xA000)) {
        const std::string m = bytes.substr(f.Content(), bytes.find('\0', f.Content()) - f.Content());
        EXPECT_LE(m.size(), 16u) << m;
        materials.insert(m);
    }
    EXPECT_EQ(materials.size(), 5u) << "each object its own material";

    // Our import reads the names back, and every facet finds its material's colour.
    CurrentFilePath = File("names.3ds");
    ReplaceScene = 1;
    ASSERT_TRUE(Import3dsFile());
    std::vector<std::string> read;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectKind[n] != KindMesh) continue;
        read.push_back(ObjectName[n]);
        EXPECT_NEAR(MaterialColor1G[n], 0.5, 0.01) << ObjectName[n];
    }
    EXPECT_EQ(read, std::vector<std::string>(names.begin(), names.end() - 1));
}

}  // namespace
}  // namespace exchange_test
