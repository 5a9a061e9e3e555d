// The sky colour page of the background editor driven through its window: the controls of each
// colour mode and their exact removal, the distortion values with their clamps, keys and
// previews, and the refusal without key room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "background_editor_fixture.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "platform/sys/memory.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "ui/control_tables.h"

namespace environment_test {
namespace {

using SkyColorPage = BackgroundEditorTest;

constexpr int BackgroundTrack = 3;
// Commands 177, 178 and 33 are expected in both colour modes, the other five only in the height
// mode.
const int PageCommands[] = {177, 178, 33, 103, 105, 106, 108, 109};

// The page commands that have a control in the editor window, and the window's control count.
std::set<int> Present() {
    std::set<int> out;
    // Registry entries run from 1 to ControlCount inclusive. The result is a set, so a control
    // built twice looks the same as one built once; WindowControls is what tells them apart.
    for (int c : PageCommands)
        for (int e = 1; e <= ControlCount; ++e)
            if (ControlRegistry[e][RegistryWindow] == DialogWindowHandle && ControlRegistry[e][RegistryCommand] == c)
                out.insert(c);
    return out;
}
int WindowControls() {
    int n = 0;
    // Counts each entry of the window whatever its command, so labels and leftover controls are
    // included.
    for (int e = 1; e <= ControlCount; ++e) n += ControlRegistry[e][RegistryWindow] == DialogWindowHandle;
    return n;
}
// The background key at a frame (-1 when none).
int KeyAt(int frame) {
    const int r = BackgroundObject - 1;
    // The bound is inclusive because TrackKeyCount holds the index of the last key, not the number
    // of keys.
    for (int k = 0; k <= TrackKeyCount(r, BackgroundTrack); ++k)
        if (KeyFrame(k, r, BackgroundTrack) == frame) return k;
    return -1;
}

class SkyColorPageTest : public SkyColorPage {
protected:
    void SetUp() override {
        SkyColorPage::SetUp();
        BackgroundType = 2;
        SkyEditorPage = 0;
        // Later tests rely on these starting values: the slider step goes from 0.25 to 0.26, and a
        // refused input must show 0.25 again.
        SunDistortionAngle = 0.25;
        SunDistortionFilter = 1;
    }
};

// Four snapshots are taken in one window session, so each one sees what the previous click left
// behind. Mode 1 belongs to option 178 and mode 0 to option 177, which is why the test ends in
// mode 1.
TEST_F(SkyColorPageTest, EachModeBuildsItsControlsAndSwitchingBackRemovesThemExactly) {
    ColorRangeMode = 1;
    std::set<int> suns, height, heightAgain, back;
    int countSuns = 0, countHeight = 0, countAgain = 0, countBack = 0;
    OpenWith([&] {
        ThenCheck([&] {
            suns = Present();
            countSuns = WindowControls();
        });
        ThenClick(&DialogWindowHandle, 177);
        ThenCheck([&] {
            height = Present();
            countHeight = WindowControls();
        });
        // Building the height controls a second time would leave the set of commands unchanged but
        // raise the count, so both are compared.
        ThenClick(&DialogWindowHandle, 177);  // the mode already set
        ThenCheck([&] {
            heightAgain = Present();
            countAgain = WindowControls();
        });
        ThenClick(&DialogWindowHandle, 178);
        ThenCheck([&] {
            back = Present();
            countBack = WindowControls();
        });
    });
    EXPECT_EQ(suns, (std::set<int>{177, 178, 33}));
    EXPECT_EQ(height, (std::set<int>{177, 178, 33, 103, 105, 106, 108, 109}));
    // The height mode adds the check button, two labels, sliders and fields, and one label more
    // over the colour bar (two ends instead of one caption).
    EXPECT_EQ(countHeight - countSuns, 8);
    EXPECT_EQ(heightAgain, height);
    EXPECT_EQ(countAgain, countHeight);
    EXPECT_EQ(back, suns);
    // The equal count shows that the labels went too, which the set of commands cannot show.
    EXPECT_EQ(countBack, countSuns);
    EXPECT_EQ(ColorRangeMode, 1);
}

TEST_F(SkyColorPageTest, TheCurrentModesOptionChangesNothing) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ColorRangeMode = static_cast<std::int16_t>(mode);
        SceneModified = 0;
        const int steps = UndoStepCount;
        std::int64_t before = 0, after = 0;
        // Automatic preview is on so that a wrongly requested preview would really be rendered and
        // counted.
        AutoPreview = 1;
        OpenWith([&] {
            // Read once the window is open, so renders caused by opening it are not charged to the
            // click.
            ThenCheck([&] { before = PreviewRenderCount; });
            // The option's command follows from the mode: 177 for mode 0 and 178 for mode 1, so
            // the click always lands on the option already chosen.
            ThenClick(&DialogWindowHandle, 177 + mode);
            ThenCheck([&] { after = PreviewRenderCount; });
        });
        EXPECT_EQ(ColorRangeMode, mode);
        EXPECT_EQ(after, before);
        EXPECT_EQ(UndoStepCount, steps);
    }
}

TEST_F(SkyColorPageTest, TypedDistortionValuesAreClampedKeyedAndShown) {
    ColorRangeMode = 0;
    CurrentFrame = 40;
    const struct {
        int field;
        const char* typed;
        double* value;
        // Position of the value within a background key: 10 for the angle, 11 for the filter.
        int component;
        double stored;
        const char* shown;
    } cases[] = {
        {106, "0", &SunDistortionAngle, 10, 0.01, "0.01"},
        {106, "5", &SunDistortionAngle, 10, 1, "1.00"},
        {109, "0", &SunDistortionFilter, 11, 0.01, "0.01"},
        {109, "0.5", &SunDistortionFilter, 11, 0.5, "0.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.field));
        std::string shown;
        double slider = -1;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] {
                shown = ControlValueText[Slot(c.field)];
                // The slider's command is one below its field's: 105 for 106 and 108 for 109. It
                // must follow the clamped value, so typing 5 puts it at 1.
                slider = ControlDetailTable[Slot(c.field - 1)].SliderValue;
            });
        });
        EXPECT_DOUBLE_EQ(*c.value, c.stored);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(slider, c.stored);
        // The cases share frame 40, so the key may come from an earlier case; what counts is that
        // it holds the latest stored value.
        const int k = KeyAt(40);
        ASSERT_GE(k, 0);
        EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, c.component), c.stored);
    }
}

TEST_F(SkyColorPageTest, TheSlidersStoreAndKeyButAskAPreviewOnlyWithTheDistortionOn) {
    ColorRangeMode = 0;
    CurrentFrame = 40;
    AutoPreview = 1;
    // The loop value is both the distortion switch and the expected number of previews: none when
    // off, exactly one when on.
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        SunDistortionOn = static_cast<std::int16_t>(on);
        // Set again each round, because the click in the round before moved the angle to 0.26.
        SunDistortionAngle = 0.25;
        std::int64_t before = 0, after = 0;
        OpenWith([&] {
            ThenCheck([&] { before = PreviewRenderCount; });
            ThenClick(&DialogWindowHandle, 105);  // the track's middle, right of the knob at 0.25: one step up
            ThenCheck([&] { after = PreviewRenderCount; });
        });
        EXPECT_NEAR(SunDistortionAngle, 0.26, 1e-9);
        const int k = KeyAt(40);
        ASSERT_GE(k, 0);
        EXPECT_NEAR(KeyBackgroundValues(k, 10), 0.26, 1e-9);
        EXPECT_EQ(after - before, on);
    }
}

TEST_F(SkyColorPageTest, WithoutKeyRoomATypedValueStaysAndIsShownAgain) {
    ColorRangeMode = 0;
    const int r = BackgroundObject - 1;
    // Key k goes to frame k, which together with the key at index 0 uses every index up to
    // KeyCapacity - 1. Frame 500 has no key, so typing a value there needs a new one.
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, r, BackgroundTrack) = k;
    TrackKeyCount(r, BackgroundTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
    CurrentFrame = 500;
    std::string shown;
    OpenWith([&] {
        // Memory is made scarce only after the window has opened, so the refusal strikes the key
        // and not the opening.
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
        ThenType(&DialogWindowHandle, 106, "0.5");
        ThenCheck([&] {
            shown = ControlValueText[Slot(106)];
            // Plenty of memory is restored within the session, after the shown text is copied, so
            // closing the window and later tests do not run under the shortage.
            plat::SetFreeMemoryOverride(1ull << 32);
        });
    });
    EXPECT_DOUBLE_EQ(SunDistortionAngle, 0.25);
    // The field returns to the stored 0.25 instead of keeping the typed 0.5, so display and value
    // agree after a refusal.
    EXPECT_EQ(shown, "0.25");
    EXPECT_EQ(TrackKeyCount(r, BackgroundTrack), KeyCapacity - 1);
}

}  // namespace
}  // namespace environment_test
