/*
 * Checks how lights travel through the project file, by saving and reloading scenes and by loading
 * files put together as text. FileOf supplies the header and end around a list of lines, and the
 * fixture's Load passes the bytes on, replacing or merging. Lights are looked up by name after a
 * load, because a load can give them other numbers. LightValues turns a light into a list of
 * numbers whose length depends on its kind: 0 ambient, 1 parallel, 2 lamp, 3 spot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "environment/light_objects.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "project/default_scene.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "tools/tool_state.h"

namespace {

using qvtest::QueuedSections;
using qvtest::ReadBytes;
using qvtest::WriteBytes;

// Every line gets the \n\r end here, so callers pass keys and values as separate bare strings. The
// header states one object whatever the body holds.
std::string FileOf(const std::string& version, const std::vector<std::string>& body) {
    std::string s = "BRVK3D-QV-BIN010\n\rVERSION\n\r" + version + "\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r";
    for (const std::string& line : body) s += line + "\n\r";
    return s + ">EOF\n\r";
}

// Converts each argument to double and adds them from left to right, which lets flags, integers
// and floats share one list.
template <class... T>
void Append(std::vector<double>& v, T... values) {
    (v.push_back(static_cast<double>(values)), ...);
}

// What a light's block carries, as numbers.
std::vector<double> LightValues(int n) {
    const LightRecord& l = LightRecordTable[n];
    const BitmapLayerRecord& map = BitmapLayerTable(0, n);
    std::vector<double> v;
    // The early return keeps the other fields out of the comparison. An ambient light's block has
    // no rows for them, so they need not survive a load.
    if (LightKind[n] == 0) {  // an ambient light keeps its kind and colour only
        Append(v, LightKind[n], l.ColorR, l.ColorG, l.ColorB, ObjectRecordTable[n].FireChild);
        return v;
    }
    Append(v, LightKind[n], l.ColorR, l.ColorG, l.ColorB, l.HaloColorR, l.HaloColorG, l.HaloColorB, l.MaxDistance,
           l.SpotInterpolation, l.PhotonEnergyCorrection, l.CausticEnergyCorrection, l.PhotonCount, l.Radius, l.HaloRadius,
           l.Visible, l.VisibleBehindObject, l.StarRandomOn, l.StarSize, l.StarAngle, l.StarOn, l.StarCount, l.StarIterations,
           l.StarRandomSeed, l.StarWidth, l.RingOn, l.RingRadius, l.RingWidth, l.SpotsSize, l.IsSun, l.Volumetric, l.NoShadow,
           l.NoPhotonMap, l.CausticPhotons, l.CausticPhotonFactor, l.LensFlareIntensity, l.SpotsType, l.HaloColorType,
           l.RingColorType, l.ShadowFeeler, l.GlobalScale, LightSpots(n, 0), LightSpots(n, 1), LightSpots(n, 2), LightSpots(n, 3),
           map.On, map.BilinearOn, map.Projection, map.TileOn, map.ScaleX, ObjectRecordTable[n].FireChild);
    // The last values depend on the kind: direction angles for a parallel light, the cone angle
    // for a spot, and a position with axes for lamps and spots. A parallel light has no position
    // row in the file.
    if (LightKind[n] == 1) Append(v, LightDirectionAngle1[n], LightDirectionAngle2[n]);
    if (LightKind[n] == 3) Append(v, SpotAngle[n]);
    if (LightKind[n] >= 2)
        for (int a = 0; a < 3; ++a) {
            Append(v, ObjectCenter(n, a), JointAngles(n, a));
            for (int p = 0; p <= 6; ++p) Append(v, ObjectFrame(n, p, a), ObjectReferenceFrame(n, p, a));
        }
    return v;
}

class LightBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
    }
    // Clears the flag even when a failed ASSERT has left the round trip in the middle of its undo
    // pass.
    void TearDown() override { UndoFormActive = false; }
    void Load(const std::string& bytes, bool replace = true) { LoadBytes("l.qvo", bytes, replace); }
    int AddLight(int kind, double x, double y, double z) {
        CreateLightObject(kind);
        // The new light is the last object, so the count is its number.
        const int n = ObjectCount;
        // Lays the frame around the origin: points 0 and 1 at -10 and 10 on the first axis, 2 and
        // 3 on the second, 4 and 5 on the third, and point 6 at the centre. For p = 3 and a = 1, p
        // / 2 equals a and p is odd, which gives 10.
        for (int p = 0; p <= 6; ++p)
            for (int a = 0; a < 3; ++a) ObjectFrame(n, p, a) = ObjectReferenceFrame(n, p, a) = (p == 6 ? 0 : (p % 2 ? 10 : -10) * (p / 2 == a));
        // MoveObjectBy takes its distance from these globals. They go back to zero afterwards, so
        // that a later move does not start with this light's offset.
        MoveDeltaX = x, MoveDeltaY = y, MoveDeltaZ = z;
        MoveObjectBy(n, true, false);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        return n;
    }
    // Gives the number of the first object with this name. Object numbers start at 1, so 0 can
    // stand for not found.
    int Named(const std::string& name) const {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
};

TEST_F(LightBlockTest, EveryKindOfLightRoundTripsInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        // Each pass builds the default lights anew, since the scene left by the pass before
        // already holds a lamp and a spot.
        ClearScene();
        CreateDefaultSceneObjects();
        const int lamp = AddLight(2, 100, 200, 300);
        const int spot = AddLight(3, -50, 20, 5);
        ObjectName[lamp] = "lamp";
        ObjectName[spot] = "spot";
        LightRecord& s = LightRecordTable[spot];
        s.ColorR = static_cast<float>(51 / 255.0), s.HaloColorG = static_cast<float>(102 / 255.0);
        s.MaxDistance = 777, s.SpotInterpolation = 0.25f, s.Radius = 12, s.HaloRadius = 34, s.Visible = 1;
        s.VisibleBehindObject = 1, s.StarOn = 1, s.StarCount = 6, s.StarRandomSeed = 42, s.StarWidth = 37, s.RingOn = 1;
        s.RingRadius = 9, s.StarRandomOn = 1, s.LensFlareIntensity = 80, s.Volumetric = 1, s.NoShadow = 1, s.GlobalScale = 2.5;
        // Four different numbers, so that spots exchanged on the way would show.
        LightSpots(spot, 0) = 1, LightSpots(spot, 1) = 5, LightSpots(spot, 2) = 17, LightSpots(spot, 3) = 99;
        SpotAngle[spot] = 35;
        BitmapLayerTable(0, spot).On = 1, BitmapLayerTable(0, spot).Projection = 1, BitmapLayerTable(0, spot).ScaleX = 250;
        BitmapLayerFile(0, spot) = "MAP.BMP";
        LightRecordTable[lamp].ShadowFeeler = 3;
        LightDirectionAngle1[4] = 30, LightDirectionAngle2[4] = 60;
        // Object 3 is the default ambient light, the number that the merge test below also expects
        // for AMBIENT.
        LightRecordTable[3].ColorR = LightRecordTable[3].ColorG = LightRecordTable[3].ColorB = static_cast<float>(64 / 255.0);
        // Colours travel as whole numbers 0..255.
        for (int i = 1; i <= LightCount; ++i) {
            // The round trip can only return colours that lie on the file's steps, so every light
            // is put on them first. A channel of 0.25 is 63.75 on that scale and becomes 64 / 255,
            // about 0.251, a change well above the tolerance used below.
            LightRecord& l = LightRecordTable[LightList[i]];
            for (float* c : {&l.ColorR, &l.ColorG, &l.ColorB, &l.HaloColorR, &l.HaloColorG, &l.HaloColorB})
                *c = static_cast<float>(std::round(*c * 255.0) / 255.0);
        }
        std::vector<std::vector<double>> before;
        // The names fix the order of the list, and the loop after the load uses the same order to
        // match it.
        for (const char* name : {"AMBIENT", "PARALLEL", "lamp", "spot"}) before.push_back(LightValues(Named(name)));
        UndoFormActive = undoForm;
        CurrentFilePath = Path("round.qvo");
        SaveSceneFile(1);
        CurrentFilePath = Path("round.qvo");
        LoadSceneFile();
        UndoFormActive = false;
        EXPECT_EQ(QueuedSections(), "");
        EXPECT_EQ(LightCount, 4);
        int i = 0;
        for (const char* name : {"AMBIENT", "PARALLEL", "lamp", "spot"}) {
            SCOPED_TRACE(name);
            ASSERT_NE(Named(name), 0);
            const std::vector<double> after = LightValues(Named(name));
            // The length follows from the kind. A light that came back as another kind stops the
            // test here, before the loop could index past the end of the shorter list.
            ASSERT_EQ(after.size(), before[i].size());
            for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[i][k], 1e-6) << "value " << k;
            ++i;
        }
    }
}

TEST_F(LightBlockTest, EachKindWritesItsOwnRows) {
    AddLight(2, 1, 2, 3);
    const int spot = AddLight(3, 4, 5, 6);
    LightRecordTable[spot].StarWidth = 37;
    CurrentFilePath = Path("rows.qvo");
    SaveSceneFile(1);
    const std::string bytes = ReadBytes(Path("rows.qvo"));
    // Cuts out one light's rows, from its name line to the end of the block's body.
    auto block = [&](const std::string& name) {
        const std::size_t from = bytes.find(">NAME\n\r" + name + "\n\r");
        return bytes.substr(from, qvtest::BlockBodyEnd(bytes, from) - from);
    };
    const std::string ambient = block("AMBIENT");
    const std::size_t body = ambient.find(">LIGHT_MODE");
    // Rebuilds the whole tail of the block from >LIGHT_MODE on, so a row added after
    // >LIGHT_ISFIRECHILD makes it fail. The colour text is copied from the file itself, as its
    // value is not the point here. The 14 is the length of >LIGHT_COLOR with its line end.
    EXPECT_EQ(ambient.substr(body), ">LIGHT_MODE\n\r0\n\r>LIGHT_COLOR\n\r" + ambient.substr(ambient.find(">LIGHT_COLOR") + 14,
                                                                                       ambient.find(">LIGHT_ISFIRECHILD") - ambient.find(">LIGHT_COLOR") - 14) +
                                             ">LIGHT_ISFIRECHILD\n\r0\n\r");
    const std::string sun = block("PARALLEL");
    EXPECT_NE(sun.find(">LIGHT_DIRECTION"), std::string::npos);
    EXPECT_EQ(sun.find(">LIGHT_POSITION"), std::string::npos);
    // AddLight sets no name, so LAMP and SPOT are the names that CreateLightObject gives.
    const std::string lamp = block("LAMP");
    for (const char* key : {">LIGHT_POSITION", ">LIGHT_AXIS", ">LIGHT_SUPAXES"}) EXPECT_NE(lamp.find(key), std::string::npos) << key;
    EXPECT_EQ(lamp.find(">SPOT_RANGE"), std::string::npos);
    const std::string spotBlock = block("SPOT");
    // The star width is a whole number of hundredths in memory and a fraction in the file, so 37
    // is written as 0.37.
    for (const char* key : {">SPOT_AXIS", ">LIGHT_SUPAXES", ">SPOT_RANGE", ">LIGHT_BITMAPDISTANCE", ">LIGHT_STAR_WIDTH\n\r0.37\n\r"})
        EXPECT_NE(spotBlock.find(key), std::string::npos) << key;
}

TEST_F(LightBlockTest, ReadValuesFollowTheRulesOfTheirVersion) {
    struct Case {
        const char* name;
        const char* version;
        std::vector<std::string> keys;
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing.
        double (*value)(int n);
        double expected;
    };
    // Values out of range are replaced on reading: a radius below 1 becomes 1, and a distance of 0
    // becomes 8000. Some rules hang on the version, so a star size of 9 is cut to 4 in version 7
    // but stays 9 in version 8. The last case shows that lines after an unknown key are passed
    // over until the next known key is read.
    const Case cases[] = {
        {"radius 0", "10.05", {">LIGHT_RADIUS", "0"}, [](int n) { return double(LightRecordTable[n].Radius); }, 1},
        {"halo radius -5", "10.05", {">HALO_RADIUS", "-5"}, [](int n) { return double(LightRecordTable[n].HaloRadius); }, 1},
        {"star size 9 at 7", "7", {">LIGHT_STAR_SIZE", "9"}, [](int n) { return double(LightRecordTable[n].StarSize); }, 4},
        {"star size 1 at 7", "7", {">LIGHT_STAR_SIZE", "1"}, [](int n) { return double(LightRecordTable[n].StarSize); }, 1},
        {"star size 9 at 8", "8", {">LIGHT_STAR_SIZE", "9"}, [](int n) { return double(LightRecordTable[n].StarSize); }, 9},
        {"decrease 0", "10.05", {">LIGHT_DECREASE", "0"}, [](int n) { return double(LightRecordTable[n].MaxDistance); }, 8000},
        {"decrease 2 at 6", "6", {">LIGHT_DECREASE", "2"}, [](int n) { return double(LightRecordTable[n].MaxDistance); }, 50},
        {"star width 0.37", "10.05", {">LIGHT_STAR_WIDTH", "0.37"}, [](int n) { return double(LightRecordTable[n].StarWidth); }, 37},
        {"an unknown key with values", "10.05", {">LIGHT_SOMETHING", "1;2;3", "4", ">LIGHT_RING_RADIUS", "12"},
         [](int n) { return double(LightRecordTable[n].RingRadius); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind is set to lamp ahead of the tested key, as an ambient light keeps little more
        // than its colour.
        std::vector<std::string> body = {">BEGIN_OBJECT_LIGHT", ">NAME", "L", ">LIGHT_MODE", "2"};
        body.insert(body.end(), c.keys.begin(), c.keys.end());
        body.push_back(">END_OBJECT_LIGHT");
        Load(FileOf(c.version, body));
        // Replaced values and unknown keys are accepted quietly, without a message to the user.
        EXPECT_EQ(QueuedSections(), "");
        ASSERT_NE(Named("L"), 0);
        EXPECT_DOUBLE_EQ(c.value(Named("L")), c.expected);
    }
    // A kind outside 0..3 reads as an ambient light; a block cut by the end still has its row.
    Load(FileOf("10.05", {">BEGIN_OBJECT_LIGHT", ">NAME", "L", ">LIGHT_MODE", "9"}));
    ASSERT_NE(Named("L"), 0);
    EXPECT_EQ(LightKind[Named("L")], 0);
    // This block has no >END_OBJECT_LIGHT, yet the light must still be found in the object tree.
    EXPECT_GE(TreeRowOfObject(Named("L")), 1);
}

TEST_F(LightBlockTest, AMergeTakesTheFilesAmbientLightOnlyWhenAsked) {
    const std::string file = FileOf("10.05", {">BEGIN_OBJECT_LIGHT", ">NAME", "file ambient", ">OBTREE_POSITION", "0;4", ">LIGHT_MODE",
                                               "0", ">END_OBJECT_LIGHT", ">BEGIN_OBJECT_LIGHT", ">NAME", "file sun", ">LIGHT_MODE", "1",
                                               ">END_OBJECT_LIGHT"});
    const int lights = LightCount;
    // Turned off for this one load and back on right after it, so the other tests merge with
    // parallel lights included.
    MergeTakeParallelLights = 0;
    Load(file, false);
    MergeTakeParallelLights = 1;
    EXPECT_EQ(Named("file ambient"), 0);
    EXPECT_EQ(LightCount, lights);  // the sun went too: its option is off
    // The scene keeps its own ambient light under its old number.
    EXPECT_EQ(Named("AMBIENT"), 3);
    // The row 0;4 is depth and key. The place of the skipped light is remembered even though the
    // light itself is not taken.
    EXPECT_EQ(SkippedAmbientTreeSlot.key, 4);
}

}  // namespace

namespace {

TEST_F(LightBlockTest, ReferencesAfterASkippedAmbientLightMoveUp) {
    // The file's ambient light at position 1 stays in the file; the triangle C at position 3
    // refers to the mesh A at position 2.
    const std::string file =
        "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r3\n\rPOINTS\n\r0\n\r"
        ">BEGIN_OBJECT_LIGHT\n\r>NAME\n\rfile ambient\n\r>LIGHT_MODE\n\r0\n\r>END_OBJECT_LIGHT\n\r"
        ">BEGIN_OBJECT\n\r>NAME\n\rA\n\r>END_OBJECT\n\r"
        ">BEGIN_OBJECT\n\r>NAME\n\rC\n\r>TEXTURE_REFERENCE\n\r2\n\r>END_OBJECT\n\r"
        ">BEGIN_OBJECT\n\r>NAME\n\rD\n\r>TEXTURE_REFERENCE\n\r1\n\r>END_OBJECT\n\r>EOF\n\r";
    // The merge adds its objects after these, so file positions can be turned into expected
    // numbers.
    const int before = ObjectCount;
    MergeTakeAmbient = 0;
    Load(file, false);
    ASSERT_NE(Named("C"), 0);
    // C refers to file position 2. One light before it was skipped, so 2 - 1 = 1 is A's place
    // among the merged objects, and the scene's earlier count is added to that.
    EXPECT_EQ(TexturePattern(Named("C"), 0), before + 1);  // A, the first object the merge made
    EXPECT_EQ(Named("A"), before + 1);
    // D refers to position 1, which has no object in the merged scene. Its reference becomes 0 and
    // must not slide on to A or to an object that was there before.
    EXPECT_EQ(TexturePattern(Named("D"), 0), 0);  // the ambient light the merge left out
}

}  // namespace
