// The light editor driven through its window in the headless program: the light it opens on,
// the list with its on/off clicks, new lights, closing with its redraws and undo step, the page
// commands with their clamps, keys and previews, the kinds' pages, the distance fit, the spot
// turn and the preview settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "environment/light_editor.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_page_slots.h"
#include "environment/light_pages.h"
#include "environment/light_preview.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/call_record.h"
#include "model/light_direction.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/object_naming.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "project/project_state.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "shell/menu_commands.h"
#include "tools/rotation_apply.h"
#include "tools/tool_choices.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_redraw.h"

namespace {

// Close is the command that ends each script queued by OpenWith. LightTrack is the track column
// passed to the key tables when a test counts a light's keys or reads their frames.
constexpr int Close = 100, LightTrack = 3;

// The tests queue their steps first and then open the editor, which works through the queue before
// the call returns. Values that exist only while the window is open, such as list lines and
// control slots, are therefore copied into locals by a step and compared afterwards.
class LightEditorTest : public shell_test::ShellDialogTest {
protected:
    // These settings are globals that outlive a single test, so each test starts from the same
    // values. With AutoPreview at 0 a test that counts or compares previews has to switch them on
    // itself.
    void SetUp() override {
        ShellDialogTest::SetUp();
        AutoPreview = 0;
        PreviewSmall = 0;
        PreviewQuality = 0;
        LightPreviewMode = 0;
        CurrentFrame = 0;
        LightEntryPosition = 0;
    }
    // The globals are put back before the base fixture takes its own state down. PreviewQuality
    // and LightEntryPosition are left as they are here, and the next SetUp resets them.
    void TearDown() override {
        AutoPreview = 0;
        PreviewSmall = 0;
        LightPreviewMode = 0;
        CurrentFrame = 0;
        ShellDialogTest::TearDown();
    }
    // A new light of the kind, as the model makes it.
    static int Light(int kind) {
        // The new object is appended at the end of the object table, so its number is the object
        // count after the call.
        CreateLightObject(kind);
        return ObjectCount;
    }
    // The argument grows with the object count, so triangles added one after another get different
    // values.
    static int Mesh() { return test_scene::AddTriangle(4.0 * ObjectCount); }
    // The light becomes the group's current object.
    static void MakeCurrent(int n) { CurrentObject[static_cast<std::size_t>(ObjectGroup)] = n; }
    void Open() { RunMenuCommand(CommandLightEditor); }
    // The order matters: the test's steps go into the queue, then the click on Close, and only
    // then does the editor open. Without the closing click at the end the window would stay open
    // and the call would not come back to the checks.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        Open();
    }
    // Gives 0 when the page now shown has no control for the command, which is how the tests tell
    // one page from another. It asks the open window, so it belongs inside a queued step.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int i = 0; i < plat::ListCount(d9listbox); ++i) out.push_back(plat::ListItem(d9listbox, i));
        return out;
    }
    // A click on line i (0-based) of the light list.
    void ThenClickLine(int i) {
        // The line's rectangle is looked up when the step runs, because the list window does not
        // exist while the steps are being queued. The click lands 4 pixels in from the left edge
        // and halfway down: a line from y 20 to 36 is hit at 28, then converted to screen
        // coordinates.
        Then([this, i] {
            const plat::Rect r = plat::ListItemRect(d9listbox, i);
            ASSERT_GT(r.Width(), 0) << "line " << i << " is not shown";
            const plat::Point p = plat::ClientToScreen(d9listbox, {r.left + 4, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
        });
    }
    // The mouse move has no target of its own; it gives the message loop one more pass. The tests
    // put it before reading the preview count or the preview picture, so that a preview asked for
    // by the step before has been handled.
    void ThenTurn() {
        Then([this] { host_->MouseMove(2, 2); });
    }
    // The track tables count objects from 0, the object tables from 1.
    static int Keys(int n) { return TrackKeyCount(n - 1, LightTrack); }
    // Extent of the object's box along one axis, used to measure the size of a light's gizmo.
    static double Width(int n) { return ObjectBox(1, n) - ObjectBox(0, n); }
    // The entries in object order, as the list shows them.
    static std::vector<int> Entries() {
        // Worked out from the object tables and not from the editor, so it can serve as the
        // expected list. An entry at index i is list line i and has the remembered place i + 1.
        // Meshes flagged as area lights count as entries too.
        std::vector<int> out;
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindLight || ObjectRecordTable[n].AreaLight) out.push_back(n);
        return out;
    }
    // Object `child`'s tree row moves right below `parent`'s, one level deeper.
    static void Nest(int parent, int child) {
        // The order is first collected without the child, which is put back right after the
        // parent: rows A, B, C with parent A and child C become A, C, B. Parent and child must be
        // two different objects that both have a row, or the collected order comes out too short
        // for the loop below.
        std::vector<int> order;
        for (int r = 1; r <= ObjectCount; ++r) {
            const int o = TreeObjectAt[r];
            if (o == child) continue;
            order.push_back(o);
            if (o == parent) order.push_back(child);
        }
        // All rows are rewritten, not only the moved one: each object but the child gets depth 0
        // and each but the parent fold 0. A second call would therefore flatten the nesting made
        // by the first.
        for (int r = 1; r <= ObjectCount; ++r) {
            const int o = order[static_cast<std::size_t>(r - 1)];
            TreeObjectAt[r] = static_cast<std::int16_t>(o);
            TreeRowState[r].depth = o == child ? 1 : 0;
            TreeRowState[r].key = r;
            TreeRowState[r].fold = o == parent ? 2 : 0;
        }
    }
    // A fire object with its lamp in the row below it.
    static std::pair<int, int> FireWithLamp() {
        // The mesh is made first, so the fire has the lower object number and the lamp is the
        // newest object. The link is set up twice over, by the two record flags and by the lamp's
        // row directly below the fire's.
        const int fire = Mesh();
        ObjectRecordTable[fire].IsFire = 1;
        const int lamp = Light(2);
        ObjectRecordTable[lamp].FireChild = 1;
        Nest(fire, lamp);
        return {fire, lamp};
    }
};

// ---- Opening -----------------------------------------------------------------------------------

TEST_F(LightEditorTest, OpensOnTheCurrentLightOrTheRememberedPlace) {
    const int lamp = Light(2), spot = Light(3);
    const auto [fire, fireLamp] = FireWithLamp();
    const int mesh = Mesh();
    // Taken after all objects exist, since an object added later could change the places the cases
    // refer to.
    const std::vector<int> entries = Entries();
    // The 1-based place of an object in the list, the form in which LightEntryPosition keeps it.
    const auto position = [&](int n) {
        return static_cast<int>(std::find(entries.begin(), entries.end(), n) - entries.begin()) + 1;
    };
    const int count = static_cast<int>(entries.size());
    // The rows follow the order of precedence: a current light, or the lamp of a current fire,
    // beats the remembered place; a place above 0 beats the edited light; and the edited light
    // counts only if it is still an entry. The row with the mesh as edited light stands for a
    // number that no longer belongs to a light.
    struct Case {
        const char* name;
        int current, position, edited;
        int expected;
    } const cases[] = {
        {"a fire object current: its lamp", fire, 1, entries[0], fireLamp},
        {"a light current", lamp, 1, entries[0], lamp},
        {"the camera current: the remembered place", CameraObject, 2, entries[0], entries[1]},
        {"a place beyond the count: the last entry", CameraObject, 99, entries[0], entries.back()},
        {"no place, the edited light gone: the first entry", CameraObject, 0, mesh, entries[0]},
        {"no place, the edited light still there: kept", CameraObject, 0, spot, spot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrent(c.current);
        // Place and edited light are set again for each case because the previous opening has
        // written both.
        LightEntryPosition = static_cast<std::int16_t>(c.position);
        EditedLight = static_cast<std::int16_t>(c.edited);
        // The start values cannot be mistaken for results: a step that did not run leaves -1 or
        // -2, which no expected value equals.
        int edited = -1, selected = -2, shownLines = 0;
        bool lampPage = false;
        OpenWith([&] {
            ThenCheck([&] {
                edited = EditedLight;
                selected = plat::GetListIndex(d9listbox);
                shownLines = plat::ListCount(d9listbox);
                // Command 52 is the range field, present for lamps and spots but not for parallel
                // lights, so it shows which page was built.
                lampPage = Slot(52) != 0;
            });
        });
        EXPECT_EQ(edited, c.expected);
        EXPECT_EQ(selected, position(c.expected) - 1);
        EXPECT_EQ(shownLines, count);
        EXPECT_EQ(lampPage, LightKind[c.expected] >= 2);
        // The remembered place is corrected along with the choice: the 99 of the fourth case ends
        // up as the number of entries.
        EXPECT_EQ(LightEntryPosition, position(c.expected));
        // Both the window handle and the dialog number must be cleared by closing, or a later
        // opening would find the editor apparently still there.
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(Win4DialogId, 0);
    }
}

// Without any light only the new-light buttons and Close work; a new lamp then gets its page.
TEST_F(LightEditorTest, WithoutLightsOnlyTheNewLightButtonsWork) {
    // The first entry is read anew on each pass, because deleting a light shortens the list. The
    // tree row goes first: it is looked up by object number, and that number must still be valid
    // at that point.
    while (LightCount > 0) {
        const int n = LightList[1];
        RemoveTreeRow(TreeRowOfObject(n));
        DeleteObject(n);
    }
    EditedLight = 1;  // a stale number: now the camera or another object
    LightEntryPosition = 1;
    bool swatchesOff = false, switchOff = false, noPage = false, newEnabled = false;
    int afterLamp = 0;
    bool lampPage = false;
    OpenWith([&] {
        ThenCheck([&] {
            swatchesOff = !ControlEnabled[Slot(41)] && !ControlEnabled[Slot(42)];
            // The onOff member already holds a control slot, so it is used as an index without
            // going through Slot.
            switchOff = !ControlEnabled[LightEditorControls.onOff];
            // Range, photon count and radius stand in for the pages of the kinds: with all three
            // absent no light page is shown.
            noPage = Slot(52) == 0 && Slot(119) == 0 && Slot(23) == 0;
            newEnabled = ControlEnabled[Slot(8)] && ControlEnabled[Slot(9)] && ControlEnabled[Slot(10)];
        });
        ThenClick(&DialogWindowHandle, 41);  // disabled: nothing opens
        ThenClick(&DialogWindowHandle, 9);
        // Command 9 made the lamp, and the editor must move on to it at once: its range field
        // appears, and the swatch and the switch that were disabled come to life in the same
        // window.
        ThenCheck([&] {
            afterLamp = EditedLight;
            lampPage = Slot(52) != 0 && ControlEnabled[Slot(41)] && ControlEnabled[LightEditorControls.onOff];
        });
    });
    EXPECT_TRUE(swatchesOff);
    EXPECT_TRUE(switchOff);
    EXPECT_TRUE(noPage);
    EXPECT_TRUE(newEnabled);
    EXPECT_EQ(afterLamp, ObjectCount);
    EXPECT_EQ(LightKind[ObjectCount], 2);
    EXPECT_TRUE(lampPage);
}

// ---- The list ------------------------------------------------------------------------------------

TEST_F(LightEditorTest, AReClickedLineSwitchesTheLightOffAndOnAgain) {
    const int mesh = Mesh();
    const int lamp = Light(2);
    ObjectName[lamp] = "desk";
    // Everything else is deselected so that the mesh is the only selected object left once the
    // lamp goes off. That makes the expected new current object unambiguous.
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 0;
    ObjectSelected(ObjectGroup, mesh) = 1;
    ObjectSelected(ObjectGroup, lamp) = 1;
    // With the lamp current the editor opens on its line. The first click below therefore already
    // hits the selected line and switches the light, where a click on another line would only
    // choose it.
    MakeCurrent(lamp);
    // The lamp is the newest object and entries stand in object order, so its line is the last:
    // with 4 entries that is index 3.
    const int line = static_cast<int>(Entries().size()) - 1;
    std::string first, second;
    int visibleOff = -1, selectedOff = -1, currentOff = -1, switchOff = -1, visibleOn = -1;
    OpenWith([&] {
        ThenClickLine(line);
        ThenCheck([&] {
            first = Lines()[static_cast<std::size_t>(line)];
            visibleOff = ObjectVisible(ObjectGroup, lamp);
            selectedOff = ObjectSelected(ObjectGroup, lamp);
            currentOff = CurrentObject[static_cast<std::size_t>(ObjectGroup)];
            switchOff = ControlValue[LightEditorControls.onOff];
        });
        // The same line again turns the light back on. Only its visibility and its line text are
        // compared for this second click, not the selection.
        ThenClickLine(line);
        ThenCheck([&] {
            second = Lines()[static_cast<std::size_t>(line)];
            visibleOn = ObjectVisible(ObjectGroup, lamp);
        });
    });
    EXPECT_EQ(first, "off - desk");
    EXPECT_EQ(second, "on - desk");
    EXPECT_EQ(visibleOff, 0);
    EXPECT_EQ(selectedOff, 0);
    EXPECT_EQ(currentOff, mesh);  // chosen again among the selected objects
    EXPECT_EQ(switchOff, 0);
    EXPECT_EQ(visibleOn, 1);
}

// The render flag is raised by hand to act out a click that arrives while a preview is being
// drawn. Such a click must change neither the edited light nor the marked line.
TEST_F(LightEditorTest, AFireLampTakesItsFireAlongAndAClickDuringAPreviewSnapsBack) {
    const auto [fire, lamp] = FireWithLamp();
    ObjectSelected(ObjectGroup, fire) = 1;
    ObjectSelected(ObjectGroup, lamp) = 1;
    // The fire is made current, not the lamp; the editor opens on the fire's lamp, so the first
    // click below is a repeated click and switches it off.
    MakeCurrent(fire);
    const int line = static_cast<int>(Entries().size()) - 1;
    int fireVisible = -1, fireSelected = -1, editedDuringRender = -1, lineDuringRender = -1;
    OpenWith([&] {
        ThenClickLine(line);
        ThenCheck([&] {
            fireVisible = ObjectVisible(ObjectGroup, fire);
            fireSelected = ObjectSelected(ObjectGroup, fire);
            // Raised only after the first click has been checked, because that click has to work
            // normally.
            EditorPreviewRender = 1;
        });
        ThenClickLine(0);
        ThenCheck([&] {
            editedDuringRender = EditedLight;
            lineDuringRender = plat::GetListIndex(d9listbox);
            // Lowered again before the Close click that OpenWith has queued, so that closing
            // happens without a render going on.
            EditorPreviewRender = 0;
        });
    });
    EXPECT_EQ(fireVisible, 0);
    EXPECT_EQ(fireSelected, 0);
    EXPECT_EQ(editedDuringRender, lamp);
    EXPECT_EQ(lineDuringRender, line);
}

// ---- New lights ----------------------------------------------------------------------------------

TEST_F(LightEditorTest, ANewSpotIsTheLastLineWithItsPagesAndGizmo) {
    CurrentFrame = 0;
    int lines = 0, selected = -1;
    bool spotPages = false;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 10);
        ThenCheck([&] {
            lines = plat::ListCount(d9listbox);
            selected = plat::GetListIndex(d9listbox);
            // Each control named here has to be on the spot's pages, while 14, the sun switch of a
            // parallel light, must be absent.
            spotPages = Slot(92) && Slot(65) && Slot(67) && Slot(5) && Slot(31) && Slot(35) && Slot(34) && Slot(37) &&
                        Slot(119) && !Slot(14);
        });
    });
    const int spot = ObjectCount;
    ASSERT_EQ(LightKind[spot], 3);
    EXPECT_EQ(lines, static_cast<int>(Entries().size()));
    EXPECT_EQ(selected, lines - 1);
    EXPECT_TRUE(spotPages);
    // The gizmo is twice the larger of radius and halo wide; the halo of 30 decides here and gives
    // 60.
    EXPECT_NEAR(Width(spot), 60, 1e-9);
    // The animation base holds the fitted gizmo.
    const int p = ObjectFirstPoint[spot];
    EXPECT_DOUBLE_EQ(BasePointX[p], PointX[p]);
    EXPECT_DOUBLE_EQ(BasePointZ[p], PointZ[p]);
}

TEST_F(LightEditorTest, ANewLightAtTheObjectLimitChangesNothing) {
    const int objects = ObjectCount;
    std::vector<std::string> before, after;
    int pageBefore = 0, pageAfter = 0;
    OpenWith([&] {
        ThenCheck([&] {
            before = Lines();
            pageBefore = Slot(14);
            // Raising the count pretends that the object table is full without making the objects.
            // The entries above the real count hold nothing the test has set up, so the count may
            // stay wrong only for the one click.
            ObjectCount = MaxObjects;
        });
        ThenClick(&DialogWindowHandle, 9);
        ThenCheck([&] {
            // The true count comes back before anything else reads the scene, including the list
            // lines copied next and the Close click.
            ObjectCount = objects;
            after = Lines();
            pageAfter = Slot(14);
        });
        ThenTurn();
    });
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(after, before);
    EXPECT_EQ(pageAfter, pageBefore);
    // The refusal must also be told to the user: one of the recorded message boxes has to contain
    // the first 20 characters of this text.
    const std::string text = MessageSectionText(137, 1);
    EXPECT_TRUE(std::any_of(boxes_.begin(), boxes_.end(),
                            [&](const std::string& b) { return b.find(text.substr(0, 20)) != std::string::npos; }));
}

// ---- Closing -------------------------------------------------------------------------------------

TEST_F(LightEditorTest, CloseWithoutChangesKeepsTheUndoStackAndTheFlag) {
    // Both values are tried because closing might wrongly set the flag or wrongly clear it, and
    // each fault shows with only one of them.
    for (std::uint8_t flag : {0, 1}) {
        SceneModified = flag;
        const int steps = UndoStepCount;
        OpenWith([] {});
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(SceneModified, flag);
    }
}

TEST_F(LightEditorTest, CloseAfterANewLampSelectsItAloneAndMakesOneUndoStep) {
    Mesh();
    // Everything starts selected, so the check for the lamp alone proves that the others were
    // deselected and not merely left as they were.
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 1;
    // The marks are cleared before opening; those found afterwards were made by adding the lamp or
    // by closing.
    SetAllViewportsDirty(false);
    const int steps = UndoStepCount;
    OpenWith([&] { ThenClick(&DialogWindowHandle, 9); });
    const int lamp = ObjectCount;
    ASSERT_EQ(LightKind[lamp], 2);
    for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectSelected(ObjectGroup, n), n == lamp ? 1 : 0) << n;
    for (int v = 1; v <= ViewportCount; ++v) EXPECT_TRUE(ViewportDirty[v]) << "viewport " << v;
    ASSERT_EQ(UndoStepCount, steps + 1);
    // The step takes its name from the text table, and the next line ties that entry to its
    // wording. A shifted table would otherwise still compare equal to itself.
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[55]);
    EXPECT_EQ(CommonText[55], "Edit lights");
}

// A colour change of a light that is on redraws only the viewports shaded above mode 2.
TEST_F(LightEditorTest, AColourChangeRedrawsOnlyTheFullyShadedViewports) {
    // With fewer than two viewports one of the two shading modes would not occur and half of the
    // check would be empty.
    ASSERT_GE(ViewportCount, 2);
    const int lamp = Light(2);
    MakeCurrent(lamp);
    // Odd viewports get shading 3 and even ones 2, so the redraw marks expected at the end simply
    // alternate.
    for (int v = 1; v <= ViewportCount; ++v) ViewportRecordTable[v].Shading = static_cast<std::int16_t>(v % 2 ? 3 : 2);
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 41);
        ThenAnswerColour(255, 0, 0);
        // Clearing the marks after the colour was chosen leaves only those made from here on, that
        // is, by closing the editor.
        ThenCheck([] { SetAllViewportsDirty(false); });
    });
    // Shows that the answer (255, 0, 0) reached the light; without it the redraw marks would say
    // nothing about a colour change.
    EXPECT_FLOAT_EQ(LightRecordTable[lamp].ColorG, 0.0f);
    for (int v = 1; v <= ViewportCount; ++v) EXPECT_EQ(ViewportDirty[v], v % 2 == 1) << "viewport " << v;
}

// ---- Page commands -------------------------------------------------------------------------------

TEST_F(LightEditorTest, TypedValuesAreClampedStoredAndShownAgain) {
    const int spot = Light(3);
    // Brings the gizmo to its fitted size before the first width is measured.
    FitLightGizmoToHalo(spot);
    MakeCurrent(spot);
    const auto u = static_cast<std::size_t>(spot);
    LightRecord& r = LightRecordTable[u];
    BitmapLayerRecord& map = BitmapLayerTable(0, spot);
    // All rows are typed into one open window, each on top of the values left by those before it.
    // The angle of field 61 wraps where the other fields clamp: 190 - 360 = -170 and -190 + 360 =
    // 170.
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    } const cases[] = {
        {65, "200", [&] { return SpotAngle[u]; }, 180, "180.0"},
        {65, "0", [&] { return SpotAngle[u]; }, 1, "1.0"},
        {61, "190", [&] { return LightDirectionAngle1[u]; }, -170, "-170.0"},
        {61, "-190", [&] { return LightDirectionAngle1[u]; }, 170, "170.0"},
        {23, "100", [&] { return double(r.Radius); }, 100, "100"},
        {23, "0", [&] { return double(r.Radius); }, 1, "1"},
        {123, "200", [&] { return double(r.ShadowFeeler); }, 97, "97"},
        {52, "0", [&] { return double(r.MaxDistance); }, 1, "1"},
        {52, "200000", [&] { return double(r.MaxDistance); }, 100000, "100000"},
        {67, "1.5", [&] { return double(r.SpotInterpolation); }, 1, "1.00"},
        {119, "500", [&] { return double(r.PhotonCount); }, 1000, "1000"},
        {120, "0", [&] { return double(r.PhotonEnergyCorrection); }, 0.1f, "0.10"},
        {122, "1", [&] { return double(r.CausticPhotonFactor); }, 2, "2"},
        {34, "0", [&] { return map.ScaleX; }, 1, "1"},
    };
    std::vector<double> stored;
    std::vector<std::string> shown;
    // A width is recorded after each row, but only indices 4 and 5 are compared: these are the two
    // rows of field 23, the radius.
    std::vector<double> widths;
    OpenWith([&] {
        // The queued checks run after this loop has ended. They still see the right row because c
        // refers to an element of cases, which lives until the end of the test.
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(Shown(c.field));
                widths.push_back(Width(spot));
            });
        }
    });
    // Fewer results than rows would mean that the script stopped early, and the loop below would
    // read past the end.
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_NEAR(stored[i], cases[i].expected, 1e-6);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
    // The gizmo follows the radius: twice the larger of radius 100 and halo 30, then of 1 and 30.
    EXPECT_NEAR(widths[4], 200, 1e-6);
    EXPECT_NEAR(widths[5], 60, 1e-6);
}

TEST_F(LightEditorTest, TheSameAngleAgainStoresNothing) {
    const int parallel = LightList[2];
    MakeCurrent(parallel);
    // Away from frame 0 a stored angle would add a key, so an unchanged key count shows as well
    // that nothing was stored.
    CurrentFrame = 40;
    const int keys = Keys(parallel);
    const double angle = LightDirectionAngle1[parallel];
    // Starts at 1 so that the later comparison with 0 fails if the step did not run.
    std::uint8_t modified = 1;
    std::string shown;
    OpenWith([&] {
        // A full turn is added so that the typed text differs while the wrapped angle is the same:
        // for an angle of 30 the field gets 390.
        ThenType(&DialogWindowHandle, 61, std::to_string(angle + 360));
        ThenCheck([&] {
            // Read while the window is still open, so the value reflects the typed angle alone and
            // not what closing does.
            modified = SceneModified;
            shown = Shown(61);
        });
    });
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(Keys(parallel), keys);
    EXPECT_EQ(shown, LightOneDecimal(angle));
}

TEST_F(LightEditorTest, ALongLightMapNameShowsItsEnd) {
    const int spot = Light(3);
    MakeCurrent(spot);
    BitmapLayerFile(0, spot) = "a_very_long_light_map.tga";  // 25 characters
    std::string caption;
    OpenWith([&] { ThenCheck([&] { caption = ControlCaption[Slot(35)]; }); });
    // Three dots and the last 16 of the 25 characters, 19 in all; the end is kept, so the file
    // extension stays readable.
    EXPECT_EQ(caption, "...ng_light_map.tga");
}

// The shadow switch asks for a preview only while the preview shows more than the lens effects
// and the light is on.
TEST_F(LightEditorTest, TheShadowSwitchPreviewsOnlyInAModeThatShowsIt) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    AutoPreview = 1;
    // Mode 0 with the light on and mode 1 with it off each fail one condition, and the middle row
    // meets both. The lamp is the same throughout, so each click turns its shadow flag over from
    // where the last case left it.
    struct Case {
        int mode;
        bool on;
        int previews;
    } const cases[] = {{0, true, 0}, {1, true, 1}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.on ? " on" : " off"));
        LightPreviewMode = static_cast<std::int16_t>(c.mode);
        ObjectVisible(ObjectGroup, lamp) = c.on ? 1 : 0;
        int previews = -1;
        OpenWith([&] {
            // The counter is zeroed only once the window stands, so that a preview made by the
            // opening itself is not counted.
            ThenCheck([&] { LightPreviewCount = 0; });
            ThenClick(&DialogWindowHandle, 3);
            ThenTurn();
            ThenCheck([&] { previews = static_cast<int>(LightPreviewCount); });
        });
        EXPECT_EQ(previews, c.previews);
    }
    EXPECT_EQ(LightRecordTable[lamp].NoShadow, 1);  // switched three times
}

// The preview of the whole scene, a block in front of a large cube under a soft-edged spot light,
// drawn by the scan-line renderer and by the ray tracer with shadows, on one thread and on four:
// the same pictures, byte for byte.
TEST_F(LightEditorTest, PreviewsOnOneThreadAndOnFourAreTheSame) {
    // The unit cube is centred on zero, scaled and then moved. With size 80 and x 60, a point
    // coordinate of 0 becomes 60 - 40 = 20 and one of 1 becomes 100.
    const auto cube = [](double size, double x, double y, double z) {
        std::vector<test_scene::Point> points = test_scene::CubePoints();
        for (auto& p : points) p = {x + size * (p[0] - 0.5), y + size * (p[1] - 0.5), z + size * (p[2] - 0.5)};
        return test_scene::AddObject(points, test_scene::CubeFacets());
    };
    // The large cube reaches from -200 to 200 on each axis. The small one lies between z -340 and
    // -260, on the side of the camera at z -1000, so that it can be seen in front and can throw a
    // shadow.
    cube(400, 0, 0, 0), cube(80, 60, 40, -300);
    const int spot = Light(3);
    ObjectCenter(spot, 0) = 250, ObjectCenter(spot, 1) = 250, ObjectCenter(spot, 2) = -700;
    LightDirectionAngle1[spot] = -18, LightDirectionAngle2[spot] = 110;
    // Writing the two angles does not change the direction the light shines in, so it is set from
    // them explicitly.
    SetLightDirection(spot, LightDirectionAngle1[spot], LightDirectionAngle2[spot]);
    SpotAngle[spot] = 70;
    LightRecordTable[spot].SpotInterpolation = 0.5f, LightRecordTable[spot].MaxDistance = 3000;
    MakeCurrent(spot);
    CameraPositionX = 0, CameraPositionY = 0, CameraPositionZ = -1000;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    // The camera matrices follow from the angles and have to be built after these are set, or the
    // picture would use the view from before.
    BuildCameraAxisMatrices();
    AutoPreview = 1;
    LightPreviewMode = 3;
    // The first index is the thread setting, 0 for one thread and 1 for four; the second is the
    // picture, 0 for scan-line and 1 for ray-traced.
    std::vector<std::uint8_t> pictures[2][2];
    for (const int threads : {1, 4}) {
        // Set before the editor opens, so that the first preview is already drawn with this number
        // of threads.
        setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        // The click on command 95 in the pass before has left the ray tracer chosen; without the
        // reset the second pass would begin with the wrong renderer.
        PreviewQuality = 0;
        auto& p = pictures[threads == 4];
        OpenWith([&] {
            // The first picture needs no click: with AutoPreview on, the opening itself has drawn
            // it. The buffer is copied because the next preview overwrites it.
            ThenCheck([&] { p[0] = PreviewBuffer; });
            ThenClick(&DialogWindowHandle, 95);  // the ray tracer with shadows
            ThenTurn();
            ThenCheck([&] { p[1] = PreviewBuffer; });
        });
    }
    unsetenv("QUORVANE_RENDER_THREADS");
    for (int k = 0; k < 2; ++k) {
        // The buffers are compared inside EXPECT_TRUE so that a failure does not print their whole
        // contents.
        EXPECT_TRUE(pictures[1][k] == pictures[0][k]) << "picture " << k;
        // Two black pictures would also be equal, so more than 3000 bytes of each must be brighter
        // than 40. The count is of bytes, not pixels.
        EXPECT_GT(std::count_if(pictures[0][k].begin(), pictures[0][k].end(), [](std::uint8_t b) { return b > 40; }),
                  3000)
            << "picture " << k << " shows the lit cubes";
    }
    // Guards against a click on 95 that had no effect, in which case both pictures would come from
    // one renderer.
    EXPECT_FALSE(pictures[0][0] == pictures[0][1]) << "the scan-line and the ray-traced preview differ";
}

// Which changes ask for a preview: by the preview mode, whether the light is on and its glow.
TEST_F(LightEditorTest, PreviewConditionsPerCommand) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    AutoPreview = 1;
    // The typed numbers differ from row to row within a field because the lamp keeps its values
    // between openings. Typing the value that is already there could count as no change and hide a
    // preview that should come.
    struct Case {
        const char* name;
        int command;
        const char* typed;  // nullptr: a click
        int mode;
        bool on, glow;
        int previews;
    } const cases[] = {
        {"range, mode 0", 52, "500", 0, true, false, 0},       {"range, mode 2, on", 52, "600", 2, true, false, 1},
        {"range, mode 2, off", 52, "700", 2, false, false, 0}, {"radius without glow", 23, "5", 2, true, false, 0},
        {"radius with glow", 23, "6", 0, true, true, 1},       {"feelers never", 123, "9", 2, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightPreviewMode = static_cast<std::int16_t>(c.mode);
        // Visibility decides whether the light is on, while the record's Visible flag is its glow;
        // the two are independent, and the table varies both.
        ObjectVisible(ObjectGroup, lamp) = c.on ? 1 : 0;
        LightRecordTable[lamp].Visible = c.glow ? 1 : 0;
        int previews = -1;
        OpenWith([&] {
            ThenCheck([&] { LightPreviewCount = 0; });
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClick(&DialogWindowHandle, c.command);
            ThenTurn();
            ThenCheck([&] { previews = static_cast<int>(LightPreviewCount); });
        });
        EXPECT_EQ(previews, c.previews);
    }
}

// ---- Keys ----------------------------------------------------------------------------------------

TEST_F(LightEditorTest, AColourAtAFrameIsKeyedAndTheFeelerIsNot) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    // Any frame past the start would do, but 40 is also the frame the new key has to carry at the
    // end.
    CurrentFrame = 40;
    const int keys = Keys(lamp);
    int keysAfterFeeler = -1;
    OpenWith([&] {
        // The feeler comes first, so that the key count after it is read before the colour adds a
        // key.
        ThenType(&DialogWindowHandle, 123, "8");
        ThenCheck([&] { keysAfterFeeler = Keys(lamp); });
        ThenClick(&DialogWindowHandle, 41);
        ThenAnswerColour(0, 255, 0);
    });
    EXPECT_EQ(keysAfterFeeler, keys);
    EXPECT_EQ(LightRecordTable[lamp].ShadowFeeler, 8);
    ASSERT_EQ(Keys(lamp), keys + 1);
    // Keys are numbered from 1, so the count is also the number of the last key.
    EXPECT_EQ(KeyFrame(Keys(lamp), lamp - 1, LightTrack), 40);
    EXPECT_FLOAT_EQ(LightRecordTable[lamp].ColorR, 0.0f);
    EXPECT_FLOAT_EQ(LightRecordTable[lamp].ColorG, 1.0f);
    // The key holds the colour: moving away and back to frame 40 brings it again.
    LightRecordTable[lamp].ColorG = 0.5f;
    // Each step applies the tracks to the light. Going from 40 to 39 and back to 40 replaces the
    // 0.5 written by hand with the green of 1 held in the key.
    StepFrame(-1);
    StepFrame(1);
    EXPECT_FLOAT_EQ(LightRecordTable[lamp].ColorG, 1.0f);
}

TEST_F(LightEditorTest, WithoutKeyRoomNoColourDialogOpensAndTheRangeStays) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    // Fills the track up to one below its capacity, with key k at frame k, and sets the count to
    // match. One more key would then need the table to grow.
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, lamp - 1, LightTrack) = k;
    TrackKeyCount(lamp - 1, LightTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
    CurrentFrame = 500;
    const int range = LightRecordTable[lamp].MaxDistance;
    // Starts as true, so that a step that did not run cannot pass for a dialog that stayed shut.
    bool dialog = true;
    std::string shown;
    OpenWith([&] {
        // Memory is made scarce only after the editor has opened, so that the shortage meets the
        // key and not the window. Just 1000 bytes remain above the reserve.
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
        ThenClick(&DialogWindowHandle, 41);
        ThenCheck([&] { dialog = plat::ActiveCommonDialog() != 0; });
        ThenType(&DialogWindowHandle, 52, "77");
        ThenCheck([&] {
            shown = Shown(52);
            // Gives back 4 GiB of free memory before the window closes, since closing may need
            // memory of its own.
            plat::SetFreeMemoryOverride(1ull << 32);
        });
    });
    EXPECT_FALSE(dialog);
    EXPECT_EQ(LightRecordTable[lamp].MaxDistance, range);
    // The refused 77 must also vanish from the field, or the window would show a range the light
    // does not have.
    EXPECT_EQ(shown, std::to_string(range));
    EXPECT_EQ(TrackKeyCount(lamp - 1, LightTrack), KeyCapacity - 1);
}

// ---- Kinds ---------------------------------------------------------------------------------------

TEST_F(LightEditorTest, TheSunSwitchTurnsTheGlowOnButNotOff) {
    const int parallel = LightList[2];
    // Both flags start at 0, so the first click has to set the sun and the glow together, while
    // the second may clear only the sun.
    LightRecordTable[parallel].IsSun = 0;
    LightRecordTable[parallel].Visible = 0;
    MakeCurrent(parallel);
    int sunOn = -1, glowOn = -1;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 14);
        ThenCheck([&] {
            sunOn = LightRecordTable[parallel].IsSun;
            glowOn = LightRecordTable[parallel].Visible;
        });
        ThenClick(&DialogWindowHandle, 14);
    });
    EXPECT_EQ(sunOn, 1);
    EXPECT_EQ(glowOn, 1);
    EXPECT_EQ(LightRecordTable[parallel].IsSun, 0);
    EXPECT_EQ(LightRecordTable[parallel].Visible, 1);
}

// A fan of `points` points: one centre and a ring.
int Fan(int points) {
    // Point 1 is the centre and the others lie on a circle of radius 100 in the plane y = 0.
    // Facets name points from 1, so at i = 2 the facet {1, 2, 3} joins the centre with the first
    // two ring points. The ring is left open between its last and first point: 50 points give 49
    // on the ring and 48 facets.
    std::vector<test_scene::Point> p{{0, 0, 0}};
    std::vector<test_scene::Facet> f;
    for (int i = 1; i < points; ++i) {
        const double a = 6.283185307179586 * i / (points - 1);
        p.push_back({100 * std::cos(a), 0, 100 * std::sin(a)});
        if (i > 1) f.push_back({1, i, i + 1});
    }
    return test_scene::AddObject(p, f);
}

TEST_F(LightEditorTest, AnAreaLightHasNoRadiusAndShowsItsPointsAsFeelers) {
    // The number of feelers shown is the number of points, limited to 200: 50 points show 50,
    // while 482 show 200.
    struct Case {
        int points;
        const char* feeler;
    } const cases[] = {{482, "200"}, {50, "50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const int n = Fan(c.points);
        // The flag alone turns the mesh into an entry of the light list, which is why the editor
        // can open on it.
        ObjectRecordTable[n].AreaLight = 1;
        MakeCurrent(n);
        // Each variable starts at the opposite of what is expected, so a check that did not run
        // fails.
        bool radius = true, feelerEnabled = true, twoSided = false, haloEnabled = true, lensEnabled = true;
        std::string feeler;
        OpenWith([&] {
            ThenCheck([&] {
                radius = Slot(23) != 0;
                feeler = Shown(123);
                feelerEnabled = ControlEnabled[Slot(123)] != 0;
                twoSided = Slot(124) != 0;
                haloEnabled = ControlEnabled[Slot(42)] != 0;
                lensEnabled = ControlEnabled[LightEditorControls.lensFrame] != 0;
            });
            // One click on the two-sided switch is enough: the flag of a new object is 0 and must
            // be 1 at the end.
            ThenClick(&DialogWindowHandle, 124);
        });
        EXPECT_FALSE(radius);
        EXPECT_EQ(feeler, c.feeler);
        EXPECT_FALSE(feelerEnabled);
        EXPECT_TRUE(twoSided);
        EXPECT_FALSE(haloEnabled);
        EXPECT_FALSE(lensEnabled);
        EXPECT_EQ(ObjectRecordTable[n].AreaLightTwoSided, 1);
    }
}

TEST_F(LightEditorTest, AParallelLightsTileButtonIsDisabledAndOn) {
    MakeCurrent(LightList[2]);
    // The tile button exists but cannot be pressed, and it is shown as on. Projection and
    // distance, in contrast, have no control at all on this page.
    int tile = -1, enabled = -1;
    bool projection = true, distance = true;
    OpenWith([&] {
        ThenCheck([&] {
            tile = ControlValue[Slot(32)];
            enabled = ControlEnabled[Slot(32)];
            projection = Slot(26) != 0;
            distance = Slot(34) != 0;
        });
    });
    EXPECT_EQ(tile, 1);
    EXPECT_EQ(enabled, 0);
    EXPECT_FALSE(projection);
    EXPECT_FALSE(distance);
}

// ---- The distance fit ----------------------------------------------------------------------------

// A 24-bit picture of w x h pixels (w a multiple of 4).
void WriteBmp(const std::string& path, int w, int h) {
    // 54 bytes of header, 14 for the file and 40 for the picture, followed by 3 bytes for each
    // pixel, all zero and so black. Rows in this format are padded to a multiple of 4 bytes, which
    // a width divisible by 4 meets by itself: 200 pixels take 600 bytes.
    std::vector<unsigned char> b(54 + static_cast<std::size_t>(w) * h * 3, 0);
    // Writes a 32-bit number with the lowest byte first, as the format wants it on any machine.
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    // Where the pixels begin, followed by the size of the second header, the width and the height.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    // One colour plane and 24 bits per pixel. Both fields are 16 bits wide, and their upper bytes
    // stay zero.
    b[26] = 1;
    b[28] = 24;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the editor looks for it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(LightEditorTest, TheDistanceFitsThePictureIntoTheCone) {
    const std::filesystem::path pictures = programDir_ / "pictures";
    std::filesystem::create_directories(pictures);
    WriteBmp((pictures / "wide.bmp").string(), 200, 100);
    // The folder is entered as a search pattern, so a layer can name its picture without a path.
    BitmapSearchPaths[0] = pictures.string() + "/*.*";
    const int spot = Light(3);
    MakeCurrent(spot);
    // d / tan(cone / 2), d half the shorter side, or the half diagonal with projection; an
    // unreadable picture counts as 100 x 100.
    struct Case {
        const char* file;
        double cone;
        int projection;
        int expected;
    } const cases[] = {
        {"wide.bmp", 90, 0, 50}, {"wide.bmp", 90, 1, 112}, {"missing.bmp", 60, 0, 87}, {"missing.bmp", 60, 1, 122}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " projection " + std::to_string(c.projection));
        BitmapLayerFile(0, spot) = c.file;
        SpotAngle[spot] = c.cone;
        BitmapLayerTable(0, spot).Projection = static_cast<std::uint8_t>(c.projection);
        // Messages recorded for the case before would otherwise count as told in this one.
        boxes_.clear();
        std::string shown;
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, 37);
            ThenCheck([&] { shown = Shown(34); });
            ThenTurn();
        });
        EXPECT_EQ(BitmapLayerTable(0, spot).ScaleX, c.expected);
        EXPECT_EQ(shown, std::to_string(c.expected));
        const std::string missing = MessageSectionText(155, 1).substr(0, 12);
        const bool told = std::any_of(boxes_.begin(), boxes_.end(),
                                      [&](const std::string& b) { return b.find(missing) != std::string::npos; });
        // The user is told only when the picture could not be read; the fit is stored in either
        // case.
        EXPECT_EQ(told, std::string(c.file) != "wide.bmp");
    }
}

// ---- The spot turn -------------------------------------------------------------------------------

class SpotTurnTest : public LightEditorTest {
protected:
    // A spot with a one-point child at the offset (dx, 0, dz) from its centre.
    void MakeSpotWithChild(double dx, double dz) {
        // The gizmo is fitted before the centre is read from row 6 of the object's frame, so the
        // centre belongs to the final shape.
        spot_ = Light(3);
        FitLightGizmoToHalo(spot_);
        for (int a = 0; a < 3; ++a) centre_[a] = ObjectFrame(spot_, 6, a);
        // A facet takes three points, so two more lie one unit beside the first. Only the first
        // point, exactly at the offset, is measured later.
        child_ = test_scene::AddObject({{centre_[0] + dx, centre_[1], centre_[2] + dz},
                                        {centre_[0] + dx, centre_[1] + 1, centre_[2] + dz},
                                        {centre_[0] + dx + 1, centre_[1], centre_[2] + dz}},
                                       {{1, 2, 3}});
        // The tree row below the spot is what makes the triangle its child and lets it turn along.
        Nest(spot_, child_);
        MakeCurrent(spot_);
    }
    std::array<double, 3> ChildOffset() const {
        // Measured from the centre noted when the spot was made, not from its present one, so a
        // spot that moved while turning would show up here too.
        const int p = ObjectFirstPoint[child_];
        return {PointX[p] - centre_[0], PointY[p] - centre_[1], PointZ[p] - centre_[2]};
    }
    int spot_ = 0, child_ = 0;
    std::array<double, 3> centre_{};
};

double AngleBetween(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    // The angle in degrees, from 0 to 180, whatever the sense of the turn: (1, 0, 0) and (0, 1, 0)
    // give 90. Neither vector may have length zero. The quotient is clamped because rounding can
    // bring it just above 1, where acos gives no number.
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    return std::acos(std::clamp(dot / (la * lb), -1.0, 1.0)) * 180 / 3.14159265358979323846;
}

TEST_F(SpotTurnTest, AngleTwoTurnsTheSpotWithItsChild) {
    MakeSpotWithChild(100, 0);
    // The expected turn rests on this start value: 120 - 90 = 30 degrees.
    ASSERT_EQ(LightDirectionAngle2[spot_], 90);
    const std::array<double, 3> before = ChildOffset();
    // One axis of the spot's frame, as a vector from the centre. It has to turn by the same 30
    // degrees as the child.
    const std::array<double, 3> axisBefore{ObjectFrame(spot_, 1, 0) - centre_[0], ObjectFrame(spot_, 1, 1) - centre_[1],
                                           ObjectFrame(spot_, 1, 2) - centre_[2]};
    const int gizmoPoint = ObjectFirstPoint[spot_];
    const std::array<double, 3> gizmoBefore{PointX[gizmoPoint] - centre_[0], PointY[gizmoPoint] - centre_[1],
                                            PointZ[gizmoPoint] - centre_[2]};
    OpenWith([&] { ThenType(&DialogWindowHandle, 63, "120"); });
    EXPECT_EQ(LightDirectionAngle2[spot_], 120);
    EXPECT_NEAR(AngleBetween(before, ChildOffset()), 30, 1e-6);
    const std::array<double, 3> axisAfter{ObjectFrame(spot_, 1, 0) - centre_[0], ObjectFrame(spot_, 1, 1) - centre_[1],
                                          ObjectFrame(spot_, 1, 2) - centre_[2]};
    EXPECT_NEAR(AngleBetween(axisBefore, axisAfter), 30, 1e-6);
    // A light's gizmo box turns about its own centre with the frame: its points keep their place.
    const std::array<double, 3> gizmoAfter{PointX[gizmoPoint] - centre_[0], PointY[gizmoPoint] - centre_[1],
                                           PointZ[gizmoPoint] - centre_[2]};
    EXPECT_NEAR(AngleBetween(gizmoBefore, gizmoAfter), 0, 1e-6);
    EXPECT_NEAR(ObjectFrame(spot_, 6, 0), centre_[0], 1e-9);
    // The turned frame gives back the stored angles.
    const double a1 = LightDirectionAngle1[spot_], a2 = LightDirectionAngle2[spot_];
    DeriveLightAngles(spot_, 0);
    EXPECT_NEAR(LightDirectionAngle1[spot_], a1, 1e-6);
    EXPECT_NEAR(LightDirectionAngle2[spot_], a2, 1e-6);
}

TEST_F(SpotTurnTest, ATurnBeyondTheWorldLimitIsRefused) {
    // The child's first point is placed at 0.9 of the limit in both x and z. Each coordinate is
    // within the limit, yet the point lies 0.9 * 1.414 = 1.27 limits from the origin, so a turn
    // can carry one of them past it.
    const double far = 0.9 * WorldLimit;
    MakeSpotWithChild(far - centre_[0], far - centre_[2]);
    const std::array<double, 3> before = ChildOffset();
    std::string shown;
    // The turn is tried and refused as a whole: the stored angle, the field and the child all have
    // to be as before.
    OpenWith([&] {
        ThenType(&DialogWindowHandle, 63, "120");
        ThenCheck([&] { shown = Shown(63); });
        ThenTurn();
    });
    EXPECT_EQ(LightDirectionAngle2[spot_], 90);
    EXPECT_EQ(shown, "90.0");
    // The mark for an undone turn must not outlast the window, or it could affect a later turn.
    EXPECT_FALSE(LightTurnUndone);
    EXPECT_NEAR(AngleBetween(before, ChildOffset()), 0, 1e-6);
    const std::string text = MessageSectionText(141, 1);
    EXPECT_TRUE(std::any_of(boxes_.begin(), boxes_.end(),
                            [&](const std::string& b) { return b.find(text.substr(0, 20)) != std::string::npos; }));
}

// ---- Preview settings ----------------------------------------------------------------------------

TEST_F(LightEditorTest, PreviewSettingsAreKeptAndWritten) {
    int renderEnabled = -1;
    plat::Rect afterOnce, afterTwice;
    plat::Point placeOnce, placeTwice;
    OpenWith([&] {
        // Commands 95 and 22 choose the ray tracer with shadows and automatic previews. While
        // previews come by themselves, the button for rendering by hand, 21, is disabled.
        ThenClick(&DialogWindowHandle, 95);
        ThenClick(&DialogWindowHandle, 22);
        ThenCheck([&] { renderEnabled = ControlEnabled[Slot(21)]; });
        // Each click changes the preview between its two sizes. It starts large, so one click
        // gives 160 x 120 and a second brings back 240 x 180 with PreviewSmall at 0.
        ThenClick(&DialogWindowHandle, 62);
        ThenCheck([&] { afterOnce = plat::GetClientRect(LightRenderFrame); });
        ThenClick(&DialogWindowHandle, 62);
        ThenCheck([&] {
            afterTwice = plat::GetClientRect(LightRenderFrame);
            placeTwice = plat::ClientToScreen(LightRenderFrame, {0, 0});
            // Not an earlier measurement but the place the frame belongs at, taken from the layout
            // constants and converted to screen coordinates like the actual one.
            placeOnce = plat::ClientToScreen(DialogWindowHandle, {PreviewFrameLeft, PreviewFrameTop});
        });
        ThenKey(plat::vk::F1);
    });
    EXPECT_EQ(PreviewQuality, 2);
    EXPECT_EQ(AutoPreview, 1);
    EXPECT_EQ(renderEnabled, 0);
    EXPECT_EQ(afterOnce.Width(), 160);
    EXPECT_EQ(afterOnce.Height(), 120);
    EXPECT_EQ(afterTwice.Width(), 240);
    EXPECT_EQ(afterTwice.Height(), 180);
    EXPECT_EQ(placeTwice.x, placeOnce.x);
    EXPECT_EQ(placeTwice.y, placeOnce.y);
    EXPECT_EQ(PreviewSmall, 0);
    // The choices must reach the settings file by the time the editor has closed, not just the
    // globals.
    EXPECT_TRUE(SettingsWritten());
    EXPECT_TRUE(HelpOpened(160)) << LastHelpPage;
}

// A dial dragged over ten steps changes the angle at every step but asks for one preview, after
// the release.
TEST_F(LightEditorTest, ADialDragPreviewsOnceAtTheRelease) {
    const int parallel = LightList[2];
    MakeCurrent(parallel);
    AutoPreview = 1;
    LightPreviewMode = 1;
    const double angle = LightDirectionAngle1[parallel];
    int previews = -1;
    OpenWith([&] {
        // Previews made while opening are dropped from the count, so the 1 expected at the end
        // belongs to the drag.
        ThenCheck([&] { LightPreviewCount = 0; });
        Then([this] {
            // The dial's place is read inside the step, since slots are filled only while the
            // window is open. The drag runs from above right of the middle to below left of it, 24
            // pixels each way, so the angle at the end differs clearly from the first.
            const int slot = Slot(90);
            const int cx = (ControlLeft[slot] + ControlRight[slot]) / 2;
            const int cy = (ControlTop[slot] + ControlBottom[slot]) / 2;
            const plat::Point from = SlotPoint(slot, cx + 12, cy - 12);
            const plat::Point to = SlotPoint(slot, cx - 12, cy + 12);
            host_->Drag(from.x, from.y, to.x, to.y, 10);
        });
        // The preview comes after the release, so the loop gets another pass before the count is
        // read.
        ThenTurn();
        ThenCheck([&] { previews = static_cast<int>(LightPreviewCount); });
    });
    EXPECT_NE(LightDirectionAngle1[parallel], angle);
    EXPECT_EQ(previews, 1);
}

// A value typed into the field under the dial captioned "Elevation" raises or lowers the light,
// one under "Azimuth" turns it about the vertical: the light shines along
// (cos e * cos a, sin e, cos e * sin a).
TEST_F(LightEditorTest, TheDirectionDialsCaptionsNameTheAnglesTheySet) {
    struct Case {
        int kind;
        double elevation, azimuth;
    } const cases[] = {{1, -90, 0}, {1, -45, 60}, {3, -90, 0}, {3, 30, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " elevation " + std::to_string(c.elevation));
        const int n = Light(c.kind);
        MakeCurrent(n);
        // The spin field in the frame below the dial with the caption.
        const auto fieldUnder = [](const std::string& caption) {
            for (int dial : {90, 91, 92}) {
                const int d = Slot(dial);
                if (d == 0 || ControlCaption[d] != caption) continue;
                for (int field : {61, 63, 65}) {
                    const int f = Slot(field);
                    if (f != 0 && ControlLeft[f] >= ControlLeft[d] && ControlRight[f] <= ControlRight[d] &&
                        ControlTop[f] > ControlTop[d])
                        return field;
                }
            }
            return 0;
        };
        int elevationField = 0, azimuthField = 0;
        // The first opening only looks up the two field numbers. They are needed when the typing
        // steps are queued, so the values have to wait for a second opening.
        OpenWith([&] {
            ThenCheck([&] {
                elevationField = fieldUnder("Elevation");
                azimuthField = fieldUnder("Azimuth");
                // Inside a step a failed ASSERT leaves only the step; the check repeated after the
                // window has closed is what ends the test.
                ASSERT_NE(elevationField, 0);
                ASSERT_NE(azimuthField, 0);
            });
        });
        ASSERT_NE(elevationField, 0);
        OpenWith([&] {
            ThenType(&DialogWindowHandle, elevationField, std::to_string(c.elevation));
            ThenType(&DialogWindowHandle, azimuthField, std::to_string(c.azimuth));
        });
        // Elevation 30 and azimuth 90 give (0, 0.5, 0.866), level with neither x nor the ground.
        // At elevation -90 the cosine is 0, and the light shines straight down as (0, -1, 0)
        // whatever the azimuth.
        const double e = c.elevation * DegreesToRadians, a = c.azimuth * DegreesToRadians;
        EXPECT_NEAR(LightDirectionVector(n, 0), std::cos(e) * std::cos(a), 1e-6);
        EXPECT_NEAR(LightDirectionVector(n, 1), std::sin(e), 1e-6);
        EXPECT_NEAR(LightDirectionVector(n, 2), std::cos(e) * std::sin(a), 1e-6);
    }
}

// ---- End to end ----------------------------------------------------------------------------------

TEST_F(LightEditorTest, KeyLOpensTheEditorWhoseRangeChangeIsOneUndoStep) {
    const int lamp = Light(2);
    // With the camera current the editor opens on the remembered first place, not on the lamp. The
    // later click on the lamp's line therefore chooses it and does not switch it off.
    MakeCurrent(CameraObject);
    LightEntryPosition = 1;
    const int range = LightRecordTable[lamp].MaxDistance;
    const int line = static_cast<int>(Entries().size()) - 1;
    // A remembered window position, which the opened editor must take up exactly.
    DialogPosition(9, 0) = 70;
    DialogPosition(9, 1) = 60;
    int steps = -1;
    bool opened = false;
    // The editor is opened by a key press inside the running script, so this test queues its own
    // steps and does not use OpenWith. The focus goes to a viewport first because the key has to
    // arrive there.
    Then([this, &steps] {
        steps = UndoStepCount;
        plat::SetFocus(ActiveViewportWindow);
        host_->Type("L");
    });
    plat::Rect placed;
    // A step of its own, since the window appears only after the key has been handled.
    Then([&opened, &placed] {
        opened = DialogWindowHandle != 0 && Win4DialogId == OwnerLightEditor;
        placed = plat::GetWindowRect(DialogWindowHandle);
    });
    ThenClickLine(line);
    ThenType(&DialogWindowHandle, 52, "250");
    ThenClick(&DialogWindowHandle, Close);
    int closedRange = -1, stepsAfter = -1;
    // The results of closing are noted before Ctrl+Z is sent, as undoing takes the range back. The
    // focus is set again because the window that had it is gone.
    Then([&, this] {
        closedRange = LightRecordTable[lamp].MaxDistance;
        stepsAfter = UndoStepCount;
        plat::SetFocus(ActiveViewportWindow);
        host_->KeyWith(plat::kCtrlBit, 'Z');
    });
    // The empty step lets the loop handle the undo before the script stops.
    Then([] {});
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(placed.left, 70);
    EXPECT_EQ(placed.top, 60);
    EXPECT_EQ(closedRange, 250);
    EXPECT_EQ(stepsAfter, steps + 1);
    // A single undo brings the first range back, so the one new step holds the whole change.
    EXPECT_EQ(LightRecordTable[lamp].MaxDistance, range);
}

}  // namespace
