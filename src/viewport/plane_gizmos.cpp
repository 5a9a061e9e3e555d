/*
 * Draws the helpers that show lights, the camera and the world limit in a view. Light shapes go
 * through GizmoLine, which picks OpenGL or the program's own rasteriser by OpenGLOn; the camera is
 * drawn with GDI on DrawDC either way, and the limit uses GDI only while OpenGL is on. Two shapes
 * are built in shared arrays before they are drawn: SpotConePoints for the cone, PyramidCorners
 * and LineOfSight for the camera. The drawing functions therefore depend on their builders having
 * run for the same object.
 */
#include "viewport/plane_gizmos.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gl/gl_surface.h"
#include "tools/camera_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"
#include "ui/vector_angles.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"

namespace gl = plat::gl;

namespace {

// A screen position as a whole pixel, kept within a range the drawing can take.
int Pixel(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9))); }

// A projected gizmo point: whole pixels and, in a shaded pass, the depth one unit nearer.
struct ScreenPoint {
    int x = 0, y = 0, z = 0;
};

ScreenPoint Project(double x, double y, double z) {
    double sx = 0, sy = 0, depth = 0;
    ProjectToViewWithDepth(x, y, z, sx, sy, depth);
    return {Pixel(sx), Pixel(sy), Pixel(depth) + 1};
}

// One light line: OpenGL with the depth in a shaded pass, else the own rasteriser clipped (with
// depth in a shaded pass, so hidden parts show dimmed).
void GizmoLine(const ScreenPoint& a, const ScreenPoint& b) {
    const bool shaded = ShadedCameraDrawing != 0;
    if (OpenGLOn) {
        gl::Begin(gl::Lines);
        if (shaded) {
            // y is negated because the plane view projection maps the vertex (x, -y) to the pixel
            // (x, y).
            gl::Vertex3d(a.x, -a.y, a.z);
            gl::Vertex3d(b.x, -b.y, b.z);
        } else {
            gl::Vertex2d(a.x, -a.y);
            gl::Vertex2d(b.x, -b.y);
        }
        gl::End();
    } else if (shaded) {
        DrawLineDepth(a.x, a.y, a.z, b.x, b.y, b.z, 2);
    } else {
        DrawLine2D(a.x, a.y, b.x, b.y, 2);
    }
}

// The colour of the following light lines: reals for OpenGL, the given bytes for the rasteriser.
void GizmoColor(double r, double g, double b, int R, int G, int B) {
    if (OpenGLOn)
        gl::Color3d(r, g, b);
    else
        SetRasterColor(R, G, B);
}

// The dash setting persists after the line, so each caller that turns it on turns it off again.
void GizmoDashed(bool dashed) {
    if (OpenGLOn)
        dashed ? gl::Enable(gl::LineStipple) : gl::Disable(gl::LineStipple);
    else
        RasterLineStyle = dashed ? 2 : 1;
}

int Byte(double v) { return static_cast<int>(std::nearbyint(v)); }

// A cross of half-length h and a circle of radius R as 20 chords about the centre.
void CrossAndCircle(double cx, double cy, int depth, double h, double R) {
    GizmoLine({Pixel(cx - h), Pixel(cy), depth}, {Pixel(cx + h), Pixel(cy), depth});
    GizmoLine({Pixel(cx), Pixel(cy - h), depth}, {Pixel(cx), Pixel(cy + h), depth});
    ScreenPoint previous{Pixel(cx + R), Pixel(cy), depth};
    // Steps of 18 degrees make 20 chords, and the last one, at 360, closes the circle. The sine is
    // subtracted because screen y grows downwards.
    for (int a = 18; a <= 360; a += 18) {
        const double t = a * DegreesToRadians;
        const ScreenPoint next{Pixel(cx + R * std::cos(t)), Pixel(cy - R * std::sin(t)), depth};
        GizmoLine(previous, next);
        previous = next;
    }
}

// The corner of the strips and lines beyond the world limit, clamped into a drawable range.
struct LimitEdges {
    int xl, xr, yt, yb;
};

LimitEdges ProjectLimit() {
    const double L = WorldLimit;
    // In this mode the pending move is taken off the limit. With a limit of 1000 and a MoveDeltaX
    // of 50 the edge is projected from 950, the place from which a point reaches 1000 once the 50
    // is added.
    const bool pending = ToolMode == 2;
    const double dx = pending ? MoveDeltaX : 0, dy = pending ? MoveDeltaY : 0, dz = pending ? MoveDeltaZ : 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ProjectToPlaneView(L - dx, L - dy, L - dz, x1, y1);
    ProjectToPlaneView(-L - dx, -L - dy, -L - dz, x2, y2);
    // Which of the two corners projects further left or up depends on the view, so the edges are
    // sorted here.
    return {Pixel(std::min(x1, x2)), Pixel(std::max(x1, x2)), Pixel(std::min(y1, y2)), Pixel(std::max(y1, y2))};
}

// The rasteriser branch fills with the current raster colour, which DrawWorldLimitShading sets
// first; the GDI branch brings its own colour.
void LimitFill(int x1, int y1, int x2, int y2) {
    if (OpenGLOn) {
        if (DrawDC) FillRectColor(*DrawDC, UiColor(UiShadowRgb), x1, y1, x2, y2);
    } else {
        FillRect2D(x1, y1, x2, y2);
    }
}

void LimitLine(int x1, int y1, int x2, int y2) {
    if (OpenGLOn) {
        if (!DrawDC) return;
        DrawDC->MoveTo(x1, y1);
        DrawDC->LineTo(x2, y2);
    } else {
        DrawLine2D(x1, y1, x2, y2, 2);
    }
}

// Corner direction of the pyramid scaled to 100 units, or the line of sight.
void Scaled(double& x, double& y, double& z, double length) {
    const double n = std::sqrt(x * x + y * y + z * z);
    // A zero vector has no direction and stays as it is. For a length of 100, (3, 4, 0) becomes
    // (60, 80, 0).
    if (n > 0) x *= length / n, y *= length / n, z *= length / n;
}

// Offsets from the camera position. DrawCameraGizmo fills them in camera space and turns them into
// world space in place before DrawCameraPyramid reads them.
double PyramidCorners[4][3];
double LineOfSight[3];

void ProjectPixel(double x, double y, double z, int& sx, int& sy) {
    double fx = 0, fy = 0;
    ProjectToPlaneView(x, y, z, fx, fy);
    sx = Pixel(fx), sy = Pixel(fy);
}

}  // namespace

void DrawLightGizmos() {
    for (int i = 1; i <= LightCount; ++i) {
        const int n = LightList[i];
        // Lights of kind 1 or lower get no shape at all; kind 3 gets the cone in addition to the
        // circles.
        if (!ObjectVisible(ObjectGroup, n) || LightKind[n] <= 1) continue;
        double r = 0, g = 0, b = 0;
        ObjectWireColorGL(n, r, g, b);
        if (IsObjectHiddenAtFrame(n)) DimToBackground(r, g, b);
        DrawLightCircles(n, r, g, b);
        if (LightKind[n] == 3) {
            BuildSpotConePoints(n);
            DrawSpotCone(n, r, g, b);
        }
    }
}

void DrawLightCircles(int n, double r, double g, double b) {
    double cx = 0, cy = 0, depth = 0;
    ProjectToViewWithDepth(ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2), cx, cy, depth);
    const int z = Pixel(depth) + 1;
    const LightRecord& light = LightRecordTable[n];
    GizmoDashed(true);
    // 229.5 and 178.5 are 0.9 and 0.7 of 255, so both renderers show the same shade. Change the
    // two sets together.
    GizmoColor(0.9 * r, 0.7 * g, 0.7 * b, Byte(229.5 * r), Byte(178.5 * g), Byte(178.5 * b));
    CrossAndCircle(cx, cy, z, light.HaloRadius * Zoom, light.HaloRadius * Zoom);
    GizmoDashed(false);
    GizmoColor(r, g, b, Byte(255 * r), Byte(255 * g), Byte(255 * b));
    // The cross uses at least 5 units, so a light of radius 0 remains visible while the circle
    // shows the true radius. A radius of 2 at Zoom 3 gives a cross of half-length 15 and a circle
    // of radius 6.
    CrossAndCircle(cx, cy, z, std::max<int>(light.Radius, 5) * Zoom, light.Radius * Zoom);
}

void BuildSpotConePoints(int n) {
    const double A = SpotAngle[n];
    double c = 0, b = 80;  // 180 degrees and more: a flat disc at the light
    if (A < 180) {
        // c is the distance of the rim from the light and b its radius: 90 degrees gives about
        // 62.5 for both. Towards 180 degrees c goes to 0 while b nears 79.6, so the fixed 80 above
        // continues the shape without a visible jump, and the tangent is not taken at 90 degrees.
        c = (180 - A) * 0.6944444444;
        b = std::tan(A / 2 * DegreesToRadians) * c;
    }
    for (int i = 0; i < 12; ++i) {
        const double t = 30 * i * DegreesToRadians;
        SpotConePoints[i] = {c, b * std::sin(t), b * std::cos(t)};
    }
    // Entries 0..11 are the rim, built around the x axis; entry 12 is the far end of the axis and
    // turns with them.
    SpotConePoints[12] = {3000, 0, 0};
    // The light's direction: about z by minus the first angle, then about y by the second.
    Matrix3 aboutZ, aboutY, turn;
    BuildAxisRotationMatrix(3, -LightDirectionAngle1[n] * DegreesToRadians, aboutZ);
    BuildAxisRotationMatrix(2, LightDirectionAngle2[n] * DegreesToRadians, aboutY);
    MultiplyMatrix3(aboutY, aboutZ, turn);
    for (auto& p : SpotConePoints) {
        // The copies are needed because p is overwritten row by row while the later rows still
        // read the old coordinates.
        const double x = p[0], y = p[1], z = p[2];
        for (int row = 0; row < 3; ++row)
            p[row] = turn(row + 1, 1) * x + turn(row + 1, 2) * y + turn(row + 1, 3) * z + ObjectCenter(n, row);
    }
}

// Needs BuildSpotConePoints to have run for this same light, since SpotConePoints holds one cone
// at a time.
void DrawSpotCone(int n, double r, double g, double b) {
    GizmoColor(r, g, b, Byte(255 * r), Byte(255 * g), Byte(255 * b));
    const ScreenPoint apex = Project(ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2));
    auto rim = [](int i) { return Project(SpotConePoints[i][0], SpotConePoints[i][1], SpotConePoints[i][2]); };
    ScreenPoint previous = rim(0);
    for (int i = 1; i <= 12; ++i) {
        // The remainder brings the twelfth step back to rim point 0, as entry 12 is the axis end
        // and not part of the rim.
        const ScreenPoint next = rim(i % 12);
        GizmoLine(previous, next);
        // Draws four side lines, to the rim points 3, 6, 9 and 0.
        if (i % 3 == 0) GizmoLine(apex, next);
        previous = next;
    }
    GizmoDashed(true);
    GizmoLine(apex, rim(12));
    GizmoDashed(false);
}

void DrawWorldLimitShading() {
    const int slot = CurrentViewport;
    const int left = ViewRectLeft[slot], right = ViewRectRight[slot], top = ViewRectTop[slot],
              bottom = ViewRectBottom[slot];
    const LimitEdges e = ProjectLimit();
    if (!OpenGLOn) SetRasterColor(UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b);
    // Each strip is cut to the view. With a view from 0 to 399 and the limit from 50 to 300, the
    // strips are 0 to 50 and 300 to 399; a limit wholly to the right of the view fills all of it.
    if (left < e.xl) LimitFill(left, top, std::min(e.xl, right), bottom);
    if (e.xr < right) LimitFill(std::max(e.xr, left), top, right, bottom);
    if (top < e.yt) LimitFill(left, top, right, std::min(e.yt, bottom));
    if (e.yb < bottom) LimitFill(left, std::max(e.yb, top), right, bottom);

    // The edge lines run only along the part of the limit that lies in the view, so they do not
    // extend into the strips.
    const int y1 = std::max(e.yt, top), y2 = std::min(e.yb, bottom);
    const int x1 = std::max(e.xl, left), x2 = std::min(e.xr, right);
    // Optional, so that a pen is made only for the GDI branch yet stays selected until both loops
    // are done.
    std::optional<plat::ScopedSelect> pen;
    if (OpenGLOn && DrawDC)
        pen.emplace(*DrawDC, plat::CreatePen(plat::PenSolid, 1, UiColor(UiFaceRgb)), plat::ScopedSelect::Owned);
    if (!OpenGLOn) SetRasterColor(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b);
    for (int x : {e.xr, e.xl})
        if (x >= left && x <= right) LimitLine(x, y1, x, y2);
    for (int y : {e.yt, e.yb})
        if (y >= top && y <= bottom) LimitLine(x1, y, x2, y);
}

void DrawCameraGizmo() {
    // Set before the early return, so FocalFactor is up to date even when no camera is drawn.
    FocalFactor = CameraZoom * 0.01 * CameraFocus;
    const int cam = CameraObject;
    if (cam <= 0 || !ObjectVisible(ObjectGroup, cam)) return;
    const double corners[4][2] = {{-400, 300}, {400, 300}, {400, -300}, {-400, -300}};
    for (int i = 0; i < 4; ++i) {
        double* c = PyramidCorners[i];
        // The corner rays pass through an 800 x 600 picture at distance FocalFactor, so a larger
        // factor gives a narrower pyramid. At 500 the first ray is about 707 long and is scaled to
        // (-56.6, 42.4, 70.7).
        c[0] = corners[i][0], c[1] = corners[i][1], c[2] = FocalFactor;
        Scaled(c[0], c[1], c[2], 100);
    }
    LineOfSight[0] = 0, LineOfSight[1] = 0, LineOfSight[2] = 3000;
    // The camera's turn into world space.
    BuildAxisRotationMatrix(1, CameraAngleX * DegreesToRadians, CameraRotationX);
    BuildAxisRotationMatrix(2, CameraAngleY * DegreesToRadians, CameraRotationY);
    BuildAxisRotationMatrix(3, -CameraAngleZ * DegreesToRadians, CameraRotationZ);
    MultiplyMatrix3(CameraRotationY, CameraRotationX, WorkMatrixD);
    MultiplyMatrix3(WorkMatrixD, CameraRotationZ, CurrentRotation);
    // CurrentRotation must be complete before this call, and the call must come before the vectors
    // are turned.
    CacheRotationMatrix();
    for (auto& c : PyramidCorners) RotateVectorByCache(c[0], c[1], c[2]);
    RotateVectorByCache(LineOfSight[0], LineOfSight[1], LineOfSight[2]);
    DrawCameraPyramid();
    // Rebuilds the three axis matrices with the opposite angles, which is how they are left for
    // later users. CurrentRotation and WorkMatrixD keep the camera-to-world turn.
    BuildAxisRotationMatrix(1, -CameraAngleX * DegreesToRadians, CameraRotationX);
    BuildAxisRotationMatrix(2, -CameraAngleY * DegreesToRadians, CameraRotationY);
    BuildAxisRotationMatrix(3, CameraAngleZ * DegreesToRadians, CameraRotationZ);
}

void DrawCameraPyramid() {
    if (!DrawDC) return;
    plat::Dc& dc = *DrawDC;
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(CameraObject, r, g, b);
    const std::uint32_t color = RgbColor(r, g, b);
    const double px = CameraPositionX, py = CameraPositionY, pz = CameraPositionZ;
    int ax = 0, ay = 0;
    ProjectPixel(px, py, pz, ax, ay);
    {
        plat::ScopedSelect pen(dc, plat::CreatePen(plat::PenSolid, 1, color), plat::ScopedSelect::Owned);
        int cx[4], cy[4];
        for (int i = 0; i < 4; ++i) {
            ProjectPixel(px + PyramidCorners[i][0], py + PyramidCorners[i][1], pz + PyramidCorners[i][2], cx[i], cy[i]);
            DrawClippedWorldLine(ax, ay, cx[i], cy[i]);
        }
        // Joins the corners into the base. It needs its own loop because all four projected
        // corners must be known first.
        for (int i = 0; i < 4; ++i) DrawClippedWorldLine(cx[i], cy[i], cx[(i + 1) % 4], cy[(i + 1) % 4]);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The body is the rectangle spanned by two projected opposite corners of a cube, 30 units
        // wide, around the camera position.
        ProjectPixel(px - 15, py - 15, pz - 15, x1, y1);
        ProjectPixel(px + 15, py + 15, pz + 15, x2, y2);
        DrawClippedWorldLine(x1, y1, x2, y1);
        DrawClippedWorldLine(x2, y1, x2, y2);
        DrawClippedWorldLine(x2, y2, x1, y2);
        DrawClippedWorldLine(x1, y2, x1, y1);
    }
    // Saved only after the solid pen's block has ended, and declared before the dash-dot pen, so
    // that pen is released before the DC state returns.
    plat::SavedDrawState keep(dc);
    dc.SetBkMode(plat::BkTransparent);  // the gaps of the dash-dot line show the picture
    plat::ScopedSelect pen(dc, plat::CreatePen(plat::PenDashDot, 1, color), plat::ScopedSelect::Owned);
    int ex = 0, ey = 0;
    ProjectPixel(px + LineOfSight[0], py + LineOfSight[1], pz + LineOfSight[2], ex, ey);
    DrawClippedWorldLine(ax, ay, ex, ey);
}
