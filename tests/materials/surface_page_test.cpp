// The material editor's surface page driven through the editor's loop in the headless program:
// typed values clamped and shown again, material keys, the specular link, the colour dialog and a
// slider drag that renders the preview once the button is up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "platform/sys/memory.h"
#include "platform/ui/dialogs_common.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "tools/tool_choices.h"
#include "ui/control_tables.h"
#include "ui/sliders.h"

namespace {

// Edits the current object's material through the editor's surface page and checks the stored
// value, the text shown, the keys recorded and the previews rendered. A test prepares an object
// and global settings, then hands its actions to OpenWith, which queues them, adds the closing
// click and runs the editor until that click. Control slots and texts are read by queued checks
// while the window exists, whereas table values and key counts can also be read after it has
// closed. The settings are globals shared with other tests, so SetUp and TearDown put them back.
constexpr int Close = 54, MaterialTrack = 6;

class SurfacePageTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // Automatic previews start switched off, so a test that counts renders has to ask for
        // them.
        AutoPreview = 0;
        PreviewQuality = 1;
        PreviewObjectMode = 0;
        // Page 0 is the surface page; the editor opens on the page this global names.
        MaterialPage = 0;
        CurrentFrame = 0;
    }
    void TearDown() override {
        AutoPreview = 0;
        PreviewQuality = 0;
        CurrentFrame = 0;
        ShellDialogTest::TearDown();
    }
    // Adds a triangle and makes it the current object, so the editor opened next works on it. The
    // argument grows with ObjectCount and so differs from one mesh to the next.
    static int Mesh() {
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    // Calling steps merely fills the queue. RunMenuCommand plays it and returns after the Close
    // click, so locals captured by reference in the steps are still alive when they are used.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    // Needs the open editor, because the slot is looked up through the dialog's window handle.
    // Call it from a queued check.
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    // Objects are numbered from 1 but the track tables from 0, hence n - 1.
    static int Keys(int n) { return TrackKeyCount(n - 1, MaterialTrack); }
    // A move of the pointer so that the loop takes a turn.
    void ThenTurn() {
        Then([this] { host_->MouseMove(2, 2); });
    }
};

// ---- Typed values ------------------------------------------------------------------------

TEST_F(SurfacePageTest, TypedValuesAreClampedStoredAndShownAgain) {
    const int n = Mesh();
    // The getters are called by the queued checks, after the typing. Floats are widened to double
    // so that one table can hold all the expectations.
    const auto reflection = [n] { return double(SurfaceRecordTable[n].Reflection); };
    const auto density = [n] { return double(SurfaceRecordTable[n].Density); };
    const auto radius = [n] { return double(HaloRecordTable[n].Radius); };
    const auto smoothing = [n] { return double(SurfaceRecordTable[n].TextureSmoothB); };
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    } const cases[] = {
        {94, "1.5", reflection, 1, "1.00"},  {94, "-2", reflection, 0, "0.00"},    {100, "0.5", density, 1, "1.00"},
        {100, "12", density, 9.99f, "9.99"}, {96, "30", radius, 25, "25"},         {96, "0", radius, 1, "1"},
        {96, "2.6", radius, 3, "3"},         {331, "0.004", smoothing, 1, "0.01"}, {331, "0.5", smoothing, 50, "0.50"},
        {331, "abc", smoothing, 50, "0.50"},
    };
    std::vector<double> stored;
    std::vector<std::string> shown;
    OpenWith([&] {
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(Shown(c.field));
            });
        }
    });
    // Stops here if a queued check did not run, since the loop below indexes both result lists.
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_EQ(stored[i], cases[i].expected);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
}

// The stored value typed again records no key and marks nothing, but the text is rewritten.
TEST_F(SurfacePageTest, TheStoredValueTypedAgainChangesNothing) {
    const int n = Mesh();
    SurfaceRecordTable[n].Shininess = 0.25f;
    CurrentFrame = 40;
    const int keys = Keys(n);
    std::string shown;
    std::uint8_t modified = 1;
    OpenWith([&] {
        // ".250" equals the stored 0.25 but not its text, so "0.25" in the field proves that it
        // was rewritten.
        ThenType(&DialogWindowHandle, 91, ".250");
        ThenCheck([&] {
            shown = Shown(91);
            modified = SceneModified;
        });
    });
    EXPECT_EQ(shown, "0.25");
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(Keys(n), keys);
}

// ---- Keys ------------------------------------------------------------------------------------

TEST_F(SurfacePageTest, KeyedChangesRecordAMaterialKeyAtTheFrame) {
    const int n = Mesh();
    CurrentFrame = 40;
    const int keys = Keys(n);
    OpenWith([&] { ThenType(&DialogWindowHandle, 94, "0.5"); });
    EXPECT_FLOAT_EQ(SurfaceRecordTable[n].Reflection, 0.5f);
    ASSERT_EQ(Keys(n), keys + 1);
    // Keys are numbered from 1, so the count is also the number of the last key, here the new one
    // at frame 40.
    EXPECT_EQ(KeyFrame(Keys(n), n - 1, MaterialTrack), 40);
}

TEST_F(SurfacePageTest, NoRoomForAKeyKeepsTheValueAndTheField) {
    const int n = Mesh();
    SurfaceRecordTable[n].Reflection = 0.25f;
    // The material track full up to its second-last slot, the changes at a frame without a key.
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, n - 1, MaterialTrack) = k;
    TrackKeyCount(n - 1, MaterialTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
    CurrentFrame = 500;
    std::string shown;
    OpenWith([&] {
        // Leaves 1000 bytes above the reserve, too little for the key tables to grow. It is set
        // inside the editor, so that opening is not affected, and raised to 4 GiB before the
        // editor closes.
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
        ThenType(&DialogWindowHandle, 94, "0.75");
        ThenCheck([&] {
            shown = Shown(94);
            plat::SetFreeMemoryOverride(1ull << 32);
        });
    });
    EXPECT_FLOAT_EQ(SurfaceRecordTable[n].Reflection, 0.25f);
    EXPECT_EQ(shown, "0.25");
    EXPECT_EQ(TrackKeyCount(n - 1, MaterialTrack), KeyCapacity - 1);
}

TEST_F(SurfacePageTest, TheScratchObjectChangesWithoutKeys) {
    // No mesh is added: with nothing but the start-up objects in the scene the editor works on
    // slot 0, whose value is read while the editor is open.
    ASSERT_EQ(ObjectCount, LightCount + 2);
    CurrentFrame = 40;
    float reflection = 0;
    OpenWith([&] {
        ThenType(&DialogWindowHandle, 94, "0.6");
        ThenCheck([&] { reflection = SurfaceRecordTable[0].Reflection; });
    });
    EXPECT_FLOAT_EQ(reflection, 0.6f);
}

// Transparency with the transparent switch off: stored, keyed and marked, but no preview.
TEST_F(SurfacePageTest, TransparencyWhileNotTransparentRendersNothing) {
    const int n = Mesh();
    SurfaceRecordTable[n].TransparentOn = 0;
    AutoPreview = 1;
    CurrentFrame = 40;
    const int keys = Keys(n);
    std::int64_t renders = 0;
    std::uint8_t modified = 0, dialog = 0;
    OpenWith([&] {
        // The variable first holds the count before the typing and later the difference. The turn
        // in between gives the loop its chance to render, without which a difference of 0 would
        // prove nothing.
        ThenCheck([&] { renders = PreviewRenderCount; });
        ThenType(&DialogWindowHandle, 97, "0.3");
        ThenTurn();
        ThenCheck([&] {
            renders = PreviewRenderCount - renders;
            modified = SceneModified;
            dialog = DialogModified;
        });
    });
    EXPECT_FLOAT_EQ(SurfaceRecordTable[n].Transparency, 0.3f);
    EXPECT_EQ(Keys(n), keys + 1);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(renders, 0);
}

// ---- Colours -----------------------------------------------------------------------------------

class SurfaceColourTest : public SurfacePageTest {
protected:
    // A click on the swatch, then, in the colour dialog, red, green and blue typed and OK.
    void ThenChooseColour(int swatch, int r, int g, int b) {
        ThenClick(&DialogWindowHandle, swatch);
        ThenAnswerColour(r, g, b);
    }
};

TEST_F(SurfaceColourTest, TheSpecularLinkBothWaysAndWhenSwitchedOn) {
    const int n = Mesh();
    SurfaceRecord& s = SurfaceRecordTable[n];
    MaterialColor1R[n] = 0.2, MaterialColor1G[n] = 0.4, MaterialColor1B[n] = 0.6;
    s.SpecularR = s.SpecularG = s.SpecularB = 1;
    s.SpecularToDiffuse = 0;
    std::vector<float> afterSwitch, afterColour1, colour1AfterSpecular;
    OpenWith([&] {
        // Control 34 switches the link on, which copies colour 1 to the specular colour at once.
        ThenClick(&DialogWindowHandle, 34);
        ThenCheck([&] { afterSwitch = {s.SpecularR, s.SpecularG, s.SpecularB}; });
        // Swatch 33 is colour 1 and swatch 30 the specular colour. Typed bytes are divided by 255:
        // 51 gives 0.2 and 102 gives 0.4.
        ThenChooseColour(33, 255, 0, 51);
        ThenCheck([&] { afterColour1 = {s.SpecularR, s.SpecularG, s.SpecularB}; });
        ThenChooseColour(30, 0, 102, 255);
        ThenCheck([&] {
            colour1AfterSpecular = {float(MaterialColor1R[n]), float(MaterialColor1G[n]), float(MaterialColor1B[n])};
        });
    });
    EXPECT_EQ(afterSwitch, std::vector<float>({0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(afterColour1, std::vector<float>({1.0f, 0.0f, 0.2f}));
    EXPECT_EQ(colour1AfterSpecular, std::vector<float>({0.0f, 0.4f, 1.0f}));
    EXPECT_FLOAT_EQ(s.SpecularG, 0.4f);
    EXPECT_EQ(s.SpecularToDiffuse, 1);
}

TEST_F(SurfaceColourTest, GleamingIsOffForAnAreaLight) {
    const int n = Mesh();
    ObjectRecordTable[n].AreaLight = 1;
    bool enabled = true;
    OpenWith([&] {
        // The three states are joined by "or", so a single enabled control fails the test, as does
        // a check that did not run.
        ThenCheck([&] { enabled = ControlEnabled[Slot(78)] || ControlEnabled[Slot(85)] || ControlEnabled[Slot(107)]; });
    });
    EXPECT_FALSE(enabled);
}

// The user's way: the editor opened with automatic previews, the reflection slider dragged over
// ten steps, colour 1 chosen in the dialog; one render after the release, the new hue at the
// preview's centre, one undo step at the close.
TEST_F(SurfaceColourTest, DragThenColourThenClose) {
    const int n = Mesh();
    MaterialColor1R[n] = 1, MaterialColor1G[n] = MaterialColor1B[n] = 0;
    SurfaceRecord& s = SurfaceRecordTable[n];
    // Highlights, reflection, transparency, gleam and halo are off, so the centre pixel takes its
    // hue from colour 1 alone: no blue before, no red after.
    s.SpecularR = s.SpecularG = s.SpecularB = 0;
    s.Reflection = 0;
    s.ReflectionOn = s.TransparentOn = s.GleamOn = 0;
    HaloRecordTable[n].On = 0;
    AutoPreview = 1;
    const int steps = UndoStepCount;
    std::int64_t before = 0, afterDrag = 0;
    std::array<int, 3> centreBefore{}, centreAfter{};
    OpenWith([&] {
        ThenCheck([&] {
            before = PreviewRenderCount;
            // Row 90, column 120 of a picture 240 pixels wide with 3 bytes a pixel: (21600 + 120)
            // * 3 = 65160.
            const std::size_t c = (90 * 240 + 120) * 3;
            centreBefore = {PreviewBuffer[c], PreviewBuffer[c + 1], PreviewBuffer[c + 2]};
        });
        Then([this] {
            // The slot and the knob's position exist only with the page built, so they are worked
            // out in the step. The drag ends 8 pixels inside the control's right edge.
            const int slot = Slot(61);
            const SliderGeometry g = ComputeSliderGeometry(slot);
            const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
            const plat::Point from = SlotPoint(slot, (g.knobLeft + g.knobRight) / 2, y);
            const plat::Point to = SlotPoint(slot, ControlRight[slot] - 8, y);
            host_->Drag(from.x, from.y, to.x, to.y, 10);
        });
        ThenTurn();
        ThenCheck([&] { afterDrag = PreviewRenderCount; });
        ThenChooseColour(33, 0, 0, 255);
        ThenTurn();
        ThenCheck([&] {
            const std::size_t c = (90 * 240 + 120) * 3;
            centreAfter = {PreviewBuffer[c], PreviewBuffer[c + 1], PreviewBuffer[c + 2]};
        });
    });
    // Ten moves with the button down must give one render, the one after the release.
    EXPECT_EQ(afterDrag, before + 1);
    EXPECT_GT(s.Reflection, 0.5f);
    EXPECT_GT(centreBefore[0], 0);
    EXPECT_EQ(centreBefore[2], 0);
    EXPECT_EQ(centreAfter[0], 0);
    EXPECT_GT(centreAfter[2], 0);
    EXPECT_DOUBLE_EQ(MaterialColor1B[n], 1);
    // The slider and the colour are two changes, but one visit to the editor makes one undo step.
    EXPECT_EQ(UndoStepCount, steps + 1);
}

}  // namespace
