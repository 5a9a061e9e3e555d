// Drawing the profile window: one full redraw into the back buffer, copied in one piece.
#include "generators/profile_drawing.h"

#include <algorithm>

#include "animation/animation_settings.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/generator_settings.h"
#include "generators/picture_loaders.h"
#include "generators/profile_buffers.h"
#include "generators/profile_editor.h"
#include "generators/profile_panel.h"
#include "model/catmull_rom.h"
#include "platform/gfx/dc.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "ui/draw_bitmap.h"
#include "ui/draw_primitives.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"

namespace {

// ReadProfileWindowRect fills this entry of the ViewRect and ViewCenter arrays at the start of
// each redraw. The grid and the snapping read the window's edges back from it, and the edges are
// inclusive: a client 600 wide has right edge 599.
constexpr int kProfileView = 1;  // the view entry the profile window borrows

std::uint32_t ObjectGridColor() { return RgbColor(ObjectGridColorR, ObjectGridColorG, ObjectGridColorB); }
std::uint32_t SelectedObjectGridColor() {
    return RgbColor(SelectedObjectGridColorR, SelectedObjectGridColorG, SelectedObjectGridColorB);
}
std::uint32_t SelectedPointerGridColor() {
    return RgbColor(SelectedPointerGridColorR, SelectedPointerGridColorG, SelectedPointerGridColorB);
}

// Red sits in the low byte, so the packed colour 0x302010 splits into red 16, green 32 and blue
// 48.
int Red(std::uint32_t c) { return static_cast<int>(c & 255); }
int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 255); }
int Blue(std::uint32_t c) { return static_cast<int>((c >> 16) & 255); }

// A profile line, and its mirror image in the lathe editor; profile point (x, y) goes in as (x, -y).
void ProfileLine(std::uint32_t c, double x1, double y1, double x2, double y2) {
    DrawProfileLine(Red(c), Green(c), Blue(c), x1, -y1, x2, -y2);
    if (LatheMode != 0) DrawProfileLineMirrored(Red(c), Green(c), Blue(c), x1, -y1, x2, -y2);
}

// The window pixel of profile point (x, y).
int PixelX(double x) { return RoundToInt30(ProfileOriginX + x); }
// Window pixels grow downward while profile y grows upward, hence the subtraction: with the origin
// at 300, y = 50 lands on pixel row 250.
int PixelY(double y) { return RoundToInt30(ProfileOriginY - y); }

// A filled square of side 2 half + 1 around profile point (x, y); never mirrored.
void Square(std::uint32_t c, double x, double y, int half) {
    // Draws through the global DrawDC, which must already point at the target; DrawProfileEditor
    // sets it before any point or contour is drawn.
    const int px = PixelX(x), py = PixelY(y);
    FillRectColor(*DrawDC, c, px - half, py - half, px + half, py + half);
}

// The segment from template point p of contour c (its range first..last): the work contour's
// segment from the current point, the work contour's others, or another contour's.
std::uint32_t SegmentColor(int c, int first, int p) {
    if (c != CurrentContour) return ObjectGridColor();
    // ProfileCurrentPoint counts from 1 inside the work contour, while p is a place in the whole
    // template. With first = 5, place 7 is point 3 of its contour.
    return p - first + 1 == ProfileCurrentPoint ? SelectedObjectGridColor() : SelectedPointerGridColor();
}

// The segment from point p to the next (to first after the last point).
void DrawSegment(int c, int first, int last, int p) {
    const std::uint32_t color = SegmentColor(c, first, p);
    // A curve needs at least three points in the contour; with fewer, a point flagged as spline
    // still gets a straight line.
    if (last - first + 1 >= 3 && TemplateLineFlags[p] != 0) {
        DrawSplineSegment(first, last, p, color);
        return;
    }
    // The wrap to first only picks the end point. Whether the closing segment is drawn at all is
    // decided in DrawContour.
    const int q = p == last ? first : p + 1;
    ProfileLine(color, TemplateX[p], TemplateY[p], TemplateX[q], TemplateY[q]);
}

// The tracing picture, loaded on the first redraw that shows it, unscaled in the middle.
void DrawTracingPicture(plat::Dc& dc, int width, int height) {
    if (!ProfileShowBitmap) return;
    // The handle stays until FreeProfileTracingPicture, so later redraws skip the load. When
    // loading fails, the switch and its panel check go off, which keeps each further redraw from
    // trying the file again.
    if (!ProfileTracingBitmap) {
        ProfileTracingBitmap = LoadImageBitmap(&dc, ExtrudeBitmapFile, ProfileBitmapWidth, ProfileBitmapHeight, true);
        if (!ProfileTracingBitmap) {
            ProfileShowBitmap = 0;
            SetProfilePanelCheck(kProfilePictureCheck, false);
            return;
        }
    }
    // A picture larger than the window gets a negative offset and loses the same amount on both
    // sides: 800 pixels in a 600 wide window start at -100.
    BlitBitmapHandle(dc, ProfileTracingBitmap, (width - ProfileBitmapWidth) / 2, (height - ProfileBitmapHeight) / 2);
}

}  // namespace

// Sets the variables only; neither the panel's checks nor a picture already loaded is touched
// here.
void SetProfileEditorDefaults() {
    ProfileGridOn = 1;
    ProfileGridStep = 10;
    ProfileSnapOn = 0;
    ProfileShowPoints = 1;
    ProfileShowBitmap = 0;
    ProfilePointKind = 0;
    ProfileSplineSteps = 5;
    ExtrudeBitmapFile = "test.tga";
}

void ReadProfileWindowRect() {
    const plat::Rect client = plat::GetClientRect(ProfileWindowHandle);
    const int w = client.Width(), h = client.Height();
    // Whole-number halves: a client 601 wide puts the origin at 300. Drawing, WindowToProfile and
    // SnapToProfileGrid all use this origin, so it has to be read again after a size change before
    // any of them runs.
    ProfileOriginX = w / 2;
    ProfileOriginY = h / 2;
    ViewRectLeft[kProfileView] = 0;
    ViewRectTop[kProfileView] = 0;
    ViewRectRight[kProfileView] = w - 1;
    ViewRectBottom[kProfileView] = h - 1;
    ViewCenterX[kProfileView] = ProfileOriginX;
    ViewCenterY[kProfileView] = ProfileOriginY;
}

void DrawProfileEditor() {
    if (!plat::WindowExists(ProfileWindowHandle)) return;
    ReadProfileWindowRect();
    const int width = ViewRectRight[kProfileView] + 1, height = ViewRectBottom[kProfileView] + 1;
    plat::Dc& windowDc = plat::WindowDC(ProfileWindowHandle);
    // The back buffer is only a bitmap and needs a device context to be drawn into; MainWindowDC
    // is lent for that. If either is missing, everything is drawn straight into the window.
    const bool toBuffer = ProfileEditorBitmap != 0 && MainWindowDC != nullptr;
    plat::Dc& dc = toBuffer ? *MainWindowDC : windowDc;
    // The helpers draw through DrawDC, so it is redirected for this redraw and the caller's value
    // is put back at the end.
    plat::Dc* const keptDrawDc = DrawDC;
    DrawDC = &dc;
    {
        plat::SavedDrawState kept(dc);
        // The bitmap that was selected before is kept and selected again after the copy. GDI does
        // not delete a bitmap that is still selected, and RemakeProfileBackBuffer has to be able
        // to delete this one.
        const plat::GdiHandle previous = toBuffer ? dc.Select(ProfileEditorBitmap) : 0;
        const std::uint32_t background =
            RgbColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
        // Each step from here on paints over the ones before it, so the order decides what stays
        // visible: the picture must not cover the grid, nor the contours the current point.
        FillRectColor(dc, background, 0, 0, width - 1, height - 1);
        DrawTracingPicture(dc, width, height);
        DrawProfileGrid(GridColor(), 0, 0, width, height);
        // The axes take the inverse of the background: a background of 40, 40, 40 gives axes of
        // 215, 215, 215.
        const std::uint32_t axes =
            RgbColor(255 - ViewportBackgroundRed, 255 - ViewportBackgroundGreen, 255 - ViewportBackgroundBlue);
        DrawLineColor(dc, 0, axes, 0, ProfileOriginY, width, ProfileOriginY);
        DrawLineColor(dc, 0, axes, ProfileOriginX, 0, ProfileOriginX, height);
        // Contours and point squares are drawn from the template arrays, so packing has to come
        // before them. The current point's square below reads the work arrays ProfileX and
        // ProfileY instead.
        PackProfileContours();
        DrawAllContours();
        if (ProfileShowPoints) DrawAllPoints();
        // Points count from 1 and 0 means no current point.
        if (ProfileCurrentPoint > 0 && ProfileCurrentPoint <= ProfilePointCount)
            Square(SelectedObjectGridColor(), ProfileX[ProfileCurrentPoint], ProfileY[ProfileCurrentPoint], 2);
        if (toBuffer) {
            windowDc.BitBlt(0, 0, width, height, &dc, 0, 0, plat::RopSrcCopy);
            dc.Select(previous);
        }
    }
    DrawDC = keptDrawDc;
}

void DrawProfileGrid(std::uint32_t color, int left, int top, int width, int height) {
    if (!ProfileGridOn || !DrawDC) return;
    // A step of 0 would divide by zero in the remainder and keep the loops below from advancing.
    const int g = std::max(ProfileGridStep, 1);
    // The first line at or after the edge that lies on the grid through the origin.
    auto firstLine = [g](int origin, int edge) {
        // With step 10, origin 303 and edge 0 the remainder is 3 and the first line is at 3. With
        // the origin before the edge, at 3 for edge 10, the remainder is 7 and the line is at 10 +
        // 10 - 7 = 13.
        const int rest = (origin >= edge ? origin - edge : edge - origin) % g;
        return origin < edge && rest != 0 ? edge + g - rest : edge + rest;
    };
    const int windowHeight = ViewRectBottom[kProfileView] + 1, windowWidth = ViewRectRight[kProfileView] + 1;
    for (int x = firstLine(ProfileOriginX, left); x <= left + width; x += g)
        DrawLineColor(*DrawDC, 0, color, x, 0, x, windowHeight);
    for (int y = firstLine(ProfileOriginY, top); y <= top + height; y += g)
        DrawLineColor(*DrawDC, 0, color, 0, y, windowWidth, y);
}

void DrawAllContours() {
    // ContourCount is the number of the last contour, not a size: with 0 there is still contour 0
    // to draw.
    for (int c = 0; c <= ContourCount && c < static_cast<int>(ContourFirstPoint.size()); ++c)
        DrawContour(c, ContourFirstPoint[c], ContourLastPoint[c]);
}

void DrawContour(int c, int first, int last) {
    // An empty contour is stored as a range that ends before it starts, such as 1..0.
    if (last < first) return;
    if (last == first) {
        // A single point has no segment, so one pixel marks it even while the point squares are
        // off. It takes the plain object colour, also in the work contour.
        const std::uint32_t color = ObjectGridColor();
        const int y = PixelY(TemplateY[first]);
        DrawDC->SetPixel(PixelX(TemplateX[first]), y, plat::ColorRef{color});
        if (LatheMode != 0) DrawDC->SetPixel(RoundToInt30(ProfileOriginX - TemplateX[first]), y, plat::ColorRef{color});
        return;
    }
    for (int p = first; p < last; ++p) DrawSegment(c, first, last, p);
    // The segment from the last point back to the first closes the contour. With two points it
    // would repeat the line just drawn, and an open path has none.
    if (last - first + 1 != 2 && !ContourOpen) DrawSegment(c, first, last, last);
}

void DrawSplineSegment(int first, int last, int p, std::uint32_t color) {
    // The control points have to be staged for this segment before the loop reads SplineControlX
    // and SplineControlY.
    StageSplineControlPoints(p, first, last, TemplateX, TemplateY);
    const int end = SplineSegmentEnd(p, first, last);
    // The point's flag value is also its number of pieces: 5 gives inner points at t = 0.2, 0.4,
    // 0.6 and 0.8 and five lines, while 1 gives one straight line.
    const int steps = TemplateSplineFlags[p];
    double x = TemplateX[p], y = TemplateY[p];
    for (int k = 1; k < steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const double nx = CatmullRomSegment(t, t * t, t * t * t, SplineControlX[0], SplineControlX[1],
                                            SplineControlX[2], SplineControlX[3]);
        const double ny = CatmullRomSegment(t, t * t, t * t * t, SplineControlY[0], SplineControlY[1],
                                            SplineControlY[2], SplineControlY[3]);
        ProfileLine(color, x, y, nx, ny);
        if (ProfileShowPoints) Square(color, nx, ny, 1);
        x = nx, y = ny;
    }
    // The last piece goes to the stored end point instead of a computed one, so neighbouring
    // segments meet exactly.
    ProfileLine(color, x, y, TemplateX[end], TemplateY[end]);
}

void DrawAllPoints() {
    // One pass from 1 to the end of the last contour covers the points of all contours; without a
    // contour the loop does not run.
    const int last = ContourCount >= 0 ? ContourLastPoint[ContourCount] : 0;
    for (int p = 1; p <= last; ++p) Square(SelectedPointerGridColor(), TemplateX[p], TemplateY[p], 2);
}

void WindowToProfile(int wx, int wy, double& px, double& py) {
    // The inverse of PixelX and PixelY, with no limit to the window: for origin (300, 200), pixel
    // (350, 180) is profile point (50, 20).
    px = wx - ProfileOriginX;
    py = ProfileOriginY - wy;
}

void SnapToProfileGrid(int wx, int wy, double& px, double& py) {
    const int g = std::max(ProfileGridStep, 1);
    const int left = ViewRectLeft[kProfileView], top = ViewRectTop[kProfileView];
    const int right = ViewRectRight[kProfileView], bottom = ViewRectBottom[kProfileView];
    // C++'s % truncates toward zero, as the remainders here are meant to.
    auto snap = [g](int v, int origin, int edge) {
        // r is the offset of the grid from the edge and h how far v lies past a line. With step
        // 10, origin 303 and edge 0, r is 3: 307 has h = 4 and goes back to 303, 309 has h = 6 and
        // goes on to 313, and 308, half-way, goes to 303.
        const int r = (origin - edge) % g;
        const int h = (v - edge - r) % g;
        return h > g / 2 ? v - h + g : v - h;
    };
    wx = snap(wx, ProfileOriginX, left);
    wy = snap(wy, ProfileOriginY, top);
    // Rounding can step just outside the window, so the result moves back by one grid step. For
    // origin 300, right edge 599 and step 10, pixel 597 snaps to 600 and ends at 590.
    if (wx < left)
        wx += g;
    else if (wx > right)
        wx -= g;
    if (wy > bottom)
        wy -= g;
    else if (wy < top)
        wy += g;
    WindowToProfile(wx, wy, px, py);
}
