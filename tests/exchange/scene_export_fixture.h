#pragma once
// Scenes for the DirectX and VRML exports: meshes of shared points in world coordinates with a
// material of known values, a small picture for bitmap layers, the objects of the start-up
// scene hidden, and Save As or Save Group of a file name typed into the file dialog.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "exchange/import_objects.h"
#include "exchange_fixture.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "platform/image/imaging.h"
#include "project/file_commands.h"

namespace exchange_test {

using Corners = std::array<int, 3>;

class SceneExportTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        base_ = ObjectCount;
    }

    // A mesh of the points (x, y, z) and facets (0-based corners A, B, C), one-sided, visible,
    // its material colour 1 (1, 0.5, 0.25) with a white specular colour and no reflection,
    // transparency or gleam, and its base pose its present one.
    int AddObject(const std::string& name, const std::vector<Point>& points, const std::vector<Corners>& facets) {
        EnsureMeshCapacity(static_cast<std::int32_t>(points.size()), static_cast<std::int32_t>(facets.size()));
        const int n = BeginImportedMeshObject(name);
        std::int32_t p = ObjectFirstPoint[n];
        for (const Point& q : points) {
            PointX[p] = q[0], PointY[p] = q[1], PointZ[p] = q[2];
            ++p;
        }
        ObjectLastPoint[n] = p - 1;
        ObjectPointCount[n] = static_cast<std::int32_t>(points.size());
        std::int32_t f = ObjectFirstFacet[n];
        for (const Corners& c : facets) {
            FacetCornerA[f] = ObjectFirstPoint[n] + c[0];
            FacetCornerB[f] = ObjectFirstPoint[n] + c[1];
            FacetCornerC[f] = ObjectFirstPoint[n] + c[2];
            FacetEdgeFlags[f] = 0;
            FacetFlatFlag[f] = 0;
            ++f;
        }
        ObjectLastFacet[n] = f - 1;
        ObjectFacetCount[n] = static_cast<std::int32_t>(facets.size());
        FinishImportedObject(n, false);
        ResetObjectTracks(n);
        StoreAnimationBase(n);
        ObjectTwoSided[n] = false;
        ObjectVisible(ObjectGroup, n) = 1;
        MaterialColor1R[n] = 1, MaterialColor1G[n] = 0.5, MaterialColor1B[n] = 0.25;
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.SpecularR = s.SpecularG = s.SpecularB = 1;
        s.Reflection = 0;
        s.TransparentOn = 0;
        s.GleamOn = 0;
        s.BitmapLayerCount = 0;
        ObjectRecordTable[n].Smooth = 0;
        return n;
    }

    // The box from (0, 0, 0) to (100, 50, 12.5): point i has x 100 when bit 0 of i is set, y 50
    // with bit 1, z 12.5 with bit 2; two facets per side, facing out, the -z side first, then
    // +z, -y, +y, -x, +x.
    int AddBox(const std::string& name) {
        std::vector<Point> points;
        for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 100.0 : 0.0, i & 2 ? 50.0 : 0.0, i & 4 ? 12.5 : 0.0});
        return AddObject(name, points,
                         {{0, 2, 1},
                          {1, 2, 3},
                          {4, 5, 6},
                          {5, 7, 6},
                          {0, 1, 5},
                          {0, 5, 4},
                          {2, 6, 7},
                          {2, 7, 3},
                          {0, 4, 6},
                          {0, 6, 2},
                          {1, 3, 7},
                          {1, 7, 5}});
    }

    // The square from (-100, 0) to (0, 100) in z = 0, its two facets facing -z.
    int AddSquare(const std::string& name) {
        return AddObject(name, {{-100, 0, 0}, {0, 0, 0}, {0, 100, 0}, {-100, 100, 0}}, {{0, 2, 1}, {0, 3, 2}});
    }

    // Bitmap layer j of object n: a colour layer of the picture, projected along z onto the
    // facets facing -z, one picture pixel per 100 units, the picture's centre at the origin of
    // the layer's frame (at `origin`, axes the world's). A 2 x 2 picture thus covers x from
    // -150 to 50 and y from -50 to 150 about the origin: the texel column is round(x / 100) + 1,
    // the row 1 - round(y / 100).
    static void AddColorLayer(int n, int j, const std::string& file, Point origin = {0, 0, 0}) {
        InitBitmapLayer(j, n);
        BitmapLayerRecord& layer = BitmapLayerTable(j, n);
        layer.On = 1;
        layer.Mapping = 0;
        layer.ScaleX = layer.ScaleY = 100;
        BitmapLayerFile(j, n) = file;
        for (int a = 0; a < 3; ++a) {
            TextureLayerFrames(j + 1, n, 0, a) = origin[static_cast<std::size_t>(a)];
            for (int e = 1; e <= 3; ++e) TextureLayerFrames(j + 1, n, e, a) = e - 1 == a ? 1.0 : 0.0;
        }
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.BitmapLayerCount = std::max<std::uint8_t>(s.BitmapLayerCount, static_cast<std::uint8_t>(j + 1));
    }

    // A 2 x 2 BMP picture beside the exported files, in the folder of the project opened last,
    // where the picture reader looks first.
    void WritePicture(const std::string& name) {
        BitmapSearchPaths[4] = File("project.qvo");
        const std::uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        plat::ImageDest* dest = plat::ISOpenFileDest(File(name));
        ASSERT_NE(dest, nullptr);
        ASSERT_NE(plat::ISWriteRGBToBMP(dest, rgb, 2, 2), 0);
        ASSERT_TRUE(plat::ISCloseDest(dest));
    }

    // Hides the objects of the start-up scene (camera, background, lights) in the current group.
    void HideStartObjects() {
        for (int n = 1; n <= base_; ++n) ObjectVisible(ObjectGroup, n) = 0;
    }

    // The file command with the name typed into its file dialog; the file's bytes afterwards.
    std::string Save(const std::string& name, int command = CommandSaveAs) {
        ThenTypeFileName(File(name));
        RunFileCommand(command);
        return ReadAll(File(name));
    }

    // The lines of CR LF text; false in `whole` when a line ends otherwise.
    static std::vector<std::string> Lines(const std::string& text, bool* whole = nullptr) {
        std::vector<std::string> out;
        std::size_t start = 0;
        if (whole) *whole = true;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                if (whole) *whole = false;
                out.push_back(text.substr(start));
                break;
            }
            if (whole && text.substr(start, end - start).find('\n') != std::string::npos) *whole = false;
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    int base_ = 0;
};

}  // namespace exchange_test
