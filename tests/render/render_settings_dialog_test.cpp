// The render settings dialog driven from its menu command: the clamps of its fields, the
// picture-size list, the rules tying the renderer, the shading mode and textures together, the
// enabling of the controls, the focus object, and the repaint of the views after closing.
#include <string>

#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "desk/viewport_layout.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "render/render_settings_dialog.h"
#include "render_dialog_fixture.h"

namespace render_test {
namespace {

// Each test queues its user steps first and then calls RunDialog, which opens the dialog and plays
// them. The start state is the ray tracer (ShadeMode 2) without photon map and with shading per
// pixel (ShadeConstReal 1; 0 is flat).
class RenderSettingsDialogTest : public RenderDialogTest {
protected:
    void SetUp() override {
        RenderDialogTest::SetUp();
        SceneModified = 0;
        ShadeMode = 2;
        PhotonMapOn = 0;
        ShadeConstReal = 1;
    }
    // Queues the click on Ok (34) behind the steps already waiting, so a step added after this
    // call would miss the dialog. The handle is passed by address because the window does not
    // exist yet when the click is queued.
    void RunDialog() {
        ThenClick(&DialogWindowHandle, 34);
        RunMenuCommand(CommandRenderSettings);
    }
    // A click on the lower (down) or upper (up) arrow of a spin field.
    void ThenArrow(int command, bool up) {
        Then([this, command, up] {
            // The slot is looked up when the step runs, as the controls are there only while the
            // dialog is open. A failed assertion leaves just this step, so the closing click still
            // follows.
            const int slot = SlotOf(DialogWindowHandle, command);
            ASSERT_NE(slot, 0);
            const ControlDetailRecord& d = ControlDetailTable[slot];
            const int y = up ? (d.UpArrowTop + d.UpArrowBottom) / 2 : (d.DownArrowTop + d.DownArrowBottom) / 2;
            const plat::Point p = SlotPoint(slot, (d.SpinnerLeft + d.SpinnerRight) / 2, y);
            host_->Click(p.x, p.y);
        });
    }
    // Both helpers go through the slot of the open dialog, so tests call them inside a ThenCheck
    // and copy the result out for use after closing.
    static bool Enabled(int command) { return ControlEnabled[SlotOf(DialogWindowHandle, command)] != 0; }
    static bool On(int command) { return ControlValue[SlotOf(DialogWindowHandle, command)] != 0; }
};

// The iteration is typed as a fraction but kept in whole hundredths: 0.456 is rounded to 46 and
// shown as 0.46, while 0.05 is raised to the minimum of 10, shown as 0.10. An antialias depth of 0
// is not accepted and becomes 1, though -1 is a valid depth.
TEST_F(RenderSettingsDialogTest, FieldsAreClampedAndShowWhatTheyKeep) {
    struct Case {
        int field;
        std::string typed, shown;
        // A function rather than a value, because the setting is read after the dialog has closed;
        // it also lets integer and floating-point settings share one table.
        std::function<double()> kept;
        double expected;
    } cases[] = {
        {17, "7000", "6000", [] { return double(ImageWidth); }, 6000},
        {17, "10", "32", [] { return double(ImageWidth); }, 32},
        {20, "480.4", "480", [] { return double(ImageHeight); }, 480},
        {13, "0", "1", [] { return double(AntialiasDepth); }, 1},
        {13, "9", "4", [] { return double(AntialiasDepth); }, 4},
        {13, "-5", "-1", [] { return double(AntialiasDepth); }, -1},
        {75, "0.05", "0.10", [] { return double(VolumetricSpotlightIteration); }, 10},
        {75, "0.456", "0.46", [] { return double(VolumetricSpotlightIteration); }, 46},
        {14, "0.3", "0.25", [] { return AntialiasThreshold; }, 0.25},
        {29, "3", "25", [] { return double(PhotonMapPoolNo); }, 25},
        {45, "12", "9.9", [] { return DepthOfFocusRange; }, 9.9},
    };
    PhotonMapOn = 1;  // the photon count is enabled with the photon map only
    for (const Case& c : cases) {
        // Cleared for each row so that the mark expected below comes from this row's edit.
        SceneModified = 0;
        std::string shown;
        ThenType(&DialogWindowHandle, c.field, c.typed);
        ThenCheck([&] { shown = Shown(c.field); });
        RunDialog();
        EXPECT_EQ(shown, c.shown) << "field " << c.field << " typed " << c.typed;
        EXPECT_DOUBLE_EQ(c.kept(), c.expected) << "field " << c.field << " typed " << c.typed;
        EXPECT_EQ(SceneModified, 1) << "field " << c.field;
    }
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(RenderSettingsDialogTest, TheIterationFieldShowsHundredths) {
    VolumetricSpotlightIteration = 30;
    std::string shown;
    ThenCheck([&] { shown = Shown(75); });
    RunDialog();
    EXPECT_EQ(shown, "0.30");
}

// Depth 0 is skipped in both directions: 1 down gives -1 and -1 up gives 1. From 2 down the step
// is the plain one to 1, and 4 up stays at the upper limit.
TEST_F(RenderSettingsDialogTest, AntialiasDepthArrowsStepOverZero) {
    struct Case {
        int start;
        bool up;
        int expected;
    } cases[] = {{1, false, -1}, {-1, true, 1}, {2, false, 1}, {4, true, 4}};
    for (const Case& c : cases) {
        AntialiasDepth = static_cast<std::int16_t>(c.start);
        ThenArrow(13, c.up);
        RunDialog();
        EXPECT_EQ(AntialiasDepth, c.expected) << c.start << (c.up ? " up" : " down");
    }
}

// Typing the width 800 beside a height of 600 completes a size in the list, entry 9. With 601 no
// entry fits, and the list falls back to entry 0, the other size.
TEST_F(RenderSettingsDialogTest, TheSizeListFollowsTheTypedSize) {
    struct Case {
        int height;
        int entry;
    } cases[] = {{600, 9}, {601, 0}};
    for (const Case& c : cases) {
        ImageWidth = 640;
        ImageHeight = c.height;
        // Starts at -1, which neither row expects, so a check that never ran cannot pass as entry
        // 0.
        int entry = -1;
        ThenType(&DialogWindowHandle, 17, "800");
        ThenCheck([&] { entry = plat::GetListIndex(plat::FindWindowByName("d12Combo")); });
        RunDialog();
        EXPECT_EQ(entry, c.entry) << "800 x " << c.height;
    }
}

// Entry 0 leaves 1000 x 700 alone yet still marks the scene as modified. Entry 3 writes 384 x 288
// to the settings and, while the dialog is still open, to both size fields.
TEST_F(RenderSettingsDialogTest, ChoosingAnEntrySetsItsSizeAndOtherSizeKeepsTheSize) {
    ImageWidth = 1000;
    ImageHeight = 700;
    ThenChooseListEntry("d12Combo", 0);
    RunDialog();
    EXPECT_EQ(ImageWidth, 1000);
    EXPECT_EQ(ImageHeight, 700);
    EXPECT_EQ(SceneModified, 1);

    std::string width, height;
    ThenChooseListEntry("d12Combo", 3);
    ThenCheck([&] {
        width = Shown(17);
        height = Shown(20);
    });
    RunDialog();
    EXPECT_EQ(ImageWidth, 384);
    EXPECT_EQ(ImageHeight, 288);
    EXPECT_EQ(width, "384");
    EXPECT_EQ(height, "288");
}

// Unlike the picture-size list, this one changes its setting and leaves SceneModified at 0.
TEST_F(RenderSettingsDialogTest, TheFieldOrderListDoesNotMarkTheScene) {
    FieldDominance = 0;
    ThenChooseListEntry("d12ComboField", 1);
    RunDialog();
    EXPECT_EQ(FieldDominance, 1);
    EXPECT_EQ(SceneModified, 0);
}

TEST_F(RenderSettingsDialogTest, TexturesAndTheRayTracerLeaveFlatShading) {
    // Textures switched on in flat mode bring shading per pixel back.
    ShadeMode = 1;
    // Controls 26 and 27 are the flat and per-pixel options and 28 is the texture switch. Three
    // runs follow, and settings not assigned again carry over from one to the next.
    ShadeConstReal = 0;
    ObjectTextureOn = 0;
    bool perPixelPressed = false;
    ThenClick(&DialogWindowHandle, 28);
    ThenCheck([&] { perPixelPressed = On(27) && !On(26); });
    RunDialog();
    EXPECT_EQ(ShadeConstReal, 1);
    EXPECT_EQ(ObjectTextureOn, 1);
    EXPECT_TRUE(perPixelPressed);

    // The ray tracer chosen in flat mode presses per-pixel shading and disables the flat option.
    ShadeConstReal = 0;
    // Starts as the opposite of the expected value, so the test fails if the check is never
    // reached.
    bool flatEnabled = true;
    ThenClick(&DialogWindowHandle, 3);
    ThenCheck([&] {
        perPixelPressed = On(27) && !On(26);
        flatEnabled = Enabled(26);
    });
    RunDialog();
    EXPECT_EQ(ShadeMode, 2);
    EXPECT_EQ(ShadeConstReal, 1);
    EXPECT_TRUE(perPixelPressed);
    EXPECT_FALSE(flatEnabled);

    // Flat shading switches textures off.
    ShadeMode = 1;
    // The renderer was put back to mode 1 for this run because the ray tracer disables the flat
    // option that is clicked next.
    ObjectTextureOn = 1;
    bool texturesOn = true;
    ThenClick(&DialogWindowHandle, 26);
    ThenCheck([&] { texturesOn = On(28); });
    RunDialog();
    EXPECT_EQ(ShadeConstReal, 0);
    EXPECT_EQ(ObjectTextureOn, 0);
    EXPECT_FALSE(texturesOn);
}

// The expected columns follow three rules: the ray tracer group needs mode 2, the photon group
// needs the photon map as well, and the sparkle group needs per-pixel shading together with shine,
// whichever renderer is chosen. Row two, flat with shine on, therefore has no sparkle.
TEST_F(RenderSettingsDialogTest, ControlsAreEnabledByRendererModeAndShine) {
    struct Case {
        int shadeMode, photon, constReal, shine;
        bool rayTracer, photons, sparkle;
    } cases[] = {
        {1, 0, 1, 1, false, false, true},  {1, 0, 0, 1, false, false, false}, {2, 0, 1, 1, true, false, true},
        {2, 1, 1, 1, true, true, true},    {2, 1, 1, 0, true, true, false},   {1, 0, 1, 0, false, false, false},
    };
    for (const Case& c : cases) {
        ShadeMode = static_cast<std::int16_t>(c.shadeMode);
        PhotonMapOn = static_cast<std::int16_t>(c.photon);
        ShadeConstReal = static_cast<std::int16_t>(c.constReal);
        ObjectShineOn = static_cast<std::int16_t>(c.shine);
        ThenCheck([&] {
            for (int command : {5, 35, 6, 7, 10, 12, 13, 14, 70, 72, 75})
                EXPECT_EQ(Enabled(command), c.rayTracer) << "control " << command << " mode " << c.shadeMode;
            // Transparency can be switched in every row, whatever the renderer.
            EXPECT_TRUE(Enabled(9));
            for (int command : {29, 18, 19, 36, 21, 22})
                EXPECT_EQ(Enabled(command), c.photons) << "control " << command << " mode " << c.shadeMode;
            for (int command : {49, 51, 54})
                EXPECT_EQ(Enabled(command), c.sparkle) << "control " << command << " mode " << c.shadeMode;
        });
        RunDialog();
    }
    // Shine switched off in the dialog disables the sparkle controls at once.
    ShadeMode = 2;
    // Shading per pixel is still on from the last row of the table, so with shine on the sparkle
    // controls start enabled and the click on 31 is what disables them.
    ObjectShineOn = 1;
    bool sparkle = true;
    ThenClick(&DialogWindowHandle, 31);
    ThenCheck([&] { sparkle = Enabled(49); });
    RunDialog();
    EXPECT_EQ(ObjectShineOn, 0);
    EXPECT_FALSE(sparkle);
}

TEST_F(RenderSettingsDialogTest, AFocusObjectThatNoLongerExistsIsDroppedWithItsSwitch) {
    // Five past the number of objects, so the index names none. The switch is read before the
    // dialog closes, which shows that it is already off on screen and not just cleared on the way
    // out.
    DepthOfFocusObject = static_cast<std::int16_t>(ObjectCount + 5);
    DepthOfFocusAnimOn = 1;
    bool boxOn = true;
    ThenCheck([&] { boxOn = On(1); });
    RunDialog();
    EXPECT_EQ(DepthOfFocusObject, 0);
    EXPECT_EQ(DepthOfFocusAnimOn, 0);
    EXPECT_FALSE(boxOn);
}

// The object picker opened by the focus object button ends its own loop; the settings stay open
// however it is left.
TEST_F(RenderSettingsDialogTest, ThePickerOfTheFocusObjectLeavesTheDialogOpen) {
    enum How { Ok, Cancel, CloseBox };
    for (const How how : {Ok, Cancel, CloseBox}) {
        SCOPED_TRACE(how);
        bool pickerOpened = false, dialogOpenAfter = false;
        ThenClick(&DialogWindowHandle, 8);
        ThenCheck([&] { pickerOpened = Win8Handle != 0 && plat::WindowExists(Win8Handle); });
        // The close box is not a numbered control, so it has its own step. The other two ways
        // click inside the picker through its own handle, since 34 is also the Ok button of the
        // settings behind it.
        if (how == CloseBox) ThenCloseBox(&Win8Handle);
        else ThenClick(&Win8Handle, how == Ok ? 34 : 33);
        // The picker must be gone while the settings still have their Ok button; RunDialog's last
        // click then closes them.
        ThenCheck([&] { dialogOpenAfter = Win8Handle == 0 && SlotOf(DialogWindowHandle, 34) != 0; });
        RunDialog();
        EXPECT_TRUE(pickerOpened);
        EXPECT_TRUE(dialogOpenAfter);
        EXPECT_EQ(DialogWindowHandle, 0);
    }
}

TEST_F(RenderSettingsDialogTest, TransparencyChangedRepaintsTheShadedViewsOnClosing) {
    ASSERT_GT(ViewportCount, 0);
    // Odd views get shading 3 and even ones 1; only those with 3 are expected to repaint. Two
    // clicks on transparency bring it back to its starting value, so closing then repaints
    // nothing.
    for (int s = 1; s <= ViewportCount; ++s) ViewportRecordTable[s].Shading = static_cast<std::int16_t>(s % 2 ? 3 : 1);
    struct Case {
        int clicks;
        bool repainted;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        TransparentOn = 1;
        for (int k = 0; k < c.clicks; ++k) ThenClick(&DialogWindowHandle, 9);
        // Clears the marks after the clicks and just before Ok, so those found afterwards were set
        // by the closing.
        ThenCheck([] {
            for (int s = 1; s <= ViewportCount; ++s) ViewportDirty[s] = false;
        });
        RunDialog();
        for (int s = 1; s <= ViewportCount; ++s)
            EXPECT_EQ(ViewportDirty[s], c.repainted && s % 2 == 1) << "view " << s << " clicks " << c.clicks;
    }
}

TEST_F(RenderSettingsDialogTest, F1OpensItsHelpPage) {
    ThenKey(plat::vk::F1);
    ThenCheck([] { EXPECT_TRUE(HelpOpened(47)) << LastHelpPage; });
    RunDialog();
}

}  // namespace
}  // namespace render_test
