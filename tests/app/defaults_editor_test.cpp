#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "app/startup_defaults.h"
#include "desk/desk_state.h"
#include "environment/sky_tables.h"
#include "generators/generator_settings.h"
#include "generators/landscape_state.h"
#include "materials/library_settings.h"
#include "meshops/mesh_edit_settings.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "shell/shell_defaults.h"
#include "tools/tool_settings.h"
#include "viewport/viewport_settings.h"

namespace {

// Start-up clears the state of a run, and sizes its small tables with slot 0 spare: 100
// undo steps (0..99) and 300 dialog items (0..300).
TEST(EditorDefaultsTest, GlobalAndSessionState) {
    SceneModified = 1;
    RenderRunning = 1;
    InitGlobalState();
    EXPECT_EQ(SceneModified, 0);
    EXPECT_EQ(RenderRunning, 0);
    EXPECT_EQ(CurrentSkinWeight, 32767);  // a full weight of 1.0 in the skin tables' 1/32767 steps
    EXPECT_EQ(UndoStepFile.size(), 100u);
    EXPECT_EQ(DialogItemControl.size(), 301u);
}

// Whatever group was current, the program starts in group 1 in the move tool.
TEST(EditorDefaultsTest, TheFirstModeIsTheMoveTool) {
    ObjectGroup = 5;
    ToolMode = 4;
    SetClosingApplicationDefaults();
    EXPECT_EQ(ObjectGroup, 1);
    EXPECT_EQ(ToolMode, 1);
    EXPECT_EQ(MoveToolKind, 2);
}

// Values that follow from others or from a rule, worked out by hand: the world limit is half
// the far distance 2^24, the sun lies 2^29 / 1000 units away, octave r of the noise has half
// the amplitude of octave r - 1 starting from 0.5, the 3-D text font is 24 points high on a
// 96 pixels-per-inch display (32 pixels, stored negated), and the tables sized from a
// capacity hold one slot more.
TEST(EditorDefaultsTest, DerivedEditorDefaults) {
    SetEditorDefaults();
    EXPECT_EQ(FarDistance, 16777216);
    EXPECT_EQ(WorldLimit, 8388608);
    EXPECT_DOUBLE_EQ(SunDistance, 536870.912);
    const double octaves[13] = {0,        0,         0.5,        0.25,        0.125,        0.0625,       0.03125,
                                0.015625, 0.0078125, 0.00390625, 0.001953125, 0.0009765625, 0.00048828125};
    for (int r = 0; r <= 12; ++r) EXPECT_DOUBLE_EQ(NoiseOctaveAmplitudes[r], octaves[r]) << r;
    EXPECT_EQ(TextFontHeight, -32);
    EXPECT_EQ(AnimUndoFile.size(), 51u);
    EXPECT_EQ(LandscapeHeights.Upper(0), 100);
    EXPECT_EQ(LandscapeUndoFiles.size(), 11u);
    EXPECT_EQ(LiveParticle.Upper(0), 5000);
    // Slot 0 of the particle systems is named after the default text and the number 1.
    EXPECT_EQ(ParticleSystemName[0], ParticleDefaultNameText + "1");
}

// The 97 soft-shadow offsets are distinct points of the square -5..5 around the centre,
// the centre first.
TEST(EditorDefaultsTest, SoftShadowSamplesAreDistinctOffsetsWithinFive) {
    SetEditorDefaults();
    std::set<std::pair<int, int>> seen;
    for (int i = 1; i <= 97; ++i) {
        const int x = SoftShadowSamples(i, 0), y = SoftShadowSamples(i, 1);
        EXPECT_LE(std::abs(x), 5) << i;
        EXPECT_LE(std::abs(y), 5) << i;
        EXPECT_TRUE(seen.insert({x, y}).second) << "offset " << i << " repeats";
    }
    EXPECT_EQ(SoftShadowSamples(1, 0), 0);
    EXPECT_EQ(SoftShadowSamples(1, 1), 0);
}

TEST(EditorDefaultsTest, ViewportColorsAndToolBarLayout) {
    InitViewportColors();
    EXPECT_EQ(ViewportColors(2, 1), 1.0);
    EXPECT_EQ(ViewportColors(2, 2), 0.0);
    EXPECT_EQ(ViewportColors(4, 3), 0.25);
    EXPECT_EQ(ViewportColors(7, 2), 0.5);
    EXPECT_EQ(ViewportColors(5, 1), 0.0);
    EXPECT_EQ(ViewportColorsStored(7, 2), 0.5);

    ToolButtonIdSpan = 1119;
    FillModeToolBarLayout();
    EXPECT_EQ(ModeToolBarLayout(0, 1), 1036);
    EXPECT_EQ(ModeToolBarLayout(0, 38), 1042);
    EXPECT_EQ(ModeToolBarLayout(0, 39), 0);
    EXPECT_EQ(ModeToolBarLayout(1, 4), 1018);
    EXPECT_EQ(ModeToolBarLayout(2, 1), 1045);
    EXPECT_EQ(ModeToolBarLayout(3, 1), 1100);
    EXPECT_EQ(ModeToolBarLayout(3, 20), 1119);
    EXPECT_EQ(ModeToolBarLayout.Upper(1), 1119);
}

}  // namespace
