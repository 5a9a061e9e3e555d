// The material library driven through the material editor in the headless program: the bytes of
// a saved material file, a full material saved and loaded into another object, the hand-made
// files the reader takes or refuses, saving over an old file, references, deleting, and the
// grid's thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "materials/library_thumbnails.h"
#include "materials/material_copy.h"
#include "materials/material_editor_state.h"
#include "materials/material_file.h"
#include "materials/material_preview.h"
#include "materials/material_references.h"
#include "model/column_registry.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "platform/sys/disk.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/project_file.h"
#include "shell/command_ids.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "ui/char_measures.h"
#include "ui/ui_palette.h"

namespace {

namespace fs = std::filesystem;

// Ids of the material editor's buttons, in the form ThenClick takes them.
constexpr int Close = 54, Save = 52, Load = 53, Delete = 195;

// Binary mode keeps the files' LF CR pairs and raw pixel bytes as they are. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces whatever the file held. The stream closes on return, so the bytes are on file before
// the code under test opens it.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
// Each line, the last one included, ends in LF then CR, in that order. {"80;60"} gives seven
// bytes, which the offsets into hand-made files below count on.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n\r";
    return s;
}
std::string Fixture(const std::string& name) { return Bytes(fs::path(QV_FIXTURES) / "materials" / name); }

// A full material: gradient colour map, landscape layers and two bitmap layers; colours that
// travel as whole bytes and values that the file's numbers carry exactly.
void GiveFullMaterial(int n) {
    // Colours are built as whole steps of 1/255, so a file that stores them as 0 to 255 gives back
    // the same value: 51 becomes 0.2 and is written as 51 again.
    auto byte = [](int b) { return b / 255.0; };
    MaterialColor1R[n] = byte(10), MaterialColor1G[n] = byte(20), MaterialColor1B[n] = byte(30);
    MaterialColor2R[n] = byte(200), MaterialColor2G[n] = byte(100), MaterialColor2B[n] = byte(7);
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.SpecularR = static_cast<float>(byte(51)), s.SpecularG = static_cast<float>(byte(52)), s.SpecularB = 0;
    s.ShadowOff = s.ReflectionOn = s.TransparentOn = s.GleamOn = 1;
    // These fractions are sums of powers of two, so float holds them exactly and a trip through
    // decimal text cannot shift them.
    s.Reflection = 0.25f, s.Shininess = 0.5f, s.Transparency = 0.75f, s.Density = 1.5f, s.Roughness = 0.125f;
    s.Gleaming = 0.375f, s.TextureSmooth = 2, s.TextureUsesMaterialColor = 1, s.LandscapeLayersOn = 1;
    s.BumpOn = 1, s.BumpSource = 2, s.BumpDistance = 0.5f, s.BumpNoiseScaleY = 0.5f, s.ColorMapRepeat = 2;
    TextureOn[n] = 1;
    TexturePattern(n, 1) = 5;
    TexturePattern(n, 2) = 1;
    TextureScale[n] = 2.5;
    TextureParams(n, 7) = 0.8;
    TextureParams(n, 9) = 2;
    TextureColorMap[n].Entries[0] = {3, 1, 2, 3};
    TextureColorMap[n].Entries[1] = {40, 4, 5, 6};
    TextureColorMap[n].Entries[2] = {100, 7, 8, 9};
    WaveRecordTable[n] = WaveRecord{1.5f, 2.5f, 3.5f, 45.0f, 1, 1, {}};
    HaloRecordTable[n] = HaloRecord{1.0f, static_cast<float>(byte(128)), 0.0f, 1, 1, 77, 0};
    // The layers differ in every number that could be mixed up: Height runs -0.75, 0.25, 1.25 and
    // Patchy 0, 1, 0. The colour bytes 40 * c + k reach at most 202 and no two of the eighteen are
    // equal, so a swapped channel or layer shows. This table is indexed object first, the bitmap
    // tables below layer first.
    for (int k = 0; k < 3; ++k) {
        LandscapeLayerRecord& l = LandscapeLayerTable(n, k);
        l.On = 1, l.Patchy = static_cast<std::uint8_t>(k % 2), l.Height = k - 0.75, l.SlopeAngle = 20.0f + k;
        float* colours[] = {&l.Color1R, &l.Color1G, &l.Color1B, &l.Color2R, &l.Color2G, &l.Color2B};
        for (int c = 0; c < 6; ++c) *colours[c] = static_cast<float>(byte(40 * c + k));
    }
    s.BitmapLayerCount = 2;
    for (int k = 0; k < 2; ++k) {
        // The defaults go in first; the fields set below then overwrite them. Called later, it
        // could undo them.
        InitBitmapLayer(k, n);
        BitmapLayerRecord& b = BitmapLayerTable(k, n);
        b.On = 1, b.Mapping = static_cast<std::uint8_t>(k), b.TilesX = 7, b.MaskColor = 0x123456, b.ScaleX = 0.5;
        b.Projection = 3, b.GleamOn = 1, b.Gleaming = 0.25f;
        BitmapLayerFile(k, n) = "layer" + std::to_string(k) + ".tga";
    }
}

// The material columns (the registry's material role) in which two objects differ.
std::vector<std::string> MaterialDifferences(int a, int b) {
    // An empty result means the two materials are equal. Comparing through the registry covers
    // each column with the material role, but nothing outside that role, so tests check light
    // values and texts on their own.
    std::vector<std::string> out;
    for (const ObjectColumn& c : ObjectColumns())
        if ((c.roles & ColumnMaterial) && !c.slotsEqual(a, b)) out.push_back(c.name);
    return out;
}

// The RGB of atlas pixel (x, y) of item i's cell.
std::array<int, 3> CellPixel(const ThumbnailGrid& g, int item, int x, int y) {
    // Items count from 1 and lie ten to an atlas row. With 80 by 60 cells, item 11 is column 0 of
    // the second row, so its pixel (5, 9) is atlas pixel (5, 69). Nothing checks the range: item,
    // x and y must lie inside the atlas.
    const std::size_t px = static_cast<std::size_t>((item - 1) % 10) * g.ThumbWidth + x;
    const std::size_t py = static_cast<std::size_t>((item - 1) / 10) * g.ThumbHeight + y;
    const std::uint8_t* p = &g.AtlasPixels[(py * g.AtlasWidth + px) * 3];
    return {p[0], p[1], p[2]};
}
const std::array<int, 3> Black{0, 0, 0};
// Read from the palette at each call, so the expected colour follows the palette's present value.
std::array<int, 3> Shadow() { return {UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b}; }
// The pixels of the hand-made thumbnails: (x * 3 mod 256, y * 4 mod 256, 77).
std::array<int, 3> FixturePixel(int x, int y) { return {x * 3 % 256, y * 4 % 256, 77}; }

// Gives each test a fresh, empty library folder as the only one the editor knows. Tests queue
// their clicks and checks with the Then functions, and Run opens the editor, which plays them in
// order.
class MaterialLibraryTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        // The base class must come first, since the library folder is made inside its programDir_.
        // The globals set after it outlive a test, so each test puts them back to a known state.
        ShellDialogTest::SetUp();
        lib_ = programDir_ / "matlib";
        fs::create_directories(lib_);
        // The root carries its closing slash, as the library's folder settings hold it here.
        MaterialLibraryRoot = lib_.string() + "/";
        MaterialLibrarySubfolder.clear();
        MaterialLibraryName.clear();
        LibraryFolders(0, MaterialLibrary) = MaterialLibraryRoot;
        MaterialLibraryFolderCount = 1;
        MaterialGrid.TopRow = 0;
        MaterialGrid.SelectedItem = 1;
        // No automatic preview unless a test turns it on, so renders do not mix into what a test
        // checks.
        AutoPreview = 0;
        PreviewQuality = 0;
        QueuedMessageCount = 0;
    }
    void TearDown() override {
        // The override is global state. Left at the zero that the full-disk test sets, it would
        // reach the writes of later tests.
        plat::ClearFreeDiskSpaceOverride();
        ShellDialogTest::TearDown();
    }
    // A triangle at the origin, current in the group (the editor opens on it).
    static int Mesh() {
        const int n = test_scene::AddTriangle(0);
        // The newest mesh becomes the current one. A test that makes two objects therefore ends up
        // editing the second unless it calls Edit.
        CurrentObject[ObjectGroup] = static_cast<std::int16_t>(n);
        return n;
    }
    static void Edit(int n) { CurrentObject[ObjectGroup] = static_cast<std::int16_t>(n); }
    // Runs the steps in the material editor, then closes it.
    void Run(const std::function<void()>& steps) {
        // This only queues the steps; they run while the editor started below is open. The click
        // on Close goes last so that the command returns. Because Run does not return before that,
        // steps may capture the test's local variables by reference.
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    // A click (or double-click) on the thumbnail of item i of the first screen.
    void ThenClickItem(int item, bool twice = false) {
        // The item and the flag are captured by value because this function has returned by the
        // time the step runs. The grid's layout is read inside the step, so it is the layout at
        // the moment of the click.
        Then([this, item, twice] {
            const ThumbnailGrid& g = MaterialGrid;
            // Place counts from 0 at the first visible cell, so an item above TopRow would give a
            // negative place. Item 1 with TopRow 0 is clicked at (30, 25), which is 20 pixels
            // inside its thumbnail in both directions.
            const int place = item - 1 - g.TopRow * g.Columns;
            const int x = 10 + (place % g.Columns) * (g.ThumbWidth + 10) + 20;
            const int y = 5 + (place / g.Columns) * (g.ThumbHeight + CharHeight + 7) + 20;
            const plat::Point p = plat::ClientToScreen(MaterialGrid.FrameWindow, {x, y});
            host_->Click(p.x, p.y);
            if (twice) host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    // Saves through the editor's button, the dialog answered with the name in the library.
    void ThenSave(const std::string& name) {
        // The answer has to be in place before the click opens the dialog, and it is dropped
        // afterwards so that a later file dialog in the same run does not get this name.
        Then([this, name] { fileDialogAnswer_ = (lib_ / name).string(); });
        ThenClick(&DialogWindowHandle, Save);
        Then([this] { fileDialogAnswer_.reset(); });
    }
    // Counts over all boxes collected so far, so a test that runs several cases clears boxes_
    // between them.
    int Boxes(const std::string& containing) const {
        return static_cast<int>(std::count_if(boxes_.begin(), boxes_.end(), [&](const std::string& b) {
            return b.find(containing) != std::string::npos;
        }));
    }
    fs::path lib_;
};

// ---- The file ---------------------------------------------------------------------------------

TEST_F(MaterialLibraryTest, ASavedFileHoldsTheHeaderTheSharpenedPreviewTheMaterialBlockAndItsEnd) {
    const int n = Mesh();
    GiveFullMaterial(n);
    Run([&] {
        // The last preview: one colour all over, which scaling and sharpening keep.
        Then([] {
            for (std::size_t i = 0; i < PreviewBuffer.size(); i += 3) {
                PreviewBuffer[i] = 200;
                PreviewBuffer[i + 1] = 100;
                PreviewBuffer[i + 2] = 50;
            }
        });
        ThenSave("brass.mat");
    });
    const std::string bytes = Bytes(lib_ / "brass.mat");
    const std::string head =
        Lines({"BRVK3D-MATERIAL", "VERSION", ProgramVersionText, "DATE", FileDateText(), ">THUMBNAIL_RGB", "80;60"});
    // 14400 is 80 * 60 pixels of 3 bytes. The size is asserted first because substr below throws
    // when its start lies past the end of the string.
    ASSERT_GT(bytes.size(), head.size() + 14400);
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    std::string thumb;
    // The bytes C8, 64, 32 are 200, 100, 50, the colour put into the preview.
    for (int p = 0; p < 80 * 60; ++p) thumb += std::string{'\xC8', '\x64', '\x32'};
    // Compared as a truth value, so a failure does not print thousands of raw bytes.
    EXPECT_TRUE(bytes.compare(head.size(), 14400, thumb) == 0) << "the thumbnail's pixels";
    // The material block as a project file carries it, then the end line.
    const std::string blockPath = (programDir_ / "block.txt").string();
    ASSERT_TRUE(OpenFileForWriting(blockPath, 1));
    WriteBudget = 1 << 30;
    WriteMaterialBlock(n);
    // Closed before Bytes reads the file, so that the whole block is there to compare.
    CloseFileChannel(1);
    EXPECT_EQ(bytes.substr(head.size() + 14400), Bytes(blockPath) + ">EOF\n\r");
    EXPECT_EQ(MaterialLibraryName, "brass");
}

TEST_F(MaterialLibraryTest, APreviewThatCannotBeScaledLeavesTheThumbnailOutAndTheFileStillLoads) {
    const int n = Mesh();
    MaterialColor1G[n] = 0;
    // Starts at a colour that is not black, so the test fails if the check inside the editor never
    // ran.
    std::array<int, 3> cell{1, 1, 1};
    Run([&] {
        Then([] { PreviewWidth = 0; });  // no picture to scale
        ThenSave("plain.mat");
        ThenCheck([&] { cell = CellPixel(MaterialGrid, 1, 40, 30); });
        // Green was saved as 0 and is changed to 0.5 after the save. Only a real load can bring
        // the 0 back, which shows that a file without a thumbnail is still a valid material.
        // Inside the editor, ListIndexWork is the edited object's index.
        Then([] { MaterialColor1G[ListIndexWork] = 0.5; });
        ThenClick(&DialogWindowHandle, Load);
    });
    const std::string bytes = Bytes(lib_ / "plain.mat");
    EXPECT_EQ(bytes.find(">THUMBNAIL_RGB"), std::string::npos);
    EXPECT_NE(bytes.find(">COLOR_1\n\r"), std::string::npos);
    EXPECT_EQ(Boxes("picture"), 1) << "message 203";
    EXPECT_EQ(cell, Black);
    EXPECT_EQ(MaterialColor1G[n], 0) << "the file was loaded";
}

TEST_F(MaterialLibraryTest, AFullMaterialLoadedIntoAnotherObjectKeepsItsLightValuesAndRecordsAKey) {
    const int source = Mesh();
    const int target = Mesh();
    GiveFullMaterial(source);
    {
        bool saved = false;
        // SaveMaterialFile takes its path from CurrentFilePath and reports through the flag, so a
        // full material can be written here without opening the editor.
        CurrentFilePath = (lib_ / "full.mat").string();
        SaveMaterialFile(source, saved);
        ASSERT_TRUE(saved);
    }
    // Two values outside the material columns: loading must keep the light's distance and must
    // clear the object's text. The frame is moved to 40 so that the key recorded by the load can
    // be told from one at frame 0.
    LightRecordTable[target].MaxDistance = 1234;
    ObjectTexts(0, target) = "http://example.invalid/";
    CurrentFrame = 40;
    Edit(target);
    // No thumbnail is clicked: SetUp selects item 1, and full.mat is the only file in the folder.
    Run([&] { ThenClick(&DialogWindowHandle, Load); });
    EXPECT_EQ(MaterialDifferences(source, target), std::vector<std::string>{});
    EXPECT_EQ(LightRecordTable[target].MaxDistance, 1234);
    EXPECT_EQ(ObjectTexts(0, target), "");
    bool keyed = false;
    // The key tables take the object's index less one, with 6 as the material's track. The loop
    // includes the count itself, so the last key is looked at too.
    for (int k = 0; k <= TrackKeyCount(target - 1, 6); ++k) keyed = keyed || KeyFrame(k, target - 1, 6) == 40;
    EXPECT_TRUE(keyed) << "a material key at frame 40";
    EXPECT_EQ(MaterialLibraryName, "full");
    // CurrentFrame is global, so it goes back to 0 for the tests that follow.
    CurrentFrame = 0;
}

TEST_F(MaterialLibraryTest, AnAreaLightLoadingAGleamingMaterialDoesNotGleam) {
    const std::string head = Lines({"BRVK3D-MATERIAL", "VERSION", "10.05", "DATE", "today"});
    // The switch and the strength are separate keys. The second case gives the strength first, so
    // turning gleam down for an area light must also clear the 0.6 already read.
    const struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"the switch alone", Lines({">OB_GLEAM_ON"})},
        {"the switch after the strength", Lines({">GLEAMING", "0.6", ">OB_GLEAM_ON"})},
    };
    const int n = Mesh();
    ObjectRecordTable[n].AreaLight = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied so that the case's file is item 1, the one that Load takes.
        fs::remove_all(lib_);
        fs::create_directories(lib_);
        Put(lib_ / "glow.mat", head + c.body + Lines({">EOF"}));
        MaterialGrid.SelectedItem = 1;
        Run([&] { ThenClick(&DialogWindowHandle, Load); });
        EXPECT_EQ(ObjectRecordTable[n].AreaLight, 1);
        EXPECT_EQ(SurfaceRecordTable[n].GleamOn, 0);
        EXPECT_EQ(SurfaceRecordTable[n].Gleaming, 0);
    }
}

// Hand-made files: what each gives the edited object and its grid cell.
TEST_F(MaterialLibraryTest, HandMadeFilesLoadByTheirVersionAndSkipWhatTheReaderDoesNotKnow) {
    struct Case {
        const char* file;
        std::function<void(int)> check;
        std::function<std::array<int, 3>(int, int)> cell;  // the cell's pixel (x, y)
    } const cases[] = {
        {"old_version7.mat",
         [](int n) {
             EXPECT_EQ(MaterialColor1R[n], 1.0);
             EXPECT_FLOAT_EQ(SurfaceRecordTable[n].Shininess, 1.0f) << "25 of 25 steps";
             EXPECT_DOUBLE_EQ(TextureParams(n, 5), 0.5) << "older sine scales were ten times larger";
         },
         [](int, int) { return Shadow(); }},
        {"unknown_key_single.mat",
         [](int n) {
             EXPECT_EQ(MaterialColor1B[n], 1.0);
             EXPECT_EQ(MaterialColor1R[n], 0.0) << "the block's bytes were not read as keys";
             EXPECT_EQ(MaterialColor2G[n], 1.0) << "the key after the block";
         },
         [](int, int) { return Black; }},
        {"thumbnail_64x48.mat",
         [](int n) {
             EXPECT_EQ(MaterialColor1G[n], 1.0);
             EXPECT_EQ(MaterialColor1R[n], 0.0);
         },
         [](int, int) { return Black; }},
        {"thumbnail_after_block.mat", [](int n) { EXPECT_EQ(MaterialColor1R[n], 1.0); }, FixturePixel},
    };
    const int n = Mesh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(lib_);
        fs::create_directories(lib_);
        Put(lib_ / c.file, Fixture(c.file));
        MaterialGrid.SelectedItem = 1;
        std::vector<std::array<int, 3>> cell, expected;
        // Cleared for each case, so that the empty list expected below speaks for this file alone.
        boxes_.clear();
        Run([&] {
            ThenCheck([&] {
                // Nine points that include the cell's four corners, read while the editor is open.
                // For a hand-made picture, point (41, 29) is (123, 116, 77) and corner (79, 59) is
                // (237, 236, 77).
                for (int y : {0, 29, 59})
                    for (int x : {0, 41, 79}) {
                        cell.push_back(CellPixel(MaterialGrid, 1, x, y));
                        expected.push_back(c.cell(x, y));
                    }
            });
            ThenClick(&DialogWindowHandle, Load);
        });
        EXPECT_EQ(cell, expected);
        EXPECT_EQ(boxes_, std::vector<std::string>{});
        c.check(n);
    }
}

// A damaged or foreign file changes nothing: not the material, its keys, its reference or the
// page shown; one message names the file.
TEST_F(MaterialLibraryTest, RefusedFilesLeaveTheReferencingObjectAsItWas) {
    const std::string head = Lines({"BRVK3D-MATERIAL", "VERSION", "10.05", "DATE", "today"});
    const std::string thumb = Lines({">THUMBNAIL_RGB", "80;60"}) + std::string(14400, '\x11');
    // An unknown key followed by three singles of 4 bytes each, 12 bytes in all. A reader has to
    // skip them by their count to find the next key.
    const std::string block = Lines({">NO_SUCH_KEY", ">SINGLE", "3"}) + std::string(12, '\x22');
    // A good COLOR_1 stands before the place where most cases go wrong. A loader that applied keys
    // while still reading would already have turned the object blue.
    const std::string body = Lines({">COLOR_1", "0;0;255"}) + block + Lines({">COLOR_2", "0;255;0"});
    const std::string whole = head + thumb + body + Lines({">EOF"});
    // Each case breaks one thing in an otherwise good file. The wrong magic replaces the first 17
    // bytes, 15 letters and the line end. The cut block keeps 7 of its 12 bytes, and the cut
    // thumbnail 14300 of 14400.
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wrong magic", "BRVK3D-MATERIAX\n\r" + whole.substr(17)},
        {"no VERSION", Lines({"BRVK3D-MATERIAL", "DATE", "today"}) + thumb + body + Lines({">EOF"})},
        {"no DATE", Lines({"BRVK3D-MATERIAL", "VERSION", "10.05"}) + thumb + body + Lines({">EOF"})},
        {"cut inside a line", head + thumb + body + ">EO"},
        {"cut inside a typed block", head + thumb + Lines({">COLOR_1", "0;0;255"}) + block.substr(0, block.size() - 5)},
        {"cut inside the thumbnail", head + thumb.substr(0, thumb.size() - 100)},
        {"no end line", head + thumb + body},
        {"a value that is no number", head + Lines({">COLOR_1", "zero;0;255", ">EOF"})},
    };
    const int referenced = Mesh();
    const int edited = Mesh();
    // Set before the copy, so both objects hold red 0.5. The files carry other reds, so even a
    // partial load would show.
    MaterialColor1R[referenced] = 0.5;
    CopyMaterial(edited, referenced);
    ASSERT_TRUE(IsMaterialReference(edited));
    // Counted after the copy, so that only keys added by the refused load could change it.
    const int keysBefore = TrackKeyCount(edited - 1, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(lib_);
        fs::create_directories(lib_);
        Put(lib_ / "damaged.mat", c.bytes);
        boxes_.clear();
        bool referencePage = false;
        Edit(edited);
        Run([&] {
            ThenClick(&DialogWindowHandle, Load);
            // Checked inside the run, since the page belongs to the open editor.
            ThenCheck([&] { referencePage = MaterialReferenceNameBox() != 0; });
        });
        EXPECT_EQ(TexturePattern(edited, 0), referenced);
        // Slot 0 of TexturePattern holds the number of the referenced object, so this column alone
        // differs between a reference and its source.
        EXPECT_EQ(MaterialDifferences(edited, referenced), std::vector<std::string>{"TexturePattern"});
        EXPECT_EQ(MaterialColor1R[edited], 0.5);
        EXPECT_EQ(TrackKeyCount(edited - 1, 6), keysBefore);
        EXPECT_TRUE(referencePage) << "the reference page is still shown";
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find("damaged.mat"), std::string::npos) << boxes_[0];
    }
}

// ---- Saving -----------------------------------------------------------------------------------

TEST_F(MaterialLibraryTest, AWriteThatRunsOutOfDiskKeepsTheOldFile) {
    const int n = Mesh();
    const std::string old = Fixture("unknown_key_single.mat");
    Put(lib_ / "brass.mat", old);
    // A small valid preview, so that the missing disk space is the one thing that stops the save.
    PreviewWidth = PreviewHeight = 8;
    PreviewBuffer.assign(8 * 8 * 3, 90);
    plat::SetFreeDiskSpaceOverride(0);
    CurrentFilePath = (lib_ / "brass.mat").string();
    bool saved = false;
    SaveMaterialFile(n, saved);
    // The flag is true although nothing new was written; what shows the failure is the queued
    // message and the unchanged bytes.
    EXPECT_TRUE(saved) << "the editor still rescans";
    EXPECT_EQ(Bytes(lib_ / "brass.mat"), old);
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(lib_), {}).size(), 1u) << "no partial file is left";
}

TEST_F(MaterialLibraryTest, SavingOverAnExistingNameSelectsItInTheLastVisibleRow) {
    // The names run from m100 to m124, so m123 is item 24 of 25. One byte of content is enough, as
    // the grid lists files without needing them to be valid materials.
    for (int i = 0; i < 25; ++i) Put(lib_ / ("m" + std::to_string(100 + i) + ".mat"), "x");
    const int n = Mesh();
    MaterialColor1R[n] = 0;
    int selected = 0, top = -1;
    answers_.push_back(plat::kIdYes);  // replace the file that is there
    Run([&] {
        // The name differs from the existing file only in its capital M. It must still count as
        // the same file, which is why the new content is looked for under m123.mat below.
        ThenSave("M123.mat");
        ThenCheck([&] {
            selected = MaterialGrid.SelectedItem;
            top = MaterialGrid.TopRow;
        });
    });
    EXPECT_EQ(selected, 24);
    // Three columns put item 24 at the end of row 8. TopRow counts from 0, so 2 shows rows 3 to 8.
    EXPECT_EQ(top, 8 - 6) << "item 24 lies in row 8 of 9: the last of six visible rows";
    EXPECT_EQ(Boxes("already exists"), 1) << "the dialog asked before replacing";
    EXPECT_NE(Bytes(lib_ / "m123.mat").find("BRVK3D-MATERIAL"), std::string::npos);
}

TEST_F(MaterialLibraryTest, AReferenceSavesTheReferencedMaterialAndLoadingGivesItItsOwnCopy) {
    const int referenced = Mesh();
    const int edited = Mesh();
    MaterialColor1R[referenced] = 1.0;
    CopyMaterial(edited, referenced);
    MaterialColor1R[edited] = 0.0;  // out of step: the save must take the referenced object
    Edit(edited);
    Run([&] {
        ThenSave("linked.mat");
        // The referenced object changes after the save, so the red of 1.0 expected in the edited
        // object can only come from the file.
        Then([&] { MaterialColor1R[referenced] = 0.0; });
        ThenClickItem(1);
        ThenClick(&DialogWindowHandle, Load);
    });
    // Red 1.0 is written as 255. Had the save taken the edited object's own values, this would be
    // 0.
    EXPECT_NE(Bytes(lib_ / "linked.mat").find(">COLOR_1\n\r255;"), std::string::npos);
    EXPECT_EQ(TexturePattern(edited, 0), 0) << "no longer a reference";
    EXPECT_EQ(MaterialColor1R[edited], 1.0) << "the file's material";
    EXPECT_EQ(MaterialColor1R[referenced], 0.0) << "the referenced object is left alone";
}

// ---- Deleting ---------------------------------------------------------------------------------

TEST_F(MaterialLibraryTest, DeleteAsksAndKeepsTheSelectionInTheList) {
    for (const char* name : {"a.mat", "b.mat"}) Put(lib_ / name, Fixture("old_version7.mat"));
    Mesh();
    // The steps build on each other, since the folder is not refilled. Answering No for b.mat
    // leaves both files and selection 2; answering Yes for a.mat leaves b.mat, which moves up to
    // become item 1.
    struct Step {
        int answer;
        int select;
        std::vector<std::string> left;
        int selected;
    } const steps[] = {
        {plat::kIdNo, 2, {"a.mat", "b.mat"}, 2},
        {plat::kIdYes, 1, {"b.mat"}, 1},
    };
    for (const Step& s : steps) {
        answers_.push_back(s.answer);
        boxes_.clear();
        int selected = 0;
        Run([&] {
            ThenClickItem(s.select);
            ThenClick(&DialogWindowHandle, Delete);
            ThenCheck([&] { selected = MaterialGrid.SelectedItem; });
        });
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(lib_)) left.push_back(e.path().filename().string());
        // A directory iterator gives names in no fixed order, so they are sorted before comparing.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, s.left);
        EXPECT_EQ(selected, s.selected);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find(s.select == 1 ? "a.mat" : "b.mat"), std::string::npos) << boxes_[0];
    }
}

// ---- End to end -------------------------------------------------------------------------------

TEST_F(MaterialLibraryTest, SaveChangeAndDoubleClickBringsTheColourBackWithOneRender) {
    const int n = Mesh();
    MaterialColor1R[n] = 51 / 255.0;
    // Turned on here because the render count is the point: loading with the automatic preview
    // must draw once, not once for each click or value.
    AutoPreview = 1;
    std::int64_t rendersBefore = 0, rendersAfter = 0;
    // No colour is -1, so the check below also proves that the step ran.
    double colourBetween = -1;
    Run([&] {
        ThenSave("brass.mat");
        Then([&] {
            MaterialColor1R[ListIndexWork] = 1.0;
            colourBetween = MaterialColor1R[ListIndexWork];
            // Taken after the save and the colour change, so the difference counts only what the
            // double-click causes.
            rendersBefore = PreviewRenderCount;
        });
        ThenClickItem(1, true);
        ThenCheck([&] { rendersAfter = PreviewRenderCount; });
    });
    EXPECT_EQ(colourBetween, 1.0);
    EXPECT_DOUBLE_EQ(MaterialColor1R[n], 51 / 255.0);
    EXPECT_EQ(rendersAfter - rendersBefore, 1);
}

// ---- Thumbnails -------------------------------------------------------------------------------

class ThumbnailReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so two tests of this class do not share files even
        // when they run at the same time.
        dir_ = fs::temp_directory_path() /
               ("qv_thumbs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The readers are called without the editor, so the atlas is laid out by hand: ten cells
        // of 80 make 800 across and two rows of 60 make 120, room for 20 items.
        for (ThumbnailGrid* g : {&MaterialGrid, &ProjectGrid}) {
            g->ThumbWidth = 80, g->ThumbHeight = 60;
            g->AtlasWidth = 800, g->AtlasHeight = 120;
            g->AtlasPixels.assign(800 * 120 * 3, 0);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Reads the file into cell 11 and returns the cell's rows 0, 9, 10 and 59 (column 5 of each).
    std::vector<std::array<int, 3>> Read(void (*reader)(const std::string&, int), ThumbnailGrid& g,
                                         const std::string& bytes) {
        // The reader is given only a path and an item number, so g must be the grid that this
        // reader fills. Rows 9 and 10 lie on either side of the cut in the shortened files: ten
        // whole rows are rows 0 to 9.
        Put(dir_ / "t.bin", bytes);
        reader((dir_ / "t.bin").string(), 11);
        std::vector<std::array<int, 3>> rows;
        for (int y : {0, 9, 10, 59}) rows.push_back(CellPixel(g, 11, 5, y));
        return rows;
    }
    // The first colour is for rows 0 and 9, the second for rows 10 and 59.
    static std::vector<std::array<int, 3>> Rows(std::array<int, 3> a, std::array<int, 3> b) { return {a, a, b, b}; }
    fs::path dir_;
};

TEST_F(ThumbnailReaderTest, ProjectThumbnailsByVersionPlaceAndLength) {
    // Where a project file yields no whole pixel row, its cell is expected in the shadow colour.
    // The material reader's cases further down expect black there, except for version 7.
    const struct Case {
        const char* file;
        std::vector<std::array<int, 3>> rows;
    } cases[] = {
        {"version9_thumbnail.qvo", Rows(Shadow(), Shadow())},
        {"thumbnail_after_setting.qvo", Rows(Shadow(), Shadow())},
        {"thumbnail_behind_block.qvo",
         {FixturePixel(5, 0), FixturePixel(5, 9), FixturePixel(5, 10), FixturePixel(5, 59)}},
        {"thumbnail_cut.qvo", {FixturePixel(5, 0), FixturePixel(5, 9), Shadow(), Shadow()}},
        // A block claiming more than the file holds: the file is damaged, and the picture
        // hidden in the block's bytes is no thumbnail.
        {"huge_count_single.qvo", Rows(Shadow(), Shadow())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so that a picture left by the one before cannot pass for this
        // one's.
        ProjectGrid.AtlasPixels.assign(ProjectGrid.AtlasPixels.size(), 0);
        EXPECT_EQ(Read(ReadProjectThumbnail, ProjectGrid, Fixture(c.file)), c.rows);
        // Item 10 ends the first atlas row, just before item 11, so a reader that is off by one
        // cell would paint here.
        EXPECT_EQ(CellPixel(ProjectGrid, 10, 5, 5), Black) << "the neighbouring cell";
    }
}

TEST_F(ThumbnailReaderTest, MaterialThumbnailsKeepBlackWhereNoWholeRowWasRead) {
    const std::string full = Fixture("thumbnail_after_block.mat");
    // The offset of the first pixel byte: 7 is the length of "80;60" with its line end.
    const std::size_t pixels = full.find("80;60\n\r") + 7;
    // A row is 80 * 3 = 240 bytes, so the cut file keeps 2520 pixel bytes, ten rows and half of
    // the next; the half row must not be drawn. The foreign file swaps only the first line, 17
    // bytes long, so its picture is intact and the header alone must turn it away.
    const struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::array<int, 3>> rows;
    } cases[] = {
        {"whole", full, {FixturePixel(5, 0), FixturePixel(5, 9), FixturePixel(5, 10), FixturePixel(5, 59)}},
        {"cut after ten and a half rows",
         full.substr(0, pixels + 10 * 240 + 120),
         {FixturePixel(5, 0), FixturePixel(5, 9), Black, Black}},
        {"a block that runs past the end", full.substr(0, full.find(">BYTE")) + Lines({">BYTE", "999999"}),
         Rows(Black, Black)},
        {"another kind of file", "BRVK3D-QV-BIN010\n\r" + full.substr(17), Rows(Black, Black)},
        {"version 7", Fixture("old_version7.mat"), Rows(Shadow(), Shadow())},
        // Blocks claiming more than the file holds, the picture hidden in their bytes.
        {"a count of 38 digits", Fixture("huge_count_double.mat"), Rows(Black, Black)},
        {"a count whose bytes overflow", Fixture("overflowing_count_double.mat"), Rows(Black, Black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialGrid.AtlasPixels.assign(MaterialGrid.AtlasPixels.size(), 0);
        EXPECT_EQ(Read(ReadMaterialThumbnail, MaterialGrid, c.bytes), c.rows);
    }
}

}  // namespace
