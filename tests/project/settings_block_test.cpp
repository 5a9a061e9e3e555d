/*
 * Checks which settings a scene file carries and what a load, an undo step and a merge take from
 * it. The tests work on global settings in two ways: they save them, change them and load them
 * back, or they load a text built by FileOf that holds odd or absent values. RenderSettings and
 * SharedSettings copy the globals into vectors, so one comparison covers a whole group. The split
 * matters because an undo step restores the shared group but leaves the renderer alone, and a
 * merge changes neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "environment/sky_values.h"
#include "model/call_record.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/host/headless.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"

namespace {

using qvtest::Append;
using qvtest::QueuedSections;
using qvtest::ReadBytes;

// Builds a small complete file in the normal form, whose lines end in "\n\r". The header announces
// two objects, and the blocks named first and second supply them, so the file stays consistent
// whatever settings are passed. The lines in after follow the objects, which is where the
// background block goes.
std::string FileOf(const std::string& version, const std::vector<std::string>& settings,
                   const std::vector<std::string>& after = {}) {
    std::string s =
        "BRVK3D-QV-BIN010\n\rVERSION\n\r" + version + "\n\rDATE\n\rx\n\rOBJECTS\n\r2\n\rPOINTS\n\r0\n\r>SETTING\n\r";
    for (const std::string& line : settings) s += line + "\n\r";
    s += ">END_SETTING\n\r>BEGIN_OBJECT\n\r>NAME\n\rfirst\n\r>END_OBJECT\n\r>BEGIN_OBJECT\n\r>NAME\n\rsecond\n\r>END_"
         "OBJECT\n\r";
    for (const std::string& line : after) s += line + "\n\r";
    return s + ">EOF\n\r";
}

// The render settings a normal file carries, as numbers.
std::vector<double> RenderSettings() {
    std::vector<double> v;
    // The comparison goes by position, so a difference is reported as an index into this list.
    // Zoom, the group, the current frame and the bitmap names are not in it, and the tests check
    // those separately.
    Append(v, ShadeMode, ShadeConstReal, ImageWidth, ImageHeight, ShadowOn, SoftShadowOn, ReflectionOn, ReflectionDepth,
           TransparentOn, TransparentDepth, AntialiasOn, AntialiasDepth, AntialiasThreshold, RenderFieldsFile,
           RenderFieldsScreen, FieldDominance, PhotonMapOn, PhotonMapStatic, PhotonMapIllumination, CausticPhotonMapOn,
           PhotonMapPoolNo, CausticPhotonMapPoolNo, VolumetricSpotlightOn, VolumetricSpotlightReflection,
           VolumetricSpotlightIteration, DepthOfFocusOn, DepthOfFocus, DepthOfFocusRange, DepthOfFocusAnimOn,
           DepthOfFocusObject, SparkleOn, SparkleHeight, SparkleThreshold, LensReflectionOn, ParticleSystemOn,
           ObjectInterpolationOn, ObjectShineOn, ObjectTextureOn, ObjectHaloOn, RenderFlags[1], AutostereoMode,
           AutostereoTile, AutostereoTileMode, AutostereoPlaneDistance, AutostereoResolution);
    return v;
}

// What every form carries: the view centre, the coordinate scale and the animation values.
std::vector<double> SharedSettings() {
    // These values also travel in an undo snapshot, unlike those in RenderSettings, so a setting
    // has to stand in the list that matches how it is saved.
    std::vector<double> v;
    Append(v, ViewPanX, ViewPanY, ViewPanZ, CoordMapping, AnimFrameCount, AnimStartFrame, AnimEndFrame,
           AnimFramesPerSecond, MotionBlurOn, MotionBlurFrames, MotionBlurInbetweens);
    return v;
}

// Gives the settings values that differ from what a file without them yields, for example
// reflection depth 5 against 1 and photon pool 900 against 400. A setting lost on the way
// therefore cannot pass as restored. objectFollowed is an object number, with 0 for none.
void SetRenderSettings(int objectFollowed) {
    ShadeMode = 2, ShadeConstReal = 1, ImageWidth = 800, ImageHeight = 600;
    for (std::int16_t* s :
         {&ShadowOn, &ReflectionOn, &TransparentOn, &AntialiasOn, &PhotonMapOn, &PhotonMapStatic,
          &PhotonMapIllumination, &DepthOfFocusOn, &SparkleOn, &LensReflectionOn, &ParticleSystemOn,
          &ObjectInterpolationOn, &ObjectShineOn, &ObjectTextureOn, &ObjectHaloOn, &RenderFlags[1], &AutostereoTile})
        *s = 1;
    SoftShadowOn = VolumetricSpotlightOn = 1;
    // Off is the telling value here: a file that does not mention this switch reads as on, so the
    // off state has to survive the save.
    CausticPhotonMapOn = 0;
    ReflectionDepth = 5, TransparentDepth = 6, AntialiasDepth = 3, AntialiasThreshold = 0.125;
    RenderFieldsFile = 1, RenderFieldsScreen = 2, FieldDominance = 1, PhotonMapPoolNo = 900,
    CausticPhotonMapPoolNo = 333;
    // The fractions here, such as 0.375 and 0.625, are sums of powers of two and exact in binary,
    // so they can be compared for equality after their trip through text.
    VolumetricSpotlightReflection = 0.375, VolumetricSpotlightIteration = 17;
    DepthOfFocus = 250, DepthOfFocusRange = 12.5, DepthOfFocusAnimOn = 1,
    DepthOfFocusObject = static_cast<std::int16_t>(objectFollowed);
    SparkleHeight = 4, SparkleThreshold = 0.625;
    ExtrudeBitmapFile = "EXTRUDE.BMP";
    AutostereoMode = 2, AutostereoTileMode = 1, AutostereoPlaneDistance = 4000, AutostereoResolution = 90;
    AutostereoBitmap = "STEREO.BMP";
}

// The range 5 to 100 lies inside the length of 120, so a load has no reason to adjust these
// frames.
void SetSharedSettings() {
    ViewPanX = 1.5, ViewPanY = -2.25, ViewPanZ = 300, CoordMapping = 2.5;
    AnimFrameCount = 120, AnimStartFrame = 5, AnimEndFrame = 100, AnimFramesPerSecond = 30;
    MotionBlurOn = 1, MotionBlurFrames = 3, MotionBlurInbetweens = 4;
}

class SettingsBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
        ToolMode = 1;
        StandInCalls.clear();
    }
    // host_ is a member and is destroyed after TearDown. The two list ids are globals, so they are
    // set to 0 here before the screen they belong to goes away.
    void TearDown() override {
        UndoFormActive = false;
        ToolMode = 1;
        ZoomCombo = SetCombo = 0;
    }
    // The mode goes straight to SaveSceneFile. The test of the followed object passes 2, with
    // which an object hidden in the current group is left out.
    void Save(int mode = 1) {
        CurrentFilePath = Path("s.qvo");
        SaveSceneFile(mode);
    }
    // Loads the file that Save wrote, either in place of the scene or merged into it. The message
    // count is cleared first, so QueuedSections then tells about this load alone. For a merge, the
    // dialog answer has to exist before the load starts and lives until it ends. ReplaceScene
    // returns to 1, the value the other tests expect.
    void Load(bool replace = true) {
        CurrentFilePath = Path("s.qvo");
        ReplaceScene = replace ? 1 : 0;
        QueuedMessageCount = 0;
        if (replace) {
            LoadSceneFile();
        } else {
            qvtest::MergeDialogAnswer answer;
            LoadSceneFile();
        }
        ReplaceScene = 1;
    }
    // Uses a file name of its own, so the scene that Save wrote to s.qvo is not overwritten.
    void LoadText(const std::string& bytes, bool replace = true) { LoadBytes("t.qvo", bytes, replace); }
    // The zoom list and the group chooser on a window of a headless screen.
    void MakeLists(const std::vector<std::string>& zooms) {
        // The host comes first, since the window and the lists are created on it, and the fixture
        // keeps it alive for the rest of the test.
        host_ = std::make_unique<plat::HeadlessHost>(800, 600);
        plat::WindowParams p;
        p.rect = {0, 0, 400, 300};
        const plat::WindowId form = plat::CreateWindow(p);
        plat::ControlSpec spec;
        spec.parent = form;
        spec.rect = {10, 10, 100, 30};
        ZoomCombo = plat::CreateComboBox(spec);
        for (const std::string& z : zooms) plat::ListAddItem(ZoomCombo, z);
        spec.rect = {110, 10, 200, 30};
        SetCombo = plat::CreateComboBox(spec);
        // The entries count from 0 and the groups from 1, so group 6 is shown by entry 5.
        for (int g = 0; g <= 7; ++g) plat::ListAddItem(SetCombo, "S" + std::to_string(g));
    }
    std::unique_ptr<plat::HeadlessHost> host_;
};

TEST_F(SettingsBlockTest, EverySettingComesBackFromAFile) {
    const int followed = test_scene::AddTriangle(0, "followed");
    ObjectGroup = 3;
    Zoom = 2;
    SetRenderSettings(followed);
    SetSharedSettings();
    CurrentFrame = 7;
    // Taken before the save, as the values the file is expected to give back.
    const std::vector<double> render = RenderSettings(), shared = SharedSettings();
    Save();
    const std::string bytes = ReadBytes(Path("s.qvo"));
    // A switch is a keyword without a value line: DEPTH_OF_FOCUS_ANIM_ON is followed directly by
    // the next keyword. The number 250 shows that the focus is saved as set.
    EXPECT_NE(bytes.find(">DEPTH_OF_FOCUS\n\r250\n\r>DEPTH_OF_FOCUS_RANGE\n\r12.5\n\r>DEPTH_OF_FOCUS_ANIM_ON\n\r>DEPTH_"
                         "OF_FOCUS_OBJECT\n\r"),
              std::string::npos);
    EXPECT_NE(bytes.find(">EXTRUDE_BITMAP\n\rEXTRUDE.BMP\n\r\n\r>AUTOSTEREO_MODE\n\r2\n\r"), std::string::npos);
    EXPECT_EQ(bytes.find(">ANM_FRAME_ANMP"), std::string::npos);  // the remembered frame goes only with frame 0

    // Starting from a fresh scene means that the values found after the load were brought by the
    // file.
    qvtest::FreshProjectScene(true);
    Load();
    EXPECT_EQ(QueuedSections(), "");
    // At frame 7 the animated focus follows its object: its distance from the camera, rounded.
    const int f = DepthOfFocusObject;
    const double dx = ObjectCenter(f, 0) - CameraPositionX, dy = ObjectCenter(f, 1) - CameraPositionY,
                 dz = ObjectCenter(f, 2) - CameraPositionZ;
    EXPECT_EQ(DepthOfFocus, std::round(std::sqrt(dx * dx + dy * dy + dz * dz)));
    // The load has just replaced the focus with the measured distance. Putting 250 back lets the
    // comparison below cover the remaining render settings in one go.
    DepthOfFocus = 250;  // what the file holds
    EXPECT_EQ(RenderSettings(), render);
    EXPECT_EQ(SharedSettings(), shared);
    EXPECT_EQ(ObjectGroup, 3);
    EXPECT_EQ(Zoom, 2);
    EXPECT_EQ(ExtrudeBitmapFile, "EXTRUDE.BMP");
    EXPECT_EQ(AutostereoBitmap, "STEREO.BMP");
    EXPECT_EQ(CurrentFrame, 7);
    // The number alone could point at another object after a reload, so the name confirms that the
    // right one is followed.
    EXPECT_EQ(ObjectName[DepthOfFocusObject], "followed");
}

TEST_F(SettingsBlockTest, AFileWithoutASwitchSwitchesItOff) {
    ShadowOn = 0;
    ReflectionDepth = 4;
    // At frame 0 the remembered frame is written as well; the length of 20 leaves room for its
    // value 9.
    CurrentFrame = 0;
    RememberedFrame = 9;
    AnimFrameCount = 20;
    Save();
    const std::string bytes = ReadBytes(Path("s.qvo"));
    EXPECT_EQ(bytes.find(">SHADOW_ON"), std::string::npos);
    EXPECT_NE(bytes.find(">ANM_FRAME_ANMP\n\r9\n\r"), std::string::npos);
    // Switched on before the load, so the 0 expected below shows that a missing keyword turns the
    // switch off and does not keep the old state.
    ShadowOn = 1;
    RememberedFrame = 1;
    Load();
    EXPECT_EQ(ShadowOn, 0);
    EXPECT_EQ(ReflectionDepth, 4);
    EXPECT_EQ(RememberedFrame, 9);
    // Switches and values a file leaves out read as a file without them means them.
    LoadText(FileOf("10.05", {}));
    // The load before this one left 4 here, so the 1 shows that a missing value is reset, not
    // carried over from the scene in memory.
    EXPECT_EQ(ReflectionDepth, 1);
    EXPECT_DOUBLE_EQ(AntialiasThreshold, 0.08);
    EXPECT_EQ(PhotonMapPoolNo, 400);
    EXPECT_EQ(CausticPhotonMapOn, 1);
    EXPECT_EQ(AnimFramesPerSecond, 25);
    EXPECT_EQ(MotionBlurInbetweens, 2);
    EXPECT_EQ(AnimFrameCount, 1);
}

TEST_F(SettingsBlockTest, AnUndoStepKeepsTheRendererAndBringsBackCentreAndRange) {
    ShadeMode = 1;  // the scan-line renderer
    ShadowOn = 1;
    ObjectGroup = 2;
    Zoom = 0.5;
    SetSharedSettings();
    const std::vector<double> shared = SharedSettings();
    UndoFileFailed = 0;
    UndoFormActive = true;
    Save();
    UndoFormActive = false;
    const std::string bytes = ReadBytes(Path("s.qvo"));
    // These belong to the renderer, the group and the view scale. Were they in the snapshot, an
    // undo would take back choices the user made after the step.
    for (const char* key :
         {">SHADEMODE", ">SHADOW_ON", ">OBJECT_GROUP", ">WINDOW_SCALE", ">RESOLUTION", ">EXTRUDE_BITMAP"})
        EXPECT_EQ(bytes.find(key), std::string::npos) << key;
    ShadeMode = 2;  // the user chose the ray tracer
    ShadowOn = 0;
    ObjectGroup = 4;
    Zoom = 3;
    // The view centre and the animation range are moved away from the saved values, so the
    // comparison with shared depends on the load bringing them back.
    ViewPanX = ViewPanY = ViewPanZ = 0;
    AnimStartFrame = AnimEndFrame = AnimFrameCount = 1;
    MotionBlurOn = 0;
    // The snapshot was saved in the undo form, and the load has to run in the same form.
    UndoFormActive = true;
    Load();
    UndoFormActive = false;
    EXPECT_EQ(UndoFileFailed, 0);
    EXPECT_EQ(ShadeMode, 2);
    EXPECT_EQ(ShadowOn, 0);
    EXPECT_EQ(ObjectGroup, 2);  // the snapshot's selection block brings its group back
    // The zoom set after the save stays: 3, not the 0.5 that was in force when the step was
    // written.
    EXPECT_EQ(Zoom, 3);
    EXPECT_EQ(SharedSettings(), shared);
}

TEST_F(SettingsBlockTest, ReadingRules) {
    // value is a plain function pointer, so its lambda captures nothing and reads the globals when
    // it is called, after the load.
    struct Case {
        const char* name;
        std::string file;
        double (*value)();
        double expected;
    };
    // A file whose single setting is the zoom, given as a factor: 1.3 lies between the list
    // entries 100% and 150%.
    auto scale = [](const char* zoom) { return FileOf("10.05", {">WINDOW_SCALE", zoom}); };
    const std::vector<std::string> sky = {">BEGIN_OBJECT_BACKGROUND", ">NAME", "BACKGRND", ">END_OBJECT_BACKGROUND"};
    // The same background with its own star switch, which decides from version 10.03 on; in 10.02
    // the switch in the settings block does.
    const std::vector<std::string> starrySky = {">BEGIN_OBJECT_BACKGROUND", ">NAME", "BACKGRND", ">BKG_SKY", ">BKG_SF_ON",
                                                ">END_OBJECT_BACKGROUND"};
    // The limits are seen from both sides: group 12 becomes 8 and group 0 becomes 1, while a
    // resolution of 100000;-5 becomes 6000 by 1. A focus object of 999 becomes 0, because the file
    // has no such object.
    const Case cases[] = {
        {"a zoom between two entries takes the larger", scale("1.3"), [] { return Zoom; }, 1.5},
        {"a zoom on an entry keeps it", scale("1"), [] { return Zoom; }, 1},
        {"a zoom above every entry takes the last", scale("9"), [] { return Zoom; }, 1.5},
        {"... and the list shows it", scale("1.3"), [] { return double(plat::GetListIndex(ZoomCombo)); }, 1},
        {"shade mode 0 opens as 1", FileOf("10.05", {">SHADEMODE", "0"}), [] { return double(ShadeMode); }, 1},
        {"shade mode 2 stays", FileOf("10.05", {">SHADEMODE", "2"}), [] { return double(ShadeMode); }, 2},
        {"10.02 without the star switch has no stars", FileOf("10.02", {}, sky), [] { return double(StarFieldOn); }, 0},
        {"10.02 with it has them", FileOf("10.02", {">STARFIELD_ON"}, sky), [] { return double(StarFieldOn); }, 1},
        {"10.03 leaves them to the background", FileOf("10.03", {}, starrySky), [] { return double(StarFieldOn); }, 1},
        {"... which has them off unless it switches them on", FileOf("10.03", {}, sky),
         [] { return double(StarFieldOn); }, 0},
        {"the group shows in the chooser", FileOf("10.05", {">OBJECT_GROUP", "6"}),
         [] { return double(plat::GetListIndex(SetCombo)); }, 5},
        {"group 12 is the last group", FileOf("10.05", {">OBJECT_GROUP", "12"}), [] { return double(ObjectGroup); }, 8},
        {"group 0 the first", FileOf("10.05", {">OBJECT_GROUP", "0"}), [] { return double(ObjectGroup); }, 1},
        {"a resolution beyond the output tables", FileOf("10.05", {">RESOLUTION", "100000;100000"}),
         [] { return double(ImageWidth); }, 6000},
        {"... in both sides", FileOf("10.05", {">RESOLUTION", "100000;-5"}), [] { return double(ImageHeight); }, 1},
        {"a focus object among the objects", FileOf("10.05", {">DEPTH_OF_FOCUS_OBJECT", "2"}),
         [] { return double(DepthOfFocusObject); }, 2},
        {"a focus object beyond them", FileOf("10.05", {">DEPTH_OF_FOCUS_OBJECT", "999"}),
         [] { return double(DepthOfFocusObject); }, 0},
        {"the file's frame becomes the current frame",
         FileOf("10.05", {">ANM_FRAME_NO", "50", ">ANM_FRAME_POINTER", "12"}), [] { return double(CurrentFrame); }, 12},
        {"a block without its end leaves the objects to the list",
         "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r>SETTING\n\r>"
         "SHADEMODE\n\r2\n\r"
         ">BEGIN_OBJECT\n\r>NAME\n\rfirst\n\r>END_OBJECT\n\r>EOF\n\r",
         [] { return double(ObjectName[1] == "first" && ShadeMode == 2); }, 1},
    };
    // The lists must exist before the first load, since the zoom cases are fitted to their
    // entries: 1.3 goes up to 1.5, and 9 stops at 1.5.
    MakeLists({"100%", "150%"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stars are on before every load, so a 0 in the star cases is the work of the load.
        StarFieldOn = 1;
        LoadText(c.file);
        // Holds for the out-of-range cases too: a group of 12 or a resolution of 100000 is
        // corrected without a message.
        EXPECT_EQ(QueuedSections(), "");
        EXPECT_DOUBLE_EQ(c.value(), c.expected);
    }
}

// The animation runs from frame 1 to 9999 (0 is modelling): frame values outside that are held
// to it, and a file with frames past 9999 or below 0 is reported as damaged once, however many it
// holds. A length or range of 0 is read as 1 without a word.
TEST_F(SettingsBlockTest, FrameValuesAreHeldToTheAnimationAndTheFileReportedOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> settings;
        std::vector<int> read;  // length, start, end, current frame, remembered frame
        const char* message;
    };
    // The length, start and end stop at 1 and 9999, whereas the current and the remembered frame
    // may go down to 0. So -3 as a start becomes 1, and -5 as the current frame becomes 0. In the
    // last case the start, end and remembered frame are absent and read as 1.
    const Case cases[] = {
        {"frames inside the animation",
         {">ANM_FRAME_NO", "9999", ">ANM_START_FRAME", "1", ">ANM_END_FRAME", "9999", ">ANM_FRAME_POINTER", "0",
          ">ANM_FRAME_ANMP", "9999"},
         {9999, 1, 9999, 0, 9999},
         ""},
        {"values past the last frame",
         {">ANM_FRAME_NO", "100000", ">ANM_START_FRAME", "20000", ">ANM_END_FRAME", "100000", ">ANM_FRAME_POINTER",
          "50000", ">ANM_FRAME_ANMP", "10000"},
         {9999, 9999, 9999, 9999, 9999},
         "143.7"},
        {"values below frame 0",
         {">ANM_FRAME_NO", "-1", ">ANM_START_FRAME", "-3", ">ANM_END_FRAME", "-9", ">ANM_FRAME_POINTER", "-5",
          ">ANM_FRAME_ANMP", "-2"},
         {1, 1, 1, 0, 0},
         "143.7"},
        {"a length and range of 0 are at least 1",
         {">ANM_FRAME_NO", "0", ">ANM_START_FRAME", "0", ">ANM_END_FRAME", "0", ">ANM_FRAME_ANMP", "0"},
         {1, 1, 1, 0, 0},
         ""},
        {"one value out of place", {">ANM_FRAME_NO", "40", ">ANM_FRAME_POINTER", "-5"}, {40, 1, 1, 0, 1}, "143.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadText(FileOf("10.05", c.settings));
        // Five bad values give the section once, not five times. The case after the damaged ones
        // expects no message, so nothing may be left over from an earlier load.
        EXPECT_EQ(QueuedSections(), c.message);
        EXPECT_EQ((std::vector<int>{AnimFrameCount, AnimStartFrame, AnimEndFrame, CurrentFrame, RememberedFrame}),
                  c.read);
    }
}

TEST_F(SettingsBlockTest, TheViewCentreClearsThePendingMoveAndShowsInTheViewTool) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE("tool mode " + std::to_string(mode));
        // Fresh tables in each pass keep text from an earlier pass or test out of the fields,
        // which the empty text expected with tool mode 1 depends on.
        InitControlTables();
        for (int slot : {10, 11, 12}) ControlSlotUsed[slot] = 1, ControlDetailTable[slot].Hidden = 1;
        MoveFieldX = 10, MoveFieldY = 11, MoveFieldZ = 12;
        ToolMode = static_cast<std::int16_t>(mode);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 4;
        LoadText(FileOf("10.05", {">WINDOW_POSITION", "1;2;3"}));
        EXPECT_EQ(ViewPanZ, 3);
        EXPECT_EQ(MoveDeltaY, 0);
        // Only the view tool's panel shows the view centre.
        EXPECT_EQ(ControlValueText[12], mode == 2 ? "3.0" : "");
        // The slot numbers are globals that TearDown leaves alone, so they are released here.
        MoveFieldX = MoveFieldY = MoveFieldZ = 0;
    }
}

TEST_F(SettingsBlockTest, AMergeTakesNoSetting) {
    const int followed = test_scene::AddTriangle(0, "followed");
    SetRenderSettings(followed);
    SetSharedSettings();
    ObjectGroup = 3;
    Zoom = 2;
    CurrentFrame = 7;
    Save();
    qvtest::FreshProjectScene(true);
    SetRenderSettings(0);
    // SetRenderSettings gave the scene much the same values as the file, so these are moved apart:
    // width 320 against 800, shade mode 1 against 2. A merge that took over the file's settings
    // would show in them.
    ShadeMode = 1, ShadowOn = 0, ImageWidth = 320, DepthOfFocusAnimOn = 0;
    ViewPanX = ViewPanY = ViewPanZ = 0;
    AnimStartFrame = 1, AnimEndFrame = 200, AnimFrameCount = 200;
    ObjectGroup = 1;
    Zoom = 1;
    CurrentFrame = 3;
    const std::vector<double> render = RenderSettings(), shared = SharedSettings();
    Load(false);
    EXPECT_EQ(QueuedSections(), "");
    // The fresh scene holds four objects. A different count proves that the merge took place,
    // without which the unchanged settings below would say nothing.
    EXPECT_NE(ObjectCount, 4);  // the file's objects came
    EXPECT_EQ(RenderSettings(), render);
    EXPECT_EQ(SharedSettings(), shared);
    EXPECT_EQ(ObjectGroup, 1);
    EXPECT_EQ(Zoom, 1);
    EXPECT_EQ(CurrentFrame, 3);
}

TEST_F(SettingsBlockTest, TheFollowedObjectIsWrittenOnlyWhenItsObjectIs) {
    const int shown = test_scene::AddTriangle(0, "shown"), hidden = test_scene::AddTriangle(2, "hidden");
    ObjectGroup = 2;
    ObjectVisible(2, shown) = 1;
    ObjectVisible(2, hidden) = 0;
    // The scene is the same in both passes, with shown visible and hidden not; what changes is the
    // object the focus follows.
    for (int followed : {shown, hidden}) {
        SCOPED_TRACE(ObjectName[followed]);
        SetRenderSettings(followed);
        Save(2);
        const std::string bytes = ReadBytes(Path("s.qvo"));
        const bool written =
            bytes.find(">DEPTH_OF_FOCUS_ANIM_ON\n\r>DEPTH_OF_FOCUS_OBJECT\n\r1\n\r") != std::string::npos;
        EXPECT_EQ(written, followed == shown);
        // For a hidden object the switch is left out along with the number, so the file does not
        // ask for a focus that follows an object it does not contain.
        EXPECT_EQ(bytes.find(">DEPTH_OF_FOCUS_ANIM_ON") != std::string::npos, followed == shown);
    }
}

}  // namespace
