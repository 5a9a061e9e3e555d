/*
 * Writes small scene files or saves the current scene, loads them back, and compares the
 * background's global state with what the file should give. The tests hand over no scene object:
 * they set globals such as BackgroundType, CloudLayerTable, StarTypeTable and BackgroundColorMap,
 * point CurrentFilePath at a file, and call the save and load routines, which work on those same
 * globals. Values must therefore be captured before a load, and switches such as UndoFormActive or
 * ReplaceScene must be put back for the tests that follow. SkyOf flattens the sky into one vector
 * for the round trip, while the other tests build file text by hand to cover older forms, merging
 * and star fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "project/default_scene.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"

namespace {

using qvtest::QueuedSections;
using qvtest::ReadBytes;
using qvtest::WriteBytes;

// Wraps the given lines in a file with a single background block. A key and its value are separate
// entries of body, so a fog density is passed as ">BKG_AFOG_DENS", "0.25".
std::string FileOf(const std::string& version, const std::vector<std::string>& body) {
    // A line ends with a line feed followed by a carriage return, in that order, not the usual
    // reverse. The header announces one object and no points.
    std::string s = "BRVK3D-QV-BIN010\n\rVERSION\n\r" + version + "\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r>BEGIN_OBJECT_BACKGROUND\n\r";
    for (const std::string& line : body) s += line + "\n\r";
    return s + ">END_OBJECT_BACKGROUND\n\r>EOF\n\r";
}

// The fold over the comma operator pushes the values from left to right, so a value's place in the
// vector follows the argument order. The cast lets switches, counts and reals share one vector.
template <class... T>
void Append(std::vector<double>& v, T... values) {
    (v.push_back(static_cast<double>(values)), ...);
}

// Flattens the sky so that two states can be compared number by number. The length depends on the
// state: more cloud layers or colour entries give a longer vector, so compare sizes before
// elements. A failure's "value i" is a position in this order.
std::vector<double> SkyOf() {
    std::vector<double> v;
    Append(v, BackgroundType, ColorRangeMode, CloudLayerLast, SkyCloudsOn, AtmosphereOn, AtmosphereFbOn, AtmosphereFrOn,
           FogShadeOn, AtmosphereDensity, AtmosphereFogDensity, AtmosphereFogGroundHeight, AtmosphereFogHeight, AtmosphereFb,
           AtmosphereBlueColorR, AtmosphereRedColorG, HazeColorB, GroundFogOn, GroundFogAnimOn, GroundFogGroundHeightOn,
           GroundFogVolumetricOn, GroundFogDensity, GroundFogHeight, GroundFogGroundHeight, GroundFogRandom,
           GroundFogDiffusion, GroundFogVolQuality, GroundFogVolScale, GroundFogVolIterate, GroundFogVolThinOut,
           GroundFogVolTurbulence, GroundFogAnimMode, GroundFogVelocity, SunDistortionOn, SunDistortionAngle,
           SunDistortionFilter, RainbowOn, Rainbow2On, RainbowIntensity, RainbowCaustic, RainbowHeight, Rainbow2Intensity,
           PrecipitationOn, PrecipitationType, PrecipitationCount, PrecipitationVelocity, PrecipitationIntensity,
           PrecipitationTransparency, PrecipitationWindFactor, PrecipitationTurbulence, StarFieldOn, StarFieldMoveOn,
           StarFieldRandom, StarFieldVelocity, StarFieldIntensity);
    // CloudLayerLast is the index of the last layer in use, not a count, hence the inclusive
    // bound: a value of 2 adds layers 0, 1 and 2.
    for (int l = 0; l <= CloudLayerLast; ++l) {
        const CloudLayerRecord& c = CloudLayerTable[l];
        Append(v, c.Random, c.Frequency, c.Height, c.Transparency, c.ColorR, c.ColorG, c.ColorB, c.Ambient, c.Density,
               c.Crispness, c.Turbulence, c.Velocity, c.Direction, c.Step, c.Vsc, c.MovementOn, c.MoveTurbulenceOn, c.StripesOn,
               c.StripeWidth, c.StripeLength, c.StripeX, c.StripeZ);
    }
    for (const StarTypeRecord& s : StarTypeTable) Append(v, s.On, s.Count, s.ColorR, s.ColorG, s.ColorB, s.ColorDeviation);
    // Entry 0 keeps the number of entries in its Position field, while later entries keep a real
    // position there. With {2, 10, 20, 30} and {100, 40, 50, 60} the loop runs twice and adds
    // eight numbers.
    for (int i = 0; i < BackgroundColorMap.Entries[0].Position; ++i) {
        const auto& e = BackgroundColorMap.Entries[i];
        Append(v, e.Position, e.Red, e.Green, e.Blue);
    }
    return v;
}

class BackgroundBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
    }
    // UndoFormActive is a global, so it is cleared here too; a test that ends early would
    // otherwise pass the undo form on to the next one.
    void TearDown() override { UndoFormActive = false; }
    // Saves the scene and reads it back over itself. The path is set again before the load, so the
    // read does not depend on what the save leaves in CurrentFilePath.
    void SaveAndLoad() {
        CurrentFilePath = Path("b.qvo");
        SaveSceneFile(1);
        CurrentFilePath = Path("b.qvo");
        LoadSceneFile();
    }
    void Load(const std::string& bytes) { LoadBytes("b.qvo", bytes); }
    // Returns the block's text from the colour map to the end of its body. Lines before the colour
    // map, such as a name, stay out of the comparison. The saved file must contain
    // ">BKG_COLORMAP", since the search result is used as an offset unchecked.
    std::string BackgroundBody() {
        const std::string bytes = ReadBytes(Path("b.qvo"));
        const std::size_t from = bytes.find(">BKG_COLORMAP");
        return bytes.substr(from, qvtest::BlockBodyEnd(bytes, from) - from);
    }
};

TEST_F(BackgroundBlockTest, ASkyWithCloudsFogsRainbowsRainAndStarsRoundTrips) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        // The second pass starts from a new default scene, so nothing read in the first pass can
        // make it succeed.
        ClearScene();
        CreateDefaultSceneObjects();
        // The file keeps colours in bytes: star colours a byte holds exactly.
        for (StarTypeRecord& s : StarTypeTable) s.ColorR = s.ColorG = 230 / 255.0;
        BackgroundType = 2;
        CloudLayerLast = 2;
        for (int l = 0; l <= 2; ++l) {
            CloudLayerRecord& c = CloudLayerTable[l];
            // Values differ by layer so that swapped or repeated layers show up: heights are 0.25,
            // 0.5 and 0.75, directions 0, 30 and 60. Only layer 1 has stripes, yet SkyOf also
            // compares StripeX on layers 0 and 2, so it must survive with the stripes off. The
            // green of 51 / 255 fits a byte; 0.5 would need 127.5 and miss the 1e-9 tolerance.
            c.Height = 0.25 * (l + 1), c.Direction = 30.0 * l, c.ColorG = 51 / 255.0, c.StripesOn = l == 1, c.StripeX = l + 0.5;
            c.MovementOn = 1;
        }
        FogShadeOn = 1, AtmosphereFbOn = 1, AtmosphereDensity = 0.125, AtmosphereFogDensity = 0.375;
        AtmosphereFogGroundHeight = 10, AtmosphereFogHeight = 900, HazeColorB = 102 / 255.0, AtmosphereBlueColorR = 1;
        AtmosphereRedColorG = 0;
        GroundFogOn = 1, GroundFogVolumetricOn = 1, GroundFogVolIterate = 4, GroundFogDensity = 0.75, GroundFogAnimMode = 2;
        RainbowOn = 1, Rainbow2On = 1, RainbowHeight = 12, SunDistortionOn = 1, SunDistortionAngle = 7;
        PrecipitationOn = 1, PrecipitationType = 1, PrecipitationCount = 5000, PrecipitationWindFactor = 0.5;
        StarFieldOn = 1, StarFieldMoveOn = 1, StarFieldIntensity = 0.75;
        StarTypeTable[2] = StarTypeRecord{1, 300, 1, 0, 51 / 255.0, 0.15};
        // The 2 is the number of entries, the 100 in the next entry a position.
        BackgroundColorMap.Entries[0] = {2, 10, 20, 30};
        BackgroundColorMap.Entries[1] = {100, 40, 50, 60};
        const std::vector<double> before = SkyOf();
        // The switch stays set through both the save and the load, so the same form is written and
        // read.
        UndoFormActive = undoForm;
        SaveAndLoad();
        UndoFormActive = false;
        EXPECT_EQ(QueuedSections(), "");
        const std::vector<double> after = SkyOf();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << "value " << i;
    }
}

TEST_F(BackgroundBlockTest, AColourRangeAndAPictureWriteOnlyTheirOwnLines) {
    BackgroundType = 0;
    ColorRangeAngle = 12.5;
    // One entry with colour 1, 2, 3. In the file the count gets a line of its own, "1", followed
    // by "1;2;3".
    BackgroundColorMap.Entries[0] = {1, 1, 2, 3};
    SaveAndLoad();
    // The whole text is compared, so a stray sky, fog or picture line in a colour range's block
    // would fail here.
    EXPECT_EQ(BackgroundBody(), ">BKG_COLORMAP\n\r1\n\r1;2;3\n\r>BKG_COLORRANGE\n\r12.5\n\r");
    EXPECT_EQ(BackgroundType, 0);
    EXPECT_EQ(ColorRangeAngle, 12.5);
    EXPECT_EQ(AtmosphereOn, 0);
    EXPECT_EQ(FogShadeOn, 0);
    EXPECT_EQ(ColorRangeMode, 0);

    // Continues from the scene just loaded and changes only the type and the picture.
    BackgroundType = 5;
    BackgroundBitmapFile = "SKY.JPG";
    SaveAndLoad();
    EXPECT_NE(BackgroundBody().find(">BKG_BITMAP\n\rSKY.JPG\n\r"), std::string::npos);
    EXPECT_EQ(BackgroundType, 5);
    // The picture's name is checked where the load puts it, in bitmap layer 0 of the background
    // object, which must also be switched on.
    EXPECT_EQ(BitmapLayerFile(0, BackgroundObject), "SKY.JPG");
    EXPECT_EQ(BitmapLayerTable(0, BackgroundObject).On, 1);
}

TEST_F(BackgroundBlockTest, OlderBackgroundsAreConverted) {
    struct Case {
        const char* name;
        const char* version;
        std::vector<std::string> keys;
        // A plain function pointer, so the lambdas below cannot capture; they read the globals
        // when called, after the load.
        std::vector<double> (*values)();
        std::vector<double> expected;
    };
    // Neighbouring versions pin down where a conversion stops: an aerial fog density of 0.25
    // becomes 0.5 at 9.01 but stays 0.25 at 9.02.
    const Case cases[] = {
        {"the atmosphere switch alone in the newest form", "10.05", {">BKG_SKY", ">BKG_ATMOSPHERE_ON"},
         [] { return std::vector<double>{double(AtmosphereOn), double(AtmosphereFrOn)}; }, {0, 0}},
        {"the old atmosphere line at 8", "8", {">BKG_SKY", ">BKG_ATMOSPHERE", "0.05", "0.32"},
         [] { return std::vector<double>{AtmosphereDensity, AtmosphereFogDensity, AtmosphereFogHeight}; }, {0.05, 0.4, 2000}},
        {"aerial fog density at 9.01", "9.01", {">BKG_SKY", ">BKG_AFOG_DENS", "0.25"},
         [] { return std::vector<double>{AtmosphereFogDensity}; }, {0.5}},
        {"aerial fog density at 9.02", "9.02", {">BKG_SKY", ">BKG_AFOG_DENS", "0.25"},
         [] { return std::vector<double>{AtmosphereFogDensity}; }, {0.25}},
        {"a linear fog", "7", {">BKG_FOGLINEAR", "2", ">BKG_FOGCOLOR", "255;0;0"},
         [] {
             // The two heights are taken relative to WorldLimit so that the expected values need
             // not repeat it: 0 means the fog's top is at the limit, -1 that its ground lies one
             // unit below.
             return std::vector<double>{double(BackgroundType), double(AtmosphereOn), AtmosphereFogDensity, HazeColorR,
                                        AtmosphereFogHeight - WorldLimit, AtmosphereFogGroundHeight - WorldLimit};
         },
         {1, 1, 1, 1, 0, -1}},
        {"three colours of version 3", "3", {">BKG_COLORRATIO", "2", ">BKG_COLOR1", "0;0;0", ">BKG_COLOR2", "200;100;50"},
         [] {
             std::vector<double> v;
             // Version 3 gives two colours and the read must produce three entries. The middle one
             // is their average, (0 + 200) / 2 = 100, then 50 and 25, at position 75; the leading
             // 3 is the entry count.
             for (int i = 0; i < 3; ++i) {
                 const auto& e = BackgroundColorMap.Entries[i];
                 Append(v, e.Position, e.Red, e.Green, e.Blue);
             }
             return v;
         },
         {3, 0, 0, 0, 75, 100, 50, 25, 100, 200, 100, 50}},
        {"a colour ratio of 0", "5", {">BKG_COLORRATIO", "0", ">BKG_COLOR1", "0;0;0", ">BKG_COLOR2", "2;2;2", ">BKG_COLOR3", "4;4;4"},
         [] { return std::vector<double>{double(BackgroundColorMap.Entries[1].Position)}; }, {50}},
        {"a star type outside the table", "10.05", {">BKG_SKY", ">BKG_SF_TYPE", "7", ">BKG_SF_TNO", "99", ">BKG_SF_TCOLD", "0.15"},
         [] { return std::vector<double>{double(StarTypeTable[3].Count)}; }, {1000}},  // type 3 keeps its default
        {"a star colour deviation", "10.05", {">BKG_SKY", ">BKG_SF_TYPE", "1", ">BKG_SF_TCOLD", "0.15"},
         [] { return std::vector<double>{StarTypeTable[1].ColorDeviation}; }, {0.15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first so that the expected 1000 can only come from the load. If type 7 were
        // forced onto type 3, the count would be 99 instead.
        StarTypeTable[3].Count = 0;
        Load(FileOf(c.version, c.keys));
        EXPECT_EQ(QueuedSections(), "");
        const std::vector<double> got = c.values();
        // Stops before the loop below could index past the shorter vector.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << "value " << i;
    }
}

TEST_F(BackgroundBlockTest, TwelveCloudLayersReadTenTheLastHoldingTheTwelfth) {
    std::vector<std::string> keys = {">BKG_SKYCLOUDS"};
    // Layers are numbered from 1 in the heights, so layer l should land in slot l - 1 up to slot
    // 9. Layers 10, 11 and 12 compete for that last slot and the final one wins, which leaves
    // height 12 there.
    for (int l = 1; l <= 12; ++l) keys.insert(keys.end(), {">BEGIN_BKGCLOUDLAYER", ">BKG_CLOUD_HEIGHT", std::to_string(l), ">END_BKGCLOUDLAYER"});
    Load(FileOf("10.05", keys));
    EXPECT_EQ(CloudLayerLast, 9);
    EXPECT_EQ(CloudLayerTable[0].Height, 1);
    EXPECT_EQ(CloudLayerTable[8].Height, 9);
    EXPECT_EQ(CloudLayerTable[9].Height, 12);
}

}  // namespace

namespace {

TEST_F(BackgroundBlockTest, TheLibrarysMergeTakesTheBackgroundAndKeepsTheSuns) {
    const int lights = LightCount;
    const int background = BackgroundObject;
    WriteBytes(Path("lib.qvs"),
               "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r3\n\rPOINTS\n\r0\n\r"
               ">BEGIN_OBJECT_BACKGROUND\n\r>NAME\n\rBACKGRND\n\r>BKG_COLORMAP\n\r1\n\r9;8;7\n\r>BKG_COLORRANGE\n\r5\n\r>END_OBJECT_BACKGROUND\n\r"
               ">BEGIN_OBJECT_LIGHT\n\r>NAME\n\rlibrary sun\n\r>LIGHT_MODE\n\r1\n\r>LIGHT_ISSUN_ON\n\r>END_OBJECT_LIGHT\n\r"
               ">BEGIN_OBJECT_LIGHT\n\r>NAME\n\rlibrary ambient\n\r>LIGHT_MODE\n\r0\n\r>END_OBJECT_LIGHT\n\r>EOF\n\r");
    // MergeTakeParallelLights is off on purpose: the library's sun must join the scene even so.
    MergeReplacesSingletons = 1;
    MergeTakeParallelLights = 0;
    CurrentFilePath = Path("lib.qvs");
    ReplaceScene = 0;
    LoadSceneFile();
    // Restored before the checks, because these globals outlive the test and a later load would
    // otherwise merge instead of replacing the scene.
    ReplaceScene = 1;
    MergeReplacesSingletons = 0;
    MergeTakeParallelLights = 1;
    // A different object number shows that the library's background took the place of the old
    // object, rather than its values being copied into it.
    EXPECT_NE(BackgroundObject, background);
    EXPECT_EQ(ObjectKind[BackgroundObject], KindBackground);
    EXPECT_EQ(BackgroundType, 0);
    EXPECT_EQ(ColorRangeAngle, 5);
    EXPECT_EQ(LightCount, lights + 1);  // the sun joins; the ambient light stays the scene's
    int suns = 0;
    // Objects are numbered from 1, so the loop includes ObjectCount. Counting the name catches a
    // sun that is added twice.
    for (int n = 1; n <= ObjectCount; ++n) suns += ObjectName[n] == "library sun";
    EXPECT_EQ(suns, 1);
}

TEST_F(BackgroundBlockTest, AnOldStarFieldBlockFillsTheStarTypes) {
    // A >STARFIELD_TYPE line selects the type that the following lines fill, until the next such
    // line. Type 2 gets a deviation without its switch, type 3 gets both, and type 9 lies outside
    // the table.
    Load("BRVK3D-QV-BIN010\n\rVERSION\n\r7\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r"
         ">BEGIN_OBJECT_STARFIELD\n\r>STARFIELD_RANDOM\n\r0.5\n\r>STARFIELD_TYPE\n\r2\n\r>STARFIELD_TYPE_ON\n\r>STARFIELD_NO\n\r700\n\r"
         ">STARFIELD_COLOR\n\r255;0;0\n\r>STARFIELD_COLDISTRACT\n\r0.4\n\r>STARFIELD_TYPE\n\r3\n\r>STARFIELD_COLDISTRACT_ON\n\r"
         ">STARFIELD_COLDISTRACT\n\r0.3\n\r>STARFIELD_TYPE\n\r9\n\r>STARFIELD_NO\n\r5\n\r>END_OBJECT_STARFIELD\n\r>EOF\n\r");
    EXPECT_EQ(QueuedSections(), "");
    EXPECT_EQ(StarFieldRandom, 0.5);
    EXPECT_EQ(StarTypeTable[2].On, 1);
    EXPECT_EQ(StarTypeTable[2].Count, 700);
    EXPECT_EQ(StarTypeTable[2].ColorR, 1);
    EXPECT_EQ(StarTypeTable[2].ColorDeviation, 0);  // without its switch the deviation is 0
    EXPECT_DOUBLE_EQ(StarTypeTable[3].ColorDeviation, 0.3);
    // The count of 5 belongs to type 9 and must not spill into type 3, the last one selected
    // before it.
    EXPECT_NE(StarTypeTable[3].Count, 5);
}

}  // namespace

namespace {

// A file of the older form keeps its star field in a block of its own and its switch among the
// settings. Read with the stars on while the background is hidden, the background is shown
// with a plain black sky and the stars as read; otherwise the background stays as read.
TEST_F(BackgroundBlockTest, OlderStarFieldShowsAHiddenBackgroundOverBlack) {
    const std::string stars =
        ">BEGIN_OBJECT_STARFIELD\n\r>STARFIELD_RANDOM\n\r0.5\n\r>STARFIELD_TYPE\n\r2\n\r>STARFIELD_TYPE_ON\n\r"
        ">STARFIELD_NO\n\r700\n\r>END_OBJECT_STARFIELD\n\r";
    const std::string switchOn = ">SETTING\n\r>STARFIELD_ON\n\r>END_SETTING\n\r";
    const std::string shown =
        ">BEGIN_OBJECT_BACKGROUND\n\r>BKG_SKYCLOUDS\n\r>OBJECT_SELECTION\n\r1\n\r1\n\r1\n\r1\n\r"
        "1\n\r1\n\r1\n\r1\n\r>END_OBJECT_BACKGROUND\n\r";
    // Without an >OBJECT_SELECTION line the background reads as hidden; this is the only
    // difference from the shown block.
    const std::string hidden = ">BEGIN_OBJECT_BACKGROUND\n\r>BKG_SKYCLOUDS\n\r>END_OBJECT_BACKGROUND\n\r";
    // Here the star switch sits inside the background block. The stars come on, but the background
    // stays hidden and its sky is kept.
    const std::string newer = ">BEGIN_OBJECT_BACKGROUND\n\r>BKG_SKYCLOUDS\n\r>BKG_SF_ON\n\r>END_OBJECT_BACKGROUND\n\r";
    struct Case {
        const char* what;
        std::string body;
        bool reset;
        int visible;  // the background in the current group afterwards
    } cases[] = {
        {"older star field on, no background block", switchOn + stars, true, 1},
        {"older star field on, background hidden", switchOn + hidden + stars, true, 1},
        {"older star field off", stars, false, 0},
        {"older star field on, background shown", switchOn + shown + stars, false, 1},
        {"star field of the newer form", newer, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::FreshProjectScene(true);
        // Cleared so that a value of 1 afterwards must come from the file.
        StarFieldOn = 0;
        // The version is 10.05 in all five cases, so the differing results come from the lines in
        // the body and not from the version number.
        Load("BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r" + c.body +
             ">EOF\n\r");
        EXPECT_EQ(QueuedSections(), "");
        // Two of the bodies have no background block, yet a background must exist after the load;
        // its number is used as an index below.
        ASSERT_GE(BackgroundObject, 1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, BackgroundObject), c.visible);
        // Only the body made of the star block alone lacks a switch, so it is the one case that
        // leaves the stars off.
        EXPECT_EQ(StarFieldOn, c.body == stars ? 0 : 1);
        // Viewed as bytes, the map begins with entry 0: its count, then red, green and blue. The
        // black sky is therefore 1, 0, 0, 0, a single black entry.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
        if (c.reset) {
            EXPECT_EQ(BackgroundType, 1);
            EXPECT_EQ(SkyCloudsOn, 0);
            EXPECT_EQ(AtmosphereOn, 0);
            const std::uint8_t black[4] = {1, 0, 0, 0};
            for (int b = 0; b < 4; ++b) EXPECT_EQ(bytes[b], black[b]) << "colour-map byte " << b;
            // The reset replaces the sky but must not wipe the star values, which were read from
            // their own block.
            EXPECT_EQ(StarFieldRandom, 0.5);
            EXPECT_EQ(StarTypeTable[2].Count, 700);
        } else {
            // In the case with stars off the file has no background block, so type 2 is what a new
            // background starts with; the others read it from their block.
            EXPECT_EQ(BackgroundType, 2);
            EXPECT_EQ(bytes[0], 3) << "the three entries of a new background's map";
        }
    }
}

}  // namespace
