// The material editor driven through its window in the headless program: the object it opens on,
// the tab rows, the choice of the edited object in its tree, the object options block, the anchor
// page, taking and unlinking materials, and closing with one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/tree_frame.h"
#include "desk/viewport_layout.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "materials/texture_page_state.h"
#include "model/call_record.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "project/project_state.h"
#include "render/render_settings.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "tools/tool_choices.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"

namespace {

// Command of the editor's close button, which OpenWith queues as the last step.
constexpr int Close = 54;

// Steps are queued with the Then functions first and run while the editor is open; RunMenuCommand
// returns once the close click has ended it. What can be seen in the window must therefore be
// copied out by a queued step, while the scene tables can be read after OpenWith.
class MaterialEditorTest : public shell_test::ShellDialogTest {
protected:
    // A triangle mesh named after its number, current in the group.
    static int AddMesh() {
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        // The number makes the name unique, so a name shown in the editor identifies one object.
        ObjectName[n] = "mesh" + std::to_string(n);
        return n;
    }
    // The rows of the children move right below the parent's row, one level deeper than it.
    static void NestRows(int parentObject, const std::vector<int>& children) {
        std::vector<int> order;
        for (int r = 1; r <= ObjectCount; ++r) {
            const int o = TreeObjectAt[r];
            // A child is passed over at its old row because it is inserted with its parent;
            // otherwise it would get two rows.
            if (std::find(children.begin(), children.end(), o) != children.end()) continue;
            order.push_back(o);
            if (o == parentObject) order.insert(order.end(), children.begin(), children.end());
        }
        // The rows are rewritten in a second pass because the first still reads them. Rows outside
        // the list become top level, so nesting that existed before is flattened, and the parent
        // itself has to be a top-level object.
        for (int r = 1; r <= ObjectCount; ++r) {
            const int o = order[static_cast<std::size_t>(r - 1)];
            const bool child = std::find(children.begin(), children.end(), o) != children.end();
            TreeObjectAt[r] = static_cast<std::int16_t>(o);
            TreeRowState[r].depth = child ? 1 : 0;
            TreeRowState[r].key = r;
            TreeRowState[r].fold = o == parentObject ? 1 : 0;
        }
    }
    void Open() { RunMenuCommand(CommandMaterialEditor); }
    // The steps, then the close button, then the editor runs them.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        // The address of the handle is passed because the window does not exist yet when the click
        // is queued.
        ThenClick(&DialogWindowHandle, Close);
        Open();
    }
    // Slot of a control in the editor window, or 0 when the page shown has no such control; the
    // tests use 0 to tell which page is up. Look it up anew after a page change, as controls are
    // built again.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static int Count(const std::string& call) {
        int n = 0;
        for (const auto& c : StandInCalls) n += c == call;
        return n;
    }
    // A click on the name of the object's row in the editor's tree.
    void ThenClickRow(int object) {
        // The row is searched when the step runs, not when it is queued, since earlier steps can
        // change what the tree shows. The object number is captured by value because the lambda
        // outlives this call.
        Then([this, object] {
            for (int s = 0; s <= TreeLastScreenRow; ++s) {
                const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
                if (e[TreeColObject] != object) continue;
                // Two pixels into the name and half a character down, so the click falls on the
                // text. Tree columns are in client coordinates, and the host clicks in screen
                // coordinates.
                const plat::Point p =
                    plat::ClientToScreen(AusBoxFrame, {e[TreeColName] + 2, e[TreeColTop] + CharHeight / 2});
                host_->Click(p.x, p.y);
                return;
            }
            // Without this a row that is not on screen would pass as a click without effect, which
            // some tests expect.
            ADD_FAILURE() << "object " << object << " is not shown in the tree";
        });
    }
    // Pressing and releasing are separate steps so that a click can be queued between them; a
    // press needs its release, or later steps run with Shift held.
    void ThenShift(bool down) {
        Then([this, down] { down ? host_->KeyDown(plat::vk::Shift) : host_->KeyUp(plat::vk::Shift); });
    }
};

// ---- The object it opens on ------------------------------------------------------------------

TEST_F(MaterialEditorTest, OpensOnTheFirstEditableObject) {
    // Declarators are evaluated from left to right, so a has the lowest number and b the highest,
    // with the fire and helper objects between them. The expected results depend on this order.
    const int a = AddMesh(), fire = AddMesh(), helper = AddMesh(), b = AddMesh();
    ObjectRecordTable[fire].IsFire = 1;
    ObjectRecordTable[helper].HelperObject = 1;
    const int light = LightList[1];
    // The current object wins if it can be edited. If it cannot, the search goes from the first
    // object on, passing over fire and helper objects. With a made a fire object too, that search
    // ends at b.
    struct Case {
        const char* name;
        int current, remembered, isFireFirst;
        int expected;
    } const cases[] = {
        {"a valid current mesh", b, 0, 0, b},
        {"a current light", light, 0, 0, a},
        {"a current fire object", fire, 0, 0, a},
        {"a current helper object", helper, 0, 0, a},
        {"the first object a fire object too", fire, 0, 1, b},
        {"no current object: the one edited last", 0, b, 0, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentObject[ObjectGroup] = c.current;
        MaterialEditorObject = static_cast<std::int16_t>(c.remembered);
        ObjectRecordTable[a].IsFire = static_cast<std::uint8_t>(c.isFireFirst);
        // Stays -1 if the step did not run, so an editor that failed to open cannot look like one
        // that opened on object 0.
        int opened = -1;
        OpenWith([&] { ThenCheck([&] { opened = ListIndexWork; }); });
        EXPECT_EQ(opened, c.expected);
        EXPECT_EQ(MaterialEditorObject, c.expected);
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(Win4DialogId, 0);
    }
}

TEST_F(MaterialEditorTest, OnlyLightsCameraAndBackgroundGiveTheScratchObject) {
    // The premise of the test: with lights, camera and background alone there is no object whose
    // material could be edited.
    ASSERT_EQ(ObjectCount, LightCount + 2);
    // Spoils two values of slot 0, so that finding 1 and 0.1 there afterwards proves the defaults
    // were set on opening.
    MaterialColor1R[0] = 0.2;
    TextureParams(0, 4) = 0.9;
    const int steps = UndoStepCount;
    int opened = -1;
    OpenWith([&] {
        ThenCheck([&] { opened = ListIndexWork; });
        ThenClick(&DialogWindowHandle, 90);  // particle reflector: a change of slot 0
    });
    EXPECT_EQ(opened, 0);
    // The scratch object gets a box from -50 to 50 centred on zero, as it has no points from which
    // a box could be measured.
    EXPECT_DOUBLE_EQ(ObjectBox(0, 0), -50);
    EXPECT_DOUBLE_EQ(ObjectBox(1, 0), 50);
    EXPECT_DOUBLE_EQ(ObjectBox(5, 0), 50);
    EXPECT_DOUBLE_EQ(ObjectCenter(0, 1), 0);
    EXPECT_DOUBLE_EQ(MaterialColor1R[0], 1);
    EXPECT_DOUBLE_EQ(TextureParams(0, 4), 0.1);
    EXPECT_EQ(ObjectRecordTable[0].ParticleReflector, 1);
    EXPECT_EQ(UndoStepCount, steps + 1);  // the pages mark changes of the scratch object too
}

// ---- Tabs --------------------------------------------------------------------------------------

TEST_F(MaterialEditorTest, TabRowsSwapOnlyForThePageOfTheOtherRow) {
    AddMesh();
    // The page is a global that outlives the window, so the test fixes it before opening.
    MaterialPage = 0;
    const int w = CharWidth, h = CharHeight, k = h / 2;
    // By tab command: left, width; the front row at h + k + 3 from 4w + 240 and 32w wide, the
    // back row at k - 2 from 5w + 240 and 30w wide, neighbours overlapping by a pixel.
    struct Tab {
        int command, left, width;
    };
    // Integer thirds leave a remainder, which the last tab takes. With w = 8 the front row is 256
    // wide and a third is 85: the tabs start at x, x + 84 and x + 168, the last is 88 wide, and
    // the row ends at x + 255.
    const auto firstRow = [&](bool front) {
        const int x = front ? 4 * w + 240 : 5 * w + 240, width = front ? 32 * w : 30 * w, third = width / 3;
        return std::vector<Tab>{
            {55, x, third}, {56, x + third - 1, third}, {258, x + 2 * third - 2, width - 2 * third + 2}};
    };
    // The first two tabs are a fixed 12 characters wide and the last fills the rest, which is 8w +
    // 2 in front and 6w + 2 at the back.
    const auto secondRow = [&](bool front) {
        const int x = front ? 4 * w + 240 : 5 * w + 240, width = front ? 32 * w : 30 * w;
        return std::vector<Tab>{
            {57, x, 12 * w}, {308, x + 12 * w - 1, 12 * w}, {58, x + 24 * w - 2, width - 24 * w + 2}};
    };
    // Edges are inclusive, hence the -1 on the right. The back row's bottom, h + k + 2, lies one
    // pixel above the front row's top: with h = 16 and k = 8 the back row covers 6 to 26 and the
    // front row starts at 27.
    const auto check = [&](const std::vector<Tab>& tabs, bool front, const char* when) {
        for (const Tab& t : tabs) {
            const int s = Slot(t.command);
            ASSERT_NE(s, 0) << when;
            EXPECT_EQ(ControlLeft[s], t.left) << when << " tab " << t.command;
            EXPECT_EQ(ControlRight[s], t.left + t.width - 1) << when << " tab " << t.command;
            EXPECT_EQ(ControlTop[s], front ? h + k + 3 : k - 2) << when << " tab " << t.command;
            EXPECT_EQ(ControlBottom[s], (front ? h + k + 3 : k - 2) + h + 4) << when << " tab " << t.command;
        }
    };
    StandInCalls.clear();
    int pageAfter258 = -1, pageAfter57 = -1;
    OpenWith([&] {
        ThenCheck([&] {
            check(firstRow(true), true, "opened");
            check(secondRow(false), false, "opened");
        });
        // This tab belongs to the row already in front, so the page changes and the rows stay
        // where they are.
        ThenClick(&DialogWindowHandle, 258);
        ThenCheck([&] {
            pageAfter258 = MaterialPage;
            check(firstRow(true), true, "page 4");
            check(secondRow(false), false, "page 4");
            EXPECT_NE(Slot(267), 0);  // the landscape page's main switch
        });
        // A tab of the back row brings its whole row to the front and sends the other one back.
        ThenClick(&DialogWindowHandle, 57);
        ThenCheck([&] {
            pageAfter57 = MaterialPage;
            check(firstRow(false), false, "page 2");
            check(secondRow(true), true, "page 2");
            EXPECT_EQ(ControlValue[Slot(57)], 1);
            EXPECT_EQ(ControlValue[Slot(55)], 0);
            EXPECT_NE(Slot(237), 0);  // the bitmaps page's insert button
        });
    });
    EXPECT_EQ(pageAfter258, 4);
    EXPECT_EQ(pageAfter57, 2);
    EXPECT_EQ(MaterialPage, 2);  // kept for the next opening
    // Put back because the global would otherwise decide the page on which the next test opens.
    MaterialPage = 0;
}

// ---- Preview settings and help ------------------------------------------------------------

TEST_F(MaterialEditorTest, PreviewSettingsHelpAndTheRenderButton) {
    CurrentObject[ObjectGroup] = AddMesh();
    AutoPreview = 0;
    PreviewQuality = 0;
    PreviewSmall = 0;
    LastHelpPage.clear();
    StandInCalls.clear();
    // The counter runs on across tests, so the checks work with differences from this start value.
    const std::int64_t rendersAtStart = PreviewRenderCount;
    int frameWidth = 0, frameHeight = 0, rendersBeforeAuto = -1;
    bool renderEnabledAfterAuto = true;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 245);
        ThenClick(&DialogWindowHandle, 7);
        ThenCheck([&] {
            const plat::Rect r = plat::GetClientRect(PreviewWindow);
            frameWidth = r.Width();
            frameHeight = r.Height();
            rendersBeforeAuto = static_cast<int>(PreviewRenderCount - rendersAtStart);
        });
        // Switched on after the frame has been measured and the renders counted, so the earlier
        // zero covers opening, the quality choice and the size change.
        ThenClick(&DialogWindowHandle, 89);
        ThenCheck([&] { renderEnabledAfterAuto = ControlEnabled[Slot(88)] != 0; });
        ThenKey(plat::vk::F1);
    });
    EXPECT_EQ(PreviewQuality, 2);
    EXPECT_EQ(PreviewSmall, 1);
    EXPECT_EQ(frameWidth, 160);
    EXPECT_EQ(frameHeight, 120);
    EXPECT_EQ(rendersBeforeAuto, 0);  // without auto render nothing renders
    EXPECT_EQ(AutoPreview, 1);
    EXPECT_FALSE(renderEnabledAfterAuto);
    // A lower bound, since later messages may ask for more than one render once auto render is on.
    EXPECT_GE(PreviewRenderCount - rendersAtStart, 1);
    EXPECT_TRUE(SettingsWritten());
    EXPECT_TRUE(HelpOpened(200)) << LastHelpPage;
    // The preview picture is released when the editor closes.
    EXPECT_TRUE(PreviewBuffer.empty());
    AutoPreview = 0;
    PreviewSmall = 0;
    PreviewQuality = 0;
}

// ---- Choosing the edited object -----------------------------------------------------------

TEST_F(MaterialEditorTest, ChoosingObjectsInTheTree) {
    const int a = AddMesh(), b = AddMesh(), fire = AddMesh(), helper = AddMesh(), ref = AddMesh(), c = AddMesh();
    ObjectRecordTable[fire].IsFire = 1;
    ObjectRecordTable[helper].HelperObject = 1;
    // Column 0 of the pattern holds the number of the object whose material is used; 0 means the
    // object has its own.
    TexturePattern(ref, 0) = static_cast<std::int16_t>(a);
    TexturePattern(c, 1) = 3;  // another pattern than a's
    const int light = LightList[1];
    CurrentObject[ObjectGroup] = a;
    MaterialPage = 0;
    MaterialSourceObject = -1;

    // A snapshot of the editor after one step. The checks run on the snapshots after closing,
    // where the controls themselves are gone.
    struct Seen {
        int edited = -1, source = -1;
        bool takeEnabled = false, referencePage = false;
        bool surfacePage = false;
        int textureBuilds = 0;
        std::size_t calls = 0;
        std::string sourceBox;
    };
    std::vector<Seen> seen;
    const long long buildsBefore = TexturePageBuildCount;
    const auto look = [&] {
        Seen s;
        s.edited = ListIndexWork;
        s.source = MaterialSourceObject;
        s.takeEnabled = ControlEnabled[Slot(50)] != 0;
        s.referencePage = Slot(252) != 0;
        s.surfacePage = Slot(94) != 0;
        s.textureBuilds = static_cast<int>(TexturePageBuildCount - buildsBefore);
        s.calls = StandInCalls.size();
        s.sourceBox = ControlCaption[MaterialEditorControls.sourceNameBox];
        // Cleared after each look, so a request seen by a later step was raised since the previous
        // snapshot.
        PendingPreviewUpdate = 0;
        seen.push_back(s);
    };
    bool previewAsked = false;
    OpenWith([&] {
        ThenCheck(look);  // 0: opened on a
        // A refused click must leave the edited object and the number of recorded calls as they
        // were at opening.
        for (int refused : {light, fire, helper}) {
            ThenClickRow(refused);
            ThenCheck(look);  // 1..3: nothing changes
        }
        ThenClickRow(a);  // 4: the own row marks the source
        ThenCheck([&] {
            // Read before look, which clears the flag.
            previewAsked = PendingPreviewUpdate != 0;
            look();
        });
        ThenClickRow(ref);  // 5: a reference shows the reference page
        ThenCheck(look);
        ThenClickRow(b);  // 6: back to a plain object and its page
        ThenCheck(look);
        // Opening this page on b is the first build. Going to a keeps the count at 1, and c, with
        // another pattern, raises it to 2.
        ThenClick(&DialogWindowHandle, 56);  // the texture page
        ThenClickRow(a);                     // 7: same pattern and bump source: no rebuild
        ThenCheck(look);
        ThenClickRow(c);  // 8: another pattern: the page is built again
        ThenCheck(look);
    });
    // Fatal because the checks below index up to 8; a missing snapshot would otherwise be read
    // past the end of the vector.
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen[0].edited, a);
    EXPECT_FALSE(seen[0].takeEnabled);
    EXPECT_EQ(seen[0].sourceBox, "");
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].edited, a);
        EXPECT_EQ(seen[i].calls, seen[0].calls);
    }
    EXPECT_EQ(seen[4].edited, a);
    EXPECT_EQ(seen[4].source, a);
    EXPECT_TRUE(seen[4].takeEnabled);
    EXPECT_EQ(seen[4].sourceBox, ObjectName[a]);
    EXPECT_FALSE(previewAsked);
    EXPECT_EQ(seen[4].calls, seen[0].calls);  // no page built again
    EXPECT_EQ(seen[5].edited, ref);
    EXPECT_TRUE(seen[5].referencePage);
    EXPECT_EQ(seen[6].edited, b);
    EXPECT_FALSE(seen[6].referencePage);
    EXPECT_FALSE(seen[5].surfacePage);
    EXPECT_TRUE(seen[6].surfacePage);
    EXPECT_EQ(seen[7].edited, a);
    EXPECT_EQ(seen[7].textureBuilds, 1);
    EXPECT_EQ(seen[8].edited, c);
    EXPECT_EQ(seen[8].textureBuilds, 2);
    MaterialPage = 0;
}

// ---- Closing ---------------------------------------------------------------------------------

TEST_F(MaterialEditorTest, ClosingRecordsOneUndoStepOnlyAfterAChange) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    // Both states are tried because an unchanged session must neither set the modified flag nor
    // clear one left by earlier work. The cast below prints the value as a number instead of a
    // character.
    for (std::uint8_t before : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(before));
        SceneModified = before;
        const int steps = UndoStepCount;
        OpenWith([] {});
        EXPECT_EQ(SceneModified, before);
        EXPECT_EQ(UndoStepCount, steps);
    }
    SceneModified = 0;
    const int steps = UndoStepCount;
    // Two changes in one session must still end in a single step, recorded at closing.
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 90);
        ThenClick(&DialogWindowHandle, 319);
    });
    EXPECT_NE(SceneModified, 0);
    ASSERT_EQ(UndoStepCount, steps + 1);
    // Steps are numbered from 1, so the count is also the index of the newest one.
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[51]);
    EXPECT_EQ(ObjectRecordTable[a].ParticleReflector, 1);
    EXPECT_EQ(ObjectRecordTable[a].CausticFocus, 1);
}

// A viewport is marked for redrawing if the option changed in the session affects its shading
// mode. The rows share one object, and a click flips the option from wherever the previous row
// left it, so a change is tested and not a particular state.
TEST_F(MaterialEditorTest, ViewportsRedrawnAtClosing) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    ASSERT_GE(ViewportCount, 1);
    struct Case {
        const char* name;
        int command;  // 81 two-sided: all shaded views; 320 area light: modes 3, 4; 71 smooth: mode 4
        int shading, interpolation;
        bool dirty;
    } const cases[] = {
        {"two-sided, lines", 81, 1, 0, false},
        {"two-sided, shaded", 81, 2, 0, true},
        {"area light, mode 2", 320, 2, 0, false},
        {"area light, mode 3", 320, 3, 0, true},
        {"smooth, mode 3", 71, 3, 1, false},
        {"smooth, mode 4 without", 71, 4, 0, false},
        {"smooth, mode 4 with smoothing", 71, 4, 1, true},
        {"no change, mode 4", 0, 4, 1, false},
    };
    const std::int16_t shading = ViewportRecordTable[1].Shading;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportRecordTable[1].Shading = static_cast<std::int16_t>(c.shading);
        ObjectInterpolationOn = static_cast<std::int16_t>(c.interpolation);
        // Flags left by building the scene or by the row before would hide a missing redraw, so
        // they are cleared just before opening.
        for (std::size_t v = 0; v < ViewportDirty.size(); ++v) ViewportDirty[v] = false;
        OpenWith([&] {
            // Command 0 stands for a session without a change.
            if (c.command) ThenClick(&DialogWindowHandle, c.command);
        });
        EXPECT_EQ(ViewportDirty[1], c.dirty);
        // The second area light row switches the light off again. Light keys still present at that
        // point would bring up the question tested in AreaLightSwitch, so the track is emptied
        // after each row.
        TrackKeyCount(a - 1, 3) = 0;
    }
    ViewportRecordTable[1].Shading = shading;
    ObjectInterpolationOn = 0;
}

// ---- Object options ----------------------------------------------------------------------

TEST_F(MaterialEditorTest, OptionsShownByKind) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    // The options are switched on in the record first, so a control that shows 0 shows it because
    // of the object's kind.
    ObjectRecordTable[a].Smooth = 1;
    ObjectRecordTable[a].Convex = 1;
    ObjectRecordTable[a].PointsAsSpheres = 1;
    ObjectRecordTable[a].SmoothingAngle = 44.4f;
    ObjectRecordTable[a].PointSphereRadius = 2.25f;
    ObjectRecordTable[a].AreaLight = 1;
    ObjectRecordTable[a].CausticFocus = 1;
    ObjectTwoSided[a] = true;
    struct Shown {
        int value;
        bool enabled;
    };
    // An option can be shown on and still be locked, as two-sided is for a patch surface and the
    // caustic switch for a plane. The texts are rounded for display: 44.4 appears as 44 and 2.25
    // as 2.2.
    struct Case {
        const char* name;
        int kind;
        Shown smooth, twoSided, spheres, convex, area, caustic;
        std::string angle, radius;
    } const cases[] = {
        {"mesh", KindMesh, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, "44", "2.2"},
        {"patch surface", KindPatch, {1, true}, {1, false}, {1, true}, {0, false}, {1, true}, {1, true}, "44", "2.2"},
        {"sphere", KindSphere, {0, false}, {0, false}, {0, false}, {0, false}, {1, true}, {1, true}, "0", "0.0"},
        {"plane", KindPlane, {0, false}, {0, false}, {0, false}, {0, false}, {0, false}, {1, false}, "0", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same object changes its kind between openings while its options stay set, which
        // later rows rely on.
        ObjectKind[a] = static_cast<std::int16_t>(c.kind);
        OpenWith([&] {
            ThenCheck([&] {
                const auto expect = [&](int command, Shown s) {
                    const int slot = Slot(command);
                    // Fatal, because slot 0 would read the values of no real control. It leaves
                    // this small lambda alone, so the remaining options are still checked.
                    ASSERT_NE(slot, 0) << command;
                    EXPECT_EQ(ControlValue[slot], s.value) << command;
                    EXPECT_EQ(ControlEnabled[slot] != 0, s.enabled) << command;
                };
                expect(71, c.smooth);
                expect(81, c.twoSided);
                expect(83, c.spheres);
                expect(74, c.convex);
                expect(320, c.area);
                expect(319, c.caustic);
                // This control has no value set in the test, but it is enabled under the same
                // condition as the caustic switch.
                expect(315, {0, c.caustic.enabled});
                EXPECT_EQ(ControlValueText[Slot(69)], c.angle);
                EXPECT_EQ(ControlValueText[Slot(84)], c.radius);
            });
        });
    }
    ObjectKind[a] = KindMesh;
}

// The angle is held between 1 and 180 and the radius between 0.1 and 999.9, and the box is
// rewritten with the limit. Rounding applies to the display alone: 45.6 is stored as typed and
// shown as 46.
TEST_F(MaterialEditorTest, SmoothingAngleAndSphereRadiusAreClamped) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    struct Case {
        int command;
        const char* typed;
        double stored;
        const char* shown;
    } const cases[] = {
        {69, "0", 1, "1"},        {69, "200", 180, "180"},      {69, "45.6", 45.6, "46"},
        {84, "0.01", 0.1, "0.1"}, {84, "5000", 999.9, "999.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string shown;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.command, c.typed);
            ThenCheck([&] { shown = ControlValueText[Slot(c.command)]; });
        });
        const double stored =
            c.command == 69 ? ObjectRecordTable[a].SmoothingAngle : ObjectRecordTable[a].PointSphereRadius;
        // Both sides are narrowed to float because the fields are floats; 45.6 as a double differs
        // from the stored value.
        EXPECT_FLOAT_EQ(static_cast<float>(stored), static_cast<float>(c.stored));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MaterialEditorTest, AreaLightSwitch) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    // An area light cannot gleam, so the object starts gleaming to show that the switch turns both
    // the flag and its strength off.
    SurfaceRecordTable[a].GleamOn = 1;
    SurfaceRecordTable[a].Gleaming = 0.7f;
    LightRecordTable[a].MaxDistance = 1234;
    // Zeroed so that the 1234 found afterwards can come just from the click, which fills key 0
    // from the light record.
    KeyLightColors(0, a - 1, 2) = 0;
    OpenWith([&] { ThenClick(&DialogWindowHandle, 320); });
    EXPECT_EQ(ObjectRecordTable[a].AreaLight, 1);
    EXPECT_EQ(SurfaceRecordTable[a].GleamOn, 0);
    EXPECT_EQ(SurfaceRecordTable[a].Gleaming, 0);
    EXPECT_EQ(KeyLightColors(0, a - 1, 2), 1234u);  // key 0 holds the light's range

    // Off again with light keys: the first answer drops them, the second keeps the area light.
    struct Case {
        int answer;
        int areaLight, keys;
        bool maskBit;
    } const cases[] = {{1, 0, 0, false}, {2, 1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ObjectRecordTable[a].AreaLight = 1;
        // Tracks are indexed by object number minus one. Track 3 holds the light keys, and bit 3
        // of the mask, value 8, tells that it has some.
        TrackKeyCount(a - 1, 3) = 2;
        ObjectRecordTable[a].TrackMask |= 8u;
        // The answer is queued before opening because the question is asked during the click; the
        // list of boxes is emptied so that exactly one can be expected.
        answers_ = {c.answer};
        boxes_.clear();
        int shown = -1;
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, 320);
            // Read while the window is open: after a cancelled question the switch must have gone
            // back to on, though the click had turned it off.
            ThenCheck([&] { shown = ControlValue[Slot(320)]; });
        });
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(ObjectRecordTable[a].AreaLight, c.areaLight);
        EXPECT_EQ(shown, c.areaLight);
        EXPECT_EQ(TrackKeyCount(a - 1, 3), c.keys);
        EXPECT_EQ((ObjectRecordTable[a].TrackMask & 8u) != 0, c.maskBit);
        EXPECT_EQ(MessageState, 0u);
    }
}

// ---- Anchor page -------------------------------------------------------------------------

TEST_F(MaterialEditorTest, AnchorTextsAreStoredAsTyped) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    ObjectTexts(1, a) = "old text";
    MaterialPage = 0;
    // Auto render is on so that a render caused by typing an anchor text would show up in the
    // counter.
    AutoPreview = 1;
    std::string shownUrl;
    std::int64_t renders = 0;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 58);
        ThenCheck([&] {
            EXPECT_EQ(ControlValueText[Slot(230)], "old text");
            // Taken once the page is open, so renders from opening the editor do not count against
            // the typing.
            renders = PreviewRenderCount;
        });
        ThenType(&DialogWindowHandle, 229, "http://example.org/a b");
        // An emptied box has to erase the old text rather than leave it in place.
        ThenType(&DialogWindowHandle, 230, "");
        ThenCheck([&] { shownUrl = ControlValueText[Slot(229)]; });
    });
    EXPECT_EQ(ObjectTexts(0, a), "http://example.org/a b");
    EXPECT_EQ(ObjectTexts(1, a), "");
    EXPECT_EQ(shownUrl, "http://example.org/a b");
    EXPECT_EQ(PreviewRenderCount, renders);
    AutoPreview = 0;
    MaterialPage = 0;
}

// ---- Taking and unlinking materials ----------------------------------------------------------

TEST_F(MaterialEditorTest, ShiftTakeLinksTheMeshesOfTheSubtreeOnly) {
    const int source = AddMesh();
    const int edited = AddMesh(), child = AddMesh(), fire = AddMesh(), helper = AddMesh();
    const int lamp = LightList[1];
    ObjectRecordTable[fire].IsFire = 1;
    ObjectRecordTable[helper].HelperObject = 1;
    MaterialColor1R[source] = 0.25;
    MaterialColor1R[fire] = 0.6;
    MaterialColor1R[helper] = 0.7;
    BitmapLayerFile(0, lamp) = "lightmap.png";
    NestRows(edited, {child, lamp, fire, helper});
    // Opening on the source makes the first row click a click on the edited object itself, and
    // that is what marks a source. The second click then moves the editing on while the mark
    // stays.
    CurrentObject[ObjectGroup] = source;
    MaterialSourceObject = -1;
    bool referenceShown = false, tabsDisabled = false;
    std::string nameShown;
    OpenWith([&] {
        ThenClickRow(source);  // marks the source
        ThenClickRow(edited);
        ThenShift(true);
        ThenClick(&DialogWindowHandle, 50);
        ThenShift(false);
        ThenCheck([&] {
            referenceShown = Slot(252) != 0;
            // A reference has no pages of its own to edit, so the tabs are locked until it is
            // unlinked.
            tabsDisabled = ControlEnabled[Slot(55)] == 0 && ControlEnabled[Slot(58)] == 0;
            nameShown = ControlCaption[static_cast<std::size_t>(MaterialEditorControls.sourceNameBox)];
        });
    });
    EXPECT_TRUE(referenceShown);
    EXPECT_TRUE(tabsDisabled);
    EXPECT_EQ(nameShown, ObjectName[source]);
    EXPECT_EQ(TexturePattern(edited, 0), source);
    EXPECT_EQ(TexturePattern(child, 0), source);
    // The link also copies the values, so the child's own columns hold the source's colour.
    EXPECT_DOUBLE_EQ(MaterialColor1R[child], 0.25);
    EXPECT_EQ(TexturePattern(fire, 0), 0);
    EXPECT_DOUBLE_EQ(MaterialColor1R[fire], 0.6);
    EXPECT_EQ(TexturePattern(helper, 0), 0);
    EXPECT_DOUBLE_EQ(MaterialColor1R[helper], 0.7);
    EXPECT_EQ(TexturePattern(lamp, 0), 0);
    EXPECT_EQ(BitmapLayerFile(0, lamp), "lightmap.png");

    // Unlink: a plain object that holds the copy.
    MaterialColor1R[source] = 0.5;  // the pass at closing brought the references in step
    CurrentObject[ObjectGroup] = edited;
    bool pageBack = false;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 252);
        // The reference page is gone, an ordinary page is back and the tabs can be used again.
        ThenCheck([&] { pageBack = Slot(252) == 0 && Slot(319) != 0 && ControlEnabled[Slot(55)] != 0; });
    });
    EXPECT_TRUE(pageBack);
    EXPECT_EQ(TexturePattern(edited, 0), 0);
    // The source's colour now, not the 0.25 that was copied when the link was made.
    EXPECT_DOUBLE_EQ(MaterialColor1R[edited], 0.5);
    // Unlinking concerns the edited object alone; a child linked in the same step stays linked.
    EXPECT_EQ(TexturePattern(child, 0), source);
}

TEST_F(MaterialEditorTest, UnlinkingADamagedReferenceKeepsTheMaterial) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    TexturePattern(a, 0) = 4000;  // beyond the objects: only a damaged file makes one
    MaterialColor1R[a] = 0.3;
    bool referencePage = false;
    // The editor must still open and show the reference page, since that page holds the button
    // that removes the link.
    OpenWith([&] {
        ThenCheck([&] { referencePage = Slot(252) != 0; });
        ThenClick(&DialogWindowHandle, 252);
    });
    EXPECT_TRUE(referencePage);
    EXPECT_EQ(TexturePattern(a, 0), 0);
    // There is no source to copy from, so the object's own columns stay as they are.
    EXPECT_DOUBLE_EQ(MaterialColor1R[a], 0.3);
}

TEST_F(MaterialEditorTest, TakeWithoutAMarkDoesNothing) {
    const int a = AddMesh(), b = AddMesh();
    CurrentObject[ObjectGroup] = b;
    MaterialSourceObject = -1;
    const int steps = UndoStepCount;
    OpenWith([&] {
        // The button is normally disabled without a mark, and a click on it would prove nothing;
        // enabling it by hand lets the click reach the command itself.
        ThenCheck([&] { EnableControl(Slot(50), true); });  // even if it could be pressed
        ThenClick(&DialogWindowHandle, 50);
    });
    EXPECT_EQ(TexturePattern(b, 0), 0);
    EXPECT_EQ(TexturePattern(a, 0), 0);
    EXPECT_EQ(UndoStepCount, steps);
}

// ---- End to end ------------------------------------------------------------------------------

TEST_F(MaterialEditorTest, KeyMAreaLightCloseAndUndo) {
    const int a = AddMesh();
    CurrentObject[ObjectGroup] = a;
    ObjectSelected(ObjectGroup, a) = 1;
    int opened = -1, stepsBefore = 0;
    std::string iconBefore;
    Then([&] {
        stepsBefore = UndoStepCount;
        // The shortcut goes to the window with the focus, so the viewport needs it before the key
        // is typed.
        plat::SetFocus(ActiveViewportWindow);
        host_->Type("M");
    });
    Then([&] { opened = ListIndexWork; });
    ThenClick(&DialogWindowHandle, 320);
    ThenClick(&DialogWindowHandle, Close);
    int afterClose = -1, stepsAfter = 0;
    std::string stepName;
    // The state after closing has to be read in the same step before the undo key is sent, because
    // the undo takes it back.
    Then([&] {
        afterClose = ObjectRecordTable[a].AreaLight;
        stepsAfter = UndoStepCount;
        stepName = UndoStepName[UndoPosition];
        plat::SetFocus(ActiveViewportWindow);
        // 26 is the control character that Ctrl+Z produces.
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    int afterUndo = -1;
    Then([&] { afterUndo = ObjectRecordTable[a].AreaLight; });
    // Ends the loop; without this last step RunUntilEnd would go on waiting for input.
    ThenStop();
    RunUntilEnd();
    EXPECT_EQ(opened, a);
    EXPECT_EQ(afterClose, 1);
    EXPECT_EQ(stepsAfter, stepsBefore + 1);
    EXPECT_EQ(stepName, CommonText[51]);
    EXPECT_EQ(afterUndo, 0);
}

}  // namespace
