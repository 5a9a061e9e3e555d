// The rain and snow page of the background editor driven through its window: the count with
// its clamps and arrows, the three presets with their keys and the page built again, the wind
// that asks a preview only while it blows, and rain or snow chosen without a key.
#include <gtest/gtest.h>

#include <string>

#include "sky_effect_pages_fixture.h"

namespace environment_test {
namespace {

// Drives the rain and snow page and checks the stored values, the texts shown, the key at frame
// 40, the undo steps and the number of previews. SetUp selects the page and gives the
// precipitation known values; each test then lists its input and checks inside OpenWith. What
// belongs to the open window, such as a field's text, is copied into locals by ThenCheck steps and
// compared after OpenWith returns. Preview counts are taken once the window is open and again
// after a ThenTurn, so that the difference belongs to the edit alone.
class PrecipitationPage : public SkyEffectPageTest {
protected:
    void SetUp() override {
        SkyEffectPageTest::SetUp();
        OpenOnPage(5);
        // Apart from the switch, these are the values of preset 230, so a test that wants to see
        // that preset at work has to change them first.
        PrecipitationOn = 1;
        PrecipitationType = 0;
        PrecipitationCount = 30000;
        PrecipitationVelocity = 0.35;
        PrecipitationIntensity = 0.7;
        PrecipitationTransparency = 0.6;
        PrecipitationWindFactor = 0.2;
        PrecipitationTurbulence = 0.1;
    }
    static std::string Shown(int field) { return ControlValueText[Slot(field)]; }
};

TEST_F(PrecipitationPage, ATypedCountIsRoundedAndClampedAndShownAsStored) {
    const struct {
        const char* typed;
        // Covers both limits, 0 and 100000, and rounding to the nearest whole number: 2.6 gives 3
        // and 2.4 gives 2.
        int stored;
    } cases[] = {{"100001", 100000}, {"-5", 0}, {"2.6", 3}, {"2.4", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // SetUp runs once per test and not once per row, so the count of the row before has to be
        // replaced here.
        PrecipitationCount = 30000;
        std::string shown;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, 207, c.typed);
            ThenCheck([&] { shown = Shown(207); });
        });
        EXPECT_EQ(PrecipitationCount, c.stored);
        EXPECT_EQ(shown, std::to_string(c.stored));
    }
}

// From 30000 one step up gives 30100, and two steps down from there give 29900.
TEST_F(PrecipitationPage, EachArrowStepMovesTheCountByAHundred) {
    int afterUp = 0, afterDown = 0;
    OpenWith([&] {
        ThenClickArrow(207, true);
        ThenCheck([&] { afterUp = PrecipitationCount; });
        ThenClickArrow(207, false);
        ThenClickArrow(207, false);
        ThenCheck([&] { afterDown = PrecipitationCount; });
    });
    EXPECT_EQ(afterUp, 30100);
    EXPECT_EQ(afterDown, 29900);
}

TEST_F(PrecipitationPage, APresetSetsItsValuesInAKeyAndTheRebuiltPageShowsThem) {
    const struct {
        // The type is 0 for rain and 1 for snow. The two texts are what the rebuilt page must
        // show, the velocity with two decimals even for 0.
        int command, type, count;
        double velocity, intensity, transparency, wind, turbulence;
        const char *countText, *velocityText;
    } cases[] = {
        {230, 0, 30000, 0.35, 0.7, 0.6, 0.2, 0.1, "30000", "0.35"},
        {231, 1, 25000, 0.1, 1, 0.2, 0.1, 0.2, "25000", "0.10"},
        {232, 1, 1000, 0, 1, 0.5, 0.1, 0.2, "1000", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Values no preset has, and the other kind of precipitation.
        PrecipitationType = 1 - c.type;
        PrecipitationCount = 777;
        PrecipitationVelocity = PrecipitationIntensity = PrecipitationTransparency = 0.77;
        PrecipitationWindFactor = PrecipitationTurbulence = 0.77;
        CurrentFrame = 40;
        // Leaves just the key at frame 0, so a key found at frame 40 must come from this row's
        // preset.
        TrackKeyCount(BackgroundObject - 1, BackgroundTrack) = 0;
        std::string count, velocity, intensity;
        // Neither 0 nor 1, so a check that never ran cannot pass for a button state.
        int snowOn = -1;
        std::int64_t before = 0, after = 0;
        OpenWith([&] {
            ThenCheck([&] { before = PreviewRenderCount; });
            ThenClick(&DialogWindowHandle, c.command);
            ThenTurn();
            ThenCheck([&] {
                after = PreviewRenderCount;
                count = Shown(207);
                velocity = Shown(214);
                intensity = Shown(211);
                snowOn = ControlValue[Slot(229)];
            });
        });
        EXPECT_EQ(PrecipitationType, c.type);
        EXPECT_EQ(PrecipitationCount, c.count);
        EXPECT_DOUBLE_EQ(PrecipitationVelocity, c.velocity);
        EXPECT_DOUBLE_EQ(PrecipitationIntensity, c.intensity);
        EXPECT_DOUBLE_EQ(PrecipitationTransparency, c.transparency);
        EXPECT_DOUBLE_EQ(PrecipitationWindFactor, c.wind);
        EXPECT_DOUBLE_EQ(PrecipitationTurbulence, c.turbulence);
        EXPECT_EQ(PrecipitationOn, 1);
        const int k = KeyAt(40);
        ASSERT_GE(k, 0);
        // Count, velocity, wind and turbulence have the positions 26 to 29 in a key. Preset 231,
        // for example, must leave 25000, 0.1, 0.1 and 0.2 there.
        EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, 26), c.count);
        EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, 27), c.velocity);
        EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, 28), c.wind);
        EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, 29), c.turbulence);
        EXPECT_EQ(count, c.countText);
        EXPECT_EQ(velocity, c.velocityText);
        // The presets have just two intensities, 1 and 0.7, so the expected text can be chosen
        // from the number.
        EXPECT_EQ(intensity, c.intensity == 1 ? "1.00" : "0.70");
        EXPECT_EQ(snowOn, c.type);
        // A preset changes several values at once but must ask for a single preview.
        EXPECT_EQ(after - before, 1);
    }
}

TEST_F(PrecipitationPage, APresetWithRainOffIsKeyedButAsksNoPreview) {
    // A preset does not touch the switch, so the rain stays off and there is nothing new to draw.
    // The values, the key and the undo step are still expected.
    PrecipitationOn = 0;
    CurrentFrame = 40;
    std::int64_t before = 0, after = 0;
    const int steps = UndoStepCount;
    OpenWith([&] {
        ThenCheck([&] { before = PreviewRenderCount; });
        ThenClick(&DialogWindowHandle, 231);
        ThenTurn();
        ThenCheck([&] { after = PreviewRenderCount; });
    });
    EXPECT_EQ(PrecipitationCount, 25000);
    EXPECT_EQ(PrecipitationOn, 0);
    EXPECT_GE(KeyAt(40), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(UndoStepCount, steps + 1);
}

TEST_F(PrecipitationPage, WithoutKeyRoomAPresetChangesNothingAndThePageStays) {
    // Brings the track to its last free index; as the count is the index of the last key, full
    // means KeyCapacity - 1.
    FillKeyRoom();
    std::string intensityShown;
    OpenWith([&] {
        // Must be in force before the preset is clicked, and is lifted again once the shown text
        // has been read.
        ThenRefuseKeyRoom();
        // Changed behind the page's back: a page built again would show it.
        ThenCheck([] { PrecipitationIntensity = 0.33; });
        ThenClick(&DialogWindowHandle, 232);
        ThenCheck([&] { intensityShown = Shown(211); });
        ThenAllowKeyRoom();
    });
    EXPECT_EQ(PrecipitationCount, 30000);
    EXPECT_EQ(PrecipitationType, 0);
    EXPECT_DOUBLE_EQ(PrecipitationVelocity, 0.35);
    EXPECT_DOUBLE_EQ(PrecipitationIntensity, 0.33);
    // The variable holds 0.33 by now while the field still shows the old 0.70, which proves that
    // the refused preset did not build the page again.
    EXPECT_EQ(intensityShown, "0.70");
    EXPECT_EQ(TrackKeyCount(BackgroundObject - 1, BackgroundTrack), KeyCapacity - 1);
}

TEST_F(PrecipitationPage, TheWindAsksAPreviewOnlyWhileItBlows) {
    std::int64_t start = 0, calm = 0, blowing = 0;
    int stepsCalm = 0;
    const int steps = UndoStepCount;
    OpenWith([&] {
        ThenCheck([&] { start = PreviewRenderCount; });
        // Going from 0.2 to 0 must mark the scene as modified without asking for a preview; going
        // back to 0.2 must ask for one.
        ThenType(&DialogWindowHandle, 218, "0");
        ThenTurn();
        ThenCheck([&] {
            calm = PreviewRenderCount;
            stepsCalm = SceneModified;
        });
        ThenType(&DialogWindowHandle, 218, "0.2");
        ThenTurn();
        ThenCheck([&] { blowing = PreviewRenderCount; });
    });
    EXPECT_EQ(calm, start);
    EXPECT_EQ(stepsCalm, 1);
    EXPECT_EQ(blowing, calm + 1);
    EXPECT_DOUBLE_EQ(PrecipitationWindFactor, 0.2);
    // Two edits while the window is open make one undo step together.
    EXPECT_EQ(UndoStepCount, steps + 1);
}

TEST_F(PrecipitationPage, ChoosingSnowRecordsNoKey) {
    CurrentFrame = 40;
    const int keys = Keys();
    std::int64_t before = 0, after = 0;
    OpenWith([&] {
        ThenCheck([&] { before = PreviewRenderCount; });
        ThenClick(&DialogWindowHandle, 229);
        ThenTurn();
        ThenCheck([&] { after = PreviewRenderCount; });
    });
    EXPECT_EQ(PrecipitationType, 1);
    EXPECT_EQ(Keys(), keys);
    // The kind of precipitation is kept for the whole animation, so the choice asks for a preview
    // but leaves frame 40 without a key.
    EXPECT_LT(KeyAt(40), 0);
    EXPECT_EQ(after, before + 1);
}

TEST_F(PrecipitationPage, TheSwitchAsksAPreviewEitherWayAndTheOtherValuesOnlyWhileItIsOn) {
    const struct {
        int on;
        int command;
        const char* typed;  // nullptr: a click
        // The switch, 206, expects one preview in both directions, since turning the rain off
        // changes the picture too. The other controls expect one only while it is on.
        int previews;
    } cases[] = {
        {0, 206, nullptr, 1}, {1, 206, nullptr, 1}, {0, 211, "0.5", 0}, {1, 211, "0.5", 1},
        {0, 224, "0.5", 0},   {1, 227, "0.5", 1},   {0, 207, "10", 0},  {1, 207, "10", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.on ? " on" : " off"));
        PrecipitationOn = c.on;
        // Differs from the typed 0.5, so that each entry is a real change.
        PrecipitationIntensity = PrecipitationTransparency = PrecipitationTurbulence = 0.25;
        PrecipitationCount = 30000;
        std::int64_t before = 0, after = 0;
        const int steps = UndoStepCount;
        OpenWith([&] {
            ThenCheck([&] { before = PreviewRenderCount; });
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClick(&DialogWindowHandle, c.command);
            ThenTurn();
            ThenCheck([&] { after = PreviewRenderCount; });
        });
        EXPECT_EQ(after - before, c.previews);
        // The scene counts as changed even where no preview is expected.
        EXPECT_EQ(UndoStepCount, steps + 1);
        if (c.command == 206) {
            EXPECT_EQ(PrecipitationOn, 1 - c.on);
        }
    }
}

}  // namespace
}  // namespace environment_test
