/*
 * Runs the startup functions and checks the values they leave in the program's global settings. A
 * test calls one such function, then hands ExpectValues a list that QV_VALUE builds from a
 * variable and its expected number; strings, array bounds and table entries are compared directly.
 * The settings are shared by the whole test program, so some tests first set a variable to a wrong
 * value to show that the call really resets it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "environment/sky_tables.h"
#include "generators/generator_settings.h"
#include "materials/library_settings.h"
#include "meshops/mesh_edit_settings.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "model/startup_defaults.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "shell/shell_state.h"
#include "tools/tool_settings.h"
#include "viewport/viewport_settings.h"

namespace {

struct Value {
    const char* name;
    // A function instead of a stored number, so that the variable is read when the list is
    // checked, and integers and doubles fit in one list.
    std::function<double()> read;
    double expected;
};

void ExpectValues(const std::vector<Value>& values) {
    // EXPECT goes on after a mismatch, so one run reports all wrong values in the list, told apart
    // by name.
    for (const auto& v : values) EXPECT_DOUBLE_EQ(v.read(), v.expected) << v.name;
}

// #var turns the variable's name into the text shown on failure. The lambda captures nothing,
// which works for globals; a local variable could not be read this way.
#define QV_VALUE(var, expected) Value{#var, [] { return static_cast<double>(var); }, (expected)}

TEST(EditorDefaultsTest, GlobalAndSessionState) {
    // Both flags start out wrong, since a 0 left over from program start would hide a missing
    // reset.
    SceneModified = 1;
    RenderRunning = 1;
    InitGlobalState();
    ExpectValues({QV_VALUE(SceneModified, 0), QV_VALUE(RenderRunning, 0), QV_VALUE(AutoPreview, 1),
                  QV_VALUE(PreviewQuality, 2), QV_VALUE(SkinBrushWeight, 32767), QV_VALUE(ProfileSplineSubdivision, 5),
                  QV_VALUE(AxesColorIndex, 3), QV_VALUE(JpgCompression, 10), QV_VALUE(GridOn, 1),
                  QV_VALUE(GridStep, 100.0), QV_VALUE(SaveViewports, 1), QV_VALUE(UndoMax, 20),
                  QV_VALUE(UndoMemMax, 500), QV_VALUE(UndoCapacity, 99), QV_VALUE(AnimRangeAnchorFrame, 1),
                  QV_VALUE(AboutFrameCount, 12), QV_VALUE(FacetObjectColor, 1)});
    // Index 0 counts too: an UndoCapacity of 99 gives entries 0 to 99, which is 100.
    EXPECT_EQ(UndoStepFile.size(), 100u);
    EXPECT_EQ(DialogItemControl.size(), 301u);
}

TEST(EditorDefaultsTest, ClosingValuesOfTheApplicationStep) {
    ObjectGroup = 5;
    SetClosingApplicationDefaults();
    ExpectValues({QV_VALUE(ObjectGroup, 1), QV_VALUE(ToolMode, 1), QV_VALUE(MoveToolKind, 2),
                  QV_VALUE(PickViewType, 1), QV_VALUE(ScaleFactorY, 1.0), QV_VALUE(MagnetRadius, 0.15),
                  QV_VALUE(ExtrudeSteps, 1), QV_VALUE(ExtrudeDepth, 10.0), QV_VALUE(LatheSteps, 10),
                  QV_VALUE(LatheAngle, 360.0), QV_VALUE(ViewportOutputOn, 255), QV_VALUE(SparkleHeight, 40),
                  QV_VALUE(SparkleThreshold, 0.8)});
}

TEST(EditorDefaultsTest, EditorDefaultsInTheirOrder) {
    SetEditorDefaults();
    ExpectValues({QV_VALUE(FarDistance, 16777216), QV_VALUE(WorldLimit, 8388608), QV_VALUE(CoordMapping, 0.01),
                  QV_VALUE(AntialiasThreshold, 0.08), QV_VALUE(MotionBlurFrames, 5), QV_VALUE(CurrentFrame, 0),
                  QV_VALUE(RememberedFrame, 1), QV_VALUE(AnimFramesPerSecond, 25), QV_VALUE(AnimFrameCount, 1),
                  QV_VALUE(AnimUndoCapacity, 50), QV_VALUE(ParticleSystemCapacity, 99),
                  QV_VALUE(ParticleSlotExtraPoints, 10), QV_VALUE(ParticleTrailerPoints, 5),
                  QV_VALUE(NurbsMaxSubdivision, 15), QV_VALUE(AutostereoTileMode, 2),
                  QV_VALUE(AutostereoPlaneDistance, 33), QV_VALUE(SunDistance, 536870.912),
                  QV_VALUE(LightGizmoSteps, 4), QV_VALUE(VolumetricSpotlightIteration, 30),
                  QV_VALUE(SoftShadowOn, 1), QV_VALUE(FocalWheelStep, 5.0), QV_VALUE(ShadeMode, 2),
                  QV_VALUE(TransparentDepth, 5), QV_VALUE(AntialiasOn, 0), QV_VALUE(PhotonMapPoolNo, 400),
                  QV_VALUE(CausticPhotonMapPoolNo, 120), QV_VALUE(CausticPhotonMapOn, 1),
                  QV_VALUE(TextFontWeight, 400)});
    EXPECT_EQ(TextObjectString, "abc");
    EXPECT_EQ(TextFontFace, "Arial");
    // Only the sign is checked, so a different size does not break this test.
    EXPECT_LT(TextFontHeight, 0);
    EXPECT_EQ(AutostereoBitmap, "STRUCTUR.TGA");
    EXPECT_EQ(AnimUndoFile.size(), 51u);
    EXPECT_EQ(LandscapeHeights.Upper(0), 100);
    EXPECT_EQ(LandscapeUndoFiles.size(), 11u);
    EXPECT_EQ(LiveParticle.Upper(0), 5000);
    // Slot 0 of the particle systems is named after the default text and slot 1.
    EXPECT_EQ(ParticleSystemName[0], ParticleDefaultNameText + "1");
    // The data tables set here are filled.
    EXPECT_EQ(SoftShadowSamples(97, 0), -3);
    // The test calls no fill function itself, so when run alone it finds these entries only if
    // SetEditorDefaults filled the tables. The 6 is the map's entry count, kept in entry 0.
    EXPECT_EQ(HaloColorMap.Entries[0].Position, 6);
    EXPECT_EQ(NoiseOctaveAmplitudes[3], 0.25);
}

TEST(EditorDefaultsTest, ViewportColorsAndToolBarLayout) {
    InitViewportColors();
    EXPECT_EQ(ViewportColors(2, 1), 1.0);
    EXPECT_EQ(ViewportColors(2, 2), 0.0);
    EXPECT_EQ(ViewportColors(4, 3), 0.25);
    EXPECT_EQ(ViewportColors(7, 2), 0.5);
    EXPECT_EQ(ViewportColors(5, 1), 0.0);
    EXPECT_EQ(ViewportColorsStored(7, 2), 0.5);

    // Must be set before the fill, which takes the upper bound of the table's second dimension
    // from it: Upper(1) is expected to be 1119 below.
    ToolButtonIdSpan = 1119;
    FillModeToolBarLayout();
    EXPECT_EQ(ModeToolBarLayout(0, 1), 1036);
    EXPECT_EQ(ModeToolBarLayout(0, 38), 1042);
    // Slot 38 holds the last button of row 0, and the slot after it stays 0.
    EXPECT_EQ(ModeToolBarLayout(0, 39), 0);
    EXPECT_EQ(ModeToolBarLayout(1, 4), 1018);
    EXPECT_EQ(ModeToolBarLayout(2, 1), 1045);
    EXPECT_EQ(ModeToolBarLayout(3, 1), 1100);
    // Row 3 fits 1099 plus the slot number: slot 1 is 1100 and slot 20 is 1119.
    EXPECT_EQ(ModeToolBarLayout(3, 20), 1119);
    EXPECT_EQ(ModeToolBarLayout.Upper(1), 1119);
}

}  // namespace
