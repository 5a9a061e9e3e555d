// The material editor's bitmap layers page driven through the editor's loop in the headless
// program: layers inserted, appended and replaced through the picture dialog, moved and deleted
// with their names and frames, the settings of a layer, the list and the drop-down lists, the
// notice to the transform tools and the picture in the preview.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/tree_frame.h"
#include "generators/analytic_primitives.h"
#include "materials/bitmaps_page.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "project/file_dialogs.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"

namespace {

// Command numbers of the page's buttons. ThenClick presses a control by this number and Slot turns
// it into an index into the control tables; the tests write the numbers of the other controls out
// where they use them.
constexpr int Close = 54;
constexpr int Insert = 237, Up = 185, Down = 186, Replace = 238, Append = 170, Delete = 177;

// Each test queues its steps first and then opens the editor, and the steps run while the editor's
// loop is running. Windows do not exist yet at queuing time, so the helpers take pointers to
// window handles or read the handle inside the step.
class BitmapsPageTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // Automatic preview is off for tests about data alone; the tests that count renders or
        // look at the picture set AutoPreview and PreviewQuality themselves before opening the
        // editor.
        AutoPreview = 0;
        PreviewQuality = 1;
        PreviewObjectMode = 0;
        // The editor opens straight on the layers page, so no test has to click its way there.
        // TearDown sets the page back to 0.
        MaterialPage = 2;
        CurrentFrame = 0;
        CurrentBitmapLayer = 0;
        LastImagePath.clear();
        TextureLayersChanged = 0;
        TextureLayerIndex = 0;
        // The picture folder holds the one-colour picture.
        pictures_ = programDir_ / "pictures";
        std::filesystem::create_directories(pictures_);
        std::filesystem::copy_file(std::filesystem::path(QV_FIXTURES) / "image" / "green4x4.bmp",
                                   pictures_ / "green4x4.bmp", std::filesystem::copy_options::overwrite_existing);
        // Layers keep a bare file name such as "green4x4.bmp", so the folder must be on the search
        // path for the picture to be found again. The dialog is answered with the full path in
        // picture_.
        BitmapSearchPaths[0] = pictures_.string() + "/*.*";
        picture_ = (pictures_ / "green4x4.bmp").string();
    }
    void TearDown() override {
        fileDialogAnswer_.reset();
        AutoPreview = 0;
        PreviewQuality = 0;
        MaterialPage = 0;
        ShellDialogTest::TearDown();
    }
    // A triangle mesh, current in the group.
    static int Mesh() {
        // The argument grows with the object count, so meshes made one after another in a test do
        // not get the same one. Tests that loop over cases call this per case to start from a
        // fresh object.
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    // Layers 0..count-1 of object n with a sentinel in each: picture "L<k>", alpha "a<k>",
    // TilesX 100 + k and a frame origin (k, 0, 0).
    static void Layers(int n, int count) {
        SurfaceRecordTable[n].BitmapLayerCount = static_cast<std::uint8_t>(count);
        for (int k = 0; k < count; ++k) {
            InitBitmapLayer(k, n);
            BitmapLayerTable(k, n).On = 1;
            BitmapLayerTable(k, n).TilesX = static_cast<std::int16_t>(100 + k);
            BitmapLayerFile(k, n) = "L" + std::to_string(k);
            BitmapLayerAlphaFile(k, n) = "a" + std::to_string(k);
            // The frame table counts layers from 1 while the records and the names count from 0,
            // hence k + 1 here and in Order.
            TextureLayerFrames(k + 1, n, 0, 0) = k;
        }
    }
    // The sentinels of the layers in order, e.g. "L0 a0 100 0|L1 a1 101 1".
    static std::string Order(int n) {
        // The four parts come from four separate tables. If a move left one behind, the numbers in
        // an entry would disagree: layer 1 without its frame might read "L1 a1 101 0".
        std::string out;
        for (int k = 0; k < SurfaceRecordTable[n].BitmapLayerCount; ++k) {
            if (k) out += "|";
            out += BitmapLayerFile(k, n) + " " + BitmapLayerAlphaFile(k, n) + " " +
                   std::to_string(BitmapLayerTable(k, n).TilesX) + " " +
                   std::to_string(static_cast<int>(TextureLayerFrames(k + 1, n, 0, 0)));
        }
        return out;
    }
    void OpenWith(const std::function<void()>& steps) {
        // This only queues the steps; the click on Close goes in last, and RunMenuCommand then
        // runs them all. It returns once the editor has closed, so steps may capture the test's
        // locals by reference and the expectations after OpenWith see the final state.
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    // The lookup uses the dialog handle of the moment, so Slot and Shown belong inside a queued
    // step, while the editor is open.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    // A click on a button that opens the picture dialog, answered with the path ("" cancels).
    void ThenChoose(int command, const std::string& path) {
        // The answer must be in place before the click, because the click itself brings up the
        // dialog. Clearing the opened flag here lets a test tell whether this very click opened
        // one; the flag is left standing afterwards for the next check to read.
        Then([this, path] {
            fileDialogAnswer_ = path;
            fileDialogOpened_ = false;
        });
        ThenClick(&DialogWindowHandle, command);
        // The answer is withdrawn after the click, so that it cannot serve a dialog opened by a
        // later step.
        ThenCheck([this] { fileDialogAnswer_.reset(); });
    }
    // A click on entry k of the layer list.
    void ThenClickEntry(int k) {
        Then([this, k] {
            // The rectangle is measured when the step runs, since earlier steps may have added,
            // removed or moved entries.
            const plat::Rect r = plat::ListItemRect(d13BmpListBox, k);
            // An entry out of view has an empty rectangle. The assertion leaves this step alone,
            // without a click at a meaningless point; the steps after it still run.
            ASSERT_LT(r.left, r.right) << "entry " << k << " is not shown";
            const plat::Point p = plat::ClientToScreen(d13BmpListBox, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
        });
    }
    // The drop-down list opened with a click and entry k chosen from it.
    void ThenChooseEntry(plat::WindowId* combo, int k) {
        // Opening and choosing are two steps, because the list's own window can be looked up only
        // after the first click has been handled.
        Then([this, combo] {
            const plat::Rect r = plat::GetClientRect(*combo);
            const plat::Point p = plat::ClientToScreen(*combo, {r.right / 2, r.bottom / 2});
            host_->Click(p.x, p.y);
        });
        Then([this, combo, k] {
            const plat::WindowId list = plat::ComboListWindow(*combo);
            ASSERT_NE(list, 0) << "the list did not open";
            // The entry's rectangle is asked of the combo but is relative to the window of the
            // opened list, so that window converts it to screen coordinates.
            const plat::Rect r = plat::ListItemRect(*combo, k);
            const plat::Point p = plat::ClientToScreen(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
        });
    }
    // A click on the name of the object's row in the editor's tree.
    void ThenClickRow(int object) {
        Then([this, object] {
            // TreeLastScreenRow is the index of the last row and not a count, so the loop includes
            // it. The first row that carries the object is clicked; if there is none, the test
            // fails with the object's number.
            for (int s = 0; s <= TreeLastScreenRow; ++s) {
                const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
                if (e[TreeColObject] != object) continue;
                const plat::Point p =
                    plat::ClientToScreen(AusBoxFrame, {e[TreeColName] + 2, e[TreeColTop] + CharHeight / 2});
                host_->Click(p.x, p.y);
                return;
            }
            ADD_FAILURE() << "object " << object << " is not shown in the tree";
        });
    }
    void ThenTurn() {
        // A harmless mouse move gives the loop another turn, in which a due preview render can
        // take place. The preview tests queue it before they read the render count or the picture.
        Then([this] { host_->MouseMove(2, 2); });
    }

    // A click on the swatch, then, in the colour dialog, red, green and blue typed and OK or
    // Cancel.
    void ThenChooseColour(int swatch, int r, int g, int b, bool confirm) {
        ThenClick(&DialogWindowHandle, swatch);
        ThenAnswerColour(r, g, b, confirm);
    }

    std::filesystem::path pictures_;
    std::string picture_;
};

// ---- New layers ------------------------------------------------------------------------------

TEST_F(BitmapsPageTest, InsertFillsTwelveLayersThenInsertAndAppendAreRefused) {
    const int n = Mesh();
    // Eleven layers are one short of the limit of twelve: the first insert must succeed, and the
    // second insert and the append must both be refused.
    Layers(n, 11);
    // A base frame whose axes are not the world's, and of other lengths than 1.
    const double base[6][3] = {{1, 1, 1}, {1, 1, 4}, {0, 0, 0}, {3, 0, 0}, {0, 5, 0}, {0, 3, 0}};
    for (int p = 0; p < 6; ++p)
        for (int a = 0; a < 3; ++a) ObjectBaseFrame(n, p, a) = base[p][a];
    ObjectBaseCenter(n, 0) = 5, ObjectBaseCenter(n, 1) = 6, ObjectBaseCenter(n, 2) = 7;
    // Taken before the insert, to be compared with the layers that end up below the new one.
    const std::string before = Order(n);
    int countAfterInsert = 0;
    bool dialogForRefused = true;
    OpenWith([&] {
        ThenChoose(Insert, picture_);
        ThenCheck([&] { countAfterInsert = SurfaceRecordTable[n].BitmapLayerCount; });
        ThenChoose(Insert, picture_);
        ThenChoose(Append, picture_);
        // ThenChoose clears the flag each time, so this value speaks for the refused append. The
        // refused insert is covered by the layer count and by the number of message boxes.
        ThenCheck([&] { dialogForRefused = fileDialogOpened_; });
    });
    EXPECT_EQ(countAfterInsert, 12);
    EXPECT_EQ(SurfaceRecordTable[n].BitmapLayerCount, 12);
    EXPECT_FALSE(dialogForRefused);
    // A box counts if its text mentions the limit, 12. Two refusals must give exactly two such
    // boxes.
    int limitBoxes = 0;
    for (const std::string& b : boxes_) limitBoxes += b.find("12") != std::string::npos;
    EXPECT_EQ(limitBoxes, 2);
    // The new layer 0: on, the picture, the start values, fitted to the object.
    const BitmapLayerRecord& b = BitmapLayerTable(0, n);
    EXPECT_EQ(b.On, 1);
    EXPECT_EQ(BitmapLayerFile(0, n), "green4x4.bmp");
    EXPECT_EQ(BitmapLayerAlphaFile(0, n), "alpha.tga");
    EXPECT_EQ(b.TilesX, 3);
    EXPECT_FLOAT_EQ(b.ProjectionAngle, 89.0f);
    // Row 0 is the base centre. The axes are the differences of the base rows taken in pairs and
    // brought to length 1: (1,1,4) - (1,1,1) = (0,0,3) gives (0,0,1), (3,0,0) - (0,0,0) gives
    // (1,0,0), and (0,3,0) - (0,5,0) = (0,-2,0) gives (0,-1,0).
    const double frame[4][3] = {{5, 6, 7}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}};
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(TextureLayerFrames(1, n, e, a), frame[e][a]) << e << " " << a;
    // The old layers one place down, each with its names and frame.
    std::string moved = Order(n);
    // Cuts off the new layer's entry up to the first bar, which leaves the eleven old layers in
    // the form that before has.
    moved = moved.substr(moved.find('|') + 1);
    EXPECT_EQ(moved, before);
    EXPECT_EQ(CurrentBitmapLayer, 0);  // reset at the close
    EXPECT_EQ(SceneModified, 1);
}

TEST_F(BitmapsPageTest, ALayerInsertedOnAPlaneTakesTheFixedAxes) {
    const int n = Mesh();
    // For this kind the axes do not come from the object's base frame. The loop below starts at
    // element 1 of the layer frame, as element 0 is the origin, which is not compared.
    ObjectKind[n] = KindPlane;
    OpenWith([&] { ThenChoose(Insert, picture_); });
    ASSERT_EQ(SurfaceRecordTable[n].BitmapLayerCount, 1);
    const double axes[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int e = 0; e < 3; ++e)
        for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(TextureLayerFrames(1, n, e + 1, a), axes[e][a]);
}

TEST_F(BitmapsPageTest, AppendCopiesTheCurrentLayerAndBecomesLastAndCurrent) {
    const int n = Mesh();
    Layers(n, 2);
    BitmapLayerRecord& source = BitmapLayerTable(1, n);
    // The source is switched off on purpose: the copy must come out switched on all the same. The
    // values below differ from those of a new layer, so a copy filled with start values would be
    // noticed.
    source.On = 0;
    source.Mapping = 2, source.Projection = 6, source.MaskColor = 0x123456, source.MaskTolerance = 42;
    source.Gleaming = 0.25f, source.TileOn = 1, source.TilesY = 9, source.SequenceOn = 1;
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) TextureLayerFrames(2, n, e, a) = 10 * e + a + 0.5;
    TextureLayerIndex = 0;
    int current = -1;
    OpenWith([&] {
        // Layer 0 is current when the editor opens, so this first click on entry 1 selects it and
        // does not toggle it.
        ThenClickEntry(1);
        ThenChoose(Append, picture_);
        // Read while the editor is open, because closing it sets the current layer back to 0.
        ThenCheck([&] { current = CurrentBitmapLayer; });
    });
    ASSERT_EQ(SurfaceRecordTable[n].BitmapLayerCount, 3);
    EXPECT_EQ(current, 2);
    // The whole record is compared byte by byte, so a field that is not carried over fails the
    // test even if it is not named here. On is the one permitted difference.
    BitmapLayerRecord expected = BitmapLayerTable(1, n);
    expected.On = 1;
    EXPECT_EQ(std::memcmp(&BitmapLayerTable(2, n), &expected, sizeof expected), 0);
    EXPECT_EQ(BitmapLayerFile(2, n), "green4x4.bmp");
    EXPECT_EQ(BitmapLayerFile(1, n), "L1");
    EXPECT_EQ(BitmapLayerAlphaFile(2, n), "a1");
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(TextureLayerFrames(3, n, e, a), TextureLayerFrames(2, n, e, a));
    EXPECT_EQ(TextureLayersChanged, 1);
    // The tools' index counts from 1 like the frame table: the appended layer 2 is reported as 3.
    EXPECT_EQ(TextureLayerIndex, 3);
}

TEST_F(BitmapsPageTest, ACancelledDialogChangesNothing) {
    const int n = Mesh();
    Layers(n, 2);
    const std::string before = Order(n);
    bool opened = false;
    // Starts at the value that would fail, so the test cannot pass if the check never ran.
    std::uint8_t modified = 1;
    OpenWith([&] {
        for (int command : {Insert, Append, Replace}) {
            ThenChoose(command, "");
            // Overwritten for each command, so after the loop it tells whether the last one,
            // Replace, opened its dialog.
            ThenCheck([&] { opened = fileDialogOpened_; });
        }
        ThenCheck([&] { modified = SceneModified; });
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(Order(n), before);
    EXPECT_EQ(modified, 0);
}

TEST_F(BitmapsPageTest, ReplaceGivesTheCurrentLayerTheChosenPictureOnly) {
    const int n = Mesh();
    Layers(n, 2);
    OpenWith([&] {
        ThenClickEntry(1);
        ThenChoose(Replace, picture_);
    });
    // The picture's name alone changes in entry 1; alpha name, tile count and frame stay, and so
    // does layer 0.
    EXPECT_EQ(Order(n), "L0 a0 100 0|green4x4.bmp a1 101 1");
}

// ---- Moving and deleting ---------------------------------------------------------------------

TEST_F(BitmapsPageTest, UpDownAndDeleteCarryRecordNamesAndFrameTogether) {
    const int n = Mesh();
    Layers(n, 3);
    // Each step starts from the order the one before it left. The current index travels with a
    // moved layer, so Down from 1 gives 2. Deleting at index 0 stays at 0, where the next layer
    // has moved up; deleting the last of two layers, at index 1, falls back to 0.
    struct Step {
        int command;
        const char* order;
        int current;
    } const steps[] = {
        {Down, "L0 a0 100 0|L2 a2 102 2|L1 a1 101 1", 2},
        {Down, "L0 a0 100 0|L2 a2 102 2|L1 a1 101 1", 2},  // the bottom layer stays
        {Up, "L0 a0 100 0|L1 a1 101 1|L2 a2 102 2", 1},
        {Up, "L1 a1 101 1|L0 a0 100 0|L2 a2 102 2", 0},
        {Up, "L1 a1 101 1|L0 a0 100 0|L2 a2 102 2", 0},  // the top layer stays
        {Delete, "L0 a0 100 0|L2 a2 102 2", 0},
        {Down, "L2 a2 102 2|L0 a0 100 0", 1},
        {Delete, "L2 a2 102 2", 0},
    };
    std::vector<std::string> orders;
    std::vector<int> currents;
    OpenWith([&] {
        ThenClickEntry(1);
        for (const Step& s : steps) {
            ThenClick(&DialogWindowHandle, s.command);
            ThenCheck([&] {
                orders.push_back(Order(n));
                currents.push_back(CurrentBitmapLayer);
            });
        }
    });
    // Stops here if a step did not run, since the loop below indexes both vectors by the number of
    // steps.
    ASSERT_EQ(orders.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(orders[i], steps[i].order);
        EXPECT_EQ(currents[i], steps[i].current);
    }
}

TEST_F(BitmapsPageTest, DeletingTheOnlyLayerShowsTheEmptyState) {
    const int n = Mesh();
    Layers(n, 1);
    // Neither value is a start value, so the test can see that the deletion really resets the
    // record and the fields.
    BitmapLayerTable(0, n).ProjectionAngle = 30;
    BitmapLayerTable(0, n).Gleaming = 0.7f;
    std::string angle, alpha, gleam;
    // Every flag starts at the opposite of what is expected, and entries at -1, so a check that
    // never ran shows up as a failure.
    bool replaceOn = true, insertOn = false, layerSwitchOn = true;
    int entries = -1;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, Delete);
        ThenCheck([&] {
            angle = Shown(184);
            alpha = ControlCaption[Slot(179)];
            gleam = Shown(182);
            replaceOn = ControlEnabled[Slot(Replace)];
            insertOn = ControlEnabled[Slot(Insert)];
            layerSwitchOn = ControlEnabled[Slot(229)];
            entries = plat::ListCount(d13BmpListBox);
        });
    });
    EXPECT_EQ(SurfaceRecordTable[n].BitmapLayerCount, 0);
    EXPECT_EQ(angle, "89.00");
    EXPECT_EQ(alpha, "alpha.tga");
    // The field shown for no layer and the record behind it are separate matters: the field reads
    // 0.01 while the record goes back to 0.5.
    EXPECT_EQ(gleam, "0.01");
    EXPECT_FALSE(replaceOn);
    EXPECT_FALSE(layerSwitchOn);
    EXPECT_TRUE(insertOn);
    EXPECT_EQ(entries, 0);
    // Layer 0 back at its start values, switched off.
    const BitmapLayerRecord& b = BitmapLayerTable(0, n);
    EXPECT_EQ(b.On, 0);
    EXPECT_FLOAT_EQ(b.ProjectionAngle, 89.0f);
    EXPECT_FLOAT_EQ(b.Gleaming, 0.5f);
    EXPECT_EQ(b.TilesX, 3);
    EXPECT_EQ(BitmapLayerAlphaFile(0, n), "alpha.tga");
}

// ---- The list --------------------------------------------------------------------------------

TEST_F(BitmapsPageTest, ClickingTheSelectedEntryTogglesItsLayer) {
    const int n = Mesh();
    Layers(n, 2);
    BitmapLayerTable(1, n).On = 0;
    std::vector<std::string> entry1;
    std::vector<int> current;
    OpenWith([&] {
        // Notes the text of entry 1 and the current layer together, once before the clicks and
        // once after each. The first click changes the current layer and leaves the text at "off";
        // the next two switch it on and off again.
        const auto record = [&] {
            entry1.push_back(plat::ListItem(d13BmpListBox, 1));
            current.push_back(CurrentBitmapLayer);
        };
        ThenCheck(record);
        ThenClickEntry(1);  // another entry: becomes current
        ThenCheck(record);
        ThenClickEntry(1);  // the selected entry: toggles
        ThenCheck(record);
        ThenClickEntry(1);
        ThenCheck(record);
    });
    EXPECT_EQ(entry1, (std::vector<std::string>{"off - L1", "off - L1", "on - L1", "off - L1"}));
    EXPECT_EQ(current, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(BitmapLayerTable(0, n).On, 1);
}

TEST_F(BitmapsPageTest, ListAndListsPutBackTheirChoiceDuringAPreviewRender) {
    const int n = Mesh();
    Layers(n, 2);
    std::vector<int> shown;
    OpenWith([&] {
        // Makes the editor believe that a preview render is running. Clicks made meanwhile must
        // neither take effect nor leave the lists showing a choice that was not stored.
        ThenCheck([] { EditorPreviewRender = 1; });
        ThenClickEntry(1);
        ThenChooseEntry(&d13h242Combo, 1);
        ThenChooseEntry(&d13h236Combo, 5);
        ThenCheck([&] {
            shown = {plat::GetListIndex(d13BmpListBox), plat::GetListIndex(d13h242Combo),
                     plat::GetListIndex(d13h236Combo)};
            // Cleared in the same step that reads the lists, so the click on Close that follows
            // meets an idle editor.
            EditorPreviewRender = 0;
        });
    });
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(CurrentBitmapLayer, 0);
    EXPECT_EQ(BitmapLayerTable(0, n).Mapping, 0);
    // Projections are numbered from 1 and list entries from 0, so projection 1 goes with entry 0
    // in the list above. Mapping numbers equal their entries.
    EXPECT_EQ(BitmapLayerTable(0, n).Projection, 1);
    EXPECT_EQ(BitmapLayerTable(0, n).On, 1);
}

// ---- Settings --------------------------------------------------------------------------------

TEST_F(BitmapsPageTest, TypedSettingsAreClampedStoredAndShown) {
    const int n = Mesh();
    Layers(n, 1);
    // The lambdas read the table when called, so each step gets the value stored after its own
    // typing. All return double, so that one table of cases can hold every field; the 0.01f cases
    // match exactly because both sides are widened from the same float.
    const auto tilesX = [n] { return double(BitmapLayerTable(0, n).TilesX); };
    const auto tilesY = [n] { return double(BitmapLayerTable(0, n).TilesY); };
    const auto angle = [n] { return double(BitmapLayerTable(0, n).ProjectionAngle); };
    const auto tolerance = [n] { return double(BitmapLayerTable(0, n).MaskTolerance); };
    const auto gleaming = [n] { return double(BitmapLayerTable(0, n).Gleaming); };
    // Covers both ends of the ranges and the rounding. 40000 stops at 32767, the largest 16-bit
    // value, and 4.6 tiles become 5. The tolerance is typed as a fraction and stored in
    // hundredths: 0.333 is stored as 33 and shown as 0.33, while 1 is held at 99.
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    } const cases[] = {
        {324, "0", tilesX, 1, "1"},
        {324, "40000", tilesX, 32767, "32767"},
        {326, "4.6", tilesY, 5, "5"},
        {184, "120", angle, 90, "90.00"},
        {184, "0", angle, 0.01f, "0.01"},
        {175, "1", tolerance, 99, "0.99"},
        {175, "0.333", tolerance, 33, "0.33"},
        {182, "0", gleaming, 0.01f, "0.01"},
    };
    std::vector<double> stored;
    std::vector<std::string> shown;
    OpenWith([&] {
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            // The captured c refers to an element of cases, which outlives the loop, so the step
            // can still use it when it runs later.
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(Shown(c.field));
            });
        }
    });
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_EQ(stored[i], cases[i].expected);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
}

TEST_F(BitmapsPageTest, MappingClearsTheSwitchesItCannotUse) {
    struct Case {
        int mapping;
        std::uint8_t mask, alpha, transparencyOff, gleam;
    } const cases[] = {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping);
        const int n = Mesh();
        Layers(n, 1);
        BitmapLayerRecord& b = BitmapLayerTable(0, n);
        // All four switches start on, so each 0 in the table means that choosing the mapping
        // cleared it. Mapping 1 clears all four; 2 and 3 keep the mask alone.
        b.MaskOn = b.AlphaOn = b.TransparencyOff = b.GleamOn = 1;
        bool alphaEnabled = true;
        OpenWith([&] {
            ThenChooseEntry(&d13h242Combo, c.mapping);
            ThenCheck([&] { alphaEnabled = ControlEnabled[Slot(178)]; });
        });
        EXPECT_EQ(b.Mapping, c.mapping);
        EXPECT_EQ(b.MaskOn, c.mask);
        EXPECT_EQ(b.AlphaOn, c.alpha);
        EXPECT_EQ(b.TransparencyOff, c.transparencyOff);
        EXPECT_EQ(b.GleamOn, c.gleam);
        EXPECT_FALSE(alphaEnabled);
    }
}

TEST_F(BitmapsPageTest, TheAngleFieldServesTheFlatProjectionsOnly) {
    const int n = Mesh();
    Layers(n, 1);
    std::vector<int> enabled;
    OpenWith([&] {
        // Entry e gives projection e + 1. Round 0 takes entry 6, as entry 0 is already chosen; the
        // rounds after it go through entries 1 to 6, so the last projection is 7.
        for (int entry = 0; entry < 7; ++entry) {
            ThenChooseEntry(&d13h236Combo, entry == 0 ? 6 : entry);  // 1 is chosen at the start
            ThenCheck([&] { enabled.push_back(ControlEnabled[Slot(184)]); });
        }
    });
    // Projections 7, 2, 3, 4, 5, 6, 7.
    EXPECT_EQ(enabled, (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(BitmapLayerTable(0, n).Projection, 7);
}

// Each change of a setting renders the preview only under its condition.
TEST_F(BitmapsPageTest, EachSettingRendersThePreviewUnderItsCondition) {
    // The state is applied to a layer that is switched on and has its other switches at the start
    // values. The conditions add up: a new tile count needs tiling and its own axis on before it
    // renders. The layer switch renders although the layer starts off, because the click turns it
    // on.
    struct Case {
        const char* name;
        std::function<void(BitmapLayerRecord&)> state;
        int command;
        const char* typed;  // nullptr: a click
        bool renders;
    } const cases[] = {
        {"mip levels, layer on", [](BitmapLayerRecord&) {}, 332, nullptr, true},
        {"mip levels, layer off", [](BitmapLayerRecord& b) { b.On = 0; }, 332, nullptr, false},
        {"layer switch, layer off", [](BitmapLayerRecord& b) { b.On = 0; }, 229, nullptr, true},
        {"picture sequence", [](BitmapLayerRecord&) {}, 241, nullptr, false},
        {"tile across, tiling off", [](BitmapLayerRecord&) {}, 323, nullptr, false},
        {"tile across, tiling on", [](BitmapLayerRecord& b) { b.TileOn = 1; }, 323, nullptr, true},
        {"tiles across, its axis off", [](BitmapLayerRecord& b) { b.TileOn = 1; }, 324, "7", false},
        {"tiles across, all on", [](BitmapLayerRecord& b) { b.TileOn = b.TileXOn = 1; }, 324, "7", true},
        {"gleaming, gleam off", [](BitmapLayerRecord&) {}, 182, "0.3", false},
        {"gleaming, gleam on", [](BitmapLayerRecord& b) { b.GleamOn = 1; }, 182, "0.3", true},
        {"tolerance, mask off", [](BitmapLayerRecord&) {}, 175, "0.5", false},
        {"tolerance, mask on", [](BitmapLayerRecord& b) { b.MaskOn = 1; }, 175, "0.5", true},
        {"angle, layer off", [](BitmapLayerRecord& b) { b.On = 0; }, 184, "45", false},
    };
    AutoPreview = 1;
    PreviewQuality = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = Mesh();
        Layers(n, 1);
        // The sentinel name "L0" stands for no file in the folder, so the layer gets a picture
        // that can be loaded.
        BitmapLayerFile(0, n) = "green4x4.bmp";
        c.state(BitmapLayerTable(0, n));
        std::int64_t renders = 0;
        std::uint8_t modified = 0;
        OpenWith([&] {
            // Lets the render made on opening finish first, so that it is part of the starting
            // count and not credited to the setting.
            ThenTurn();
            ThenCheck([&] { renders = PreviewRenderCount; });
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClick(&DialogWindowHandle, c.command);
            ThenTurn();
            ThenCheck([&] {
                // The variable held the count before the change and now holds the difference, the
                // renders caused by this one setting.
                renders = PreviewRenderCount - renders;
                modified = SceneModified;
            });
        });
        EXPECT_EQ(renders, c.renders ? 1 : 0);
        // The scene counts as modified in every case, including those that do not render.
        EXPECT_EQ(modified, 1);
    }
}

TEST_F(BitmapsPageTest, TheMaskColourIsChosenOrKept) {
    const int n = Mesh();
    Layers(n, 1);
    BitmapLayerTable(0, n).MaskColor = 0x00FFFFFF;
    std::int32_t afterCancel = 0;
    std::uint8_t modifiedAfterCancel = 1;
    OpenWith([&] {
        // A cancelled choice must leave both the colour and the modified flag alone, so both are
        // read before the confirmed choice follows.
        ThenChooseColour(171, 10, 20, 30, false);
        ThenCheck([&] {
            afterCancel = BitmapLayerTable(0, n).MaskColor;
            modifiedAfterCancel = SceneModified;
        });
        ThenChooseColour(171, 255, 0, 51, true);
    });
    EXPECT_EQ(afterCancel, 0x00FFFFFF);
    EXPECT_EQ(modifiedAfterCancel, 0);
    // Red 255 is the low byte FF, green 0 the middle one, and blue 51 is 0x33 in the third.
    EXPECT_EQ(BitmapLayerTable(0, n).MaskColor, 0x003300FF);  // 0x00BBGGRR
}

// ---- The transform tools' notice -------------------------------------------------------------

TEST_F(BitmapsPageTest, TheToolsHearOnlyOfTheProgramsCurrentObject) {
    const int a = Mesh();
    // Added without Mesh, which would make it the current object.
    const int b = test_scene::AddTriangle(20);
    Layers(a, 2);
    Layers(b, 2);
    CurrentObject[ObjectGroup] = a;
    // Indexes count from 1. Down takes layer 0 to place 1 and reports 2; Insert reports the new
    // top layer as 1; Delete and Replace raise the flag but leave the index. For the other object
    // neither value may change.
    struct Case {
        bool other;  // edit the object that is not current
        int command;
        std::uint8_t changed;
        int index;  // TextureLayerIndex afterwards; 7 untouched
    } const cases[] = {
        {false, Down, 1, 2}, {false, Insert, 1, 1}, {false, Delete, 1, 7}, {false, Replace, 1, 7},
        {true, Down, 0, 7},  {true, Insert, 0, 7},  {true, Delete, 0, 7},
    };
    // The two objects are kept from case to case. Each opening starts at layer 0 again, and an
    // Insert comes before each Delete, so there are at least two layers whenever Down is pressed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.other) + " " + std::to_string(c.command));
        TextureLayersChanged = 0;
        TextureLayerIndex = 7;
        OpenWith([&] {
            // Selects b in the editor's tree; the program's current object remains a, and that is
            // the one the notice depends on.
            if (c.other) ThenClickRow(b);
            if (c.command == Insert || c.command == Replace)
                ThenChoose(c.command, picture_);
            else
                ThenClick(&DialogWindowHandle, c.command);
        });
        EXPECT_EQ(TextureLayersChanged, c.changed);
        EXPECT_EQ(TextureLayerIndex, c.index);
    }
}

// ---- Alpha picture ---------------------------------------------------------------------------

TEST_F(BitmapsPageTest, TheAlphaPictureIsChosenShortenedToFitOrKept) {
    const int n = Mesh();
    Layers(n, 1);
    const std::string name = "a_picture_whose_name_is_far_too_long_for_its_button.bmp";
    std::filesystem::copy_file(pictures_ / "green4x4.bmp", pictures_ / name);
    std::string captionChosen, captionKept, captionLong;
    OpenWith([&] {
        // Command 179 is the alpha picture's button, and its caption shows the chosen file name.
        ThenChoose(179, picture_);
        ThenCheck([&] { captionChosen = ControlCaption[Slot(179)]; });
        // Cancelling must keep the name chosen before, hence the same caption twice.
        ThenChoose(179, "");
        ThenCheck([&] { captionKept = ControlCaption[Slot(179)]; });
        ThenChoose(179, (pictures_ / name).string());
        ThenCheck([&] { captionLong = ControlCaption[Slot(179)]; });
    });
    EXPECT_EQ(captionChosen, "green4x4.bmp");
    EXPECT_EQ(captionKept, "green4x4.bmp");
    // Shortening concerns the caption alone; the layer keeps the full name.
    EXPECT_EQ(BitmapLayerAlphaFile(0, n), name);
    // Must hold before the tail is compared, as it keeps the start position computed below inside
    // the name.
    ASSERT_LT(captionLong.size(), name.size());
    EXPECT_EQ(captionLong.substr(0, 6), "a_p...");
    // The caption is three characters, three dots and the end of the name. A caption of 20
    // characters, for example, would have to end in the last 14 of the name.
    EXPECT_EQ(name.substr(name.size() - (captionLong.size() - 6)), captionLong.substr(6));
    EXPECT_EQ(SceneModified, 1);
}

// ---- In the preview --------------------------------------------------------------------------

// The one-colour picture inserted through the dialog and tiled colours the preview sphere;
// deleted, the plain colour comes back.
TEST_F(BitmapsPageTest, AnInsertedPictureShowsInThePreviewAndGoesWithItsLayer) {
    SkipObjectNaming = 1;
    CreateAnalyticSphere(50);
    SkipObjectNaming = 0;
    // The newest object has the number ObjectCount, so this is the sphere just made.
    const int n = ObjectCount;
    StoreAnimationBase(n);  // the layer's frame is fitted to the base state
    CurrentObject[ObjectGroup] = n;
    // A white surface, so that any tint in the preview must come from the layer.
    MaterialColor1R[n] = MaterialColor1G[n] = MaterialColor1B[n] = 1;
    AutoPreview = 1;
    PreviewQuality = 1;
    const auto centre = [] {
        // Offset of the middle pixel at three bytes per pixel. With a preview 100 wide and 80 high
        // it would be (40 * 100 + 50) * 3 = 12150. The values are copied out, as the next render
        // changes the buffer.
        const std::size_t c = (static_cast<std::size_t>(PreviewHeight / 2) * PreviewWidth + PreviewWidth / 2) * 3;
        return std::vector<int>{PreviewBuffer[c], PreviewBuffer[c + 1], PreviewBuffer[c + 2]};
    };
    std::vector<int> plain, pictured, after;
    std::uint8_t onInTable = 0;
    OpenWith([&] {
        ThenTurn();
        ThenCheck([&] { plain = centre(); });
        ThenChoose(Insert, picture_);
        ThenClick(&DialogWindowHandle, 228);  // tiled, the four pixels cover the whole sphere
        ThenTurn();
        ThenCheck([&] {
            pictured = centre();
            // Read before the deletion, which switches the record off again.
            onInTable = BitmapLayerTable(0, n).On;
        });
        ThenClick(&DialogWindowHandle, Delete);
        ThenTurn();
        ThenCheck([&] { after = centre(); });
    });
    EXPECT_EQ(onInTable, 1);
    ASSERT_EQ(plain.size(), 3u);
    // White before: the three channels alike and lit.
    EXPECT_GT(plain[0], 40);
    EXPECT_NEAR(plain[0], plain[1], 2);
    EXPECT_NEAR(plain[2], plain[1], 2);
    // Green with the picture.
    EXPECT_GT(pictured[1], 40);
    // Compared with the green channel and not with fixed values, because the lighting decides how
    // bright the pixel is.
    EXPECT_LT(pictured[0], pictured[1] / 4);
    EXPECT_LT(pictured[2], pictured[1] / 4);
    // Exact equality: with the layer gone, the same scene must render to the same pixel as at the
    // start.
    EXPECT_EQ(after, plain);
}

}  // namespace
