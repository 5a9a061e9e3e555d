// The material editor's landscape layers page driven through the editor's loop in the headless
// program: typed values clamped and shown again, material keys for the animated values only, the
// preview rules per row, and the layer list kept between openings and refused during a preview.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "materials/landscape_layers_page.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "shell/menu_commands.h"
#include "tools/tool_choices.h"
#include "ui/control_tables.h"
#include "ui/sliders.h"

namespace {

using Layer = LandscapeLayerRecord;
// Close is the command that ends every editor session in this file. MaterialTrack is the last
// index of TrackKeyCount and KeyFrame, whose object index is the object number less one.
constexpr int Close = 54, MaterialTrack = 6;
constexpr int LayersOn = 267, LayerOn = 173, SlopeField = 199, IterationsField = 285, HeightField = 183,
              RandomScaleField = 276, HeightSlider = 181;

// The editor's settings are program-wide globals, so the fixture sets them before each test and
// clears the page, frame, layer and preview switch afterwards. Tests prepare the tables, queue
// steps through OpenWith, and compare what the steps wrote into locals once the editor has closed.
class LandscapeLayersPageTest : public shell_test::ShellDialogTest {
protected:
    // The base set-up comes first, then the state the editor opens with: page 4, layer 0, frame 0.
    // AutoPreview is off so that edits start no renders; the one test about previews turns it on
    // itself.
    void SetUp() override {
        ShellDialogTest::SetUp();
        AutoPreview = 0;
        PreviewQuality = 0;
        PreviewObjectMode = 0;
        MaterialPage = 4;
        CurrentFrame = 0;
        LandscapeLayerIndex = 0;
    }
    void TearDown() override {
        AutoPreview = 0;
        MaterialPage = 0;
        CurrentFrame = 0;
        LandscapeLayerIndex = 0;
        ShellDialogTest::TearDown();
    }
    // Adds an object and makes it the current one of its group, so that the editor opens on it.
    // The argument grows with ObjectCount, so repeated calls in one test do not repeat a triangle.
    // The result is the object number the layer and surface tables take directly.
    static int Mesh() {
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    // The steps are only queued here; they play while RunMenuCommand runs the editor. The Close
    // click must therefore be queued after them and before the command, or the editor would have
    // nothing to end it. Locals captured by the steps need only outlive this call.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    // Looks in the window DialogWindowHandle holds at that moment, so it belongs inside a queued
    // step, when the editor is open, and not in the code that queues the step.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    // The track tables count objects from 0 while object numbers start at 1, hence n - 1.
    static int Keys(int n) { return TrackKeyCount(n - 1, MaterialTrack); }
    // A harmless mouse move that gives the editor's loop another turn, so that a due preview
    // render is done before the next step reads the render counter.
    void ThenTurn() {
        Then([this] { host_->MouseMove(2, 2); });
    }
    // The layer list opened with a click and entry k chosen from it.
    void ThenChooseLayer(int k) {
        // Opening the list and choosing from it are separate steps, because the list window exists
        // only after the editor has handled the first click.
        Then([this] {
            const plat::Rect r = plat::GetClientRect(d13LandScapeMixCol);
            const plat::Point p = plat::ClientToScreen(d13LandScapeMixCol, {r.right / 2, r.bottom / 2});
            host_->Click(p.x, p.y);
        });
        Then([this, k] {
            const plat::WindowId list = plat::ComboListWindow(d13LandScapeMixCol);
            // A failed ASSERT returns from this step only. The later steps, the Close click among
            // them, still run, so the editor does not stay open.
            ASSERT_NE(list, 0) << "the list did not open";
            const plat::Rect r = plat::ListItemRect(d13LandScapeMixCol, k);
            // The item's rectangle is relative to the list window, not to the combo box, so the
            // list is the window to convert from.
            const plat::Point p = plat::ClientToScreen(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
        });
    }
    // The slider of the command dragged to the value it stands at: a press and release on its knob.
    void ThenPressKnob(int command) {
        Then([this, command] {
            // Slot and geometry are worked out when the step runs, since the knob's place depends
            // on the value the slider holds then.
            const int slot = Slot(command);
            const SliderGeometry g = ComputeSliderGeometry(slot);
            const plat::Point p = plat::ClientToScreen(
                ControlWindow(slot), {(g.knobLeft + g.knobRight) / 2, (ControlTop[slot] + ControlBottom[slot]) / 2});
            host_->Drag(p.x, p.y, p.x, p.y, 1);
        });
    }
    // A click on the swatch, then, in the colour dialog, red, green and blue typed and OK or
    // Cancel.
    void ThenChooseColour(int swatch, int r, int g, int b, bool confirm) {
        ThenClick(&DialogWindowHandle, swatch);
        ThenAnswerColour(r, g, b, confirm);
    }
    // PreviewRenderCount as it stood just before the edit. The counter is not reset between cases,
    // so only the difference counts.
    std::int64_t last_ = 0;
};

// The cases pin the limits: slope 0.1 to 90, iterations 1 to 7, height no lower than -1. Layer 1
// is edited rather than layer 0, so a write that ignored LandscapeLayerIndex would show in the
// last check.
TEST_F(LandscapeLayersPageTest, TypedValuesAreClampedStoredAndShown) {
    const int n = Mesh();
    LandscapeLayerIndex = 1;
    // The comparison below is exact, so the expected lower limit is written 0.1f: widened to
    // double it equals the widened stored value, which the double 0.1 would not.
    const auto slope = [n] { return double(LandscapeLayerTable(n, 1).SlopeAngle); };
    const auto iterations = [n] { return double(LandscapeLayerTable(n, 1).ColorMixIterations); };
    const auto height = [n] { return LandscapeLayerTable(n, 1).Height; };
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    } const cases[] = {
        {SlopeField, "95", slope, 90, "90.0"},      {SlopeField, "0", slope, 0.1f, "0.1"},
        {IterationsField, "9", iterations, 7, "7"}, {IterationsField, "0", iterations, 1, "1"},
        {HeightField, "-3", height, -1, "-1.00"},   {HeightField, ".25", height, 0.25, "0.25"},
    };
    std::vector<double> stored;
    std::vector<std::string> shown;
    OpenWith([&] {
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            // The step runs after the loop has ended. Capturing c by reference still works because
            // c is itself a reference into cases, which outlives the session.
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(Shown(c.field));
            });
        }
    });
    // Stops here if a step did not run, as the loop below indexes both result vectors by case.
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_EQ(stored[i], cases[i].expected);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
    EXPECT_EQ(LandscapeLayerTable(n, 0).SlopeAngle, 35.0f);  // the other layers untouched
}

TEST_F(LandscapeLayersPageTest, AnimatedValuesRecordAMaterialKeyOthersNone) {
    const int n = Mesh();
    // A frame other than 0 lets the check below tell a newly recorded key from one at the start of
    // the track.
    CurrentFrame = 40;
    struct Case {
        int field;
        const char* typed;
        int newKeys;
    } const cases[] = {{HeightField, "0.5", 1}, {RandomScaleField, "0.5", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Counted again for each case, because the height case leaves its key behind on the same
        // object.
        const int keys = Keys(n);
        OpenWith([&] { ThenType(&DialogWindowHandle, c.field, c.typed); });
        EXPECT_EQ(Keys(n), keys + c.newKeys);
        // Keys are numbered from 0 and the count is the index of the last one, so
        // KeyFrame(Keys(n), ...) reads the key just added at frame 40.
        if (c.newKeys) EXPECT_EQ(KeyFrame(Keys(n), n - 1, MaterialTrack), 40);
    }
    EXPECT_DOUBLE_EQ(LandscapeLayerTable(n, 0).Height, 0.5);
    EXPECT_FLOAT_EQ(LandscapeLayerTable(n, 0).RandomScale, 0.5f);
}

TEST_F(LandscapeLayersPageTest, AChosenColourIsStoredAndKeyedACancelledOneChangesNothing) {
    const int n = Mesh();
    LandscapeLayerIndex = 1;
    CurrentFrame = 40;
    // The reference is used both inside the steps and after the editor has closed, so the test
    // relies on the layer table staying in place.
    Layer& l = LandscapeLayerTable(n, 1);
    l.Color2R = l.Color2G = l.Color2B = 0.5f;
    const int keys = Keys(n);
    std::vector<float> afterCancel;
    int keysAfterCancel = -1;
    OpenWith([&] {
        ThenChooseColour(272, 10, 20, 30, false);
        // The state after Cancel has to be sampled within the session, before the second choice
        // overwrites it.
        ThenCheck([&] {
            afterCancel = {l.Color2R, l.Color2G, l.Color2B};
            keysAfterCancel = Keys(n);
        });
        // Components from 0 to 255 are stored as fractions: 255 gives 1.0, 0 gives 0.0 and 51 /
        // 255 gives 0.2. The three together add one key, not three.
        ThenChooseColour(272, 255, 0, 51, true);
    });
    EXPECT_EQ(afterCancel, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(keysAfterCancel, keys);
    EXPECT_FLOAT_EQ(l.Color2R, 1.0f);
    EXPECT_FLOAT_EQ(l.Color2G, 0.0f);
    EXPECT_FLOAT_EQ(l.Color2B, 0.2f);
    EXPECT_EQ(Keys(n), keys + 1);
    EXPECT_FLOAT_EQ(LandscapeLayerTable(n, 0).Color2R, 0.5f);  // another layer
}

TEST_F(LandscapeLayersPageTest, ASliderOnItsStoredValueRecordsNothing) {
    const int n = Mesh();
    LandscapeLayerTable(n, 0).Height = 0;
    CurrentFrame = 40;
    const int keys = Keys(n);
    // Starts at 1, the failing value, so the test cannot pass if the step that reads SceneModified
    // never runs.
    std::uint8_t modified = 1;
    OpenWith([&] {
        ThenPressKnob(HeightSlider);
        ThenCheck([&] { modified = SceneModified; });
    });
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(Keys(n), keys);
    EXPECT_DOUBLE_EQ(LandscapeLayerTable(n, 0).Height, 0);
}

TEST_F(LandscapeLayersPageTest, ThePreviewFollowsTheSwitchesOfItsRow) {
    struct Case {
        const char* name;
        // The switches as they stand before the step. A click flips its own switch, so "layer
        // switch, layers on" starts with layerOn 0 and renders because the layer has just come on.
        std::uint8_t layersOn, layerOn, randomOn;
        int command;
        const char* typed;  // nullptr: a click
        bool renders;
    } const cases[] = {
        {"random scale, random off", 1, 1, 0, RandomScaleField, "0.5", false},
        {"random scale, random on", 1, 1, 1, RandomScaleField, "0.5", true},
        {"height, layers off", 0, 1, 1, HeightField, "0.5", false},
        {"height, layer off", 1, 0, 1, HeightField, "0.5", false},
        {"height, all on", 1, 1, 1, HeightField, "0.5", true},
        {"layer switch, layers off", 0, 0, 1, LayerOn, nullptr, false},
        {"layer switch, layers on", 1, 0, 1, LayerOn, nullptr, true},
        {"layers on, a layer on", 0, 1, 1, LayersOn, nullptr, true},
        {"layers on, no layer on", 0, 0, 1, LayersOn, nullptr, false},
        {"random switch, layers off", 0, 1, 0, 274, nullptr, false},
    };
    // SetUp turns this off; without it no row could render. TearDown clears it again.
    AutoPreview = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = Mesh();
        SurfaceRecordTable[n].LandscapeLayersOn = c.layersOn;
        LandscapeLayerTable(n, 0).On = c.layerOn;
        LandscapeLayerTable(n, 0).RandomOn = c.randomOn;
        std::int64_t renders = 0;
        std::uint8_t modified = 0;
        OpenWith([&] {
            // This first turn lets the render due on opening finish, so that it is not counted as
            // the edit's.
            ThenTurn();
            ThenCheck([&] { last_ = PreviewRenderCount; });
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClick(&DialogWindowHandle, c.command);
            ThenTurn();
            ThenCheck([&] {
                // The count must be exactly 1 or 0, so a second render for the same edit fails
                // too. SceneModified is expected in every row, even where nothing renders.
                renders = PreviewRenderCount - last_;
                modified = SceneModified;
            });
        });
        EXPECT_EQ(renders, c.renders ? 1 : 0);
        EXPECT_EQ(modified, 1);
    }
}

TEST_F(LandscapeLayersPageTest, TheLayerIsChosenKeptAndRefusedDuringAPreview) {
    const int n = Mesh();
    // Differs from the 35 the other layers start with, so a shown "60.0" proves that the fields
    // were refilled from layer 2.
    LandscapeLayerTable(n, 2).SlopeAngle = 60;
    std::vector<int> index;
    std::vector<std::string> slope;
    OpenWith([&] {
        ThenChooseLayer(2);
        ThenCheck([&] {
            index.push_back(LandscapeLayerIndex);
            slope.push_back(Shown(SlopeField));
            // Set by hand to pose as a running preview. The list still opens then, as
            // ThenChooseLayer asserts, but the choice of entry 1 must not take effect.
            EditorPreviewRender = 1;
        });
        ThenChooseLayer(1);
        ThenCheck([&] {
            index.push_back(LandscapeLayerIndex);
            // The combo box is read as well as the global, since a refused choice must also be put
            // back on screen.
            index.push_back(plat::GetListIndex(d13LandScapeMixCol));
            // Cleared before the next step, so that the typed slope is accepted; 45 must then land
            // in layer 2, not in the refused layer 1.
            EditorPreviewRender = 0;
        });
        ThenType(&DialogWindowHandle, SlopeField, "45");
    });
    EXPECT_EQ(index, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(slope, (std::vector<std::string>{"60.0"}));
    EXPECT_FLOAT_EQ(LandscapeLayerTable(n, 2).SlopeAngle, 45);
    EXPECT_FLOAT_EQ(LandscapeLayerTable(n, 0).SlopeAngle, 35);
    // The next opening shows the same layer.
    int reopened = -1;
    // LandscapeLayerIndex is not touched between the two sessions, so the second one must open on
    // entry 2.
    OpenWith([&] { ThenCheck([&] { reopened = plat::GetListIndex(d13LandScapeMixCol); }); });
    EXPECT_EQ(reopened, 2);
}

}  // namespace
