// The object tree drawn into its frame, pixel for pixel, in a small made-up scene: rows,
// connectors, fold boxes, icons, colours and engraving by host, the scroll bars and the wheel.
// The test plays the host: it opens Win_4, creates the frame with its bars and bitmap, sets the
// rows the frame shows and measures, as a tree window does.
#include <gtest/gtest.h>

#include "icon_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/host/headless.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/window.h"
#include "shell/dialog_window_events.h"
#include "shell/tree_drawing.h"
#include "shell/tree_window.h"
#include "ui/control_tables.h"
#include "ui/labels.h"
#include "ui/ui_palette.h"

namespace {

std::uint32_t Px(const UiRgb& c) { return static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b); }

class TreeDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        DimSceneTables();
        DimObjectColumns();
        ClearTreeRows();
        InitControlTables();
        InstallLabelProcedures();
        ObjectCount = 0;
        ObjectGroup = 1;
        CurrentObject[1] = 0;
        CharWidth = 9;
        CharHeight = 15;
        TreeFirstRow = TreeScrollX = 0;
        TreeRectDragActive = 0;
        ListIndexWork = 0;
        ObjectKindIcons = {};
        MakeMainWindowDcs();
        Host(OwnerTreeWindow, 0);
    }
    void TearDown() override {
        DestroyTreeFrame();
        CloseSharedDialogWindow(4);
        Win8DialogId = 0;
        host_.reset();
    }

    // Win_4 of the owner with a frame of the given size and lines.
    void Host(std::int16_t win4, std::int16_t win8, int width = 300, int height = 200, int rows = 10) {
        DestroyTreeFrame();
        CloseSharedDialogWindow(4);
        plat::WindowParams p;
        p.style = plat::kStyleDialog;
        p.rect = {50, 50, 550, 450};
        OpenSharedDialogWindow(4, p);
        Win4DialogId = win4;
        Win8DialogId = win8;
        CreateTreeFrame(DialogWindowHandle, 10, 10, width, height);
        TreeVisibleRows = static_cast<std::int16_t>(rows);
    }
    // Appends objects at the depths given; names "A", "B", ...
    void Rows(const std::vector<int>& depths) {
        for (int d : depths) {
            ++ObjectCount;
            AppendTreeRow();
            TreeRowState[ObjectCount].depth = static_cast<std::int16_t>(d);
            ObjectVisible(1, ObjectCount) = 1;
            ObjectName[ObjectCount] = std::string(1, static_cast<char>('A' + ObjectCount - 1));
        }
    }
    void Draw() {
        UpdateTreeScrollBar(TreeVisibleRows, 0);
        MeasureTreeWidth();
        DrawObjectTree();
    }
    std::uint32_t At(int x, int y) const { return plat::GetWindowPixel(TreeFrameWindow, x, y); }
    // The background behind the leading blank of laid-out line s.
    std::uint32_t NameBackground(int s) const {
        const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
        return At(e[TreeColName] + 3, e[TreeColTop] + CharHeight / 2);
    }
    std::unique_ptr<plat::HeadlessHost> host_;
};

TEST_F(TreeDrawing, EmptySceneDrawsTheBackgroundOnlyAndZeroCounts) {
    int labels[3];
    for (int k = 0; k < 3; ++k) {
        labels[k] = CreateLabel(DialogWindowHandle, 10, 300 + 20 * k, "x");
        TreeCountLabels[k] = labels[k];
    }
    TreeLastScreenRow = 5;
    Draw();
    EXPECT_EQ(TreeLastScreenRow, -1);
    for (int y = 0; y < TreeFrameHeight; y += 3)
        for (int x = 0; x < TreeFrameWidth; x += 3) ASSERT_EQ(At(x, y), Px(UiWindowRgb)) << x << "," << y;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ControlCaption[static_cast<std::size_t>(labels[k])], "0");
    for (int& slot : TreeCountLabels) slot = 0;
}

// A closed row: a plus in its box, its child not laid out, and the connector of its next sibling
// still running from the bottom of the box down to the sibling's line.
TEST_F(TreeDrawing, ClosedRowShowsAPlusAndHidesItsSubtree) {
    Rows({0, 1, 0});
    TreeRowState[1].fold = 2;
    Draw();
    ASSERT_EQ(TreeLastScreenRow, 1);
    EXPECT_EQ(TreeScreenRow[1][TreeColObject], 3);
    EXPECT_EQ(TreeScreenRow[1][TreeColTop], 18);
    // Row 1: x0 = 2, centre (10, 10), box half size (9 + 1) / 2 = 5.
    EXPECT_EQ(At(5, 10), Px(UiShadowRgb));      // left side of the box
    EXPECT_EQ(At(10, 8), Px(UiWindowTextRgb));  // the upright stroke of the plus
    EXPECT_EQ(At(10, 12), Px(UiWindowTextRgb));
    EXPECT_EQ(At(8, 10), Px(UiWindowTextRgb));
    // The sibling's connector from below the box (y 16) to the sibling's centre (y 26).
    for (int y = 16; y <= 26; ++y) EXPECT_EQ(At(10, y), Px(UiSelectionRgb)) << y;
    EXPECT_EQ(At(10, 27), Px(UiWindowRgb));
    // Opened, the child takes the second line and the plus becomes a minus.
    TreeRowState[1].fold = 1;
    Draw();
    EXPECT_EQ(TreeScreenRow[1][TreeColObject], 2);
    EXPECT_EQ(At(10, 8), Px(UiWindowRgb));
    EXPECT_EQ(At(8, 10), Px(UiWindowTextRgb));
}

// Scrolled one line down, the first line drawn is a child whose parent lies above the frame:
// its connector runs up to the frame's top edge.
TEST_F(TreeDrawing, ChildOfAParentAboveTheFrameConnectsToTheTopEdge) {
    Rows({0, 1, 1});
    UpdateTreeScrollBar(TreeVisibleRows, 0);
    TreeFirstRow = 1;
    MeasureTreeWidth();
    DrawObjectTree();
    ASSERT_EQ(TreeScreenRow[0][TreeColObject], 2);
    // The child: x0 = 16 + 2, centre (26, 10).
    for (int y = 0; y <= 10; ++y) EXPECT_EQ(At(26, y), Px(UiSelectionRgb)) << y;
    // ... and on to its sibling on the next line.
    for (int y = 11; y <= 26; ++y) EXPECT_EQ(At(26, y), Px(UiSelectionRgb)) << y;
    // Unscrolled, the parent's line to its first child starts at the parent's centre instead.
    TreeFirstRow = 0;
    DrawObjectTree();
    EXPECT_EQ(At(26, 9), Px(UiWindowRgb));
    EXPECT_EQ(At(26, 10), Px(UiSelectionRgb));
}

// With CharHeight 20 the lines are 20 pixels high and the icon sits 2 pixels down.
TEST_F(TreeDrawing, TallFontGivesTallerLinesAndLowersTheIcon) {
    CharHeight = 20;
    const shell_test::RedMeshIcon icon;
    Rows({0, 0, 0});
    Draw();
    for (int s = 0; s < 3; ++s) EXPECT_EQ(TreeScreenRow[static_cast<std::size_t>(s)][TreeColTop], 2 + 20 * s);
    const int x = TreeScreenRow[0][TreeColIcon];
    EXPECT_EQ(x, 22);
    EXPECT_NE(At(x, 3), shell_test::kIconRed);
    EXPECT_EQ(At(x, 4), shell_test::kIconRed);
    EXPECT_EQ(At(x + 15, 19), shell_test::kIconRed);
    EXPECT_NE(At(x + 15, 20), shell_test::kIconRed);
    EXPECT_NE(At(x + 16, 10), shell_test::kIconRed);
}

// Colours of a line in the tree window, and the darker look under the selection rectangle.
TEST_F(TreeDrawing, LineColoursFollowVisibilitySelectionAndTheRectangle) {
    Rows({0});
    const struct {
        const char* name;
        bool visible, selected, underRect;
        std::uint32_t background;
    } cases[] = {
        {"visible and selected", true, true, false, 0},
        {"visible", true, false, false, Px(UiSelectionRgb)},
        {"hidden", false, false, false, Px(UiWindowRgb)},
        {"hidden under the rectangle", false, false, true, 0xCCCCE5},
        {"selected under the rectangle", true, true, true, 0},
    };
    for (const auto& c : cases) {
        ObjectVisible(1, 1) = c.visible;
        ObjectSelected(1, 1) = c.selected;
        TreeRectDragActive = c.underRect;
        TreeDragRect = {0, 200, 0, 15};
        Draw();
        EXPECT_EQ(NameBackground(0), c.background) << c.name;
    }
    TreeRectDragActive = 0;
}

// The tree window marks the current object with a small arrow right of its name; other hosts
// do not.
TEST_F(TreeDrawing, CurrentObjectMarkerOnlyInTheTreeWindow) {
    const struct {
        std::int16_t host;
        bool marked;
    } cases[] = {{OwnerTreeWindow, true}, {OwnerMaterialEditor, false}};
    for (const auto& c : cases) {
        Host(c.host, 0);
        Rows({0});
        CurrentObject[1] = 1;
        Draw();
        const int mx = TreeScreenRow[0][TreeColNameEnd] + 2;  // line at y 2, centre y 10
        const std::uint32_t face = Px(UiFaceRgb), dark = Px(UiButtonTextRgb);
        EXPECT_EQ(At(mx, 3) == face, c.marked) << c.host;
        EXPECT_EQ(At(mx + 11, 16) == face, c.marked) << c.host;
        EXPECT_EQ(At(mx + 1, 10) == dark, c.marked) << c.host;  // the arrow's tip
        EXPECT_EQ(At(mx + 9, 10) == dark, c.marked) << c.host;  // its shaft
        DimSceneTables();
        DimObjectColumns();
        ClearTreeRows();
        ObjectCount = 0;
    }
}

// Rows a host cannot choose are engraved: drawn in the shadow colour without black lettering.
TEST_F(TreeDrawing, EngravedRowsByHost) {
    enum What { Mesh, Light, FireLamp, Bone, Helper };
    const struct {
        const char* host;
        std::int16_t win4, win8;
        What what;
        bool engraved;
    } cases[] = {
        {"tree window", OwnerTreeWindow, 0, Light, false},
        {"tree window", OwnerTreeWindow, 0, FireLamp, true},
        {"particle editor's picker", OwnerParticleEditor, OwnerObjectPicker, Bone, true},
        {"particle editor's picker", OwnerParticleEditor, OwnerObjectPicker, Helper, true},
        {"particle editor's picker", OwnerParticleEditor, OwnerObjectPicker, Mesh, false},
        {"particle editor's picker", OwnerParticleEditor, OwnerObjectPicker, Light, true},
        {"material editor", OwnerMaterialEditor, 0, Helper, true},
        {"material editor", OwnerMaterialEditor, 0, Bone, false},
        {"animation editor", OwnerAnimationEditor, 0, Light, false},
        {"animation editor", OwnerAnimationEditor, 0, FireLamp, false},
    };
    for (const auto& c : cases) {
        Host(c.win4, c.win8);
        DimSceneTables();
        DimObjectColumns();
        ClearTreeRows();
        ObjectCount = 0;
        Rows({0});
        ObjectName[1] = "HHHH";
        ObjectVisible(1, 1) = 0;  // the field colours in the tree window too
        ObjectKind[1] = c.what == Light ? KindLight : KindMesh;
        ObjectRecordTable[1].FireChild = c.what == FireLamp;
        ObjectRecordTable[1].BoneKind = c.what == Bone;
        ObjectRecordTable[1].HelperObject = c.what == Helper;
        Draw();
        const auto& e = TreeScreenRow[0];
        bool shadow = false, black = false;
        for (int y = e[TreeColTop]; y < e[TreeColTop] + CharHeight; ++y)
            for (int x = e[TreeColName]; x < e[TreeColNameEnd]; ++x) {
                shadow |= At(x, y) == Px(UiShadowRgb);
                black |= At(x, y) == 0;
            }
        EXPECT_EQ(shadow, c.engraved) << c.host << " " << c.what;
        EXPECT_EQ(black, !c.engraved) << c.host << " " << c.what;
    }
}

// The wheel over the frame scrolls one line per notch, within the shown lines.
TEST_F(TreeDrawing, WheelScrollsWithinTheShownLines) {
    Rows(std::vector<int>(14, 0));
    Draw();
    const plat::Rect f = plat::GetClientAreaOnScreen(TreeFrameWindow);
    auto wheel = [&](int delta) {
        host_->Wheel(delta, f.left + 20, f.top + 20);
        host_->RunUntilIdle();
    };
    wheel(120);  // at the first line, up: nothing
    EXPECT_EQ(TreeFirstRow, 0);
    wheel(-120);
    EXPECT_EQ(TreeFirstRow, 1);
    EXPECT_EQ(plat::GetScrollValue(AusBoxVScroll), 1);
    EXPECT_EQ(TreeScreenRow[0][TreeColObject], 2);
    for (int k = 0; k < 6; ++k) wheel(-120);
    EXPECT_EQ(TreeFirstRow, 4);  // 14 lines, 10 shown
    // With more lines shown than exist it never scrolls.
    TreeVisibleRows = 20;
    TreeFirstRow = 0;
    Draw();
    wheel(-120);
    EXPECT_EQ(TreeFirstRow, 0);
}

// The vertical bar follows what UpdateTreeScrollBar left; the horizontal bar shows only while a
// row is wider than the frame.
TEST_F(TreeDrawing, ScrollBarsShowOnlyWhenNeeded) {
    Rows(std::vector<int>(14, 0));
    Draw();
    EXPECT_TRUE(plat::IsVisible(AusBoxVScroll));
    EXPECT_EQ(plat::GetScrollMin(AusBoxVScroll), 0);
    EXPECT_EQ(plat::GetScrollMax(AusBoxVScroll), 5 + 4 - 1);
    EXPECT_FALSE(plat::IsVisible(AusBoxHScroll));
    EXPECT_EQ(TreeScrollX, 0);

    ObjectName[3] = std::string(60, 'W');
    TreeScrollX = 10000;
    Draw();
    ASSERT_TRUE(plat::IsVisible(AusBoxHScroll));
    const int span = TreeContentWidth - TreeFrameWidth;
    EXPECT_GT(span, 0);
    EXPECT_EQ(TreeScrollX, span);
    EXPECT_EQ(plat::GetScrollMax(AusBoxHScroll), 2 * CharWidth + span - 1);
    // Scrolled sideways, the rows move left.
    EXPECT_EQ(TreeScreenRow[0][TreeColFold], 2 - span);

    ObjectName[3] = "C";
    for (int r = 5; r <= 14; ++r) TreeRowState[r].fold = 0;
    ObjectCount = 5;
    Draw();
    EXPECT_FALSE(plat::IsVisible(AusBoxVScroll));
    EXPECT_FALSE(plat::IsVisible(AusBoxHScroll));
    EXPECT_EQ(TreeScrollX, 0);
}

}  // namespace
