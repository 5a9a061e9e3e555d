// Fire lamps made through the light editor's fire-lamp dialog in the headless program: the fire
// object and its lamp with their names, sizes, place and tree rows, the dialog's clamped fields,
// the ways out that make nothing, and the object limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "materials/color_range_editor.h"
#include "materials/color_range_state.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "shell/menu_commands.h"
#include "tools/camera_services.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

namespace {

// Plays clicks and typed text into the light editor and its fire-lamp dialog, then checks the
// scene tables they change. The steps are queued before the menu command opens the editor, and a
// click on Close ends the queue, so results are read once OpenWith returns. Values that exist only
// while a window is open are picked up by checks queued between the clicks. The editor's controls
// are reached through DialogWindowHandle and those of the window on top of it through Win8Handle;
// control numbers are separate for each window. Later fixtures start from a finished fire and lamp
// to test the fire section and the rendered preview.
constexpr int Close = 100, FireButton = 16, Radius = 1, Height = 3, Cancel = 20, Create = 21;

class FireLampTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        AutoPreview = 0;
        LightPreviewMode = 0;
        CurrentFrame = 0;
    }
    void TearDown() override {
        AutoPreview = 0;
        ShellDialogTest::TearDown();
    }
    // The steps may capture the test's locals by reference, because the queue has been played by
    // the time this returns.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandLightEditor);
    }
    // The fire-lamp dialog opened, the fields typed, then Create.
    void ThenMakeFire(const char* radius, const char* height) {
        ThenClick(&DialogWindowHandle, FireButton);
        ThenType(&Win8Handle, Radius, radius);
        ThenType(&Win8Handle, Height, height);
        ThenClick(&Win8Handle, Create);
    }
    // Objects are numbered from 1, so element 0 is skipped.
    static std::vector<std::string> Names() {
        return std::vector<std::string>(ObjectName.begin() + 1, ObjectName.begin() + ObjectCount + 1);
    }
    static double Width(int n) { return ObjectBox(1, n) - ObjectBox(0, n); }
};

TEST_F(FireLampTest, CreateMakesTheFireAndItsLampInside) {
    ASSERT_EQ(LightCount, 2);
    const int objects = ObjectCount;
    const int undo = UndoStepCount;
    int fireMode = -1;
    int selectedInEditor = -1, glowBefore = -1;
    OpenWith([&] {
        ThenMakeFire("20", "100");
        // Runs after Create with the editor still open. ObjectCount is read at that moment and
        // already names the new lamp.
        ThenCheck([&] {
            fireMode = FireLampMode;
            selectedInEditor = ObjectSelected(ObjectGroup, ObjectCount);
            glowBefore = LightRecordTable[ObjectCount].Visible;
        });
        // This click goes to the page of whichever light the editor shows. That it flips the new
        // lamp's glow proves the editor moved on to that lamp.
        ThenClick(&DialogWindowHandle, 38);
    });
    // The two indexes below hold only if exactly two objects were added, the fire first and its
    // lamp after it.
    ASSERT_EQ(ObjectCount, objects + 2);
    const int fire = objects + 1, lamp = objects + 2;
    EXPECT_EQ(fireMode, 0);
    EXPECT_EQ(ObjectName[fire], "FIRE_003");
    EXPECT_EQ(ObjectKind[fire], 3);
    EXPECT_EQ(ObjectRecordTable[fire].IsFire, 1);
    EXPECT_EQ(std::memcmp(&TextureColorMap[fire], &DefaultFireColorMap, sizeof DefaultFireColorMap), 0);
    EXPECT_EQ(ObjectName[lamp], "FIRE_LAMP");
    EXPECT_EQ(ObjectRecordTable[lamp].FireChild, 1);
    EXPECT_EQ(LightKind[lamp], 2);
    // The smaller of 20 and 100 is 20, and half of it is 10. The gizmo is twice the halo wide, 2 x
    // 80 = 160.
    EXPECT_EQ(LightRecordTable[lamp].Radius, 10);
    EXPECT_EQ(LightRecordTable[lamp].HaloRadius, 80);
    EXPECT_NEAR(Width(lamp), 160, 1e-6);
    // Row 6 of both object frames coincides, which puts the lamp at the fire's own place.
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(ObjectFrame(lamp, 6, a), ObjectFrame(fire, 6, a), 1e-6) << a;
    EXPECT_EQ(selectedInEditor, 1);
    EXPECT_EQ(LightRecordTable[lamp].Visible, glowBefore == 0 ? 1 : 0);  // the glow switched on the new lamp's page
    EXPECT_EQ(ParentObjectOf(lamp), fire);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(lamp)].depth, 1);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(fire)].fold, 1);
    // Closing selects the fire object; the two objects are one undo step.
    EXPECT_EQ(CurrentObject[ObjectGroup], fire);
    EXPECT_EQ(UndoStepCount, undo + 1);
}

// Sides of 1.5 and 1 would give 0.5, but the lamp gets a radius of 1; 30 and 50 give 15. The first
// lamp is still in the scene, so the second has to take a numbered name.
TEST_F(FireLampTest, TheLampRadiusIsHalfTheSmallerSideAndTheNameStaysUnique) {
    OpenWith([&] { ThenMakeFire("1.5", "1"); });
    // The lamp is created after its fire, so the highest object number is the lamp.
    const int first = ObjectCount;
    EXPECT_EQ(LightRecordTable[first].Radius, 1);
    OpenWith([&] { ThenMakeFire("30", "50"); });
    EXPECT_EQ(ObjectName[ObjectCount], "FIRE_LAMP_2");
    EXPECT_EQ(LightRecordTable[ObjectCount].Radius, 15);
}

TEST_F(FireLampTest, TheFieldsKeepTheirRange) {
    std::string low, high;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, FireButton);
        ThenType(&Win8Handle, Radius, "0");
        // The text is read while the dialog is open, since the slot is looked up through its
        // window. Typing 0 shows 1.00 and 5000 shows 999.99.
        ThenCheck([&] { low = ControlValueText[SlotOf(Win8Handle, Radius)]; });
        ThenType(&Win8Handle, Height, "5000");
        ThenCheck([&] { high = ControlValueText[SlotOf(Win8Handle, Height)]; });
        ThenClick(&Win8Handle, Cancel);
    });
    EXPECT_EQ(low, "1.00");
    EXPECT_EQ(high, "999.99");
}

TEST_F(FireLampTest, CancelTheCloseBoxAndTheObjectLimitMakeNothing) {
    const int objects = ObjectCount;
    const std::vector<std::string> names = Names();
    // Both ways out must leave the object list unchanged and put FireLampMode back to 0, even
    // after a value was typed.
    struct Case {
        const char* name;
        std::function<void()> out;
    } const cases[] = {
        {"cancel", [&] { ThenClick(&Win8Handle, Cancel); }},
        {"close box", [&] { ThenCloseBox(&Win8Handle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fireMode = -1;
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, FireButton);
            ThenType(&Win8Handle, Radius, "40");
            c.out();
            ThenCheck([&] { fireMode = FireLampMode; });
        });
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(fireMode, 0);
    }
    int fireMode = -1;
    OpenWith([&] {
        // Only the count is faked, with no objects behind it. At 4999 there is no room for the
        // fire and its lamp, so the button brings up a message instead of the dialog.
        ThenCheck([&] { ObjectCount = 4999; });
        ThenClick(&DialogWindowHandle, FireButton);
        ThenCheck([&] {
            // The true count comes back in the very next step, before later steps can walk over
            // objects that do not exist.
            ObjectCount = objects;
            fireMode = FireLampMode;
        });
        Then([this] { host_->MouseMove(2, 2); });
    });
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(fireMode, 0);
    const std::string text = MessageSectionText(137, 1);
    // Comparing the first 20 characters leaves the box free to break or extend the rest of the
    // message.
    EXPECT_TRUE(std::any_of(boxes_.begin(), boxes_.end(),
                            [&](const std::string& b) { return b.find(text.substr(0, 20)) != std::string::npos; }));
}

// ---- The fire section of the lamp's page ---------------------------------------------------------

class FirePageTest : public FireLampTest {
protected:
    int fire = 0, lamp = 0;
    // Makes the pair through the dialog, so these tests work on objects wired up by the program
    // itself.
    void SetUp() override {
        FireLampTest::SetUp();
        OpenWith([&] { ThenMakeFire("20", "100"); });
        // The lamp is the newest object and its fire the one before it; the parent check confirms
        // that before a test relies on it.
        fire = ObjectCount - 1, lamp = ObjectCount;
        ASSERT_EQ(ParentObjectOf(lamp), fire);
        // Closing the editor left the fire selected. The lamp has to be made current, or the next
        // opening would not start on its page.
        CurrentObject[ObjectGroup] = lamp;
    }
    // Looks the record up on each call, so no reference into the table is held while the editor
    // runs.
    SurfaceRecord& Fire() { return SurfaceRecordTable[fire]; }
};

TEST_F(FirePageTest, TypedAndClickedValuesReachTheFireObject) {
    Fire().FireShape = 0;
    // Typed values are pulled into range before they are stored and shown: scale 5 becomes 1 and 0
    // becomes 0.01, iterations 9 become 4 and 0 becomes 1.
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    } const cases[] = {
        {59, "5", [&] { return double(Fire().FireScale); }, 1, "1.00"},
        {59, "0", [&] { return double(Fire().FireScale); }, 0.01, "0.01"},
        {115, "0.25", [&] { return double(Fire().FireCluster); }, 0.25, "0.25"},
        {81, "9", [&] { return double(Fire().FireIterations); }, 4, "4"},
        {81, "0", [&] { return double(Fire().FireIterations); }, 1, "1"},
        {99, "0.5", [&] { return double(Fire().FireFlicker); }, 0.5, "0.50"},
    };
    std::vector<double> stored;
    std::vector<std::string> shown;
    double slider = -1;
    int shape = -1;
    OpenWith([&] {
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            // Read after each entry, because the next case may type into the same field.
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(ControlValueText[SlotOf(DialogWindowHandle, c.field)]);
            });
        }
        ThenCheck([&] {
            // The last case typed 0.5 into the flicker field, so the slider belonging to it must
            // now stand at 0.5 too.
            slider = ControlDetailTable[SlotOf(DialogWindowHandle, 98)].SliderValue;
            ClickSlot(SlotOf(DialogWindowHandle, 107));  // "fz3.bmp"
        });
        ThenCheck([&] { shape = Fire().FireShape; });
    });
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_NEAR(stored[i], cases[i].expected, 1e-6);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
    EXPECT_NEAR(slider, 0.5, 1e-6);
    EXPECT_EQ(shape, 2);
}

TEST_F(FirePageTest, TheColourButtonOpensTheColourRangeEditorOnTheFireColours) {
    bool sameMap = false;
    int owner = -1;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 75);
        ThenCheck([&] {
            // Read before the click on control 11 closes the colour-range editor; afterwards the
            // id must be 0.
            owner = Win8DialogId;
            // The colour-range editor works on its own map, which must start as a byte-for-byte
            // copy of the fire's.
            sameMap = std::memcmp(&ColorRangeWorkMap, &TextureColorMap[fire], sizeof(ColorMapRecord)) == 0;
        });
        ThenClick(&Win8Handle, 11);
    });
    EXPECT_EQ(owner, OwnerColorRangeEditor);
    EXPECT_TRUE(sameMap);
    EXPECT_EQ(Win8DialogId, 0);
}

TEST_F(FirePageTest, ALampOutsideItsFireHasNoFireSection) {
    // The lamp moved to the top level of the tree: its parent is no fire object any more.
    TreeRowState[TreeRowOfObject(lamp)].depth = 0;
    const float scale = Fire().FireScale;
    int field = -1;
    OpenWith([&] { ThenCheck([&] { field = SlotOf(DialogWindowHandle, 59); }); });
    // Slot 0 means the window has no such control.
    EXPECT_EQ(field, 0);
    EXPECT_EQ(Fire().FireScale, scale);
}

// ---- The rendered preview ------------------------------------------------------------------------

// Everything a test-scene render sets aside and must put back: the camera, the render switches,
// the visibility, and the two fire objects' geometry, deformation flags and scales.
std::vector<double> SceneState(int fire, int lamp) {
    // The order matters: 15 settings come first, then one visibility per object, then geometry.
    // The render test compares the first two groups exactly, so a setting added here also changes
    // its 15.
    std::vector<double> v{CameraPositionX,
                          CameraPositionY,
                          CameraPositionZ,
                          CameraAngleX,
                          CameraAngleY,
                          CameraAngleZ,
                          CameraFocus,
                          double(ShadeMode),
                          double(ShadowOn),
                          double(AntialiasOn),
                          double(ReflectionDepth),
                          double(TransparentDepth),
                          double(ImageWidth),
                          double(ImageHeight),
                          LightRecordTable[lamp].GlobalScale};
    for (int n = 1; n <= ObjectCount; ++n) v.push_back(ObjectVisible(ObjectGroup, n));
    for (int n : {fire, lamp}) {
        v.push_back(ObjectDeformed[n]);
        for (int k = 0; k < 6; ++k) v.push_back(ObjectBox(k, n));
        for (int p = 0; p < 7; ++p)
            for (int a = 0; a < 3; ++a) v.push_back(ObjectFrame(n, p, a));
        // An object without points is skipped whatever its first and last point say.
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n] && ObjectPointCount[n] > 0; ++p) {
            v.push_back(PointX[p]);
            v.push_back(PointY[p]);
            v.push_back(PointZ[p]);
        }
    }
    return v;
}

TEST_F(FirePageTest, TheTestSceneRendersByModeAndPutsEverythingBack) {
    // With the lamp hidden, mode 0 has nothing to render, while mode 3 still renders the scene.
    struct Case {
        const char* name;
        int mode;
        bool lampOn;
        bool rendered, lit;
    } const cases[] = {
        {"fire lamp, mode 0", 0, true, true, true},       {"hidden fire lamp, mode 0", 0, false, false, false},
        {"lights and fire, mode 1", 1, true, true, true}, {"planes too, mode 2", 2, true, true, true},
        {"whole scene, mode 3", 3, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightPreviewMode = static_cast<std::int16_t>(c.mode);
        ObjectVisible(ObjectGroup, lamp) = ObjectVisible(ObjectGroup, fire) = c.lampOn ? 1 : 0;
        std::vector<double> before, after;
        std::int64_t renders = -1;
        bool lit = false;
        OpenWith([&] {
            ThenCheck([&] {
                // Taken with the editor already open, so that only the render lies between the two
                // states.
                before = SceneState(fire, lamp);
                renders = PreviewRenderCount;
            });
            ThenClick(&DialogWindowHandle, 21);
            ThenCheck([&] {
                after = SceneState(fire, lamp);
                // The variable first holds the counter before the click and then the number of
                // renders since.
                renders = PreviewRenderCount - renders;
                lit = std::any_of(PreviewBuffer.begin(), PreviewBuffer.end(), [](std::uint8_t b) { return b != 0; });
            });
        });
        EXPECT_EQ(renders, c.rendered ? 1 : 0);
        // Settings, camera and visibility exactly; the geometry within the rounding of the
        // render's moves into camera space and back.
        ASSERT_EQ(after.size(), before.size());
        const std::size_t exact = 15 + static_cast<std::size_t>(ObjectCount);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i < exact)
                EXPECT_EQ(after[i], before[i]) << "at " << i;
            else
                EXPECT_NEAR(after[i], before[i], 1e-9) << "at " << i;
        }
        // A whole scene without the lamp may come out lit or dark, so that one case makes no claim
        // about the picture.
        if (c.lampOn || !c.rendered) EXPECT_EQ(lit, c.lit);
    }
}

// A fire lamp whose parent is no fire object (moved in the tree, or the flag gone) renders as it
// stands: its parent is neither fitted nor shown, so the lamp alone leaves the frame black.
TEST_F(FirePageTest, ALampUnderAnOrdinaryObjectRendersTheSceneAsItStands) {
    ObjectRecordTable[fire].IsFire = 0;
    // The lamp's own glow, ring, stars and spots are off, so a lit pixel could only come from the
    // parent or the scene.
    LightRecord& r = LightRecordTable[lamp];
    r.Visible = r.RingOn = r.StarOn = 0;
    LightSpots(lamp, 0) = 0;
    // A marker value: fitting the parent as a fire would overwrite it.
    FireFitScale = 7;
    LightPreviewMode = 0;
    std::vector<double> before, after;
    // Starts as true, so the test fails if the check never runs.
    bool lit = true;
    OpenWith([&] {
        ThenCheck([&] { before = SceneState(fire, lamp); });
        ThenClick(&DialogWindowHandle, 21);
        ThenCheck([&] {
            after = SceneState(fire, lamp);
            lit = std::any_of(PreviewBuffer.begin(), PreviewBuffer.end(), [](std::uint8_t b) { return b != 0; });
        });
    });
    EXPECT_FALSE(lit);
    EXPECT_EQ(FireFitScale, 7);
    // Exact for the geometry too, where the test above allows 1e-9.
    EXPECT_EQ(after, before);
}

}  // namespace
