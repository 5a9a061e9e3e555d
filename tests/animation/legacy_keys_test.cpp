// Keys of project files older than 10.05, read through the project reader: the stored object
// frames become position, rotation and scale keys, one frame later, with the keys that change
// nothing merged away. Expected values are worked out by hand from the fixtures' frames.
#include <cmath>
#include <string>
#include <vector>

#include "../project/project_scene.h"
#include "../project/project_test_support.h"
#include "animation/animation_settings.h"
#include "animation/legacy_keys.h"
#include "key_scene.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "platform/sys/memory.h"
#include "project/project_file.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace key_scene {
namespace {

constexpr double Pi = 3.14159265358979323846;

std::string Fixture(const std::string& name) { return std::string(QV_FIXTURES) + "/project/" + name; }

void Expect(const Vec& got, const Vec& want, const char* what = "") { ExpectVec(got, want, 1e-9, what); }

class LegacyKeysTest : public KeyScene, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        KeyScene::SetUp();
        qvtest::FreshProjectScene(true);
        // Message lines read "<section>.<line>".
        std::string text;
        for (int section : {137, 142, 143, 156, 157}) {
            text += "#" + std::to_string(section) + "\n";
            for (int line = 1; line <= 8; ++line)
                text += "'" + std::to_string(section) + "." + std::to_string(line) + "'\n";
        }
        qvtest::WriteBytes(Path("texts.txt"), text + "EOF\n");
        LanguageFilePath = Path("texts.txt");
        BuildLanguageIndex();
    }
    void TearDown() override {
        StepFrame(-CurrentFrame);
        KeyScene::TearDown();
    }

    void LoadFixture(const std::string& name) { LoadFile(qvtest::ReadBytes(Fixture(name))); }
    void LoadFile(const std::string& bytes) {
        LoadBytes("old.qvo", bytes);
        ASSERT_EQ(qvtest::QueuedSections(), "");
    }

    static int Named(const std::string& name) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
    static std::vector<int> Frames(int n, int t) {
        std::vector<int> f;
        for (int k = 0; k <= TrackKeyCount(n - 1, t); ++k) f.push_back(KeyFrame(k, n - 1, t));
        return f;
    }
    static Vec BaseFramePoint(int n, int k) {
        return {ObjectBaseFrame(n, k, 0), ObjectBaseFrame(n, k, 1), ObjectBaseFrame(n, k, 2)};
    }
    static Vec BaseAxis(int n, int axis) {
        const Vec a = BaseFramePoint(n, 2 * axis), b = BaseFramePoint(n, 2 * axis + 1);
        return {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    }
    static Vec Axis(int n, int axis) {
        Vec v;
        for (int a = 0; a < 3; ++a) v[a] = ObjectFrame(n, 2 * axis + 1, a) - ObjectFrame(n, 2 * axis, a);
        return v;
    }
    static Vec Centre(int n) { return {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)}; }
    static void GoTo(int frame) { StepFrame(frame - CurrentFrame); }
};

// The box's stored frames: at rest (5, 0, 0), turned a quarter about z; at 10 moved to
// (5, 10, 0); at 20 at (5, 10, 4), turned another quarter. Its rest key eases out by 50.
TEST_F(LegacyKeysTest, AnOldObjectsKeysComeOneFrameLaterWithTheRestKeyCopiedToFrameOne) {
    const std::string file = qvtest::ReadBytes(Fixture("old_keys_box_and_light.qvo"));
    const std::string moved = "10\n\r>KEY_OBJECT_DATA\n\r5;10;0\n\r";
    ASSERT_NE(file.find(moved), std::string::npos);
    std::string resting = file;
    resting.replace(file.find(moved), moved.size(), "10\n\r>KEY_OBJECT_DATA\n\r5;0;0\n\r");
    struct Case {
        const char* name;
        std::string file;
        std::vector<int> frames;  // of the position track
        std::vector<Vec> positions;
        Vec at11;
    };
    const Case cases[] = {
        {"keys unlike the rest", file, {0, 1, 11, 21}, {{5, 0, 0}, {5, 0, 0}, {5, 10, 0}, {5, 10, 4}}, {5, 10, 0}},
        {"the key at 10 as at rest: the copy at 1 merges away",
         resting,
         {0, 11, 21},
         {{5, 0, 0}, {5, 0, 0}, {5, 10, 4}},
         {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFile(c.file);
        const int n = Named("box"), r = n - 1;
        ASSERT_NE(n, 0);
        EXPECT_EQ(Frames(n, 0), c.frames);
        for (int k = 0; k < static_cast<int>(c.positions.size()); ++k)
            Expect(Position(n, k), c.positions[k], "position");
        // The rest key is on, without ease; the copy at frame 1 kept the ease it had.
        EXPECT_EQ(KeyAcceleration(0, r, 0, 1), 0);
        EXPECT_EQ(KeyOff(0, r), 1);
        if (c.frames[1] == 1) {
            EXPECT_EQ(KeyAcceleration(1, r, 0, 1), 50);
        }
        // The rotation track keeps the key at 11, which ends the hold, and the turn at 21.
        EXPECT_EQ(Frames(n, 1), (std::vector<int>{0, 11, 21}));
        EXPECT_NEAR(KeyRotationAngle(1, r), 0, 1e-12);
        EXPECT_NEAR(KeyRotationAngle(2, r), Pi / 2, 1e-12);
        Expect(RotationRow(n, 2, 3), {0, 0, -1}, "turn axis");  // X from +y towards -x
        Expect(RotationRow(n, 0, 0), {0, 2, 0}, "rest X axis");
        Expect(RotationRow(n, 2, 0), {-2, 0, 0}, "turned X axis");
        // The lengths never change, so the scale track holds its rest key only; a mesh has no
        // data track, and nothing switches it off or deforms it.
        EXPECT_EQ(TrackKeyCount(r, 2), 0);
        Expect({KeyScale(0, r, 0), KeyScale(0, r, 1), KeyScale(0, r, 2)}, {2, 2, 2}, "scale");
        for (int t : {3, 4, 5, 6}) EXPECT_EQ(TrackKeyCount(r, t), 0) << "track " << t;
        // At the top level the keys are stored against the unit world frame.
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(ObjectReferenceFrame(n, k, a), k / 2 == a ? (k % 2 ? 1 : -1) : 0) << k << "," << a;
        // The box stands at its rest key: centre (5, 0, 0), turned a quarter about z.
        Expect(BaseFramePoint(n, 6), {5, 0, 0}, "centre");
        Expect(BaseAxis(n, 0), {0, 2, 0}, "X axis");
        Expect(BaseAxis(n, 1), {-2, 0, 0}, "Y axis");
        Expect(BaseAxis(n, 2), {0, 0, 2}, "Z axis");
        const int32_t p = ObjectFirstPoint[n];
        Expect({BasePointX[p], BasePointY[p], BasePointZ[p]}, {5, 1, 0}, "point (1, 0, 0)");
        Expect({BasePointX[p + 1], BasePointY[p + 1], BasePointZ[p + 1]}, {5, 0, 1}, "point (0, 0, 1)");
        // One frame later throughout: the animation, its end and the frame the file was at.
        EXPECT_EQ(FrameShiftedOnLoad, 1);
        EXPECT_GE(AnimFrameCount, 21);
        EXPECT_EQ(AnimEndFrame, 21);
        EXPECT_EQ(CurrentFrame, 6);
        // Played, the box is where the file had it at each of its keys.
        GoTo(11);
        Expect(Centre(n), c.at11, "at 11");
        GoTo(21);
        Expect(Centre(n), {5, 10, 4}, "at 21");
        Expect(Axis(n, 0), {-2, 0, 0}, "X axis at 21");
        Expect(Axis(n, 1), {0, -2, 0}, "Y axis at 21");
        GoTo(0);
    }
}

// An ambient light has no place: its position, rotation and scale tracks go, its own values
// are shifted like any track.
TEST_F(LegacyKeysTest, AnAmbientLightLosesItsPlacementKeys) {
    LoadFixture("old_keys_box_and_light.qvo");
    const int n = Named("sky light"), r = n - 1;
    ASSERT_NE(n, 0);
    ASSERT_EQ(ObjectKind[n], KindLight);
    ASSERT_EQ(LightKind[n], 0);
    for (int t : {0, 1, 2}) EXPECT_EQ(TrackKeyCount(r, t), 0) << "track " << t;
    EXPECT_EQ(Frames(n, 3), (std::vector<int>{0, 1, 9}));
}

// The arm (object 1) is stored at the origin, at 10 at (10, 0, 0) turned a quarter, at 20 at
// (10, 10, 0) turned a half. Its child, the hand, has two keys more: at 30 and 40 it moves on
// while the arm holds its last key.
TEST_F(LegacyKeysTest, AChildIsConvertedAgainstItsParentsStoredFrames) {
    LoadFixture("old_keys_parent_and_child.qvo");
    const int arm = Named("arm"), hand = Named("hand");
    ASSERT_EQ(arm, 1);
    ASSERT_EQ(hand, 2);
    ASSERT_EQ(ParentObjectOf(hand), arm);
    // In the arm's frame at 10 (origin (10, 0, 0), X along +y) the hand lies where it lay at
    // rest, (3, 0, 0): the copy of the rest key at frame 1 changes nothing and merges away.
    EXPECT_EQ(Frames(hand, 0), (std::vector<int>{0, 11, 21, 31, 41}));
    Expect(Position(hand, 1), {3, 0, 0}, "key at 11");
    // In the arm's frame at 20 (origin (10, 10, 0), X along -x, Y along -y), the hand's (4, 12, 2)
    // at 30 lies at (6, -2, 2), and its (0, 5, -3) at 40 at (10, 5, -3).
    Expect(Position(hand, 3), {6, -2, 2}, "key at 31");
    Expect(Position(hand, 4), {10, 5, -3}, "key at 41");

    struct Stop {
        int frame;
        Vec arm, hand, handX, handZ;
    };
    const Stop stops[] = {
        {11, {10, 0, 0}, {10, 3, 0}, {0, 2, 0}, {0, 0, 2}},
        {21, {10, 10, 0}, {6, 10, 1}, {0, 2, 0}, {0, 0, 2}},
        {31, {10, 10, 0}, {4, 12, 2}, {0, 0, 2}, {-2, 0, 0}},
        {41, {10, 10, 0}, {0, 5, -3}, {0, 2, 0}, {0, 0, 2}},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        GoTo(s.frame);
        Expect(Centre(arm), s.arm, "arm");
        Expect(Centre(hand), s.hand, "hand");
        Expect(Axis(hand, 0), s.handX, "hand's X axis");
        Expect(Axis(hand, 2), s.handZ, "hand's Z axis");
    }
}

// A damaged file whose keys carry no stored frames: the keys stay as read, one frame later.
TEST_F(LegacyKeysTest, AnOldObjectWithoutStoredFramesKeepsItsKeysAsRead) {
    std::string file;
    for (const char* line : {"BRVK3D-QV-OBJECT",
                             "VERSION",
                             "7.5",
                             "DATE",
                             "x",
                             "OBJECTS",
                             "1",
                             "POINTS",
                             "0",
                             ">BEGIN_OBJECT",
                             ">NAME",
                             "plain",
                             ">BEGIN_ANIMATION_DATA",
                             ">KEY_NO",
                             "1",
                             ">BEGIN_KEY",
                             ">KEY_FRAMEPOINTER",
                             "0",
                             ">KEY_POS",
                             "1;2;3",
                             ">END_KEY",
                             ">BEGIN_KEY",
                             ">KEY_FRAMEPOINTER",
                             "10",
                             ">KEY_POS",
                             "4;5;6",
                             ">END_KEY",
                             ">END_ANIMATION_DATA",
                             ">END_OBJECT",
                             ">EOF"})
        file += std::string(line) + "\n\r";
    LoadFile(file);
    const int n = Named("plain");
    ASSERT_NE(n, 0);
    EXPECT_EQ(Frames(n, 0), (std::vector<int>{0, 1, 11}));
    Expect(Position(n, 0), {1, 2, 3});
    Expect(Position(n, 1), {1, 2, 3});
    Expect(Position(n, 2), {4, 5, 6});
}

// Keys 0..n-1 of one track at frames 0, 10, 20, ... with the values of the list, merged: the
// keys left are named by their frames; each takes its ease and values along.
TEST_F(LegacyKeysTest, KeysThatChangeNothingMergeAway) {
    struct Case {
        const char* name;
        int track;
        std::vector<double> values;  // x of the position, scale or deformation; the angle; on
        std::vector<int> frames;     // of the keys left
    };
    const double a = 1, b = 2;
    const Case cases[] = {
        {"positions A, A, A, B: the key between two equal ones goes", 0, {a, a, a, b}, {0, 20, 30}},
        {"positions A, B, B, B: a run at the end keeps its first key", 0, {a, b, b, b}, {0, 10}},
        {"positions A, B, B, A: a run of two inside stays", 0, {a, b, b, a}, {0, 10, 20, 30}},
        {"positions A, A: a rest key alone", 0, {a, a}, {0}},
        {"scales A, A, A, B", 2, {a, a, a, b}, {0, 20, 30}},
        {"deformations A, B, B, B", 5, {a, b, b, b}, {0, 10}},
        {"values within 1e-9 are equal", 0, {0, 1e-9}, {0}},
        {"values 2e-9 apart are not", 0, {0, 2e-9}, {0, 10}},
        {"a turn by 0 after a turn by 0 goes", 1, {0, 0, 0, 0.5}, {0, 20, 30}},
        {"turns all by 0 leave the rest key", 1, {0.7, 0, 0, 0}, {0}},
        {"a turn within 1e-9 of 0 turns by nothing", 1, {0, 1e-9, -1e-9}, {0}},
        {"a turn by 0 between turns stays", 1, {0, 0.5, 0, 0.5}, {0, 10, 20, 30}},
        {"on, on, off, off", 4, {1, 1, 0, 0}, {0, 20}},
        {"on, off, on, on, off", 4, {1, 0, 1, 1, 0}, {0, 10, 20, 40}},
        {"the data track keeps every key", 3, {a, a, a}, {0, 10, 20}},
        {"so does the material track", 6, {a, a, a}, {0, 10, 20}},
    };
    const int n = test_scene::AddObject({{0, 0, 0}}, {});
    const int r = n - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int last = static_cast<int>(c.values.size()) - 1;
        TrackKeyCount(r, c.track) = static_cast<std::int16_t>(last);
        for (int k = 0; k <= last; ++k) {
            const double v = c.values[k];
            KeyFrame(k, r, c.track) = 10 * k;
            KeyAcceleration(k, r, c.track, 0) = static_cast<std::int16_t>(7 * k + 1);
            for (int i = 0; i < 3; ++i) {
                KeyPosition(k, r, i) = i == 0 ? v : 0;
                KeyScale(k, r, i) = i == 0 ? v : 1;
                KeyDeformData(k, r, i) = static_cast<float>(i == 0 ? v : 0);
            }
            KeyRotationAngle(k, r) = v;
            KeyOff(k, r) = v != 0;
        }
        MergeEqualKeys(n, c.track);
        ASSERT_EQ(Frames(n, c.track), c.frames);
        for (int k = 0; k < static_cast<int>(c.frames.size()); ++k) {
            const int was = c.frames[k] / 10;
            EXPECT_EQ(KeyAcceleration(k, r, c.track, 0), 7 * was + 1) << "key " << k;
            const double v = c.values[was];
            switch (c.track) {
                case 0:
                    EXPECT_EQ(KeyPosition(k, r, 0), v) << "key " << k;
                    break;
                case 1:
                    EXPECT_EQ(KeyRotationAngle(k, r), v) << "key " << k;
                    break;
                case 2:
                    EXPECT_EQ(KeyScale(k, r, 0), v) << "key " << k;
                    break;
                case 4:
                    EXPECT_EQ(KeyOff(k, r), v != 0) << "key " << k;
                    break;
                case 5:
                    EXPECT_EQ(KeyDeformData(k, r, 0), static_cast<float>(v)) << "key " << k;
                    break;
                default:
                    break;
            }
        }
    }
}

// A mesh at the origin whose tracks are filled to the last slot: the keys 1..last at frames
// 10, 20, ..., each stored frame further along x.
class FullTrackTest : public LegacyKeysTest {
protected:
    int FullMesh() {
        const int n = test_scene::AddObject({{1, 0, 0}}, {});
        PlaceFrame(n, {0, 0, 0});
        ResetObjectTracks(n);
        const int last = KeyCapacity;
        for (int t = 0; t <= 5; ++t) {
            TrackKeyCount(n - 1, t) = static_cast<std::int16_t>(last);
            for (int k = 1; k <= last; ++k) KeyFrame(k, n - 1, t) = 10 * k;
        }
        for (int k = 0; k <= last; ++k) {
            EXPECT_TRUE(EnsureLegacyKeyFrameRoom(k, n - 1));
            for (int a = 0; a < 3; ++a) {
                LegacyKeyFrames(k, n - 1, 0, a) = a == 0 ? k : 0;
                for (int v = 0; v < 3; ++v) LegacyKeyFrames(k, n - 1, v + 1, a) = v == a ? 2 : 0;
            }
        }
        return n;
    }
};

TEST_F(FullTrackTest, AFullTrackIsShiftedOnceTheKeyTablesGrow) {
    ForgetLegacyKeyFrames();
    FrameShiftedOnLoad = 0;
    const int last = KeyCapacity;
    const int n = FullMesh();
    ConvertLoadedKeys(n, n);
    EXPECT_EQ(qvtest::QueuedSections(), "");
    EXPECT_GT(KeyCapacity, last);
    EXPECT_EQ(TrackKeyCount(n - 1, 0), last + 1);
    EXPECT_EQ(KeyFrame(1, n - 1, 0), 1);
    EXPECT_EQ(KeyFrame(last + 1, n - 1, 0), 10 * last + 1);
    Expect(Position(n, last + 1), {double(last), 0, 0});
    EXPECT_EQ(FrameShiftedOnLoad, 1);
}

TEST_F(FullTrackTest, AFullTrackThatCannotGrowKeepsItsFrames) {
    ForgetLegacyKeyFrames();
    FrameShiftedOnLoad = 0;
    const int last = KeyCapacity;
    const int n = FullMesh();
    const int other = FullMesh();
    TrackKeyCount(other - 1, 0) = 3;  // room to spare: shifted as usual
    for (int t = 1; t <= 5; ++t) TrackKeyCount(other - 1, t) = 0;
    plat::SetFreeMemoryOverride(1024);
    ConvertLoadedKeys(n, n);
    EXPECT_EQ(qvtest::QueuedSections(), "156");
    EXPECT_EQ(KeyCapacity, last);
    EXPECT_EQ(FrameShiftedOnLoad, 0);
    EXPECT_EQ(TrackKeyCount(n - 1, 0), last);
    for (int k = 1; k <= last; ++k) {
        EXPECT_EQ(KeyFrame(k, n - 1, 0), 10 * k);
        Expect(Position(n, k), {double(k), 0, 0});  // converted all the same
    }
    ConvertLoadedKeys(other, other);
    EXPECT_EQ(Frames(other, 0), (std::vector<int>{0, 1, 11, 21, 31}));
    EXPECT_EQ(FrameShiftedOnLoad, 1);
}

}  // namespace
}  // namespace key_scene
