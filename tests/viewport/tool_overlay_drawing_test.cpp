// The tool overlays drawn over a plane view's window: where their lines, marks and markers fall,
// which colours they take, what inverting them twice leaves, and that each leaves the device
// context as it found it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "lines_fixture.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/tree_rows.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "viewport/tool_overlays.h"
#include "viewport/viewport_color_bytes.h"

namespace viewport_test {
namespace {

using lines_test::Rgb;

constexpr Rgb Background{64, 64, 64};
constexpr Rgb Inverted{191, 191, 191};
constexpr Rgb XColor{128, 192, 255}, YColor{128, 255, 64}, ZColor{255, 192, 128};
constexpr Rgb GridRed{255, 0, 0};        // selected-object grid colour of the fixture
constexpr Rgb PointerYellow{255, 255, 0};  // selected-pointer colour of the fixture

class OverlayTest : public lines_test::PlaneViewTest {
protected:
    void SetUp() override {
        PlaneViewTest::SetUp();
        MakeView(1, 200, 200);  // world (0, 0) at pixel (100, 100)
        SelectedObjectGridColorR = 255, SelectedObjectGridColorG = 0, SelectedObjectGridColorB = 0;
        SelectedPointerGridColorR = 255, SelectedPointerGridColorG = 255, SelectedPointerGridColorB = 0;
        ObjectGridColorR = ObjectGridColorG = ObjectGridColorB = 255;
        ToolMode = 1;
        SelectionExists = 1;
        SelectionLevel = 0;
        ObjectAxesMode = 0;
        ObjectAxisEdit = 0;
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        BoneStartSet = 0;
        CurrentObject.assign(9, 0);
        window_.reset();  // before the new one: the old one clears DrawDC as it goes
        window_ = std::make_unique<lines_test::BitmapDrawDc>(200, 200, plat::Rgb(64, 64, 64));
    }
    void TearDown() override {
        window_.reset();
        SelectionExists = 0;
    }

    // A selected triangle with a unit axis frame about (cx, cy, cz), made current.
    int FramedObject(double cx, double cy, double cz) {
        const int n = test_scene::AddTriangle(0);
        const double axes[7][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}};
        for (int p = 0; p < 7; ++p)
            ObjectFrame(n, p, 0) = cx + axes[p][0], ObjectFrame(n, p, 1) = cy + axes[p][1], ObjectFrame(n, p, 2) = cz + axes[p][2];
        ObjectSelected(ObjectGroup, n) = 1;
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    void SetBox(int n, double x0, double x1, double y0, double y1) {
        const double b[6] = {x0, x1, y0, y1, -5, 5};
        for (int i = 0; i < 6; ++i) ObjectBox(i, n) = b[i];
    }
    void SetSelectionBox(double x0, double x1, double y0, double y1, double z0, double z1) {
        for (int c = 0; c < 8; ++c) {
            const bool hx = c == 1 || c == 2 || c == 5 || c == 6, hy = (c & 3) >= 2, hz = c >= 4;
            SelectionBoxCorners[c][0] = hx ? x1 : x0;
            SelectionBoxCorners[c][1] = hy ? y1 : y0;
            SelectionBoxCorners[c][2] = hz ? z1 : z0;
        }
        SelectionBoxExtent[0] = x1 - x0, SelectionBoxExtent[1] = y1 - y0, SelectionBoxExtent[2] = z1 - z0;
    }
    Rgb At(int x, int y) { return window_->Pixel(x, y); }
    int Count(const Rgb& c) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) n += At(x, y) == c;
        return n;
    }
    int CountInRow(int y, const Rgb& c) {
        int n = 0;
        for (int x = 0; x < 200; ++x) n += At(x, y) == c;
        return n;
    }
    void Clear() { window_->Dc().FillRectColor({0, 0, 200, 200}, plat::Rgb(64, 64, 64)); }

    std::unique_ptr<lines_test::BitmapDrawDc> window_;
};

TEST_F(OverlayTest, SelectionRectangleIsWidenedByAPixelWithCornerMarksOfAFifth) {
    struct Case {
        double x0, x1, y0, y1;
        int left, top, right, bottom, mark;
    };
    // box x -3..3, y -49..49: widened 96..104 x 50..150, marks at least 2 pixels long;
    // x -29..29: 70..130, marks of 60 / 5 = 12; x -20..20, y -10..10: 79..121 x 89..111, marks 4.
    for (const Case& c : {Case{-3, 3, -49, 49, 96, 50, 104, 150, 2}, Case{-29, 29, -49, 49, 70, 50, 130, 150, 12},
                          Case{-20, 20, -10, 10, 79, 89, 121, 111, 4}}) {
        SCOPED_TRACE(c.x1);
        SetUp();
        SetBox(FramedObject(0, 0, 0), c.x0, c.x1, c.y0, c.y1);
        DrawSelectionRectOverlay();
        EXPECT_EQ(At(c.left, c.top), PointerYellow);
        EXPECT_EQ(At(c.right, c.bottom), PointerYellow);
        EXPECT_EQ(At(c.left - 1, c.top), Background);
        EXPECT_EQ(At(c.left, c.top - 1), Background);
        EXPECT_EQ(At(c.left + c.mark - 1, c.top), PointerYellow);
        EXPECT_NE(At(c.left + c.mark, c.top), PointerYellow);
        EXPECT_EQ(At(c.left, c.top + c.mark - 1), PointerYellow);
        EXPECT_NE(At(c.left, c.top + c.mark), PointerYellow);
        EXPECT_EQ(CountInRow(c.top, PointerYellow), 2 * c.mark);
        EXPECT_GT(CountInRow(c.top, GridRed), 0);  // the dotted side between the marks
        EXPECT_GT(Count(GridRed), 0);
    }
}

TEST_F(OverlayTest, SelectionRectangleOfAMirroredViewIsTheMirrorImage) {
    SetBox(FramedObject(0, 0, 0), 10, 30, -10, 10);
    DrawSelectionRectOverlay();
    std::vector<std::pair<int, int>> marks1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (At(x, y) == PointerYellow) marks1.emplace_back(200 - x, y);
    ASSERT_FALSE(marks1.empty());
    Clear();
    MakeView(4, 200, 200);
    DrawSelectionRectOverlay();
    std::vector<std::pair<int, int>> marks4;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (At(x, y) == PointerYellow) marks4.emplace_back(x, y);
    std::sort(marks1.begin(), marks1.end());
    std::sort(marks4.begin(), marks4.end());
    EXPECT_EQ(marks4, marks1);
}

TEST_F(OverlayTest, ReferenceMarkerColoursAndItsRingSetOffFromTheBackground) {
    // At object level in world axes the marker stands on the current object's own box; the box
    // reference 8 names its centre, (10, 20, 0).
    SetBox(FramedObject(0, 0, 0), 0, 20, 10, 30);
    BoxReferencePoint = 8;
    DrawReferencePointMarker();
    const int x = 110, y = 80;
    EXPECT_EQ(At(x - 1, y - 1), (Rgb{132, 231, 247}));
    EXPECT_EQ(At(x - 2, y), (Rgb{0, 57, 189}));
    EXPECT_EQ(At(x, y - 2), (Rgb{0, 57, 189}));
    EXPECT_EQ(At(x + 1, y - 1), (Rgb{0, 57, 189}));  // the two strokes across the light square
    EXPECT_EQ(At(x - 3, y), (Rgb{134, 134, 134}));    // the octagon: 64 + 70
    EXPECT_EQ(At(x - 2, y - 2), (Rgb{134, 134, 134}));
    EXPECT_EQ(At(x - 4, y), Background);
    SelectionExists = 0;
    Clear();
    DrawReferencePointMarker();
    EXPECT_EQ(Count(Background), 200 * 200);
}

TEST_F(OverlayTest, SelectionBoxDrawsFacesTurnedToTheViewerAndHandlesOnlyWithThreeExtents) {
    FramedObject(0, 0, 0);
    SetSelectionBox(-20, 20, -10, 10, -5, 5);
    DrawSelectionBoxOverlay();
    EXPECT_GT(Count(GridRed), 0);
    EXPECT_EQ(At(80, 90), PointerYellow);  // a handle leaves every corner along its edges
    EXPECT_EQ(At(120, 110), PointerYellow);
    // Handles are a fifth of the smallest extent (10 x 0.2 = 2 pixels) long.
    EXPECT_EQ(At(81, 90), PointerYellow);
    EXPECT_NE(At(82, 90), PointerYellow);

    Clear();
    SetSelectionBox(-20, 20, -10, 10, 0, 0);
    DrawSelectionBoxOverlay();
    EXPECT_GT(Count(GridRed), 0);
    EXPECT_EQ(Count(PointerYellow), 0);

    // Seen from the side the flat box shows no face at all.
    Clear();
    MakeView(2, 200, 200);
    DrawSelectionBoxOverlay();
    EXPECT_EQ(Count(Background), 200 * 200);
}

TEST_F(OverlayTest, CrosshairLinesMarkersAndItsInvertedMiddle) {
    DrawCenterCrosshair(0, 0, 0);
    EXPECT_EQ(At(50, 100), XColor);
    EXPECT_EQ(At(100, 50), YColor);
    EXPECT_EQ(At(105, 100), Inverted);
    EXPECT_EQ(At(100, 105), Inverted);
    EXPECT_EQ(At(90, 91), ZColor);                // upper-left coloured triangle
    EXPECT_EQ(At(83, 92), (Rgb{164, 164, 164}));  // its grey shadow
    // Drawn again, the inverted middles come back; the coloured parts stay.
    DrawCenterCrosshair(0, 0, 0);
    EXPECT_EQ(At(105, 100), Background);
    EXPECT_EQ(At(100, 105), Background);
    EXPECT_EQ(At(50, 100), XColor);

    // Centred beyond the right edge: the left part still reaches in, no vertical line.
    Clear();
    DrawCenterCrosshair(150, 0, 0);
    EXPECT_EQ(At(50, 100), XColor);
    EXPECT_EQ(At(199, 100), XColor);
    EXPECT_EQ(Count(YColor), 0);
    // In view 3 the horizontal line takes the z colour and the vertical the y colour.
    Clear();
    MakeView(3, 200, 200);
    DrawCenterCrosshair(0, 0, 0);
    EXPECT_EQ(At(50, 100), ZColor);
    EXPECT_EQ(At(100, 50), YColor);
}

TEST_F(OverlayTest, ObjectCentreCrossesForTheSelectionInTreeOrder) {
    const int parent = FramedObject(-50, 0, 0);
    const int child = FramedObject(50, 0, 0);
    TreeRowState[TreeRowOfObject(child)].depth = 1;  // below the selected parent: skipped
    const int other = FramedObject(0, 60, 0);
    (void)parent, (void)other;
    DrawObjectCenterCrosses();
    EXPECT_EQ(At(50 - 20, 100), XColor);
    EXPECT_EQ(At(50, 100 - 20), YColor);
    EXPECT_EQ(At(50 + 4, 100), Inverted);
    EXPECT_EQ(At(100 - 20, 40), XColor);
    EXPECT_EQ(At(150 - 20, 100), Background);
}

TEST_F(OverlayTest, AxesOfTheCurrentObjectWithLabelsAndDottedBackHalves) {
    const int n = FramedObject(0, 0, 0);
    ObjectAxesMode = 1;
    CharWidth = 9, CharHeight = 15;
    DrawObjectAxesOverlay();
    // S = 200, the axis 200 / 3.75 = 53.3 pixels each way: solid from the centre to the + end
    // (right for x, up for y), dotted to the - end.
    for (int x = 102; x < 153; ++x) EXPECT_EQ(At(x, 100), XColor) << x;  // the y halo covers 99..101
    for (int y = 98; y > 47; --y) EXPECT_EQ(At(100, y), YColor) << y;
    int gaps = 0;
    for (int x = 48; x < 99; ++x) gaps += At(x, 100) != XColor;
    EXPECT_GT(gaps, 10);
    // The x label starts 2 pixels right of its + end (column 155), its top half a character
    // above the axis; it is drawn (smoothed) in the x colour, so bluish.
    int labelPixels = 0, leftOfLabel = 0;
    for (int y = 92; y < 99; ++y) {
        for (int x = 155; x < 170; ++x) labelPixels += At(x, y) != Background && At(x, y)[2] > At(x, y)[0];
        for (int x = 140; x < 155; ++x) leftOfLabel += At(x, y) != Background;
    }
    EXPECT_GT(labelPixels, 3);
    EXPECT_EQ(leftOfLabel, 0);

    // Inactive axes of an axis set are shorter and grey.
    Clear();
    ScaleAxisChoice = 0;
    DrawObjectAxisSet(n, true, false, false, 15);
    EXPECT_EQ(At(100 + 10, 100), XColor);
    EXPECT_EQ(At(100, 100 + 4), (Rgb{128, 128, 128}));
    EXPECT_EQ(At(100, 100 + 7), Background);  // 0.4 x 200 / 15 = 5.3 pixels
}

TEST_F(OverlayTest, MagnetRingsShrinkByHalfAgainFromTheFalloffRadius) {
    MeshDragPointX = MeshDragPointY = MeshDragPointZ = 0;
    MagnetRadius = 0.1;
    DrawMagnetRings();
    std::vector<int> radii;
    for (int x = 101; x < 200; ++x)
        if (At(x, 100) == Rgb({191, 191, 191})) radii.push_back(x - 100);
    EXPECT_EQ(radii, (std::vector<int>{2, 3, 5, 7, 10, 15, 22, 33}));

    // A negative value counts by its size; at a small zoom rings that round to 0 get 1 pixel:
    // 13, 9, 6, 4, 3, 2, 1, 1 at 0.12 are 2 and seven rings of 1 (odd: still inverted).
    Clear();
    MagnetRadius = -0.04;
    Zoom = 0.12;
    DrawMagnetRings();
    EXPECT_EQ(At(101, 100), Inverted);
    EXPECT_EQ(At(102, 100), Inverted);
    EXPECT_EQ(At(100, 100), Background);
    Zoom = 1;
}

TEST_F(OverlayTest, JointsWithoutLimitsAndTheInverseKinematicsChainPastALockedMember) {
    // Three linked objects on a diagonal: A at the top of the hierarchy, B locked, C current.
    const int a = FramedObject(-60, -60, 0);
    const int b = FramedObject(-60, 60, 0);
    const int c = FramedObject(60, 60, 0);
    TreeRowState[TreeRowOfObject(b)].depth = 1;
    TreeRowState[TreeRowOfObject(c)].depth = 2;
    JointLocked[b] = 1;
    for (int o : {a, b, c})
        for (int k = 0; k < 6; ++k) JointLimits(o, k) = 0;
    DrawInverseKinematicsOverlay();
    EXPECT_EQ(At(100, 100), Inverted);  // the link from C straight to A
    EXPECT_EQ(At(40 + 2, 40 + 2), Background);  // nothing of B
    EXPECT_EQ(At(160 + 2, 40 + 2), Inverted);    // C's centre square
    EXPECT_EQ(At(40 + 2, 160 + 2), Inverted);    // A's

    // Forward: half-length inverted axes (200 / 3.75 / 2 = 26.7 pixels), no labels.
    Clear();
    JointLocked[b] = 0;
    CurrentObject[ObjectGroup] = b;
    DrawForwardKinematicsOverlay();
    EXPECT_EQ(At(40 + 20, 40), Inverted);
    EXPECT_EQ(At(40 + 30, 40), Background);
    EXPECT_EQ(At(40 + 2, 40 + 2), Inverted);
    EXPECT_EQ(Count(XColor) + Count(YColor) + Count(ZColor), 0);
    // A locked current object shows nothing.
    Clear();
    JointLocked[b] = 1;
    DrawForwardKinematicsOverlay();
    EXPECT_EQ(Count(Background), 200 * 200);
}

TEST_F(OverlayTest, BoneRubberBandRunsFromTheCurrentBonesEndBeforeAnyChain) {
    const int bone = test_scene::AddObject({{0, 0, 0}, {5, 5, 0}, {40, 0, 0}}, {{1, 2, 3}});
    ObjectRecordTable[bone].BoneKind = 1;
    CurrentObject[ObjectGroup] = bone;
    DrawBoneRubberBand(-50, 0, 0);
    EXPECT_EQ(At(140, 95), PointerYellow);   // the anchor's circle at the bone's tip, radius 5
    EXPECT_EQ(At(140, 97), GridRed);         // its fill
    EXPECT_EQ(At(100, 100), PointerYellow);  // the line towards the cursor at (50, 100)
    EXPECT_EQ(At(100, 101), GridRed);        // the wide line under it
    EXPECT_EQ(At(100, 102), Background);

    // No bone and no chain begun: nothing.
    Clear();
    ObjectRecordTable[bone].BoneKind = 0;
    DrawBoneRubberBand(-50, 0, 0);
    EXPECT_EQ(Count(Background), 200 * 200);
    // A chain being begun anchors at its start.
    BoneStartSet = 1;
    BoneStartX = 0, BoneStartY = 50, BoneStartZ = 0;
    DrawBoneRubberBand(-50, 0, 0);
    EXPECT_EQ(At(100, 45), PointerYellow);
    EXPECT_EQ(At(100, 47), GridRed);
}

TEST_F(OverlayTest, BoneZonesTakeTheirInnerAndOuterColours) {
    SelectedPointerGridColorR = 200, SelectedPointerGridColorG = 101, SelectedPointerGridColorB = 50;
    const int end = FramedObject(0, 0, 0);
    ObjectRecordTable[end].BoneKind = 2;
    ObjectRecordTable[end].BoneRadius1 = 20;
    ObjectRecordTable[end].BoneRadius2 = 40;
    for (int a = 0; a < 3; ++a) ObjectCenter(end, a) = 0;
    DrawBoneZonesOverlay();
    // inner (200, 0.8 x 101 = 80.8 -> 81, 0.7 x 50 = 35); outer rounded down:
    // (0.7 x 200 + 0.3 x 64, 0.6 x 101 + 0.4 x 64, 0.5 x 50 + 0.5 x 64) = (159.2, 86.2, 57)
    const Rgb inner{200, 81, 35}, outer{159, 86, 57};
    EXPECT_EQ(At(120, 100), inner);  // the circle about +z lies in the view plane
    EXPECT_EQ(At(140, 100), outer);
    EXPECT_EQ(At(100, 80), inner);

    // A bone: circles at root and tip and a capsule through the frame's +y side.
    Clear();
    const int bone = test_scene::AddObject({{-40, 0, 0}, {0, 5, 0}, {40, 0, 0}}, {{1, 2, 3}});
    // A bone's frame has its z axis along the bone; here frame x is world y and frame y world z.
    const double axes[7][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(bone, p, a) = axes[p][a];
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].BoneRadius1 = 10;
    ObjectRecordTable[bone].BoneRadius2 = 20;
    CurrentObject[ObjectGroup] = bone;
    DrawBoneZonesOverlay();
    // The capsule's long sides run at y = +-10 and +-20 from root to tip.
    EXPECT_EQ(At(100, 90), inner);
    EXPECT_EQ(At(100, 80), outer);
    EXPECT_EQ(At(100, 120), outer);
}

TEST_F(OverlayTest, EveryOverlayLeavesTheDeviceContextAsItFoundIt) {
    const int n = FramedObject(0, 0, 0);
    SetBox(n, -20, 20, -10, 10);
    SetSelectionBox(-20, 20, -10, 10, -5, 5);
    ObjectAxesMode = 1;
    ObjectRecordTable[n].BoneKind = 1;
    ObjectRecordTable[n].BoneRadius1 = 5;
    ObjectRecordTable[n].BoneRadius2 = 9;
    MagnetRadius = 0.05;
    const int row = TreeRowOfObject(n);
    const int child = FramedObject(30, 30, 0);
    TreeRowState[row + 1].depth = 1;
    const std::vector<std::pair<std::string, std::function<void()>>> overlays = {
        {"rect", DrawSelectionRectOverlay},        {"marker", DrawReferencePointMarker},
        {"box", DrawSelectionBoxOverlay},          {"crosshair", [] { DrawCenterCrosshair(0, 0, 0); }},
        {"centres", DrawObjectCenterCrosses},      {"axes", DrawObjectAxesOverlay},
        {"scale axes", DrawScaleAxesOverlay},      {"rotate axes", DrawRotateAxesOverlay},
        {"texture", DrawTextureFrameOverlay},      {"forward", DrawForwardKinematicsOverlay},
        {"inverse", DrawInverseKinematicsOverlay}, {"magnet", DrawMagnetRings},
        {"rubber band", [] { DrawBoneRubberBand(50, 50, 0); }},
        {"zones", DrawBoneZonesOverlay},
    };
    plat::Dc& dc = window_->Dc();
    dc.SetBkMode(plat::BkOpaque);
    dc.SetMixMode(plat::R2CopyPen);
    for (const auto& [name, draw] : overlays) {
        SCOPED_TRACE(name);
        const plat::GdiHandle pen = dc.Selected(plat::GdiKind::Pen), brush = dc.Selected(plat::GdiKind::Brush);
        const int live = plat::LiveGdiObjectCount();
        CurrentObject[ObjectGroup] = name == "inverse" || name == "forward" ? child : n;
        draw();
        EXPECT_EQ(dc.Selected(plat::GdiKind::Pen), pen);
        EXPECT_EQ(dc.Selected(plat::GdiKind::Brush), brush);
        EXPECT_EQ(dc.BkMode(), plat::BkOpaque);
        EXPECT_EQ(dc.MixMode(), plat::R2CopyPen);
        EXPECT_EQ(plat::LiveGdiObjectCount(), live);
    }
    EXPECT_LT(Count(Background), 200 * 200);
}

}  // namespace
}  // namespace viewport_test
