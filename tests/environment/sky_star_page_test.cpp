// The star-field page of the background editor driven through its window: the star kinds'
// controls that store what they are given, the kind buttons that switch on and off, the values
// that never ask a preview, the kind colours, and the black sky over every key.
#include <gtest/gtest.h>

#include <string>

#include "sky_effect_pages_fixture.h"

namespace environment_test {
namespace {

// Drives the star-field page and checks the four star kinds, the movement, the kind colours and
// the black sky. SetUp selects the page, switches the star field on and gives the kinds equal
// records, so a changed record stands out. The tests list input and checks inside OpenWith, copy
// what the window shows into locals while it is open, and compare after it has closed. A preview
// is counted between two ThenCheck steps, with a ThenTurn before the second.
class StarPage : public SkyEffectPageTest {
protected:
    void SetUp() override {
        SkyEffectPageTest::SetUp();
        OpenOnPage(6);
        StarFieldOn = 1;
        // The count of 500 and the deviation of 0.15 are relied on below, where the same values
        // are typed again.
        StarTypeTable.assign(4, StarTypeRecord{1, 500, 0.9, 0.9, 1, 0.15});
    }
    static std::string Shown(int field) { return ControlValueText[Slot(field)]; }
};

TEST_F(StarPage, ATypedCountIsRoundedHalfUpClampedAndShown) {
    const struct {
        int field;
        const char* typed;
        // The count fields lie four apart, one for each kind: 245 for kind 0 up to 257 for kind 3.
        // The lowest count is 1, so both 0 and -7 are stored as 1, and 2.5 is rounded up to 3.
        int kind, stored;
    } cases[] = {{245, "0", 0, 1}, {249, "99999", 1, 99999}, {253, "2.5", 2, 3}, {257, "-7", 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.field));
        std::string shown;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] { shown = Shown(c.field); });
        });
        EXPECT_EQ(StarTypeTable[c.kind].Count, c.stored);
        EXPECT_EQ(shown, std::to_string(c.stored));
    }
    // The value box takes five characters: a count above 99999 comes from the arrows.
    std::string shown;
    // Kind 1 still has the 99999 typed in the second row, because SetUp does not run between the
    // rows. The step up must leave it there.
    OpenWith([&] {
        ThenClickArrow(249, true);
        ThenCheck([&] { shown = Shown(249); });
    });
    EXPECT_EQ(StarTypeTable[1].Count, 99999);
    EXPECT_EQ(shown, "99999");
}

TEST_F(StarPage, TheKindsControlsMarkTheSceneEvenForTheValueAlreadyStored) {
    const struct {
        int field;
        // Both texts equal what SetUp stored in kind 0. The undo step and the preview are expected
        // all the same, so these controls must not skip an unchanged value.
        const char* typed;
    } cases[] = {{245, "500"}, {247, "0.15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const int steps = UndoStepCount;
        std::int64_t before = 0, after = 0;
        OpenWith([&] {
            ThenCheck([&] { before = PreviewRenderCount; });
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenTurn();
            ThenCheck([&] { after = PreviewRenderCount; });
        });
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(after, before + 1);
        EXPECT_EQ(StarTypeTable[0].Count, 500);
    }
}

TEST_F(StarPage, TheDeviationIsClampedAndShownWithTwoDecimals) {
    const struct {
        const char* typed;
        // The deviation is kept within 0 to 1: 1.7 becomes 1 and -0.2 becomes 0, while 0.25 is
        // stored as typed.
        double stored;
        const char* shown;
    } cases[] = {{"1.7", 1, "1.00"}, {"-0.2", 0, "0.00"}, {"0.25", 0.25, "0.25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string shown;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, 259, c.typed);
            ThenCheck([&] { shown = Shown(259); });
        });
        EXPECT_DOUBLE_EQ(StarTypeTable[3].ColorDeviation, c.stored);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(StarPage, AKindButtonClickedTwiceTurnsTheKindOffAndOnAgain) {
    // Starts once from on and once from off, so both directions of the button are seen as first
    // and as second click.
    for (int first : {1, 0}) {
        SCOPED_TRACE(first);
        StarTypeTable[1].On = first;
        int kind[2] = {-1, -1}, button[2] = {-1, -1};
        OpenWith([&] {
            for (int i = 0; i < 2; ++i) {
                ThenClick(&DialogWindowHandle, 248);
                // The index is copied into the check because the check can run after the loop has
                // moved on; a reference to i would no longer be valid then.
                ThenCheck([&, i] {
                    kind[i] = StarTypeTable[1].On;
                    button[i] = ControlValue[Slot(248)];
                });
            }
        });
        EXPECT_EQ(kind[0], 1 - first);
        EXPECT_EQ(button[0], 1 - first);
        EXPECT_EQ(kind[1], first);
        EXPECT_EQ(button[1], first);
        EXPECT_EQ(StarTypeTable[0].On, 1);  // the kinds' buttons are not one group
    }
}

TEST_F(StarPage, TheVelocityAndTheMovementNeverAskAPreview) {
    CurrentFrame = 40;
    std::int64_t before = 0, after = 0;
    OpenWith([&] {
        ThenCheck([&] { before = PreviewRenderCount; });
        ThenClick(&DialogWindowHandle, 264);
        ThenType(&DialogWindowHandle, 267, "0.8");
        ThenClick(&DialogWindowHandle, 266);  // the slider's track
        ThenTurn();
        ThenCheck([&] { after = PreviewRenderCount; });
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(StarFieldMoveOn, 1);
    const int k = KeyAt(40);
    ASSERT_GE(k, 0);
    // Compared with the live value and not with 0.8, because the click on the slider's track comes
    // after the typing and sets the velocity anew. The key must hold the later value.
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, 34), StarFieldVelocity);
    EXPECT_NE(StarFieldVelocity, 0.3);
}

TEST_F(StarPage, AKindColourWithTheStarFieldOffMarksTheSceneButAsksNoPreview) {
    StarFieldOn = 0;
    const int steps = UndoStepCount;
    const int keys = Keys();
    std::int64_t before = 0, after = 0;
    std::uint32_t swatch = 0;
    OpenWith([&] {
        ThenCheck([&] { before = PreviewRenderCount; });
        ThenClick(&DialogWindowHandle, 250);
        ThenAnswerColour(255, 128, 0);
        ThenTurn();
        ThenCheck([&] {
            after = PreviewRenderCount;
            // The swatch belongs to the open window, so its colour is read here and compared
            // below.
            swatch = ControlDetailTable[Slot(250)].BackColor;
        });
    });
    EXPECT_DOUBLE_EQ(StarTypeTable[1].ColorR, 1);
    // The dialog's parts run from 0 to 255 and are stored as fractions of 1, so 128 becomes about
    // 0.502.
    EXPECT_DOUBLE_EQ(StarTypeTable[1].ColorG, 128 / 255.0);
    EXPECT_DOUBLE_EQ(StarTypeTable[1].ColorB, 0);
    EXPECT_EQ(swatch, plat::Rgb(255, 128, 0));
    EXPECT_EQ(after, before);
    EXPECT_EQ(UndoStepCount, steps + 1);
    // A kind's colour is not animated and adds no key.
    EXPECT_EQ(Keys(), keys);
}

TEST_F(StarPage, TheBlackSkyGivesEveryKeyOneBlackEntryAndSwitchesTheEffectsOffOnce) {
    AtmosphereOn = GroundFogOn = RainbowOn = 1;
    PrecipitationOn = 1;
    // Together with the key at frame 0 this makes the three keys expected below.
    KeysAt({20, 60});
    const int keys = Keys();
    ASSERT_EQ(keys, 3);
    // Position 27 is the precipitation velocity. It is saved to show that the black sky replaces a
    // key's colours and leaves its other values alone.
    const double velocity0 = KeyBackgroundValues(0, 27);
    StarFieldIntensity = 0.6;
    std::int64_t before = 0, after = 0;
    OpenWith([&] {
        ThenCheck([&] { before = PreviewRenderCount; });
        ThenClick(&DialogWindowHandle, 274);
        ThenTurn();
        ThenCheck([&] { after = PreviewRenderCount; });
    });
    EXPECT_EQ(Keys(), keys);
    for (int k = 0; k < keys; ++k) {
        SCOPED_TRACE(k);
        // The first number of a key's colour map is the count of its entries; the three after it
        // must be 0 in each key.
        EXPECT_EQ(KeyBackgroundColorMap(k, 0), 1);  // one entry
        EXPECT_EQ(KeyBackgroundColorMap(k, 1), 0);
        EXPECT_EQ(KeyBackgroundColorMap(k, 2), 0);
        EXPECT_EQ(KeyBackgroundColorMap(k, 3), 0);
    }
    EXPECT_DOUBLE_EQ(KeyBackgroundValues(0, 27), velocity0);
    EXPECT_EQ(BackgroundColorMap.Entries[0].Position, 1);
    EXPECT_EQ(BackgroundColorMap.Entries[0].Red + BackgroundColorMap.Entries[0].Green, 0);
    EXPECT_EQ(BackgroundType, 1);
    EXPECT_EQ(SkyCloudsOn, 0);
    // The four switches are 0 or 1, so a sum of 0 means that all of them are off.
    EXPECT_EQ(AtmosphereOn + GroundFogOn + RainbowOn + PrecipitationOn, 0);
    EXPECT_EQ(StarFieldOn, 1);
    EXPECT_DOUBLE_EQ(StarFieldIntensity, 0.6);
    EXPECT_EQ(StarTypeTable[2].Count, 500);
    // One preview for the whole change, although several effects are switched off by it.
    EXPECT_EQ(after, before + 1);
}

}  // namespace
}  // namespace environment_test
