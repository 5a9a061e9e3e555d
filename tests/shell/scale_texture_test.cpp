// The scale tool's texture-layer face as the user reaches it: the objects / textures tab, the
// layer list, the typed scales, the lock buttons, "1:1" and what a missing selection leaves.
#include "staged_shell_fixture.h"

#include <string>

#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/mesh_primitives.h"
#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/tree_clicks.h"
#include "tools/scale_panel.h"
#include "tools/scale_texture.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"

namespace shell_test {
namespace {

// Drives the texture layers of the scale tool with real mouse and key input, then reads the
// control tables, layer tables and undo stack to see what it did. Each test queues steps with Then
// and runs them in RunUntilEnd, so input sent in one step is checked in a later one. LayeredBox
// supplies the object, and the helpers find controls by looking up a panel id in ScalePanelSlot.
// Tool state lives in globals, so SetUp puts back the values the tests start from.
class ScaleTextureTest : public StagedShellTest {
protected:
    void SetUp() override {
        StagedShellTest::SetUp();
        HasSubSelection = 0;
        TextureMode = 0;
        TextureLayerIndex = 0;
        // Lock buttons are numbered 40 plus the lock, so this 3 shows as button 43 pressed, and a
        // click on 40 sets lock 0.
        TextureScaleLock = 3;
        SelectionLevel = 0;
    }
    plat::Point ControlCentre(int slot) {
        return OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                        (ControlTop[slot] + ControlBottom[slot]) / 2);
    }
    // Parks the pointer in the bottom left corner so that it does not stay over the control just
    // clicked.
    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    void ClickTool(int button) {
        const plat::Point p = ControlCentre(ToolButtonControl[button]);
        host_->Click(p.x, p.y);
        Rest();
    }
    void ClickPanel(int id) {
        // Slot 0 means the id is not on the panel at present. A failed assert leaves only this
        // helper; the calling step goes on.
        ASSERT_GT(ScalePanelSlot[id], 0) << id;
        const plat::Point p = ControlCentre(ScalePanelSlot[id]);
        host_->Click(p.x, p.y);
        Rest();
    }
    // Queues three steps: open the edit, replace its text, move away. The id and text are captured
    // by value because the steps run after this method has returned.
    void ThenType(int id, const std::string& text) {
        Then([this, id] {
            const int s = ScalePanelSlot[id];
            ASSERT_GT(s, 0) << id;
            // Aims at the value box, not at the middle of the whole control as ControlCentre does.
            const plat::Point p = OnScreen(MainWindow, (ControlValueLeft[s] + ControlValueRight[s]) / 2,
                                           (ControlTop[s] + ControlBottom[s]) / 2);
            host_->Click(p.x, p.y);
        });
        Then([this, text] {
            // Selects the old text so that the typed text replaces it instead of joining it.
            host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_->Type(text);
            host_->Key(plat::vk::Return, 13);
        });
        Then([this] { Rest(); });
    }
    // The layer list opened with a click, then the entry chosen from it.
    void ThenChooseLayer(int entry) {
        Then([this] {
            ASSERT_NE(d7h10Combo, 0u);
            const plat::Point p = OnScreen(d7h10Combo, 20, 8);
            host_->Click(p.x, p.y);
        });
        Then([this, entry] {
            ASSERT_TRUE(plat::ComboDroppedDown(d7h10Combo));
            // The dropped list has a window of its own, so the item's rectangle is converted to
            // screen from that window and not from the combo.
            const plat::WindowId surface = plat::ComboListWindow(d7h10Combo);
            const plat::Rect r = plat::ListItemRect(d7h10Combo, entry);
            const plat::Point p = OnScreen(surface, r.left + 5, (r.top + r.bottom) / 2);
            host_->Click(p.x, p.y);
            Rest();
        });
    }
    // A box with two bitmap layers, selected alone and current.
    static int LayeredBox() {
        const auto nameBox = ModelHooks.RunObjectNameBox;
        // With the hook empty, creation does not stop to ask for a name. It is put back straight
        // after the box is made.
        ModelHooks.RunObjectNameBox = nullptr;
        CreateBox(2, 2, 2);
        ModelHooks.RunObjectNameBox = nameBox;
        // The newest object has the highest number, so the count is also its index.
        const int n = ObjectCount;
        SurfaceRecordTable[n].BitmapLayerCount = 2;
        for (int k = 0; k < 2; ++k) {
            BitmapLayerFile(k, n) = "missing" + std::to_string(k) + ".bmp";
            // X and Y differ so that a mix-up of the two fields would show.
            BitmapLayerTable(k, n).ScaleX = 3;
            BitmapLayerTable(k, n).ScaleY = 4;
        }
        TextureScale[n] = 2;
        SelectHierarchy(2, 0, n);
        PushUndoStep("made");
        // The tables were written directly, so the panel is marked stale and refreshed to pick up
        // the new values.
        ToolStateDirty = 255;
        RefreshToolPanel();
        return n;
    }
    static int Slot(int id) { return ScalePanelSlot[id]; }
    static bool Enabled(int id) { return Slot(id) > 0 && ControlEnabled[Slot(id)] != 0; }
    // An absent control reads "(none)", so a match on a number also proves that the field is
    // there.
    static std::string Text(int id) { return Slot(id) > 0 ? ControlValueText[Slot(id)] : "(none)"; }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
};

// From the procedural texture's single field to a bitmap layer's two fields with the locks and
// "1:1", and back to the objects face.
TEST_F(ScaleTextureTest, ChoosingABitmapLayerRebuildsTheControls) {
    // Captured by reference and filled by the first step; it must live until RunUntilEnd returns.
    int n = 0;
    Then([&] {
        n = LayeredBox();
        ClickTool(1004);
    });
    Then([this] { ClickPanel(2); });
    Then([&] {
        ASSERT_EQ(TextureMode, 1);
        // The procedural texture is entry 0 and the two bitmap layers follow it, so entry k edits
        // row k - 1 of the layer table.
        EXPECT_EQ(plat::ListCount(d7h10Combo), 3);
        EXPECT_EQ(Text(31), "2.00");
        EXPECT_EQ(Slot(34), 0);
        EXPECT_EQ(Slot(61), 0);
        EXPECT_EQ(Slot(66), 0) << "the objects face is gone";
        // Emptied here so that the count of one below belongs to choosing the layer alone.
        boxes_.clear();
    });
    ThenChooseLayer(2);
    Then([&] {
        EXPECT_EQ(TextureLayerIndex, 2);
        EXPECT_EQ(TextureScalePanelLayer, 2);
        for (int id : {31, 34, 40, 41, 43, 61}) EXPECT_GT(Slot(id), 0) << id;
        EXPECT_EQ(ControlCaption[Slot(61)], "1:1");
        EXPECT_NE(ControlValue[Slot(43)], 0) << "lock 3 is pressed";
        EXPECT_EQ(Text(31), "3.00");
        EXPECT_EQ(Text(34), "4.00");
        EXPECT_EQ(boxes_.size(), 1u) << "the missing picture is reported once";
        EXPECT_EQ(TextureLayerPictureHeight, 100);
        EXPECT_EQ(plat::GetFocus(), ActiveViewportWindow);
        ClickPanel(40);
    });
    Then([&] {
        EXPECT_EQ(TextureScaleLock, 0);
        ClickPanel(1);
    });
    Then([&] {
        EXPECT_EQ(TextureMode, 0);
        EXPECT_EQ(d7h10Combo, 0u);
        EXPECT_GT(Slot(66), 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Out-of-range input is brought to the nearest limit, not refused: 0 becomes 0.01 and 123456
// becomes 9999.99.
TEST_F(ScaleTextureTest, TypedScalesAreClampedAndOneToOneIsOneStep) {
    int n = 0, steps = 0;
    Then([&] {
        n = LayeredBox();
        // Set before the tool opens, so the panel comes up on the first bitmap layer without using
        // the list.
        TextureLayerIndex = 1;
        ClickTool(1004);
    });
    Then([this] { ClickPanel(2); });
    ThenType(31, "0");
    ThenType(34, "123456");
    Then([&] {
        EXPECT_DOUBLE_EQ(BitmapLayerTable(0, n).ScaleX, 0.01);
        EXPECT_DOUBLE_EQ(BitmapLayerTable(0, n).ScaleY, 9999.99);
        EXPECT_EQ(Text(31), "0.01");
        EXPECT_EQ(Text(34), "9999.99");
        EXPECT_EQ(UndoStepName[UndoPosition], Common(10)) << "each typed value is a step";
        // Noted before "1:1" is clicked: resetting both X and Y must move the position on by
        // exactly one.
        steps = UndoPosition;
        ClickPanel(61);
    });
    Then([&] {
        EXPECT_DOUBLE_EQ(BitmapLayerTable(0, n).ScaleX, 1);
        EXPECT_DOUBLE_EQ(BitmapLayerTable(0, n).ScaleY, 1);
        EXPECT_EQ(Text(31), "1.00");
        EXPECT_EQ(UndoPosition, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(10));
        EXPECT_DOUBLE_EQ(BitmapLayerTable(1, n).ScaleX, 3) << "the other layer stays";
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Nothing selected: the field reads "1.00", is disabled, and the list offers nothing to edit.
TEST_F(ScaleTextureTest, NothingSelectedShowsOneAndDisablesTheField) {
    int n = 0;
    Then([&] {
        n = LayeredBox();
        ClickTool(1004);
    });
    Then([this] { ClickPanel(2); });
    Then([&] {
        // Shows that the field was enabled first, so its later disabled state comes from the
        // deselection.
        ASSERT_TRUE(Enabled(31));
        ObjectSelected(ObjectGroup, n) = 0;
        ToolStateDirty = 255;
        RefreshToolPanel();
    });
    Then([&] {
        EXPECT_EQ(Text(31), "1.00");
        EXPECT_FALSE(Enabled(31));
        EXPECT_FALSE(plat::IsInputEnabled(d7h10Combo));
        // The "1.00" is display only; the object keeps its own scale of 2.
        EXPECT_DOUBLE_EQ(TextureScale[n], 2);
        ClickPanel(1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A point selection is cleared on the way in, and every viewport is drawn again.
TEST_F(ScaleTextureTest, SwitchingWithAPointSelectionClearsIt) {
    int n = 0;
    long renders = 0;
    Then([&] {
        n = LayeredBox();
        ClickTool(1004);
    });
    Then([&] {
        // A point selection is held in three places, the point's bit, the object's bit and the
        // global flag, so all three are set to agree.
        PointSelectionBits[static_cast<std::size_t>(ObjectFirstPoint[n])] = 1;
        ObjectSubSelectionBits[static_cast<std::size_t>(n)] = 1;
        HasSubSelection = 1;
        renders = ViewportRenderCount;
        ClickPanel(2);
    });
    Then([&] {
        EXPECT_EQ(TextureMode, 1);
        EXPECT_EQ(HasSubSelection, 0);
        EXPECT_EQ(PointSelectionBits[static_cast<std::size_t>(ObjectFirstPoint[n])], 0);
        // A lower bound, since other redraws may add to the count: with four viewports, 10 must
        // become at least 14.
        EXPECT_GE(ViewportRenderCount, renders + ViewportCount);
        ClickPanel(1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
