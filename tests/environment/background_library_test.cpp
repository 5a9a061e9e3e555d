// The background library driven through the background editor in the headless program: the
// background file as written, saving and loading it with its suns, the thumbnails of the grid,
// deleting, and damaged files and failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "background_editor_fixture.h"
#include "environment/background_type_panel.h"
#include "environment/sky_tables.h"
#include "materials/material_editor_state.h"
#include "model/key_tables.h"
#include "model/object_naming.h"
#include "platform/sys/disk.h"
#include "project/line_layer.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "tools/tool_choices.h"
#include "ui/control_tables.h"
#include "ui/messages.h"

namespace environment_test {
namespace {

// Tests share process-wide globals (the scene, its lights and the option flags) and the library_
// folder, so a test sets up what it depends on itself. Steps queued with ThenCheck, ThenClick and
// their like run in queue order while the editor is up. Values that exist only in the open editor,
// such as a list entry or the grid's selection, are therefore captured inside a step and compared
// afterwards.
class Library : public BackgroundEditorTest {
protected:
    // These settings are globals that outlive the test object, so a test that changed one would
    // otherwise pass it on to the next. The base class tears down last.
    void TearDown() override {
        plat::ClearFreeDiskSpaceOverride();
        BackgroundLoadSunsOn = 1;
        BackgroundSaveAnimationOn = 0;
        BackgroundEditorTest::TearDown();
    }
    // Binary mode matters: the files mix text lines with raw pixel bytes, and text mode could
    // translate line ends and shift offsets. A file that cannot be opened gives an empty string.
    static std::string Bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on disk before the next one runs. An existing file is truncated.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Saves the background through the editor's Save button under the name.
    void Save(const std::string& name) {
        // Queued only when the name is taken, because only then is there a question to answer; a
        // spare Yes would stay in the queue for some later question.
        if (std::filesystem::exists(library_ / name)) answers_.push_back(plat::kIdYes);  // replace it
        AnswerFolderChooser((library_ / name).string());
        OpenWith([&] { ThenClick(&DialogWindowHandle, 65); });
        // Drops the chosen path so that it cannot serve a later file dialog.
        fileDialogAnswer_.reset();
    }
    // Loads library item `item` with the editor's Load button; `during` runs while the editor is
    // still open, after the load.
    void Load(int item, const std::function<void()>& during = {}) {
        OpenWith([&] {
            ThenCheck([&] { BackgroundGrid.SelectedItem = item; });
            ThenClick(&DialogWindowHandle, 66);
            if (during) ThenCheck(during);
        });
    }
    // The lines of the file up to its thumbnail's pixels, and the bytes after them.
    static std::vector<std::string> HeadLines(const std::string& bytes, std::size_t count, std::size_t& end) {
        // Lines here end in "\n\r", line feed first. Stopping at `count` keeps the search out of
        // the pixels, which may hold the same two bytes. If the file runs out of line ends the
        // result is shorter than `count`, so check its size before indexing. For "AB\n\rCD\n\r"
        // and a count of 1 the result is {"AB"} and `end` is 4.
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (lines.size() < count) {
            const std::size_t lf = bytes.find("\n\r", at);
            if (lf == std::string::npos) break;
            lines.push_back(bytes.substr(at, lf - at));
            at = lf + 2;
        }
        end = at;
        return lines;
    }
    // The names of the object blocks of a file in order.
    static std::vector<std::string> Blocks(const std::string& bytes) {
        std::vector<std::string> out;
        // The search text is only the common start of the block names, so every kind of object
        // block is found, and the name is then taken up to the line feed.
        for (std::size_t at = bytes.find(">BEGIN_OBJECT"); at != std::string::npos;
             at = bytes.find(">BEGIN_OBJECT", at + 1))
            out.push_back(bytes.substr(at, bytes.find('\n', at) - at));
        return out;
    }
    // Pixel (x, y) of atlas cell `item`.
    static std::array<int, 3> CellPixel(int item, int x, int y) {
        const ThumbnailGrid& g = BackgroundGrid;
        // Items count from 1 and lie ten to a row in cells of 80 by 60 pixels, three bytes each.
        // Item 12 is in row 1, column 1, so its pixel (40, 30) is at ((60 + 30) * AtlasWidth + 80
        // + 40) * 3.
        const std::size_t at =
            ((static_cast<std::size_t>((item - 1) / 10) * 60 + y) * g.AtlasWidth + ((item - 1) % 10) * 80 + x) * 3;
        return {g.AtlasPixels[at], g.AtlasPixels[at + 1], g.AtlasPixels[at + 2]};
    }
    static int LightsOfKind(int kind) {
        int n = 0;
        for (int i = 1; i <= LightCount; ++i) n += LightKind[LightList[i]] == kind;
        return n;
    }
};

// ---- The file ------------------------------------------------------------------------------

TEST_F(Library, TheFileHoldsItsHeaderThumbnailAndTheBlocksInTreeOrder) {
    // One sun is hidden and one shown. The expected header counts, 2 objects and 1 light, hold
    // only if the hidden sun is left out and the background itself is counted.
    const int hidden = AddSun(false);
    const int shown = AddSun(true);
    ObjectName[shown] = "SUN2";
    (void)hidden;
    Save("evening.qvs");
    const std::string bytes = Bytes(library_ / "evening.qvs");
    std::size_t end = 0;
    const std::vector<std::string> head = HeadLines(bytes, 13, end);
    ASSERT_EQ(head.size(), 13u);
    // The lines after VERSION and DATE vary, so they are compared with themselves here; the
    // version is checked separately for not being empty. The size check above has to be an ASSERT
    // because these indexes rely on it.
    const std::vector<std::string> expected = {
        "BRVK3D-QV-BIN010", "VERSION", head[2],        "DATE", head[4],          "OBJECTS", "2",
        "POINTS",           "0",       "LIGHTOBJECTS", "1",    ">THUMBNAIL_RGB", "80;60"};
    EXPECT_EQ(head, expected);
    EXPECT_FALSE(head[2].empty());
    // 14,400 bytes of pixels with no line end after them, then the first block.
    ASSERT_GT(bytes.size(), end + 14400);
    // 14,400 is 80 * 60 * 3. The size is asserted first because substr throws when its start lies
    // beyond the end of the string.
    EXPECT_EQ(bytes.substr(end + 14400, 13), ">BEGIN_OBJECT");
    EXPECT_EQ(Blocks(bytes), (std::vector<std::string>{">BEGIN_OBJECT_BACKGROUND", ">BEGIN_OBJECT_LIGHT"}));
    EXPECT_NE(bytes.find("SUN2"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), ">EOF\n\r");
    EXPECT_EQ(bytes.find(">SETTING"), std::string::npos);
}

TEST_F(Library, KeysAreWrittenOnlyWhenAskedFor) {
    // Both rounds write the same name, so the second also goes through the replace question that
    // Save answers.
    for (const std::uint8_t keys : {0, 1}) {
        SCOPED_TRACE(int(keys));
        BackgroundSaveAnimationOn = keys;
        Save("keys.qvs");
        const std::string bytes = Bytes(library_ / "keys.qvs");
        EXPECT_EQ(bytes.find(">A_BEGIN_ANIM") != std::string::npos, keys == 1);
    }
}

TEST_F(Library, SavedAndLoadedTheSkyComesBackWithThePanelOnItsType) {
    BackgroundType = 2;
    CloudLayerLast = 1;
    CloudLayerTable[1].Direction = 33;
    AtmosphereDensity = 0.07;
    RainbowOn = 1;
    BackgroundColorMap.Entries[1] = {50, 1, 2, 3};
    Save("sky.qvs");
    // Counted before loading: the file's background must take the place of the scene's, not join
    // it as a second object.
    const int objects = ObjectCount, lights = LightCount;

    // Every saved field now gets a different value, so the expectations below can be met only by
    // what the file brings back.
    BackgroundType = 0;
    CloudLayerLast = 0;
    CloudLayerTable[1].Direction = 0;
    AtmosphereDensity = 0.5;
    RainbowOn = 0;
    BackgroundColorMap.Entries[1] = {0, 0, 0, 0};
    CurrentCloudLayer = 0;
    // Starts at -1 so that a step that never ran cannot pass. The entry is a list position, not
    // the type number: type 2 is entry 1.
    int entry = -1;
    Load(1, [&] { entry = plat::GetListIndex(d28h1Combo); });
    EXPECT_EQ(BackgroundType, 2);
    EXPECT_EQ(CloudLayerLast, 1);
    EXPECT_EQ(CloudLayerTable[1].Direction, 33);
    EXPECT_DOUBLE_EQ(AtmosphereDensity, 0.07);
    EXPECT_EQ(RainbowOn, 1);
    EXPECT_EQ(BackgroundColorMap.Entries[1].Position, 50);
    EXPECT_EQ(BackgroundColorMap.Entries[1].Blue, 3);
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(LightCount, lights);
    EXPECT_EQ(ObjectKind[BackgroundObject], KindBackground);
    EXPECT_EQ(ObjectVisible(ObjectGroup, BackgroundObject), 1);
    // The library name is the file name without its extension.
    EXPECT_EQ(BackgroundLibraryName, "sky");
}

TEST_F(Library, LoadingTakesOrDropsTheFilesSuns) {
    struct Case {
        const char* name;
        bool fileSun, takeSuns;
        // What is expected after the load: whether FILESUN and OLDSUN exist, and whether PLAIN is
        // still visible and selected.
        bool newSun, oldSun, plainShown;
    } const cases[] = {
        {"the file's sun replaces the scene's and switches plain ones off", true, true, true, false, false},
        {"the file's sun goes again", true, false, false, true, true},
        {"a file without suns changes no lights", false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file: the background, and a sun named FILESUN when the case has one.
        const int sun = AddSun();
        ObjectName[sun] = "FILESUN";
        // Hidden suns are not written, so hiding this one is how the case without a sun in the
        // file is made.
        ObjectVisible(ObjectGroup, sun) = c.fileSun ? 1 : 0;
        Save("sun.qvs");
        // The scene: that light as the old sun, and a plain parallel light, selected.
        ObjectName[sun] = "OLDSUN";
        ObjectVisible(ObjectGroup, sun) = 1;
        const int plain = AddLight(1);
        ObjectName[plain] = "PLAIN";
        // Selected so that the checks can show that a light being switched off loses its selection
        // too.
        ObjectSelected(ObjectGroup, plain) = 1;
        BackgroundLoadSunsOn = c.takeSuns ? 1 : 0;
        // Cleared so that a 1 afterwards comes from the load. It is expected even in the second
        // case, where the file's sun is taken out again.
        DialogModified = 0;
        const int lights = LightCount;
        Load(1);
        EXPECT_EQ(Named("FILESUN") > 0, c.newSun);
        EXPECT_EQ(Named("OLDSUN") > 0, c.oldSun);
        // Looked up again by name, since adding and removing lights can change object numbers.
        const int plainNow = Named("PLAIN");
        ASSERT_GT(plainNow, 0);
        EXPECT_EQ(ObjectVisible(ObjectGroup, plainNow), c.plainShown ? 1 : 0);
        EXPECT_EQ(ObjectSelected(ObjectGroup, plainNow), c.plainShown ? 1 : 0);
        // The merge changed the light count whenever the file brought a sun.
        EXPECT_EQ(DialogModified, c.fileSun ? 1 : 0);
        if (!c.fileSun) EXPECT_EQ(LightCount, lights);
        // Removes this case's lights so that the next one does not find suns of the same names.
        // Each number is looked up just before its removal.
        for (const char* n : {"FILESUN", "OLDSUN", "PLAIN"})
            if (const int o = Named(n); o > 0) RemoveObject(o);
    }
}

TEST_F(Library, ThePictureTypeSwitchesLayer0) {
    const struct {
        std::int16_t type;
        std::uint8_t on;
    } cases[] = {{5, 1}, {1, 0}};
    // Layer 0 is put in the opposite state before both the save and the load, so the expected
    // value cannot simply be the one that was set here.
    for (const auto& c : cases) {
        BackgroundType = c.type;
        BitmapLayerTable(0, BackgroundObject).On = 1 - c.on;
        Save("picture.qvs");
        BackgroundType = 0;
        BitmapLayerTable(0, BackgroundObject).On = 1 - c.on;
        Load(1);
        EXPECT_EQ(BackgroundType, c.type);
        EXPECT_EQ(BitmapLayerTable(0, BackgroundObject).On, c.on) << c.type;
    }
}

// ---- The grid ------------------------------------------------------------------------------

TEST_F(Library, DeletingAsksWithTheFileNameAndSelectsTheItemBefore) {
    Save("a.qvs");
    Save("b.qvs");
    Save("c.qvs");
    struct Case {
        int answer;
        bool deleted;
        int selectedAfter;
    } const cases[] = {{plat::kIdNo, false, 3}, {plat::kIdYes, true, 2}};
    // The No case must come first, as it leaves c.qvs in place for the Yes case. Deleting item 3
    // of 3 then moves the selection to item 2.
    for (const Case& c : cases) {
        boxes_.clear();
        answers_.push_back(c.answer);
        int selected = 0;
        OpenWith([&] {
            ThenCheck([&] { BackgroundGrid.SelectedItem = 3; });
            ThenClick(&DialogWindowHandle, 67);
            ThenCheck([&] { selected = BackgroundGrid.SelectedItem; });
        });
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find("c.qvs"), std::string::npos) << boxes_[0];
        // A find result of 0 means that the question begins with this message text.
        EXPECT_EQ(boxes_[0].find(MessageSectionText(254, 1)), 0u) << boxes_[0];
        EXPECT_EQ(std::filesystem::exists(library_ / "c.qvs"), !c.deleted);
        EXPECT_EQ(selected, c.selectedAfter);
    }
}

TEST_F(Library, ADoubleClickLoadsAndAsksForAPreview) {
    BackgroundType = 0;
    Save("range.qvs");
    BackgroundType = 1;
    bool pending = false;
    OpenWith([&] {
        ThenCheck([&] {
            PendingPreviewUpdate = 0;
            // The middle of the first thumbnail: half of its 80 by 60 size, added to an offset of
            // (10, 5). The only file in the library is item 1.
            const plat::Point p = plat::ClientToScreen(BackgroundThumbFrame, {10 + 40, 5 + 30});
            host_->MouseDown(1, p.x, p.y);
            host_->MouseUp(1, p.x, p.y);
            // The second press is left without a release here; the next step lets the button go
            // after it has looked at the result.
            host_->MouseDown(1, p.x, p.y);
            pending = false;
        });
        ThenCheck([&] {
            pending = PendingPreviewUpdate == 1 || BackgroundType == 0;
            host_->MouseUp(1, 0, 0);
        });
    });
    EXPECT_EQ(BackgroundType, 0);
    EXPECT_TRUE(pending);
}

TEST_F(Library, ThumbnailsOfOtherSizesOrFormsStayBlack) {
    Save("a_saved.qvs");
    const std::string saved = Bytes(library_ / "a_saved.qvs");
    std::size_t end = 0;
    HeadLines(saved, 13, end);
    // The header up to the thumbnail, so that the files below differ from a good one only in what
    // follows it.
    const std::string head11 = saved.substr(0, saved.find(">THUMBNAIL_RGB"));
    const std::string pixels(14400, '\x7f');
    // Item order is the sorted names: a_saved, b_..., c_..., ...
    WriteBytes(library_ / "b_grey.qvs", head11 + ">THUMBNAIL_RGB\n\r80;60\n\r" + pixels + ">EOF\n\r");
    // 3,600 is 40 * 30 * 3, so this thumbnail is complete for its own size and stays black because
    // of the size alone.
    WriteBytes(library_ / "c_small.qvs", head11 + ">THUMBNAIL_RGB\n\r40;30\n\r" + pixels.substr(0, 3600) + ">EOF\n\r");
    WriteBytes(library_ / "d_none.qvs", saved.substr(0, saved.find(">THUMBNAIL_RGB")) + saved.substr(end + 14400));
    // The first line is 16 characters plus its two-byte line end, so substr(18) keeps everything
    // after it and only the format name changes.
    WriteBytes(library_ / "e_text.qvs", "BRVK3D-QV-OBJECT\n\r" + saved.substr(18));
    WriteBytes(library_ / "f_cut.qvs", head11 + ">THUMBNAIL_RGB\n\r80;60\n\r" + pixels.substr(0, 7000));
    // After the first line there is no further line end, so a search for the next header line runs
    // to the end of the file.
    WriteBytes(library_ / "g_noend.qvs", "BRVK3D-QV-BIN010\n\r" + std::string(5000, 'x'));
    std::vector<std::array<int, 3>> seen;
    OpenWith([&] {
        ThenCheck([&] {
            for (int item = 1; item <= 7; ++item) seen.push_back(CellPixel(item, 40, 30));
        });
    });
    ASSERT_EQ(seen.size(), 7u);
    // 0x7f is 127, which shows that a thumbnail of the right size is drawn from the file's bytes.
    // Item 1 is not compared, as its picture is whatever the save produced.
    EXPECT_EQ(seen[1], (std::array<int, 3>{127, 127, 127}));
    for (int item : {3, 4, 5, 6, 7}) EXPECT_EQ(seen[item - 1], (std::array<int, 3>{0, 0, 0})) << item;
}

// ---- Damaged files and failed writes -------------------------------------------------------

TEST_F(Library, ARefusedFileLeavesSceneLightsAndPanel) {
    const int sun = AddSun();
    Save("good.qvs");
    const std::string good = Bytes(library_ / "good.qvs");
    const std::size_t block = good.find(">BEGIN_OBJECT_LIGHT");
    // Leaves bad.qvs as the only file in the library, so that it is item 1 for Load.
    std::filesystem::remove(library_ / "good.qvs");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wrong magic", "NOT-A-BACKGROUND" + good.substr(16)},
        {"cut in a block", good.substr(0, block + 40)},
        {"cut in the thumbnail", good.substr(0, good.find("80;60") + 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(library_ / "bad.qvs", c.bytes);
        BackgroundType = 0;
        // A successful load leaves the background visible, so hiding it first shows whether a
        // refused file touched it.
        ObjectVisible(ObjectGroup, BackgroundObject) = 0;
        ObjectVisible(ObjectGroup, sun) = 1;
        const int objects = ObjectCount, lights = LightCount;
        boxes_.clear();
        int entry = -1;
        Load(1, [&] { entry = plat::GetListIndex(d28h1Combo); });
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(LightCount, lights);
        EXPECT_EQ(BackgroundType, 0);
        EXPECT_EQ(entry, 0);
        EXPECT_EQ(ObjectVisible(ObjectGroup, BackgroundObject), 0);
        ASSERT_FALSE(boxes_.empty());
        EXPECT_NE(boxes_[0].find("bad.qvs"), std::string::npos) << boxes_[0];
    }
}

TEST_F(Library, AFailedWriteKeepsTheOlderFileWhole) {
    Save("old.qvs");
    const std::string before = Bytes(library_ / "old.qvs");
    AddSun();  // the new file is longer than the old one
    boxes_.clear();
    // With no free space reported the write has to fail, although the replace question has already
    // been answered with Yes.
    plat::SetFreeDiskSpaceOverride(0);
    Save("old.qvs");
    plat::ClearFreeDiskSpaceOverride();
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
    EXPECT_TRUE(Bytes(library_ / "old.qvs") == before);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(library_)) files += e.is_regular_file();
    // A count of one also rules out a partly written file left beside the old one.
    EXPECT_EQ(files, 1);
    ASSERT_FALSE(boxes_.empty());
    // The last box is examined because the replace question may come before it, and only the first
    // ten characters of the message are matched.
    EXPECT_NE(boxes_.back().find(MessageSectionText(143, 1).substr(0, 10)), std::string::npos) << boxes_.back();
}

// ---- End to end ----------------------------------------------------------------------------

TEST_F(Library, PickSaveCloseAndUndo) {
    BackgroundType = 2;
    SkyCloudsOn = 1;
    int steps = 0;
    AnswerFolderChooser((library_ / "range.qvs").string());
    // Read as the first queued step, just before the menu command, so that the difference covers
    // only the editor session.
    ThenCheck([&] { steps = UndoStepCount; });
    ThenChoose(3, CommandBackgroundColors[0]);  // the Scene menu
    ThenPick(&d28h1Combo, 0);
    ThenClick(&DialogWindowHandle, 65);
    std::vector<std::string> listed;
    ThenCheck([&] { listed = LibraryFileList; });
    // Button 50 closes the editor with the change kept, and the whole session counts as a single
    // undo step.
    ThenClick(&DialogWindowHandle, 50);
    ThenStop();
    RunUntilEnd();
    EXPECT_EQ(BackgroundType, 0);
    EXPECT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(listed, std::vector<std::string>{"range"});
    EXPECT_TRUE(std::filesystem::exists(library_ / "range.qvs"));
    StepUndo(-1);
    EXPECT_EQ(BackgroundType, 2);
}

}  // namespace
}  // namespace environment_test
