// The key clipboard: the file a copy writes, byte for byte, and pastes into other objects and
// frames, with the animation editor open on a few small objects. Expected frames and values are
// worked out by hand from the copied keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/editor/key_clipboard.h"
#include "key_clipboard_fixture.h"
#include "model/object_columns.h"
#include "platform/sys/disk.h"

namespace {

using namespace anim_editor_test;

// A key is stored as its distance from the first frame of the copied range and lands at the paste
// frame plus that distance: frame 2 of the range 1..5 has offset 1 and goes to 11 when pasted at
// 10. The span is the length of the range with both ends counted, 5 here, and the target's later
// keys move on by it.
class KeyClipboardTest : public KeyFilesTest {
protected:
    // Copies the range a..b of the objects and rows chosen.
    static bool CopyRange(const std::vector<std::pair<int, std::uint32_t>>& rows, int a, int b) {
        Choose(rows);
        Range(a, b);
        return CopyKeysToClipboard();
    }
    // Pastes into the objects chosen with the range a..b.
    static void PasteAt(const std::vector<std::pair<int, std::uint32_t>>& rows, int a, int b, bool replace,
                        int repeats = 1) {
        Choose(rows);
        Range(a, b);
        PasteRepeatCount = repeats;
        PasteKeysFromClipboard(replace);
    }
    // The file's lines with the date (line 5) left out.
    static std::string WithoutDate(std::string bytes) {
        std::size_t at = 0;
        for (int i = 0; i < 4; ++i) at = bytes.find("\n\r", at) + 2;
        const std::size_t end = bytes.find("\n\r", at);
        return bytes.erase(at, end - at);
    }
};

// The mask 1 | 2 | 16 picks tracks 0, 1 and 4, and track 1 comes first in the file. With the range
// starting at 1, the keys at 5, 3 and 7 get the pointers 4, 2 and 6.
TEST_F(KeyClipboardTest, CopyWritesTheFileLineForLine) {
    const int o = obj_[0];
    ObjectName[o] = "Box";
    LightKind[o] = 0;
    Keys(o, 0, {5});
    SetPosition(o, 1, 1.5, -2, 0.25);
    // Accelerations are written divided by 100: 25 and 50 appear as 0.25 and 0.5 in the first data
    // line of the key.
    KeyAcceleration(1, o - 1, 0, 0) = 25;
    KeyAcceleration(1, o - 1, 0, 1) = 50;
    KeyBsplineOn(1, o - 1) = 1;
    Keys(o, 1, {3, 12});
    const double rows[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int a = 0; a < 3; ++a) KeyRotationFrame(1, o - 1, r, a) = rows[r][a];
    KeyRotationAngle(1, o - 1) = 1.5707963268;
    KeyKinematicData(1, o - 1, 0) = 0.125;
    Keys(o, 4, {7});
    KeyOff(1, o - 1) = 1;

    ASSERT_TRUE(CopyRange({{o, 1 | 2 | 16}}, 1, 10));
    EXPECT_EQ(KeyClipboardFilled, 255);
    const std::string expected =
        Lines({"BRVK3D-QV-ANMCLPBOARD", "VERSION", ProgramVersionText, "DATE", "", ">OBJECTS", "1", ">KEYMAX", "1",
               ">FRAMENO", "10", ">POS_COPREL", "0", ">ROT_COPREL", "0", ">BEGIN_OBJECT", ">NAME", "Box", ">OBTYPE",
               "0", ">LGTTYPE", std::to_string(LightKind[o]), ">AREALGT", "0", ">FIRECHILD", "0",
               // rotation first; its key at 12 lies outside the range
               ">BEGIN_TRACK", "1", ">KEY_NO", "1", ">BEGIN_KEY", ">KEY_FRAMEPOINTER", "2", ">KEY_DATA", "0;0", "0;1;0",
               "-1;0;0", "0;0;1", "0;0;1", "1.5707963268", "0.125;0;0", ">END_TRACK", ">BEGIN_TRACK", "0", ">KEY_NO",
               "1", ">BEGIN_KEY", ">KEY_FRAMEPOINTER", "4", ">KEY_DATA", "0.25;0.5", "1.5;-2;0.25", "1", ">END_TRACK",
               ">BEGIN_TRACK", "4", ">KEY_NO", "1", ">BEGIN_KEY", ">KEY_FRAMEPOINTER", "6", ">KEY_DATA", "0;0", "1",
               ">END_TRACK", ">EOF"});
    const std::string written = Slurp(KeyClipboardFile);
    EXPECT_EQ(WithoutDate(written), expected);
    // the fuzzing corpus starts from this copy too
    EXPECT_EQ(WithoutDate(Slurp(QV_FIXTURES "/animation/one_mesh.anmclp")), expected);
    EXPECT_EQ(std::filesystem::path(KeyClipboardFile).filename().string().rfind("QVCLP", 0), 0u);
    EXPECT_EQ(std::filesystem::path(KeyClipboardFile).parent_path(), dir_);
}

// The range may be given backwards: 5 and 0 cover frames 0..5 and hold the keys at 2 and 4, with 8
// outside. The rest key at frame 0 raises >KEYMAX to 3, but >KEY_NO stays 2.
TEST_F(KeyClipboardTest, FrameZeroInTheRangeCountsTheRestKeyOnlyInTheHint) {
    const int o = obj_[0];
    Keys(o, 0, {2, 4, 8});
    ASSERT_TRUE(CopyRange({{o, 1}}, 5, 0));
    const std::string text = Slurp(KeyClipboardFile);
    EXPECT_NE(text.find(">KEYMAX\n\r3\n\r"), std::string::npos);
    EXPECT_NE(text.find(">KEY_NO\n\r2\n\r"), std::string::npos);
    EXPECT_EQ(text.find(">KEY_FRAMEPOINTER\n\r0\n\r"), std::string::npos) << "the rest key is never written";
}

TEST_F(KeyClipboardTest, ANewCopyReplacesTheOldFile) {
    const int o = obj_[0];
    Keys(o, 0, {2});
    ASSERT_TRUE(CopyRange({{o, 1}}, 1, 5));
    const std::string first = KeyClipboardFile;
    ASSERT_TRUE(CopyRange({{o, 1}}, 1, 6));
    EXPECT_NE(KeyClipboardFile, first);
    // The list has one entry, so the first file was deleted and not merely forgotten.
    EXPECT_EQ(Files(), std::vector<std::string>{KeyClipboardFile});
}

TEST_F(KeyClipboardTest, NoSelectedObjectCopiesNothing) {
    Choose({});
    Range(1, 5);
    EXPECT_FALSE(CopyKeysToClipboard());
    EXPECT_EQ(KeyClipboardFilled, 0);
    EXPECT_TRUE(Files().empty());
}

TEST_F(KeyClipboardTest, AnExhaustedBudgetLeavesNoClipboard) {
    const int o = obj_[0];
    Keys(o, 0, {2});
    // A good copy comes first, so that the failed one has an old file and an enabled paste control
    // to take away.
    ASSERT_TRUE(CopyRange({{o, 1}}, 1, 5));
    ASSERT_NE(AnimEditorControls.pasteInsert, 0);
    EXPECT_TRUE(ControlEnabled[AnimEditorControls.pasteInsert]);
    plat::SetFreeDiskSpaceOverride(40);
    // The result is kept until the override is cleared, as the limit is shared state and would
    // hold for later disk work too.
    const bool copied = CopyRange({{o, 1}}, 1, 5);
    plat::ClearFreeDiskSpaceOverride();
    EXPECT_FALSE(copied);
    EXPECT_EQ(KeyClipboardFilled, 0);
    EXPECT_TRUE(Files().empty()) << "old and partial files are gone";
    EXPECT_FALSE(ControlEnabled[AnimEditorControls.pasteInsert]);
    EXPECT_FALSE(ControlEnabled[AnimEditorControls.pasteReplace]);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(MessageState, 0u);
}

// The span is 10 frames and the keys lie at offsets 0, 2 and 5. Three repetitions take frames
// 50..79, so the target's keys at 50 and 60 move on by 30 to 80 and 90, while the key at 10 stays.
TEST_F(KeyClipboardTest, PasteInsertingRepeatsTheSpan) {
    const int a = obj_[0], b = obj_[1];
    Keys(a, 0, {20, 22, 25});
    for (int k = 1; k <= 3; ++k) SetPosition(a, k, k, 10 * k, 0);
    Keys(b, 0, {10, 50, 60});
    ASSERT_TRUE(CopyRange({{a, 1}}, 20, 29));
    PasteAt({{b, 1}}, 50, 50, false, 3);
    EXPECT_EQ(FramesOf(b, 0), (std::vector<int>{10, 50, 52, 55, 60, 62, 65, 70, 72, 75, 80, 90}));
    EXPECT_EQ(PositionAt(b, 3), (std::vector<double>{2, 20, 0}));  // the copy of the key at 22
    EXPECT_EQ(PositionAt(b, 9), (std::vector<double>{2, 20, 0}));
    EXPECT_EQ(CurrentFrame, 50);
    // The selected range becomes what was pasted, 50 + 3 * 10 - 1 = 79, and the frame count below
    // grows from 40 to reach the last key at 90.
    EXPECT_EQ(AnimRangeAnchorFrame, 79);
    EXPECT_EQ(AnimFrameCount, 90);
    EXPECT_EQ(AnimEditorDirty, 255);
}

TEST_F(KeyClipboardTest, PasteReplacingCutsTheRangeFirst) {
    const int a = obj_[0], b = obj_[1];
    Keys(a, 0, {1, 3});
    Keys(b, 0, {38, 41, 44, 50});
    Keys(b, 2, {42});
    Choose({{b, 1 | 4}});
    ASSERT_TRUE(CopyRange({{a, 1}}, 1, 5));
    // The range 40..45 is six frames long, one more than the clipboard's span, so the last key
    // ends up one frame earlier: 50 - 6 + 5 = 49.
    PasteAt({{b, 1 | 4}}, 40, 45, true);
    // 41 and 44 cut, 50 closes up to 44, then the span of 5 goes in at 40
    EXPECT_EQ(FramesOf(b, 0), (std::vector<int>{38, 40, 42, 49}));
    EXPECT_EQ(FramesOf(b, 2), std::vector<int>{42}) << "a track the clipboard does not hold keeps its keys";
    EXPECT_EQ(CurrentFrame, 40);
    EXPECT_EQ(AnimRangeAnchorFrame, 44);
}

TEST_F(KeyClipboardTest, ClipboardObjectsGoToTargetsInTreeOrder) {
    // Objects are paired off in order and the surplus on either side is left out: a third target
    // gets no keys, and a third source is dropped.
    struct Case {
        int sources, targets;
        std::vector<std::vector<int>> expected;  // frames of each target's position keys
    };
    const Case cases[] = {{2, 3, {{11}, {12}, {}}}, {3, 2, {{11}, {12}}}};
    for (const Case& c : cases) {
        for (int o : obj_) ClearTracks(o);
        std::vector<std::pair<int, std::uint32_t>> sources, targets;
        for (int i = 0; i < c.sources; ++i) {
            // Each source has its own frame, so a pasted frame tells its source: 2 + i lies at
            // offset 1 + i and lands on 11 + i.
            Keys(obj_[i], 0, {2 + i});
            sources.push_back({obj_[i], 1});
        }
        for (int i = 0; i < c.targets; ++i) targets.push_back({obj_[4 - i], 1});
        ASSERT_TRUE(CopyRange(sources, 1, 5));
        PasteAt(targets, 10, 10, false);
        // the tree order runs obj_[0]..obj_[4], so the targets in tree order are reversed
        for (int i = 0; i < c.targets; ++i)
            EXPECT_EQ(FramesOf(obj_[5 - c.targets + i], 0), c.expected[static_cast<std::size_t>(i)])
                << c.sources << " onto " << c.targets << ", target " << i;
    }
}

TEST_F(KeyClipboardTest, TracksGoOnlyWhereTheKindsFit) {
    struct Kind {
        int kind = 0, light = 0, area = 0;
    };
    struct Case {
        const char* name;
        Kind source, target;
        int track;
        bool accepted;
    };
    const Kind mesh{0}, camera{222}, spot{111, 3}, lamp{111, 2}, areaMesh{0, 0, 1}, plane{5}, background{333};
    // Whether a key fits depends on the track as well as on the two kinds: mesh into plane is
    // refused for track 0 and taken for track 4. In these cases track 3 passes only between like
    // objects, and track 4 passes neither way between background and mesh.
    const Case cases[] = {
        {"camera into light", camera, spot, 3, false},
        {"spot into lamp", spot, lamp, 3, false},
        {"spot into spot", spot, spot, 3, true},
        {"area light into lamp", areaMesh, lamp, 3, false},
        {"area light into area light", areaMesh, areaMesh, 3, true},
        {"mesh position into plane", mesh, plane, 0, false},
        {"mesh on/off into plane", mesh, plane, 4, true},
        {"plane position into plane", plane, plane, 0, true},
        {"background on/off into mesh", background, mesh, 4, false},
        {"mesh on/off into background", mesh, background, 4, false},
        {"background into background", background, background, 3, true},
    };
    const int s = obj_[0], g = obj_[1];
    const auto give = [](int o, const Kind& k) {
        ObjectKind[o] = static_cast<std::int16_t>(k.kind);
        LightKind[o] = static_cast<std::int16_t>(k.light);
        ObjectRecordTable[o].AreaLight = static_cast<std::uint8_t>(k.area);
    };
    for (const Case& c : cases) {
        ClearTracks(s), ClearTracks(g);
        give(s, c.source), give(g, c.target);
        Keys(s, c.track, {2});
        ASSERT_TRUE(CopyRange({{s, 1u << c.track}}, 1, 5)) << c.name;
        // The target is chosen with no rows shown, and an accepted track must arrive all the same,
        // at 10 + 1 = 11.
        PasteAt({{g, 0}}, 10, 10, false);
        EXPECT_EQ(FramesOf(g, c.track), c.accepted ? std::vector<int>{11} : std::vector<int>{}) << c.name;
    }
    give(s, mesh), give(g, mesh);
}

// Scale keys carry over as ratios to the source's rest size of 2. The target, of kind 1, takes
// only even ratios, so the key at 11 repeats the 4 of the key at 5, and the key at 12 becomes 3 *
// 0.5 = 1.5.
TEST_F(KeyClipboardTest, ScaleRatiosThatDoNotFitASphereKeepTheKeyBefore) {
    const int s = obj_[0], g = obj_[1];
    for (int a = 0; a < 3; ++a) KeyScale(0, s - 1, a) = 2;
    Keys(s, 2, {2, 3});
    const double keyed[2][3] = {{4, 2, 2}, {6, 6, 6}};  // ratios 2,1,1 then 3,3,3
    for (int k = 1; k <= 2; ++k)
        for (int a = 0; a < 3; ++a) KeyScale(k, s - 1, a) = keyed[k - 1][a];
    ObjectKind[g] = 1;
    for (int a = 0; a < 3; ++a) KeyScale(0, g - 1, a) = 0.5;
    Keys(g, 2, {5});
    for (int a = 0; a < 3; ++a) KeyScale(1, g - 1, a) = 4;
    ASSERT_TRUE(CopyRange({{s, 4}}, 1, 5));
    PasteAt({{g, 4}}, 10, 10, false);
    // Put back before the ASSERT, which leaves the test when it fails.
    ObjectKind[g] = 0;
    ASSERT_EQ(FramesOf(g, 2), (std::vector<int>{5, 11, 12}));
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(KeyScale(2, g - 1, a), 4) << "uneven ratios keep the key before";
        EXPECT_EQ(KeyScale(3, g - 1, a), 1.5) << "even ratios times the rest size";
    }
}

TEST_F(KeyClipboardTest, RelativeStepsFollowTheTargetsTurn) {
    const int s = obj_[0], g = obj_[1];
    CopyPositionsRelative = CopyRotationsRelative = 255;
    // a step of 1 along x from frame 10 to 20, the source unturned
    Keys(s, 0, {10, 20});
    SetPosition(s, 1, 3, 3, 3);
    SetPosition(s, 2, 4, 3, 3);
    // the target turned 90 degrees about z: its x axis points along world y
    const double axes[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) KeyRotationFrame(0, g - 1, v, a) = axes[v][a];
    Keys(g, 0, {5});
    SetPosition(g, 1, 5, 5, 5);
    // The range 11..20 holds only the key at 20, at offset 9, so it lands on 30 + 9 = 39. The key
    // at 10 is not copied but still gives the start of the step, 4 - 3 = 1 along x.
    ASSERT_TRUE(CopyRange({{s, 1}}, 11, 20));
    PasteAt({{g, 1}}, 30, 30, false);
    ASSERT_EQ(FramesOf(g, 0), (std::vector<int>{5, 39}));
    // The step (1, 0, 0) becomes (0, 1, 0) along the target's own axes and is added to the
    // position of its key before, (5, 5, 5).
    const std::vector<double> p = PositionAt(g, 2);
    EXPECT_NEAR(p[0], 5, 1e-9);
    EXPECT_NEAR(p[1], 6, 1e-9);
    EXPECT_NEAR(p[2], 5, 1e-9);
}

// In relative mode a key at frame 1 counts as no step, whatever it holds: the position (7, 7, 7)
// and the quarter turn are dropped, and the target's keys at frame 10 repeat its rest position (2,
// 3, 4) and its rest axes.
TEST_F(KeyClipboardTest, ARelativeFirstKeyAtFrameOneMovesAndTurnsNothing) {
    const int s = obj_[0], g = obj_[1];
    CopyPositionsRelative = CopyRotationsRelative = 255;
    Keys(s, 0, {1});
    SetPosition(s, 1, 7, 7, 7);
    Keys(s, 1, {1});
    const double turned[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int a = 0; a < 3; ++a) KeyRotationFrame(1, s - 1, r, a) = turned[r][a];
    KeyRotationAngle(1, s - 1) = 1.5707963268;
    SetPosition(g, 0, 2, 3, 4);
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) KeyRotationFrame(0, g - 1, v, a) = v == a;
    ASSERT_TRUE(CopyRange({{s, 3}}, 1, 5));
    PasteAt({{g, 3}}, 10, 10, false);
    ASSERT_EQ(FramesOf(g, 0), std::vector<int>{10});
    EXPECT_EQ(PositionAt(g, 1), (std::vector<double>{2, 3, 4}));
    ASSERT_EQ(FramesOf(g, 1), std::vector<int>{10});
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(KeyRotationFrame(1, g - 1, v, a), v == a ? 1 : 0, 1e-12);
}

TEST_F(KeyClipboardTest, FramesNeverPass9999) {
    const int s = obj_[0], g = obj_[1];
    Keys(s, 0, {2});
    Keys(s, 4, {3});
    ASSERT_TRUE(CopyRange({{s, 1 | 16}}, 1, 10));
    // a track ending at 9995 cannot take a span of 10; the on/off track can
    Keys(g, 0, {9995});
    // The limit is checked for each track: 9995 + 10 = 10005 is too far for track 0, while the
    // empty track 4 takes its key at 50 + 2 = 52. One paste gives both outcomes and a single
    // message.
    PasteAt({{g, 1 | 16}}, 50, 50, false);
    EXPECT_EQ(FramesOf(g, 0), std::vector<int>{9995});
    EXPECT_EQ(FramesOf(g, 4), std::vector<int>{52});
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find("9999"), std::string::npos);

    // pasted at 9995 the span would reach 10004: nothing goes in, the range stays within 9999
    QueuedMessageCount = 0;
    ClearTracks(g);
    PasteAt({{g, 1 | 16}}, 9995, 9995, false, 3);
    EXPECT_TRUE(FramesOf(g, 0).empty());
    EXPECT_TRUE(FramesOf(g, 4).empty());
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_LE(CurrentFrame, 9999);
    EXPECT_LE(AnimRangeAnchorFrame, 9999);

    // two repetitions fit at 9980, the third would not
    QueuedMessageCount = 0;
    // Repetitions go in whole or not at all: 9980..9989 and 9990..9999 fit, and the third would
    // start at 10000. The position key sits at offset 1 of each.
    PasteAt({{g, 1 | 16}}, 9980, 9980, false, 3);
    EXPECT_EQ(FramesOf(g, 0), (std::vector<int>{9981, 9991}));
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(AnimRangeAnchorFrame, 9999);
    EXPECT_LE(AnimFrameCount, 9999);
}

// A damaged clipboard: counts, spans and offsets that do not fit write nothing out of place.
TEST_F(KeyClipboardTest, DamagedFilesChangeNothingOutOfPlace) {
    const int s = obj_[0], g = obj_[1];
    Keys(s, 0, {2});
    ASSERT_TRUE(CopyRange({{s, 1}}, 1, 5));
    const std::string good = Slurp(KeyClipboardFile);
    // The frames tell how far a damaged file got: {30} means nothing was taken, {35} that the gap
    // of 5 was opened but no key put in, and {11, 35} that the one real key went in despite the
    // false count.
    struct Case {
        const char* name;
        std::string from, to;
        std::vector<int> frames;
    };
    // the target's key at 30 moves by the span (5) wherever the track block is taken
    const Case cases[] = {
        {"span 0", ">FRAMENO\n\r5\n\r", ">FRAMENO\n\r0\n\r", {30}},
        {"span -4", ">FRAMENO\n\r5\n\r", ">FRAMENO\n\r-4\n\r", {30}},
        {"span 10^6", ">FRAMENO\n\r5\n\r", ">FRAMENO\n\r1000000\n\r", {30}},
        {"key count 10^6", ">KEY_NO\n\r1\n\r", ">KEY_NO\n\r1000000\n\r", {11, 35}},
        {"key count -3", ">KEY_NO\n\r1\n\r", ">KEY_NO\n\r-3\n\r", {35}},
        {"key hint 10^6", ">KEYMAX\n\r1\n\r", ">KEYMAX\n\r1000000\n\r", {30}},
        {"offset -3", ">KEY_FRAMEPOINTER\n\r1\n\r", ">KEY_FRAMEPOINTER\n\r-3\n\r", {35}},
        {"offset past the span", ">KEY_FRAMEPOINTER\n\r1\n\r", ">KEY_FRAMEPOINTER\n\r5\n\r", {35}},
        {"track 9", ">BEGIN_TRACK\n\r0\n\r", ">BEGIN_TRACK\n\r9\n\r", {30}},
        {"cut short", ">KEY_DATA", "", {35}},
    };
    for (const Case& c : cases) {
        ClearTracks(g);
        Keys(g, 0, {30});
        std::string bytes = good;
        const std::size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        // An empty replacement cuts the file off at the text found; the others swap one value and
        // leave the rest as it was.
        bytes = c.to.empty() ? bytes.substr(0, at) : bytes.replace(at, c.from.size(), c.to);
        Spit(KeyClipboardFile, bytes);
        const int capacity = KeyCapacity;
        PasteAt({{g, 1}}, 10, 10, false);
        EXPECT_EQ(FramesOf(g, 0), c.frames) << c.name;
        // The capacity may not grow past its old size or the 40 asked for in SetUp, however large
        // a count the file claims.
        EXPECT_LE(KeyCapacity, std::max(capacity, 40)) << c.name;
        for (int o = 1; o <= ObjectCount; ++o)
            for (int t = 0; t < 7; ++t) {
                const int n = TrackKeyCount(o - 1, t);
                // The count is checked first, as the loop below reads that many entries of the key
                // table.
                ASSERT_LE(n, KeyCapacity) << c.name;
                for (int k = 1; k <= n; ++k) ASSERT_GT(KeyFrame(k, o - 1, t), KeyFrame(k - 1, o - 1, t)) << c.name;
            }
        QueuedMessageCount = 0;
    }

    // found by fuzzing: two keys of one block at the same offset would share a frame
    std::string twice = good;
    // Both positions are taken before the insertion; the block copied runs from >BEGIN_KEY up to
    // >END_TRACK, so it goes in right after the first key.
    const std::size_t key = twice.find(">BEGIN_KEY"), end = twice.find(">END_TRACK");
    twice.insert(end, twice.substr(key, end - key));
    const std::string one = ">KEY_NO\n\r1\n\r";
    twice.replace(twice.find(one), one.size(), ">KEY_NO\n\r2\n\r");
    Spit(KeyClipboardFile, twice);
    ClearTracks(g);
    PasteAt({{g, 1}}, 10, 10, false);
    // Both keys have offset 1 and would land on 11; just one of them is kept.
    EXPECT_EQ(FramesOf(g, 0), std::vector<int>{11});
}

}  // namespace
