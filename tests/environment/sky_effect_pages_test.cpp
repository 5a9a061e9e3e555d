// The atmosphere, fog and rainbow pages of the background editor driven through its window: the
// clamps of typed values, the fog heights that keep each base below its top, the base taken from
// the scene, the refusal without key room, the changes that store without asking a preview, and
// a slider drag from the menu to the undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "background_editor_fixture.h"
#include "environment/sky_tables.h"
#include "generators/analytic_primitives.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_naming.h"
#include "platform/sys/memory.h"
#include "platform/ui/dialogs_common.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "tools/tool_choices.h"
#include "ui/control_tables.h"

namespace environment_test {
namespace {

constexpr int BackgroundTrack = 3;
// The tabs of the atmosphere, fog and rainbow pages.
constexpr int AtmosphereTab = 126, FogTab = 127;
// Positions of the fog heights in a background key.
constexpr int AerialTopPosition = 15, AerialBasePosition = 19, GroundBasePosition = 17;

class SkyEffectPages : public BackgroundEditorTest {
protected:
    void SetUp() override {
        BackgroundEditorTest::SetUp();
        BackgroundType = 2;
        SkyCloudsOn = 1;
        SkyEditorPage = 3;
        CurrentFrame = 0;
        AutoPreview = 1;
    }
    static int Keys() { return TrackKeyCount(BackgroundObject - 1, BackgroundTrack) + 1; }
    // A sphere of radius r about the origin, made as the primitives menu makes it; its number.
    static int Sphere(double r) {
        SkipObjectNaming = 1;
        CreateAnalyticSphere(r);
        SkipObjectNaming = 0;
        return ObjectCount;
    }
    // The background key at a frame (-1 when none).
    static int KeyAt(int frame) {
        for (int k = 0; k < Keys(); ++k)
            if (KeyFrame(k, BackgroundObject - 1, BackgroundTrack) == frame) return k;
        return -1;
    }
    // A click on a control, then the pointer leaves it (a control with a tip would keep the loop
    // polling through the tip's times).
    void ThenClickAway(int command) {
        ThenClick(&DialogWindowHandle, command);
        Then([this] { host_->MouseMove(0, 0); });
    }
    // The track filled with keys up to its capacity and the current frame on none of them, so
    // that a new key needs room that the memory check then refuses.
    static void FillKeyTrack() {
        const int r = BackgroundObject - 1;
        for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, r, BackgroundTrack) = k;
        TrackKeyCount(r, BackgroundTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
        CurrentFrame = 500;
    }
};

TEST_F(SkyEffectPages, TypedValuesAreClampedToTheirRangesAndShownInTheirFormats) {
    const struct {
        int page, field;
        const char* typed;
        const double* value;  // nullptr: the whole-number iterations
        double stored;
        const char* shown;
    } cases[] = {
        {2, 88, "7", &AtmosphereFb, 1, "1.00"},
        {2, 88, "0", &AtmosphereFb, 0.01, "0.01"},
        {4, 185, "0", &RainbowIntensity, 0, "0.00"},
        {4, 188, "0", &RainbowCaustic, 0.01, "0.01"},
        {4, 197, "95", &RainbowHeight, 90, "90.0"},
        {3, 148, "3.6", nullptr, 4, "4"},
        {3, 148, "9", nullptr, 5, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.field));
        SkyEditorPage = static_cast<std::int16_t>(c.page);
        std::string shown;
        double slider = -1;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] {
                shown = ControlValueText[Slot(c.field)];
                const int s = Slot(c.field == 148 ? 147 : c.field == 197 ? 196 : c.field - 1);
                slider = ControlDetailTable[s].SliderValue;
            });
        });
        EXPECT_DOUBLE_EQ(c.value ? *c.value : GroundFogVolIterate, c.stored);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(slider, c.stored);
    }
}

TEST_F(SkyEffectPages, ATopBelowItsBaseTakesTheBaseAlongInOneKey) {
    AtmosphereFogHeight = 6000;
    AtmosphereFogGroundHeight = 80;
    CurrentFrame = 40;
    const int keys = Keys();
    std::string baseShown, topShown;
    OpenWith([&] {
        ThenType(&DialogWindowHandle, 135, "50");
        ThenCheck([&] {
            baseShown = ControlValueText[Slot(134)];
            topShown = ControlValueText[Slot(135)];
        });
    });
    EXPECT_DOUBLE_EQ(AtmosphereFogHeight, 50);
    EXPECT_DOUBLE_EQ(AtmosphereFogGroundHeight, 49);
    EXPECT_EQ(baseShown, "49.0");
    EXPECT_EQ(topShown, "50.0");
    ASSERT_EQ(Keys(), keys + 1);
    const int k = KeyAt(40);
    ASSERT_GE(k, 0);
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, AerialTopPosition), 50);
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, AerialBasePosition), 49);
}

TEST_F(SkyEffectPages, ABaseIsKeptBelowItsTopAndAHeightWithinTheWorld) {
    const struct {
        int field;
        const char* typed;
        const double* value;
        double stored;
        const char* shown;
    } cases[] = {
        {138, "500", &GroundFogGroundHeight, 149, "149.0"},      // the ground fog's top is 150
        {134, "-99999999999", &AtmosphereFogGroundHeight, -8388608, "-8388608"},
        {136, "12.75", &GroundFogHeight, 12.75, "12.8"},  // its base of 100 follows to 11.75
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        GroundFogHeight = 150;
        GroundFogGroundHeight = 100;
        AtmosphereFogGroundHeight = 0;
        std::string shown;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] { shown = ControlValueText[Slot(c.field)]; });
        });
        EXPECT_DOUBLE_EQ(*c.value, c.stored);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(GroundFogGroundHeight, GroundFogHeight - 1);
    }
}

TEST_F(SkyEffectPages, TheSpinArrowsStepAHeightByOne) {
    GroundFogHeight = 150;
    GroundFogGroundHeight = 149;
    CurrentFrame = 40;
    OpenWith([&] {
        Then([this] {
            const int slot = Slot(136);
            const auto& d = ControlDetailTable[slot];
            const plat::Point p =
                SlotPoint(slot, (d.SpinnerLeft + d.SpinnerRight) / 2, (d.DownArrowTop + d.DownArrowBottom) / 2);
            host_->Click(p.x, p.y);
        });
    });
    EXPECT_DOUBLE_EQ(GroundFogHeight, 149);
    EXPECT_DOUBLE_EQ(GroundFogGroundHeight, 148);
    const int k = KeyAt(40);
    ASSERT_GE(k, 0);
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, GroundBasePosition), 148);
}

// The base from the scene: the lowest visible geometric object of the current group; lights, the
// camera and the background's own gizmo (which reaches below 0) never count.
TEST_F(SkyEffectPages, TheSceneButtonTakesTheLowestVisibleGeometricObject) {
    const int hidden = Sphere(100);
    ObjectVisible(ObjectGroup, hidden) = 0;
    AtmosphereFogHeight = 6000;
    AtmosphereFogGroundHeight = 33;
    OpenWith([&] { ThenClickAway(92); });
    EXPECT_DOUBLE_EQ(AtmosphereFogGroundHeight, 0);

    const int sphere = Sphere(40);
    ASSERT_NEAR(ObjectBox(2, sphere), -40, 1e-9);
    std::string shown;
    OpenWith([&] {
        ThenClickAway(92);
        ThenCheck([&] { shown = ControlValueText[Slot(134)]; });
    });
    EXPECT_NEAR(AtmosphereFogGroundHeight, -40, 1e-9);
    EXPECT_EQ(shown, "-40.0");

    // The ground fog's base stays below its top: a top of -60 gives -61.
    GroundFogHeight = -60;
    GroundFogGroundHeight = -70;
    OpenWith([&] { ThenClickAway(121); });
    EXPECT_DOUBLE_EQ(GroundFogGroundHeight, -61);
}

TEST_F(SkyEffectPages, WithoutKeyRoomKeyedValuesStayAndNoColourDialogOpens) {
    FillKeyTrack();
    const double density = AtmosphereFogDensity, top = AtmosphereFogHeight;
    const double red = HazeColorR;
    std::string densityShown, topShown;
    bool dialog = true;
    OpenWith([&] {
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
        ThenType(&DialogWindowHandle, 90, "0.5");
        ThenClick(&DialogWindowHandle, 89);  // a step on the slider's track
        ThenType(&DialogWindowHandle, 135, "1234");
        ThenClick(&DialogWindowHandle, 73);
        ThenCheck([&] {
            dialog = plat::ActiveCommonDialog() != 0;
            densityShown = ControlValueText[Slot(90)];
            topShown = ControlValueText[Slot(135)];
            plat::SetFreeMemoryOverride(1ull << 32);
            host_->MouseMove(0, 0);
        });
    });
    EXPECT_FALSE(dialog);
    EXPECT_DOUBLE_EQ(AtmosphereFogDensity, density);
    EXPECT_DOUBLE_EQ(AtmosphereFogHeight, top);
    EXPECT_DOUBLE_EQ(HazeColorR, red);
    EXPECT_EQ(densityShown, "0.15");
    EXPECT_EQ(topShown, "6000.0");
    EXPECT_EQ(TrackKeyCount(BackgroundObject - 1, BackgroundTrack), KeyCapacity - 1);
}

// A change whose effect is switched off stores the value and marks the scene, but renders no
// preview; the same change with the effect on renders one.
TEST_F(SkyEffectPages, ChangesToAnEffectSwitchedOffAskNoPreview) {
    const struct {
        int page;
        bool effectOn;
        int command;
        const char* typed;  // nullptr: a click
        int previews;
    } cases[] = {
        {3, false, 170, "0.6", 0},  // the diffusion while the fog is not shaded
        {3, true, 170, "0.6", 1},
        {4, false, 190, nullptr, 0},  // the secondary bow while the rainbow is off
        {4, true, 190, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.effectOn ? " on" : " off"));
        SkyEditorPage = static_cast<std::int16_t>(c.page);
        GroundFogOn = GroundFogVolumetricOn = 1;
        FogShadeOn = c.effectOn ? 1 : 0;
        RainbowOn = c.effectOn ? 1 : 0;
        Rainbow2On = 0;
        GroundFogDiffusion = 0.25;
        const int steps = UndoStepCount;
        std::int64_t before = 0, after = 0;
        OpenWith([&] {
            ThenCheck([&] { before = PreviewRenderCount; });
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClickAway(c.command);
            ThenCheck([&] { after = PreviewRenderCount; });
        });
        if (c.typed)
            EXPECT_DOUBLE_EQ(GroundFogDiffusion, 0.6);
        else
            EXPECT_EQ(Rainbow2On, 1);
        EXPECT_EQ(UndoStepCount, steps + 1);  // the scene was marked changed
        EXPECT_EQ(after - before, c.previews);
    }
}

TEST_F(SkyEffectPages, TheAnimationListStoresItsModeAndIsDestroyedWithThePage) {
    GroundFogAnimMode = 0;
    bool listDuringFog = false, listAfter = true;
    OpenWith([&] {
        ThenPick(&ComboFogAnim, 2);
        ThenCheck([&] { listDuringFog = ComboFogAnim != 0 && plat::WindowExists(ComboFogAnim); });
        ThenClick(&DialogWindowHandle, AtmosphereTab);
        ThenCheck([&] { listAfter = ComboFogAnim != 0; });
    });
    EXPECT_EQ(GroundFogAnimMode, 2);
    EXPECT_TRUE(listDuringFog);
    EXPECT_FALSE(listAfter);
}

TEST_F(SkyEffectPages, ASwatchStoresTheChosenColourWithAKey) {
    SkyEditorPage = 2;
    CurrentFrame = 40;
    std::uint32_t painted = 0;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 172);
        ThenAnswerColour(255, 0, 51);
        ThenCheck([&] {
            painted = ControlDetailTable[Slot(172)].BackColor;
            host_->MouseMove(0, 0);
        });
    });
    EXPECT_DOUBLE_EQ(AtmosphereRedColorR, 1);
    EXPECT_DOUBLE_EQ(AtmosphereRedColorG, 0);
    EXPECT_DOUBLE_EQ(AtmosphereRedColorB, 0.2);
    EXPECT_EQ(painted, plat::Rgb(255, 0, 51));
    const int k = KeyAt(40);
    ASSERT_GE(k, 0);
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, 14), 0.2);
}

// Every page shows the words of the language text, never the quotes that enclose them there.
TEST_F(SkyEffectPages, ThePagesShowTheirCaptionsWithoutTheTextsQuotes) {
    for (int page = 0; page <= 4; ++page) {
        SCOPED_TRACE(page);
        SkyEditorPage = static_cast<std::int16_t>(page);
        std::vector<std::string> quoted;
        int captions = 0;
        OpenWith([&] {
            ThenCheck([&] {
                for (int e = 1; e <= ControlCount; ++e) {
                    if (ControlRegistry[e][RegistryWindow] != DialogWindowHandle) continue;
                    const std::string& c = ControlCaption[ControlRegistry[e][RegistrySlot]];
                    captions += !c.empty();
                    if (c.find('\'') != std::string::npos) quoted.push_back(c);
                }
                if (ComboFogAnim)
                    for (int i = 0; i < plat::ListCount(ComboFogAnim); ++i)
                        if (plat::ListItem(ComboFogAnim, i).find('\'') != std::string::npos)
                            quoted.push_back(plat::ListItem(ComboFogAnim, i));
            });
        });
        EXPECT_GT(captions, 10);
        EXPECT_TRUE(quoted.empty()) << (quoted.empty() ? "" : quoted.front());
    }
}

// ---- End to end ----------------------------------------------------------------------------

TEST_F(SkyEffectPages, DraggingTheFogDensityFromTheMenuIsOneKeyOnePreviewAndOneUndoStep) {
    SkyEditorPage = 0;
    AtmosphereOn = 1;
    AtmosphereFogDensity = 0.15;
    CurrentFrame = 40;
    const int keys = Keys();
    int steps = -1, stepsAfter = -1, keysAfter = -1, keyAt = -1;
    double dragged = -1, inKey = -1;
    std::int64_t before = 0, previews = -1;
    ThenCheck([&] { steps = UndoStepCount; });
    ThenChoose(3, CommandBackgroundColors[0]);  // the Scene menu
    ThenClick(&DialogWindowHandle, FogTab);
    Then([&, this] {
        before = PreviewRenderCount;
        const int slot = Slot(89);
        ASSERT_NE(slot, 0);
        const auto& d = ControlDetailTable[slot];
        const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
        const plat::Point from = SlotPoint(slot, d.KnobX + 4, y);
        const plat::Point to = SlotPoint(slot, d.KnobX + 4 + 40, y);
        host_->Drag(from.x, from.y, to.x, to.y, 10);
    });
    Then([this] { host_->MouseMove(0, 0); });
    ThenCheck([&] {
        previews = PreviewRenderCount - before;
        dragged = AtmosphereFogDensity;
        keysAfter = Keys();
        keyAt = KeyAt(40);
        if (keyAt >= 0) inKey = KeyBackgroundValues(keyAt, 8);
    });
    ThenClick(&DialogWindowHandle, 50);
    Then([&, this] {
        stepsAfter = UndoStepCount;
        plat::SetFocus(ActiveViewportWindow);
        host_->KeyWith(plat::kCtrlBit, 'Z');
    });
    Then([] {});
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_GT(dragged, 0.15);
    EXPECT_EQ(keysAfter, keys + 1);
    ASSERT_GE(keyAt, 0);
    EXPECT_DOUBLE_EQ(inKey, dragged);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(stepsAfter, steps + 1);
    EXPECT_DOUBLE_EQ(AtmosphereFogDensity, 0.15);
    EXPECT_EQ(Keys(), keys);
    EXPECT_EQ(KeyAt(40), -1);
}

}  // namespace
}  // namespace environment_test
