// The animation editor's undo history: its step files, the 50-step limit, redo dropped by a new
// change, restores that give back every key bit for bit, and failures that empty the history
// and leave the scene as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "animation/editor/anim_undo.h"
#include "desk/tree_scroll.h"
#include "key_clipboard_fixture.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "platform/sys/disk.h"
#include "render/render_settings.h"

namespace {

using namespace anim_editor_test;

// FNV-1a over bytes.
struct Hash {
    // Running state that each Add folds into, so the order of the Add calls changes the result as
    // much as the values do.
    std::uint64_t h = 1469598103934665603ull;
    template <class T>
    void Add(const T& v) {
        // Hashes the bytes in memory, not the value: 0.0 and -0.0 give different results, and so
        // do 1 as a short and 1 as an int. Pass single fields, since padding inside a struct would
        // bring in bytes of no fixed value.
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
    }
};

// Fixture whose tests compare hashes of the scene taken before a step is pushed and after it is
// restored. That only works while every key value survives the trip through the text of a step
// file, which is why SetUp and Fill choose their values with care.
class AnimUndoTest : public KeyFilesTest {
protected:
    void SetUp() override {
        KeyFilesTest::SetUp();
        ClearAnimUndo();
        // The scene's own keys onto values of few decimals, which the text form gives back exactly
        // (minus zero reads back as zero).
        const auto tidy = [](auto& table) {
            // Rounds to multiples of 1/1024, which need at most ten decimals: 0.3 becomes 307/1024
            // = 0.2998046875. Adding 0.0f turns a minus zero into plus zero, because the hash
            // would tell the two apart after a restore.
            for (std::size_t i = 0; i < table.Size(); ++i)
                table.Data()[i] = std::round(table.Data()[i] * 1024) / 1024 + 0.0f;
        };
        // Only the tables with fractions need this; accelerations, colours, flags and material
        // bytes are whole numbers.
        tidy(KeyPosition), tidy(KeyRotationFrame), tidy(KeyRotationAngle), tidy(KeyScale), tidy(KeyLightValues);
        tidy(KeyDeformData), tidy(KeyKinematicData), tidy(KeyCameraFocus), tidy(KeyBackgroundValues);
        tidy(KeyCloudLayers);
    }
    void TearDown() override {
        // The history is emptied before the base fixture takes its own things down, so no step is
        // left over for the next test.
        ClearAnimUndo();
        KeyFilesTest::TearDown();
    }

    // Reads the enabled state of the editor's button rather than the history's counters, so the
    // tests also notice when the controls are not refreshed.
    static bool UndoEnabled() { return ControlEnabled[AnimEditorControls.undo] != 0; }
    static bool RedoEnabled() { return ControlEnabled[AnimEditorControls.redo] != 0; }

    // Every value a step restores: the keys 0..count of every track (with the scene-wide groups
    // of track 3 up to the longest track 3), the tree rows and the editor's values.
    static std::uint64_t SceneHash() {
        // Key capacity is left out on purpose: a restore may grow the tables, and the hash must
        // still match.
        Hash h;
        // Stays -1 only in a scene without objects, and then the loop over the scene-wide groups
        // runs zero times. An object with no track 3 keys still raises it to 0, so key 0 is
        // hashed.
        int longest3 = -1;
        for (int o = 1; o <= ObjectCount; ++o) {
            // Object numbers start at 1, but the key tables count their rows from 0.
            const int r = o - 1;
            const ObjectRecord& rec = ObjectRecordTable[o];
            h.Add(rec.TrackMask), h.Add(rec.ShownTrackMask), h.Add(rec.TrackCount), h.Add(AnimEditorRowObject[o]);
            for (int t = 0; t < 7; ++t) {
                const int n = TrackKeyCount(r, t);
                h.Add(n);
                if (t == 3) longest3 = std::max(longest3, n);
                // The bound is inclusive because key 0, the rest key, is not part of the count: a
                // track with 3 keys has 4 entries to hash.
                for (int k = 0; k <= n; ++k) {
                    h.Add(KeyFrame(k, r, t)), h.Add(KeyAcceleration(k, r, t, 0)), h.Add(KeyAcceleration(k, r, t, 1));
                    // Only the columns belonging to this track are hashed. Fill also writes the
                    // columns of other tracks, and entries beyond those tracks' own counts are not
                    // part of a step.
                    switch (t) {
                        case 0:
                            for (int a = 0; a < 3; ++a) h.Add(KeyPosition(k, r, a));
                            h.Add(KeyBsplineOn(k, r));
                            break;
                        case 1:
                            for (int v = 0; v < 4; ++v)
                                for (int a = 0; a < 3; ++a) h.Add(KeyRotationFrame(k, r, v, a));
                            h.Add(KeyRotationAngle(k, r));
                            for (int a = 0; a < 3; ++a) h.Add(KeyKinematicData(k, r, a));
                            break;
                        case 2:
                            for (int a = 0; a < 3; ++a) h.Add(KeyScale(k, r, a));
                            break;
                        case 3:
                            for (int i = 0; i < 4; ++i) h.Add(KeyLightValues(k, r, i));
                            for (int i = 0; i < 3; ++i) h.Add(KeyLightColors(k, r, i)), h.Add(KeyLightFlags(k, r, i));
                            for (int i = 0; i < 7; ++i) h.Add(KeyLightShape(k, r, i));
                            break;
                        case 4:
                            h.Add(KeyOff(k, r));
                            break;
                        case 5:
                            for (int a = 0; a < 3; ++a) h.Add(KeyDeformData(k, r, a));
                            break;
                        case 6:
                            for (int i = 0; i < 52; ++i) h.Add(KeyMaterialBytes(k, r, i));
                            for (int i = 0; i < 8; ++i) h.Add(KeyMaterialPercents(k, r, i));
                            break;
                    }
                }
            }
        }
        // These tables have no object index, so all track 3 keys of the scene share them. They are
        // hashed once, as far as the longest track 3 reaches.
        for (int k = 0; k <= longest3; ++k) {
            h.Add(KeyCameraFocus(k));
            for (int i = 0; i < 36; ++i) h.Add(KeyBackgroundValues(k, i));
            for (int i = 0; i < 120; ++i) h.Add(KeyBackgroundColorMap(k, i));
            for (int l = 0; l < 10; ++l)
                for (int i = 0; i < 12; ++i) h.Add(KeyCloudLayers(k, l, i));
        }
        for (int p = 1; p <= ObjectCount; ++p)
            h.Add(TreeObjectAt[p]), h.Add(TreeRowState[p].depth), h.Add(TreeRowState[p].key),
                h.Add(TreeRowState[p].fold);
        // The list must have a single element type; multiplying by 1 promotes the narrower
        // variables to int.
        for (auto v : {TreeFirstRow * 1, AnimEditorFirstFrame, CurrentFrame, AnimRangeAnchorFrame, AnimStartFrame,
                       AnimEndFrame, AnimFramesPerSecond, AnimFrameCount * 1, MotionBlurOn * 1, MotionBlurFrames * 1,
                       MotionBlurInbetweens * 1})
            h.Add(v);
        return h.h;
    }

    // Fills the keys of every track of object o at the frames with values of few decimals that
    // the text form gives back exactly; `seed` makes two fillings differ.
    static void Fill(int o, int t, const std::vector<int>& frames, int seed) {
        // Sets the track's frames first; the loop below then fills the entries 0 to frames.size().
        Keys(o, t, frames);
        ObjectRecordTable[o].TrackMask |= 1u << t;
        const int r = o - 1;
        int i = seed;
        // Gives multiples of 1/64 from -6.25 to 9.3125, so six decimals are enough and a float
        // holds them exactly. With seed 100 the first value is (101 - 400) / 64 = -4.671875.
        const auto next = [&i] { return (++i % 997 - 400) / 64.0; };
        // Writes the columns of every track at row r, whichever t is asked for. Filling a second
        // track of the same object therefore overwrites the values of the first, while frames and
        // accelerations are kept per track.
        for (int k = 0; k <= static_cast<int>(frames.size()); ++k) {
            // Accelerations stay within 0..89. A step file holds them as hundredths, so 75 is
            // written as 0.75.
            KeyAcceleration(k, r, t, 0) = static_cast<std::int16_t>(i % 90);
            KeyAcceleration(k, r, t, 1) = static_cast<std::int16_t>((i + 7) % 90);
            for (int a = 0; a < 3; ++a) {
                KeyPosition(k, r, a) = next(), KeyScale(k, r, a) = next(), KeyKinematicData(k, r, a) = next();
                KeyDeformData(k, r, a) = static_cast<float>(next());
                // The product is unsigned and wraps modulo 2^32, which spreads small values of i
                // over all the bits of a colour.
                KeyLightColors(k, r, a) = static_cast<std::uint32_t>(i * 2654435761u);
                KeyLightFlags(k, r, a) = static_cast<std::uint8_t>(i);
            }
            for (int v = 0; v < 4; ++v)
                for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, v, a) = next();
            KeyRotationAngle(k, r) = next();
            for (int j = 0; j < 4; ++j) KeyLightValues(k, r, j) = next();
            // Reaches below zero so that negative shorts are covered too: with seed 100 the first
            // key gets here with i = 129, and j = 6 gives -171.
            for (int j = 0; j < 7; ++j) KeyLightShape(k, r, j) = static_cast<std::int16_t>(i - j * 50);
            // Without the scene-wide part, next() runs 29 times per key. That is an odd number, so
            // this first flag flips from one key to the next.
            KeyBsplineOn(k, r) = i & 1, KeyOff(k, r) = (i >> 1) & 1;
            for (int j = 0; j < 52; ++j) KeyMaterialBytes(k, r, j) = static_cast<std::uint8_t>(i + j);
            for (int j = 0; j < 8; ++j) KeyMaterialPercents(k, r, j) = static_cast<std::int16_t>(i - 3 * j);
            // What follows is shared by the whole scene, so only a track 3 filling may write it;
            // the last such filling wins.
            if (t != 3) continue;
            KeyCameraFocus(k) = next();
            for (int j = 0; j < 36; ++j) KeyBackgroundValues(k, j) = next();
            for (int j = 0; j < 120; ++j) KeyBackgroundColorMap(k, j) = static_cast<std::uint8_t>(i + j);
            for (int l = 0; l < 3; ++l)  // three cloud layers
                for (int j = 0; j < 12; ++j) KeyCloudLayers(k, l, j) = next();
        }
    }
    // Returns the lowest-numbered object of kind 111, or 0 when there is none. Object numbers
    // start at 1, so 0 cannot be mistaken for a hit.
    static int FirstLight() {
        for (int o = 1; o <= ObjectCount; ++o)
            if (ObjectKind[o] == 111) return o;
        return 0;
    }
    // A scene whose keys fill every group: meshes, a light, the camera and the background.
    void FillScene(int seed) {
        // All seven tracks use the same three frames, so the object's shared columns end up with
        // the values of the last filling, seed + 6.
        for (int t = 0; t < 7; ++t) Fill(obj_[0], t, {2, 5, 9}, seed + t);
        Fill(obj_[1], 0, {1}, seed + 20);
        const int light = FirstLight();
        ASSERT_NE(light, 0);
        Fill(light, 3, {3, 4}, seed + 30);
        ASSERT_NE(CameraObject, 0);
        Fill(CameraObject, 3, {6}, seed + 40);
        ASSERT_NE(BackgroundObject, 0);
        // Comes last, so the scene-wide groups at keys 0 to 3 keep the values of this filling. Its
        // three keys reach as far as those of obj_[0] and further than those of the light and the
        // camera.
        Fill(BackgroundObject, 3, {2, 7, 8}, seed + 50);
    }
    // Steps are numbered from 1, and the entry is a path that can be opened as it is.
    std::string StepPath(int i) const { return AnimUndoFile[static_cast<std::size_t>(i)]; }
};

TEST_F(AnimUndoTest, ASmallStepIsWrittenLineForLine) {
    const int o = obj_[0];
    TreeFirstRow = 0;
    AnimEditorFirstFrame = 1;
    Range(7, 12);
    // These values differ from one another where they can, so a swapped pair in the editor block
    // would show.
    AnimStartFrame = 2, AnimEndFrame = 30, AnimFramesPerSecond = 25, AnimFrameCount = 40;
    MotionBlurOn = 1, MotionBlurFrames = 5, MotionBlurInbetweens = 2;
    ClearTracks(o);
    AnimEditorRowObject[o] = 1;
    ObjectRecordTable[o].TrackMask = ObjectRecordTable[o].ShownTrackMask = 1;
    ObjectRecordTable[o].TrackCount = 1;
    Keys(o, 0, {4});
    SetPosition(o, 0, 1, 2, 3);
    // A value this small would turn into an exponent in many number formats; the step must spell
    // it out as 0.0000000001.
    SetPosition(o, 1, -0.5, 0, 1e-10);
    KeyAcceleration(1, o - 1, 0, 1) = 75;
    PushAnimUndoStep();
    ASSERT_EQ(AnimUndoCount, 1);
    const std::string text = Slurp(StepPath(1));

    // The comparison stops at the DATE label because the line after it changes from run to run.
    // The search for the editor block starts behind it for the same reason.
    const std::string head = Lines({"BRVK3D-QV-ANMUNDO", "VERSION", ProgramVersionText, "DATE"});
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string after = Lines({">KEYMAX", std::to_string(KeyCapacity), ">OBNO", std::to_string(ObjectCount),
                                     ">ANMEDITOR", "0", "1", "7", "12", "2", "30", "25", "40", "1", "5", "2"});
    EXPECT_NE(text.find(after, head.size()), std::string::npos);

    // the object's block: its row, its tracks with key 0 of every one
    int p = 0;
    // The tree position depends on the fixture's scene, so it is looked up; the block names both
    // the position and the object number.
    for (int i = 1; i <= ObjectCount; ++i)
        if (TreeObjectAt[i] == o) p = i;
    // KEY_NO counts one key but two key blocks follow, since key 0 is always written ahead of the
    // counted ones. Track 1 has no keys and still writes its key 0.
    std::vector<std::string> block = {">BEGIN_OB",
                                      std::to_string(p) + ";" + std::to_string(o),
                                      "0;" + std::to_string(p) + ";0",
                                      "1",
                                      "1",
                                      "1",
                                      "1",
                                      ">BEGIN_TRACK",
                                      "0",
                                      ">KEY_NO",
                                      "1",
                                      ">BEGIN_KEY",
                                      ">KEY_FRAMEPOINTER",
                                      "0",
                                      ">KEY_DATA",
                                      "0;0",
                                      "1;2;3",
                                      "0",
                                      ">BEGIN_KEY",
                                      ">KEY_FRAMEPOINTER",
                                      "4",
                                      ">KEY_DATA",
                                      "0;0.75",
                                      "-0.5;0;0.0000000001",
                                      "0",
                                      ">BEGIN_TRACK",
                                      "1",
                                      ">KEY_NO",
                                      "0",
                                      ">BEGIN_KEY",
                                      ">KEY_FRAMEPOINTER",
                                      "0",
                                      ">KEY_DATA",
                                      "0;0"};
    const std::string start = Lines(block);
    const std::size_t at = text.find(start);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    // key 0 of every track: tracks 1 (4 rows, angle, kinematics), 2, 3 (290 lines), 4, 5, 6 (60 lines)
    std::size_t next = text.find(">BEGIN_OB", at + 1);
    // The last object in the file has no further block after it, so its text ends at the end mark.
    if (next == std::string::npos) next = text.find(">EOF", at);
    const std::string rest = text.substr(at + start.size(), next - at - start.size());
    std::size_t lines = 0;
    // Each line ends with a line feed followed by a carriage return, in that order, so counting
    // the pairs counts the lines.
    for (std::size_t i = rest.find("\n\r"); i != std::string::npos; i = rest.find("\n\r", i + 2)) ++lines;
    // the rest of track 1's key 0, then tracks 2..6: 8 lines each before the payload
    const std::size_t expected = 6 + 5 * 8 + (1 + 1) + (1 + 290) + (1 + 1) + (1 + 1) + (1 + 60);
    // The sum is 6 + 40 + 2 + 291 + 2 + 2 + 61 = 404. In each bracket the leading 1 is the
    // acceleration line, and the 60 of track 6 are its 52 bytes and 8 percents.
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(text.substr(text.size() - 6), ">EOF\n\r");
}

TEST_F(AnimUndoTest, TheHistoryKeepsTheLast50Steps) {
    for (int i = 1; i <= 60; ++i) {
        // The frame number marks each step, so a restore shows which one it read.
        CurrentFrame = AnimRangeAnchorFrame = i;
        PushAnimUndoStep();
    }
    EXPECT_EQ(AnimUndoCount, 50);
    EXPECT_EQ(AnimUndoPosition, 50);
    // The files of the ten dropped steps must be gone from the disk as well, not just from the
    // list.
    EXPECT_EQ(Files().size(), 50u);
    EXPECT_TRUE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    // Position 50 minus 49 undos is position 1. Steps 1 to 10 were pushed out, so the step now
    // numbered 1 carries frame 11.
    for (int i = 0; i < 49; ++i) StepAnimUndo(-1);
    EXPECT_EQ(AnimUndoPosition, 1);
    EXPECT_EQ(CurrentFrame, 11) << "the oldest step kept is the 11th";
    EXPECT_FALSE(UndoEnabled());
    EXPECT_TRUE(RedoEnabled());
    StepAnimUndo(-1);
    EXPECT_EQ(AnimUndoPosition, 1) << "undo never goes below step 1";
    EXPECT_EQ(CurrentFrame, 11);
}

TEST_F(AnimUndoTest, AChangeAfterUndoDropsTheRedoSteps) {
    for (int i = 1; i <= 5; ++i) {
        CurrentFrame = AnimRangeAnchorFrame = i;
        PushAnimUndoStep();
    }
    // Two undos lead from position 5 to 3, which leaves steps 4 and 5 open to redo.
    StepAnimUndo(-1);
    StepAnimUndo(-1);
    EXPECT_EQ(CurrentFrame, 3);
    CurrentFrame = AnimRangeAnchorFrame = 99;
    PushAnimUndoStep();
    // The new step takes number 4, right after the current position 3, and the old steps 4 and 5
    // are discarded.
    EXPECT_EQ(AnimUndoCount, 4);
    EXPECT_EQ(AnimUndoPosition, 4);
    EXPECT_EQ(Files().size(), 4u);
    EXPECT_FALSE(RedoEnabled());
    StepAnimUndo(-1);
    // Step 3 must have survived the push unchanged; only what came after it was dropped.
    EXPECT_EQ(CurrentFrame, 3);
}

TEST_F(AnimUndoTest, AStepWithMoreKeysThanTheTablesHoldGrowsThem) {
    const int o = obj_[0];
    std::vector<int> frames;
    for (int f = 1; f <= 35; ++f) frames.push_back(f * 3);
    Fill(o, 0, frames, 1);
    PushAnimUndoStep();
    const std::uint64_t full = SceneHash();
    ClearTracks(o);
    // Shrinks the tables after the long track is cleared. The assertion below proves that the undo
    // really has to grow them again to hold 35 keys.
    FitAnimationKeyCapacity();
    ASSERT_LT(KeyCapacity, 35);
    PushAnimUndoStep();
    StepAnimUndo(-1);
    EXPECT_GE(KeyCapacity, 35);
    EXPECT_EQ(TrackKeyCount(o - 1, 0), 35);
    EXPECT_EQ(SceneHash(), full);
}

TEST_F(AnimUndoTest, ARestoreBringsBackTheTreeAndTheEditorsValues) {
    Range(5, 9);
    AnimStartFrame = 3, AnimEndFrame = 30, AnimFramesPerSecond = 24;
    MotionBlurOn = 0, MotionBlurFrames = 4, MotionBlurInbetweens = 1;
    Arrange({{obj_[0], 0}, {obj_[1], 1}, {obj_[2], 1}});
    TreeRowState[1].fold = 2;
    PushAnimUndoStep();
    const std::uint64_t before = SceneHash();
    // The order is kept besides the hash, so a failure shows which rows differ.
    const std::vector<std::int16_t> order(TreeObjectAt.begin(), TreeObjectAt.begin() + ObjectCount + 1);

    // The current frame lies behind the anchor here, so the redo also covers a range drawn
    // backwards.
    Range(20, 12);
    AnimStartFrame = 1, AnimEndFrame = 50, AnimFramesPerSecond = 30;
    MotionBlurOn = 1, MotionBlurFrames = 8, MotionBlurInbetweens = 3;
    Arrange({{obj_[2], 0}, {obj_[0], 0}});
    PushAnimUndoStep();
    const std::uint64_t after = SceneHash();
    // Were the two states equal, the comparisons below would pass without any restore.
    ASSERT_NE(before, after);

    // Cleared by hand so that a restore which marked the editor as changed would be seen.
    AnimEditorDirty = 0;
    StepAnimUndo(-1);
    EXPECT_EQ(SceneHash(), before);
    EXPECT_EQ(std::vector<std::int16_t>(TreeObjectAt.begin(), TreeObjectAt.begin() + ObjectCount + 1), order);
    EXPECT_EQ(TreeRowState[1].fold, 2);
    EXPECT_EQ(CurrentFrame, 5);
    EXPECT_EQ(AnimRangeAnchorFrame, 9);
    EXPECT_EQ(AnimFramesPerSecond, 24);
    // The restored values must reach the dialog's fields too, not only the variables behind them.
    EXPECT_EQ(ControlValueText[AnimEditorControls.rateField], "24");
    EXPECT_EQ(ControlValueText[AnimEditorControls.blurFrames], "4");
    EXPECT_EQ(ControlValue[AnimEditorControls.blurOn], 0);
    EXPECT_EQ(DialogModified, 255);
    EXPECT_EQ(AnimEditorDirty, 0) << "a restore records no step";
    StepAnimUndo(1);
    EXPECT_EQ(SceneHash(), after);
    EXPECT_EQ(ControlValue[AnimEditorControls.blurOn], 1);
}

TEST_F(AnimUndoTest, UndoAndRedoGiveBackEveryKeyBitForBit) {
    FillScene(100);
    PushAnimUndoStep();
    const std::uint64_t first = SceneHash();
    FillScene(500);
    // FillScene leaves obj_[2] alone, so the undo must also put back an object that the first
    // filling never touched.
    Fill(obj_[2], 6, {4, 8}, 900);
    PushAnimUndoStep();
    const std::uint64_t second = SceneHash();
    ASSERT_NE(first, second);
    StepAnimUndo(-1);
    EXPECT_EQ(SceneHash(), first);
    StepAnimUndo(1);
    EXPECT_EQ(SceneHash(), second);
}

TEST_F(AnimUndoTest, AFullDiskLeavesTheHistoryEmpty) {
    PushAnimUndoStep();
    PushAnimUndoStep();
    ASSERT_EQ(AnimUndoCount, 2);
    plat::SetFreeDiskSpaceOverride(100);
    PushAnimUndoStep();
    // Lifted before the checks, so the setting cannot reach a later test.
    plat::ClearFreeDiskSpaceOverride();
    // One failed push discards the two good steps as well, along with their files.
    EXPECT_EQ(AnimUndoCount, 0);
    EXPECT_EQ(AnimUndoPosition, 0);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    EXPECT_TRUE(Files().empty());
    EXPECT_GE(QueuedMessageCount, 1);
    EXPECT_EQ(MessageState, 0u);
}

TEST_F(AnimUndoTest, ARefusedTemporaryFolderStoresNoStep) {
    PushAnimUndoStep();
    // The folder is never created, so the step file cannot be opened. The empty last part adds the
    // closing separator.
    TempFolder = (dir_ / "missing" / "").string();
    PushAnimUndoStep();
    TempFolder = dir_.string() + "/";
    EXPECT_EQ(AnimUndoCount, 0);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_TRUE(Files().empty());
}

// Step files that are missing or damaged empty the history and change nothing.
TEST_F(AnimUndoTest, ADamagedStepEmptiesTheHistoryAndChangesNothing) {
    // An empty damage function means that the step file is deleted instead of edited.
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
    };
    const auto swap = [](std::string from, std::string to) {
        // Captures copies because the returned function outlives the call. It changes the first
        // match only, and reports a missing text so that the test stops instead of running with an
        // undamaged file.
        return [from, to](std::string s) {
            const std::size_t at = s.find(from);
            return at == std::string::npos ? std::string("not found") : s.replace(at, from.size(), to);
        };
    };
    const int o = obj_[0];
    const std::string key = ">KEY_NO\n\r3\n\r";
    // The edits aim at the keys 2, 5, 9 filled below: changing 5 to 1 gives 2, 1, 9, and a count
    // of 4 promises a key that never comes. The capacity is put into its text here, so the fills
    // that follow must not change KeyCapacity.
    const Case cases[] = {
        {"missing", nullptr},
        {"wrong header", swap("BRVK3D-QV-ANMUNDO", "BRVK3D-QV-ANMUNDX")},
        {"key count 10^6", swap(key, ">KEY_NO\n\r1000000\n\r")},
        {"stored capacity 10^6", swap(">KEYMAX\n\r" + std::to_string(KeyCapacity) + "\n\r", ">KEYMAX\n\r1000000\n\r")},
        {"frame -3", swap(">KEY_FRAMEPOINTER\n\r2\n\r", ">KEY_FRAMEPOINTER\n\r-3\n\r")},
        {"frames out of order", swap(">KEY_FRAMEPOINTER\n\r5\n\r", ">KEY_FRAMEPOINTER\n\r1\n\r")},
        {"track 9", swap(">BEGIN_TRACK\n\r6\n\r", ">BEGIN_TRACK\n\r9\n\r")},
        {"object 7000", swap(";" + std::to_string(o) + "\n\r", ";7000\n\r")},
        {"a key short", swap(key, ">KEY_NO\n\r4\n\r")},
        {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
    };
    Fill(o, 0, {2, 5, 9}, 1);
    for (int t = 1; t < 7; ++t) ObjectRecordTable[o].TrackMask |= 1u << t;
    for (const Case& c : cases) {
        ClearAnimUndo();
        CurrentFrame = AnimRangeAnchorFrame = 3;
        PushAnimUndoStep();
        CurrentFrame = AnimRangeAnchorFrame = 4;
        Fill(obj_[1], 0, {6}, 7);
        PushAnimUndoStep();
        if (c.damage) {
            // Step 1 is the one the undo will read; step 2 holds the present state and stays
            // intact.
            const std::string bytes = c.damage(Slurp(StepPath(1)));
            ASSERT_NE(bytes, "not found") << c.name;
            Spit(StepPath(1), bytes);
        } else {
            std::filesystem::remove(StepPath(1));
        }
        const std::uint64_t before = SceneHash();
        const int capacity = KeyCapacity;
        StepAnimUndo(-1);
        EXPECT_EQ(AnimUndoCount, 0) << c.name;
        EXPECT_EQ(AnimUndoPosition, 0) << c.name;
        // A file cut in half reads well up to the cut, so this also proves that nothing of the
        // good half stays in the scene.
        EXPECT_EQ(SceneHash(), before) << c.name;
        // The inflated counts must be refused without leaving the tables grown.
        EXPECT_EQ(KeyCapacity, capacity) << c.name;
        EXPECT_TRUE(Files().empty()) << c.name;
        EXPECT_FALSE(UndoEnabled()) << c.name;
        QueuedMessageCount = 0;
    }
}

}  // namespace
