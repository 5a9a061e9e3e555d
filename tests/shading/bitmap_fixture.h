/*
 * Gives tests a complete set of global scene and bitmap tables with known values, plus real files
 * on disk to load from. SetUp creates the folders and the language index first, then dimensions
 * the tables and resets the settings. A test then writes pictures, attaches them with UseLayer,
 * runs the code under test and reads the outcome through Message and RedAt. Since the tables are
 * global, a derived fixture must run this SetUp before it touches a layer, and TearDown releases
 * the picture blocks and deletes the folders.
 */
#pragma once
// A few objects with bitmap layers, a temporary picture folder, and a small
// language text whose messages 137, 155, 166 and 203 read "m137", "m155.1" ...
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/image/imaging.h"
#include "render/render_settings.h"
#include "shading/picture_blocks.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace bitmap_test {

namespace fs = std::filesystem;

// Objects are numbered from 1, so the tables indexed by object alone get LastObject + 1 entries
// and entry 0 belongs to no object.
constexpr int LastObject = 6;

struct Rgb {
    std::uint8_t r, g, b;
};
using PixelFn = std::function<Rgb(int x, int y)>;

// The helpers that write files are members because they need the temporary root; those that only
// touch the global tables are static.
class BitmapScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("qv_bitmaps_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder of the same name, whose files would be
        // found by the searches of this test.
        fs::remove_all(root_);
        // The first four become search paths below, in this order; "project" is created but not
        // entered among them.
        for (const char* d : {"f0", "f1", "f2", "f3", "project"}) fs::create_directories(root_ / d);
        WriteLanguageText();
        const int n = LastObject;
        ObjectCount = n;
        ObjectKind.assign(n + 1, 0);
        ObjectTwoSided.assign(n + 1, false);
        LightOn.assign(n + 1, 0);
        LightKind.assign(n + 1, 0);
        SurfaceRecordTable.assign(n + 1, SurfaceRecord{});
        ObjectVisible.Dim(8, n);
        ObjectGroup = 1;
        for (int o = 1; o <= n; ++o) ObjectVisible(1, o) = 1;
        BitmapLayerTable.Dim(11, n);
        BitmapLayerFile.Dim(11, n);
        BitmapLayerAlphaFile.Dim(11, n);
        LoadedBitmapWidth.Dim(11, n);
        LoadedBitmapHeight.Dim(11, n);
        LoadedBitmapPixels.Dim(11, n);
        ReleaseAllPictureBlocks();
        DimRenderBitmapTables();
        // 2 to the 40th bytes, far more than the test pictures take, so the limit plays no part
        // unless a test lowers it. TearDown sets it again for that case.
        PictureBlockByteLimit = std::size_t{1} << 40;
        BitmapLoadError = {};
        LoadImageSizeOnly = 0;
        BitmapLayerIndex = 0;
        BitmapSearchPaths.assign(5, std::string());
        for (int k = 0; k < 4; ++k) BitmapSearchPaths[k] = Folder("f" + std::to_string(k));
        ObjectTextureOn = 1;
        QuickRenderMode = 0;
        AnimationRenderActive = 0;
        AutostereoRender = 0;
        AutostereoMode = 0;
        BackgroundType = 0;
        RenderFlags.assign(2, 0);
        BackgroundObject = 0;
        ParticleSystemCount = 0;
        QueuedMessageCount = 0;
        ExportSampling = 0;
        TexelFootprintOn = 0;
        TexelFootprint = 0;
        TextureDetailWeight = 1;
        // The base normal is (0, 0, -1), facing the camera, which a test has to change to examine
        // other directions.
        LayerBaseNormalX = 0;
        LayerBaseNormalZ = -1;
    }
    void TearDown() override {
        ReleaseAllPictureBlocks();
        RenderBitmapsHeld = 0;
        PictureBlockByteLimit = std::size_t{1} << 40;
        // With an error code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A folder under the temporary root, as a search-path entry ending in a separator.
    std::string Folder(const std::string& name) const { return (root_ / name).string() + "/"; }

    // Writes a picture with the imaging writers; the format follows the extension.
    void WritePicture(const std::string& folder, const std::string& name, int w, int h, const PixelFn& fn) const {
        // Three bytes a texel, rows from the top, without padding at the row ends.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = fn(x, y);
                std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        const std::string path = Folder(folder) + name;
        plat::ImageDest* dest = plat::ISOpenFileDest(path);
        // A failed ASSERT leaves only this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_NE(dest, nullptr) << path;
        ASSERT_NE(plat::ISWriteRGB(dest, plat::ImageFormatOfPath(path), rgb.data(), w, h, 90), 0);
        ASSERT_TRUE(plat::ISCloseDest(dest));
    }
    void WriteUniform(const std::string& folder, const std::string& name, int w, int h, Rgb c) const {
        WritePicture(folder, name, w, h, [c](int, int) { return c; });
    }
    // For files whose exact bytes matter, including ones that are no picture. The stream is a
    // temporary, so the file is closed when the statement ends.
    void WriteBytes(const std::string& folder, const std::string& name, const std::string& bytes) const {
        std::ofstream(Folder(folder) + name, std::ios::binary) << bytes;
    }

    // Switches layer `layer` of object o on with the file.
    static BitmapLayerRecord& UseLayer(int o, int layer, const std::string& file) {
        // Layers count from 0, so layer 2 needs a count of 3. The count only grows: using a lower
        // layer afterwards does not cut off the higher ones.
        if (SurfaceRecordTable[o].BitmapLayerCount < layer + 1)
            SurfaceRecordTable[o].BitmapLayerCount = static_cast<std::uint8_t>(layer + 1);
        BitmapLayerFile(layer, o) = file;
        BitmapLayerRecord& r = BitmapLayerTable(layer, o);
        r.On = 1;
        r.ScaleX = r.ScaleY = 1;
        return r;
    }

    // Messages are numbered from 1. Asking beyond the count yields a readable text, so a missing
    // message shows up as a plain mismatch.
    static std::string Message(int k) { return k <= QueuedMessageCount ? QueuedMessage[k] : std::string("<none>"); }

    // The red byte of texel (x, y) of a layer's picture, read straight from its block.
    static int RedAt(int layer, int o, int x, int y) {
        // A layer without loaded data gives -1, which no texel can have. The texel coordinates are
        // not checked, and AlphaOn must be as it was when the block was filled, because it decides
        // the step of 3 or 4 bytes.
        const std::uint8_t* d = LoadedBitmapData(layer, o);
        const int b = BitmapLayerTable(layer, o).AlphaOn ? 4 : 3;
        return d ? d[(y * LoadedBitmapWidth(layer, o) + x) * b] : -1;
    }

private:
    void WriteLanguageText() {
        // A section opens with # and its number, followed by one quoted line for each text; the
        // file ends with EOF.
        std::string text = "#137\n'm137'\n#155\n'm155.1 '\n' m155.2'\n' m155.3'\n#166\n'm166'\n#203\n";
        for (int k = 1; k <= 11; ++k) text += "'m203." + std::to_string(k) + "'\n";
        text += "#232\n'common'\nEOF\n";
        const fs::path p = root_ / "lang.txt";
        std::ofstream(p, std::ios::binary) << text;
        // The path has to be set before the index is built.
        LanguageFilePath = p.string();
        BuildLanguageIndex();
    }

protected:
    fs::path root_;
};

}  // namespace bitmap_test
