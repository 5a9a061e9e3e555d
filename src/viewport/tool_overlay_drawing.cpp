// The overlays of the object tools on a plane view's window: the selection rectangle and box,
// the move tool's reference marker, the crosshairs at the transform centre and at the selected
// objects' centres, the objects' axis crosses and the texture frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "platform/gfx/dc.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/draw_primitives.h"
#include "viewport/overlay_pens.h"
#include "viewport/tool_overlays.h"
#include "viewport/viewport_settings.h"

namespace {

using P = OverlayPoint;

std::uint32_t ColorValue(OverlayColor c) { return RgbColor(c.r, c.g, c.b); }

bool InMoveTool() { return ToolMode == 1; }

// The pending move of the move tool, added to the positions it shows.
std::array<double, 3> PendingMove() {
    // Callers add the result without asking which tool is active, so outside the move tool it has
    // to be zero rather than whatever the deltas hold.
    if (!InMoveTool()) return {0, 0, 0};
    return {MoveDeltaX, MoveDeltaY, MoveDeltaZ};
}

// ---- selection rectangle ----

// The box of the rectangle: the current object's box for whole objects in the move and camera
// tools, else the selection box; x min, x max, y min, y max, z min, z max.
std::array<double, 6> SelectionRectBox(int current) {
    std::array<double, 6> box{};
    if ((ToolMode == 1 || ToolMode == 6) && SelectionLevel == 0)
        for (int i = 0; i < 6; ++i) box[i] = ObjectBox(i, current);
    else
        for (int a = 0; a < 3; ++a) box[2 * a] = SelectionBoxMin[a], box[2 * a + 1] = SelectionBoxMax[a];
    const auto move = PendingMove();
    // i / 2 sends entries 0 and 1 to x, 2 and 3 to y, 4 and 5 to z, so both limits of an axis
    // shift together and the box keeps its size.
    for (int i = 0; i < 6; ++i) box[i] += move[i / 2];
    return box;
}

// Corner marks of length t along both sides at each corner, never past the opposite corner.
void DrawRectCornerMarks(int left, int top, int right, int bottom) {
    // A fifth of the shorter side, but at least 2 pixels: a 100 by 40 rectangle gets marks of 8, a
    // 6 by 6 one marks of 2 instead of 1.
    const int t = std::max(2, std::min(bottom - top, right - left) / 5);
    const OverlayColor c = SelectedPointerColor();
    const int xl = std::min(left + t, right), xr = std::max(right - t, left);
    const int yt = std::min(top + t, bottom), yb = std::max(bottom - t, top);
    auto mark = [&](int x1, int y1, int x2, int y2) { OverlayLine(OverlayPen::Solid, 1, c, P{x1, y1}, P{x2, y2}); };
    mark(left, top, xl, top);
    mark(left, top, left, yt);
    mark(right, top, xr, top);
    mark(right, top, right, yt);
    mark(left, bottom, xl, bottom);
    mark(left, bottom, left, yb);
    mark(right, bottom, xr, bottom);
    mark(right, bottom, right, yb);
}

// ---- selection box ----

struct BoxFace {
    // The corners go round the face in order, and edges[i] joins corners[i] to corners[(i + 1) %
    // 4]. DrawSelectionBoxFace relies on that pairing when it marks an edge as drawn.
    int corners[4];
    int edges[4];
};
// All faces wind the same way seen from outside, so neighbours run along a shared edge in opposite
// directions: the first face goes from 0 to 1, the fifth from 1 to 0. Reversing one row would make
// that face show when it is turned away.
constexpr BoxFace BoxFaces[6] = {{{0, 1, 2, 3}, {0, 1, 2, 3}}, {{5, 4, 7, 6}, {4, 7, 6, 5}},
                                 {{1, 5, 6, 2}, {9, 5, 10, 1}}, {{4, 0, 3, 7}, {8, 3, 11, 7}},
                                 {{0, 4, 5, 1}, {8, 4, 9, 0}},  {{3, 2, 6, 7}, {2, 10, 6, 11}}};
// The edges at each corner: along 0-1, along 0-3 and along 0-4.
constexpr int CornerEdges[8][3] = {{0, 3, 8}, {0, 1, 9}, {2, 1, 10}, {2, 3, 11},
                                   {4, 7, 8}, {4, 5, 9}, {6, 5, 10}, {6, 7, 11}};
// Edges 0 to 3 ring corners 0 to 3, edges 4 to 7 ring corners 4 to 7, and edges 8 to 11 join
// corner k to corner k + 4. BoxFaces and CornerEdges use the same numbers, so the three tables
// must change together.
constexpr int EdgeEnds[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Working state of one box, shared by its two passes: the faces set edgeDrawn and the handles read
// it, so every face has to be handled before the first handle. world already includes the pending
// move, and screen is its projection.
struct SelectionBoxDrawing {
    double world[8][3];
    P screen[8];
    bool edgeDrawn[12] = {};
};

// The corner's handles into the box along its drawn edges.
void DrawSelectionBoxHandles(const SelectionBoxDrawing& box, int k, const double handle[3][3]) {
    for (int h = 0; h < 3; ++h) {
        const int e = CornerEdges[k][h];
        if (!box.edgeDrawn[e]) continue;
        // The edge table stores its ends in one fixed order, so the far end is whichever of the
        // two is not k.
        const int other = EdgeEnds[e][0] == k ? EdgeEnds[e][1] : EdgeEnds[e][0];
        double along = 0;
        // handle[h] points away from corner 0, which is outwards for corners on the far side of
        // that axis. The dot product with the edge leaving k shows this: at corner 1 the edge
        // along 0-1 leads back to 0, the product is negative, and s = -1 turns the handle inwards.
        for (int a = 0; a < 3; ++a) along += handle[h][a] * (box.world[other][a] - box.world[k][a]);
        const double s = along < 0 ? -1 : 1;
        const P end = OverlayProject(box.world[k][0] + s * handle[h][0], box.world[k][1] + s * handle[h][1],
                                     box.world[k][2] + s * handle[h][2]);
        OverlayLine(OverlayPen::Solid, 1, SelectedPointerColor(), box.screen[k], end);
    }
}

// A face is drawn when it turns its front to the viewer; each edge once per box.
void DrawSelectionBoxFace(SelectionBoxDrawing& box, const int corners[4], const int edges[4]) {
    const P a = box.screen[corners[0]], b = box.screen[corners[1]], c = box.screen[corners[2]];
    // Twice the signed area of the triangle a, b, c, multiplied in 64 bits because projected
    // coordinates can be large. With y growing downwards, (0,0), (10,0), (10,10) gives 100 and
    // faces the viewer; a face seen edge-on gives 0 and is left out.
    const long long area = static_cast<long long>(b.x - a.x) * (c.y - b.y) - static_cast<long long>(c.x - b.x) * (b.y - a.y);
    if (area <= 0) return;
    for (int i = 0; i < 4; ++i) {
        // Two visible faces can share an edge; the first one to reach it draws it and the flag
        // keeps the second from drawing over it.
        if (box.edgeDrawn[edges[i]]) continue;
        box.edgeDrawn[edges[i]] = true;
        OverlayLine(OverlayPen::Dotted, 1, SelectedObjectGridColor(), box.screen[corners[i]],
                    box.screen[corners[(i + 1) % 4]]);
    }
}


// ---- crosses and axes ----

// Colours of the horizontal line, the vertical line and the markers of a crosshair.
std::array<OverlayColor, 3> CrosshairColors() {
    // The third colour belongs to the axis that neither line shows. For view types 2 and 5 the
    // lines take axes 0 and 2, which leaves axis 1 for the markers.
    switch (CurrentViewType) {
    case 2:
    case 5: return {AxisColor(0), AxisColor(2), AxisColor(1)};
    case 3:
    case 6: return {AxisColor(2), AxisColor(1), AxisColor(0)};
    default: return {AxisColor(0), AxisColor(1), AxisColor(2)};
    }
}

void FillTriangle(OverlayColor c, DrawPoint a, DrawPoint b, DrawPoint d) {
    const DrawPoint pts[3] = {a, b, d};
    // Dereferences DrawDC without a test, so the null check must already have been made, as
    // DrawCenterCrosshair does before it asks for markers.
    FillPolygonNoPen(*DrawDC, ColorValue(c), 3, pts);
}

// The four corner markers of a crosshair at (x, y).
void DrawCrosshairMarkers(int x, int y, OverlayColor c) {
    const OverlayColor g = MarkerShadowColor;
    // In each corner the larger shadow triangle goes first and the coloured one, a pixel further
    // out, covers its inside, leaving a rim. The reaches differ by corner (19, 20 and 18 pixels),
    // so one corner's numbers can't be had by mirroring another's.
    FillTriangle(g, {x - 7, y - 7}, {x - 19, y - 7}, {x - 7, y - 19});
    FillTriangle(c, {x - 8, y - 8}, {x - 15, y - 8}, {x - 8, y - 15});
    OverlayLine(OverlayPen::Solid, 1, c, P{x - 16, y - 9}, P{x - 8, y - 17});
    FillTriangle(g, {x + 8, y - 7}, {x + 20, y - 7}, {x + 8, y - 19});
    FillTriangle(c, {x + 9, y - 8}, {x + 16, y - 8}, {x + 9, y - 15});
    OverlayLine(OverlayPen::Solid, 1, c, P{x + 16, y - 9}, P{x + 8, y - 17});
    FillTriangle(g, {x - 7, y + 8}, {x - 18, y + 8}, {x - 7, y + 20});
    FillTriangle(c, {x - 8, y + 9}, {x - 14, y + 9}, {x - 8, y + 16});
    OverlayLine(OverlayPen::Solid, 1, c, P{x - 16, y + 9}, P{x - 8, y + 17});
    FillTriangle(g, {x + 8, y + 8}, {x + 19, y + 8}, {x + 8, y + 19});
    FillTriangle(c, {x + 9, y + 9}, {x + 15, y + 9}, {x + 9, y + 15});
    OverlayLine(OverlayPen::Solid, 1, c, P{x + 16, y + 9}, P{x + 8, y + 17});
}

// Frame point p of object o minus its centre, scaled to `length` world units.
std::array<double, 3> AxisDirection(int o, int p, double length) {
    // Point 6 of the frame is the centre. Only the direction to p is kept, so the drawn length
    // does not depend on the size of the object.
    double x = ObjectFrame(o, p, 0) - ObjectFrame(o, 6, 0), y = ObjectFrame(o, p, 1) - ObjectFrame(o, 6, 1),
           z = ObjectFrame(o, p, 2) - ObjectFrame(o, 6, 2);
    NormalizeVector(x, y, z);
    ScaleVector(length, x, y, z);
    return {x, y, z};
}

// Object o's axis k: the - end (centre + direction), the centre and the + end on screen.
struct AxisEnds {
    P minus, centre, plus;
};
AxisEnds ProjectAxis(int o, int k, double length) {
    // Axes 0, 1 and 2 use frame points 0, 2 and 4. These lie on the minus side of the centre,
    // which is why adding d gives the minus end and subtracting it gives the plus end.
    const auto d = AxisDirection(o, 2 * k, length);
    const double cx = ObjectFrame(o, 6, 0), cy = ObjectFrame(o, 6, 1), cz = ObjectFrame(o, 6, 2);
    return {OverlayProject(cx + d[0], cy + d[1], cz + d[2]), OverlayProject(cx, cy, cz),
            OverlayProject(cx - d[0], cy - d[1], cz - d[2])};
}

// World units of an axis S / k pixels long.
double ViewAxisLength(double k) { return Zoom != 0 ? OverlayViewLength() / k / Zoom : 0; }

// The scale tool's axis choice as active flags.
std::array<bool, 3> ScaleAxesActive() {
    // Choices 0 to 2 pick a single axis; 4 to 6 pick two, leaving out axis choice - 4. Any other
    // value, 3 included, scales along all three.
    switch (ScaleAxisChoice) {
    case 0: return {true, false, false};
    case 1: return {false, true, false};
    case 2: return {false, false, true};
    case 4: return {false, true, true};
    case 5: return {true, false, true};
    case 6: return {true, true, false};
    default: return {true, true, true};
    }
}

// ---- texture frame ----

struct TextureFrame {
    // World position of the frame's middle, with the pending move already added. FramePoint
    // measures from here in half-lengths, so -1 and 1 are the two ends of an axis.
    double origin[3];
    double axis[3][3];  // half-length times the layer frame's direction (not normalised)
};

// Fills f for object o and the current texture layer. Returns false, before the tables are read,
// when the layer or the object lies outside them; f is then unfilled and must not be drawn.
bool BuildTextureFrame(int o, TextureFrame& f) {
    const int layer = TextureLayerIndex;
    if (layer < 0 || layer > TextureLayerFrames.Upper(0) || o > TextureLayerFrames.Upper(1)) return false;
    const double w = TextureLayerPictureWidth, h = TextureLayerPictureHeight;
    double half[3];
    if (layer == 0) {
        // Layer 0 is scaled alike on all axes, from the picture width alone: width 200 at scale
        // 0.5 gives half-lengths of 50. An object beyond the end of the scale table counts as
        // scale 1.
        const double s = o < static_cast<int>(TextureScale.size()) ? TextureScale[o] : 1;
        half[0] = half[1] = half[2] = w / 2 * s;
    } else {
        // Layer 0 has no bitmap record, so the records start one lower than the frames: layer 1
        // reads record 0 but frame 1.
        if (layer - 1 > BitmapLayerTable.Upper(0) || o > BitmapLayerTable.Upper(1)) return false;
        const BitmapLayerRecord& r = BitmapLayerTable(layer - 1, o);
        half[0] = w / 2 * r.ScaleX;
        half[1] = h / 2 * r.ScaleY;
        half[2] = (h * r.ScaleX + w * r.ScaleX) / 4;
    }
    const auto move = PendingMove();
    // Entry 0 of a layer frame is its origin and entries 1 to 3 are its directions, hence k + 1
    // below. The move is added to the origin only, since shifting a frame leaves its directions as
    // they are.
    for (int a = 0; a < 3; ++a) f.origin[a] = TextureLayerFrames(layer, o, 0, a) + move[a];
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a) f.axis[k][a] = half[k] * TextureLayerFrames(layer, o, k + 1, a);
    return true;
}

P FramePoint(const TextureFrame& f, double along0, double along1, double along2) {
    double p[3];
    for (int a = 0; a < 3; ++a) p[a] = f.origin[a] + along0 * f.axis[0][a] + along1 * f.axis[1][a] + along2 * f.axis[2][a];
    return OverlayProject(p[0], p[1], p[2]);
}

P AxisEnd(const TextureFrame& f, int k, double sign) {
    double t[3] = {0, 0, 0};
    t[k] = sign;
    return FramePoint(f, t[0], t[1], t[2]);
}

void DrawTextureFrameAxes(const TextureFrame& f) {
    // The third axis is drawn from the origin to its plus end only, while the other two run from
    // end to end.
    OverlayInvertedLine(1, AxisEnd(f, 2, 1), FramePoint(f, 0, 0, 0));
    OverlayLine(OverlayPen::Solid, 1, AxisColor(1), AxisEnd(f, 1, -1), AxisEnd(f, 1, 1));
    // Shifts of i / 8 of the full length 2 e: i / 4 half-lengths.
    for (int i = -4; i <= 4; ++i)
        if (i != 0) OverlayInvertedLine(1, FramePoint(f, i / 4.0, -1, 0), FramePoint(f, i / 4.0, 1, 0));
    // Comes after the grid lines that cross it, so the coloured axis lies on top of them.
    OverlayLine(OverlayPen::Solid, 1, AxisColor(0), AxisEnd(f, 0, -1), AxisEnd(f, 0, 1));
    // i = -4 and 4 fall on the border of the frame. 0 is skipped because that line would invert
    // the coloured axis just drawn.
    for (int i = -4; i <= 4; ++i)
        if (i != 0) OverlayInvertedLine(1, FramePoint(f, -1, i / 4.0, 0), FramePoint(f, 1, i / 4.0, 0));
}

void DrawTextureFrameLabels(const TextureFrame& f) {
    for (int k = 0; k < 3; ++k) OverlayAxisLabel(k, AxisEnd(f, k, 1), AxisEnd(f, k, -1));
}

}  // namespace

void DrawSelectionRectOverlay() {
    const int current = OverlayCurrentObject();
    // Object number 0 means that there is no current object, here and in the other overlays.
    if (!SelectionExists || current == 0 || !DrawDC) return;
    const auto box = SelectionRectBox(current);
    // Two opposite corners of the box; each view takes its own two axes from them.
    const P a = OverlayProject(box[0], box[2], box[4]);
    const P b = OverlayProject(box[1], box[3], box[5]);
    // The projection may swap which corner is left or upper, so the sides are sorted. The extra
    // pixel each way also gives a flat or point-like box sides of at least 2 pixels.
    const int left = std::min(a.x, b.x) - 1, right = std::max(a.x, b.x) + 1;
    const int top = std::min(a.y, b.y) - 1, bottom = std::max(a.y, b.y) + 1;
    const OverlayColor c = SelectedObjectGridColor();
    OverlayLine(OverlayPen::Dotted, 1, c, P{left, top}, P{right, top});
    OverlayLine(OverlayPen::Dotted, 1, c, P{right, top}, P{right, bottom});
    OverlayLine(OverlayPen::Dotted, 1, c, P{right, bottom}, P{left, bottom});
    OverlayLine(OverlayPen::Dotted, 1, c, P{left, bottom}, P{left, top});
    DrawRectCornerMarks(left, top, right, bottom);
}

void DrawReferencePointMarker() {
    if (!SelectionExists || !DrawDC) return;
    double rx, ry, rz;
    SelectionReferencePoint(rx, ry, rz);
    const P p = OverlayProject(rx, ry, rz);
    const int x = p.x, y = p.y;
    plat::Dc& dc = *DrawDC;
    const std::uint32_t dark = RgbColor(0, 57, 189);
    DrawRectColor(dc, 0, dark, x - 2, y - 2, x + 2, y + 2);
    // Covers the inside of the dark square, so it has to follow the outline and come before the
    // two diagonal strokes.
    FillRectColor(dc, RgbColor(132, 231, 247), x - 1, y - 1, x + 1, y + 1);
    DrawLineColor(dc, 0, dark, x, y + 1, x + 2, y - 1);
    DrawLineColor(dc, 0, dark, x - 1, y + 1, x + 2, y - 2);
    // Shifts a channel by 70 towards the side that has room: 185 becomes 255 and 186 becomes 116.
    // Channels of 0 to 255 stay in range, and the ring differs from the background whatever its
    // colour.
    auto lift = [](int c) { return c <= 185 ? c + 70 : c - 70; };
    const OverlayColor bg = ViewportBackgroundColor();
    const std::uint32_t ring = RgbColor(lift(bg.r), lift(bg.g), lift(bg.b));
    // The ninth point repeats the first, so that joining each point to the next closes the ring.
    const int octagon[9][2] = {{x - 3, y + 1}, {x - 3, y - 1}, {x - 1, y - 3}, {x + 1, y - 3}, {x + 3, y - 1},
                               {x + 3, y + 1}, {x + 1, y + 3}, {x - 1, y + 3}, {x - 3, y + 1}};
    for (int i = 0; i < 8; ++i)
        DrawLineColor(dc, 0, ring, octagon[i][0], octagon[i][1], octagon[i + 1][0], octagon[i + 1][1]);
}

void DrawSelectionBoxOverlay() {
    if (!SelectionExists || OverlayCurrentObject() == 0 || !DrawDC) return;
    SelectionBoxDrawing box;
    const auto move = PendingMove();
    for (int k = 0; k < 8; ++k) {
        for (int a = 0; a < 3; ++a) box.world[k][a] = SelectionBoxCorners[k][a] + move[a];
        box.screen[k] = OverlayProject(box.world[k][0], box.world[k][1], box.world[k][2]);
    }
    for (const BoxFace& f : BoxFaces) DrawSelectionBoxFace(box, f.corners, f.edges);
    // The handles divide by each extent, so a box that is flat along some axis stops here with
    // only its edges drawn.
    for (double e : SelectionBoxExtent)
        if (std::abs(e) <= 1e-9) return;
    // A fifth of the shortest side sets the handle length for all three axes. Extents of 10, 20
    // and 50 give d = 2, and the edge vectors are then scaled by 0.2, 0.1 and 0.04.
    const double d = 0.2 * std::min({SelectionBoxExtent[0], SelectionBoxExtent[1], SelectionBoxExtent[2]});
    double handle[3][3];
    // Corners 1, 3 and 4 are the neighbours of corner 0, in the column order of CornerEdges. The
    // pending move can be left out here, because it cancels in the differences.
    const int along[3] = {1, 3, 4};
    for (int h = 0; h < 3; ++h)
        for (int a = 0; a < 3; ++a)
            handle[h][a] = (SelectionBoxCorners[along[h]][a] - SelectionBoxCorners[0][a]) * d / SelectionBoxExtent[h];
    for (int k = 0; k < 8; ++k) DrawSelectionBoxHandles(box, k, handle);
}

void DrawCenterCrosshair(double wx, double wy, double wz) {
    if (!DrawDC) return;
    const P p = OverlayProject(wx, wy, wz);
    const int x = p.x, y = p.y, n = CurrentViewport;
    const auto colors = CrosshairColors();
    const int L = ViewRectLeft[n], R = ViewRectRight[n], T = ViewRectTop[n], B = ViewRectBottom[n];
    // Each arm is drawn only if the view's edge lies beyond the middle piece. With L = 0 and x =
    // 10 the left arm would run backwards from 0 to -6, so it is skipped.
    if (L < x - 16) OverlayLine(OverlayPen::Solid, 1, colors[0], P{L, y}, P{x - 16, y});
    if (x + 16 < R + 1) OverlayLine(OverlayPen::Solid, 1, colors[0], P{x + 17, y}, P{R + 1, y});
    // The middle piece inverts what is beneath it instead of using the axis colour, and fills the
    // gap that the two arms leave.
    OverlayInvertedLine(1, P{x - 16, y}, P{x + 17, y});
    if (T < y - 16) OverlayLine(OverlayPen::Solid, 1, colors[1], P{x, T}, P{x, y - 16});
    if (y + 16 < B) OverlayLine(OverlayPen::Solid, 1, colors[1], P{x, y + 17}, P{x, B});
    OverlayInvertedLine(1, P{x, y - 16}, P{x, y + 17});
    // A centre projected beyond this limit keeps its lines but gets no corner markers.
    if (std::abs(x) < WorldLimit && std::abs(y) < WorldLimit) DrawCrosshairMarkers(x, y, colors[2]);
}

void DrawObjectCenterCrosses() {
    if (!DrawDC) return;
    const auto colors = CrosshairColors();
    const int n = CurrentViewport;
    for (int o : SelectedObjectsInTree()) {
        const P p = OverlayProject(ObjectFrame(o, 6, 0), ObjectFrame(o, 6, 1), ObjectFrame(o, 6, 2));
        const int x = p.x, y = p.y;
        // The halo goes down first so that the coloured arms and the inverted middle lie over it;
        // the vertical line below follows the same order.
        OverlayHalo(P{x - 32, y}, P{x + 33, y});
        if (ViewRectLeft[n] < x - 8) OverlayLine(OverlayPen::Solid, 1, colors[0], P{x - 32, y}, P{x - 8, y});
        if (x + 8 < ViewRectRight[n] + 1) OverlayLine(OverlayPen::Solid, 1, colors[0], P{x + 9, y}, P{x + 33, y});
        OverlayInvertedLine(1, P{x - 8, y}, P{x + 9, y});
        OverlayHalo(P{x, y - 32}, P{x, y + 33});
        if (ViewRectTop[n] < y - 8) OverlayLine(OverlayPen::Solid, 1, colors[1], P{x, y - 32}, P{x, y - 8});
        if (y + 8 < ViewRectBottom[n]) OverlayLine(OverlayPen::Solid, 1, colors[1], P{x, y + 9}, P{x, y + 33});
        OverlayInvertedLine(1, P{x, y - 8}, P{x, y + 9});
    }
}

void DrawObjectAxesOverlay() {
    const int o = OverlayCurrentObject();
    if (o == 0 || !DrawDC) return;
    // ObjectAxesMode shows the axes in whichever tool calls this, while ObjectAxisEdit counts only
    // in the move tool.
    if (!(ObjectAxesMode == 1 || (InMoveTool() && ObjectAxisEdit == 1))) return;
    // With a view length of 300 this makes each half-axis 80 pixels at any zoom, if it lies flat
    // to the view. A zoom of 0 gives length 0, and both ends fall on the centre.
    const double length = ViewAxisLength(3.75);
    for (int k = 0; k < 3; ++k) {
        const AxisEnds e = ProjectAxis(o, k, length);
        OverlayHalo(e.minus, e.plus);
        // The solid half marks the plus side and the dotted half the minus side, so the direction
        // of the axis can be read.
        OverlayLine(OverlayPen::Solid, 1, AxisColor(k), e.centre, e.plus);
        OverlayLine(OverlayPen::Dotted, 1, AxisColor(k), e.centre, e.minus);
        OverlayAxisLabel(k, e.plus, e.minus);
    }
}

void DrawObjectAxisSet(int o, bool activeX, bool activeY, bool activeZ, double k) {
    const bool active[3] = {activeX, activeY, activeZ};
    const double length = ViewAxisLength(k);
    for (int a = 0; a < 3; ++a) {
        // Inactive axes are drawn at 0.4 of the length: with k = 15 and a view length of 600, an
        // active half-axis is 40 pixels and an inactive one 16.
        const AxisEnds e = ProjectAxis(o, a, active[a] ? length : 0.4 * length);
        OverlayHalo(e.minus, e.plus);
        OverlayLine(OverlayPen::Solid, 1, active[a] ? AxisColor(a) : InactiveAxisColor, e.minus, e.plus);
    }
}

void DrawScaleAxesOverlay() {
    if (!DrawDC) return;
    const auto active = ScaleAxesActive();
    const int current = OverlayCurrentObject();
    // The current object is left out of the short sets, because the call at the end gives it the
    // longer labelled axes, provided that function's own mode test passes.
    for (int o : SelectedObjectsInTree())
        if (o != current) DrawObjectAxisSet(o, active[0], active[1], active[2], 15);
    DrawObjectAxesOverlay();
}

void DrawRotateAxesOverlay() {
    if (!DrawDC) return;
    const int current = OverlayCurrentObject();
    // At most one axis is active here; a choice outside 0 to 2 leaves all three short and in the
    // inactive colour.
    for (int o : SelectedObjectsInTree())
        if (o != current) DrawObjectAxisSet(o, RotateAxisChoice == 0, RotateAxisChoice == 1, RotateAxisChoice == 2, 6);
    DrawObjectAxesOverlay();
}

void DrawTextureFrameOverlay() {
    const int o = OverlayCurrentObject();
    if (!SelectionExists || o == 0 || !DrawDC) return;
    TextureFrame f;
    if (!BuildTextureFrame(o, f)) return;
    DrawTextureFrameAxes(f);
    DrawTextureFrameLabels(f);
}
