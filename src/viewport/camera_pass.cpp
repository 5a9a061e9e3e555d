// The camera view's pass over the objects: boxes projected and, with output on, drawn; the light
// symbols and the key paths.
#include <algorithm>
#include <cmath>

#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/dc.h"
#include "platform/gl/gl_surface.h"
#include "platform/image/image_dc.h"
#include "platform/ui/window.h"
#include "render/render_buffers.h"  // ImageViewPass
#include "render/render_settings.h"
#include "tools/camera_matrix.h"
#include "tools/tool_services.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_view.h"
#include "viewport/motion_paths.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_gizmos.h"
#include "viewport/plane_wireframe.h"
#include "viewport/raster.h"
#include "viewport/view_background.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_later.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"
#include "viewport/wire_walk.h"

namespace gl = plat::gl;

namespace {

// Camera-space corners of one object's box, filled by BoxToCameraSpace and read by DrawCameraBox;
// the next object overwrites them.
double BoxCorner[8][3];

bool VisibleInGroup(int n) { return (ObjectVisible(ObjectGroup, n) & 1) != 0; }

// For positions only. Direction vectors go straight to RotateVectorByCache, since subtracting the
// camera position would distort them.
void ToCameraSpace(double& x, double& y, double& z) {
    x -= CameraPositionX, y -= CameraPositionY, z -= CameraPositionZ;
    RotateVectorByCache(x, y, z);
}

// The oriented box from the axis-aligned box widened by the margin.
void RebuildOrientedBox(int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    // The margin is one unit, plus the sphere radius when the points are shown as spheres, so that
    // spheres at the border stay within the box.
    const double m = r.PointsAsSpheres ? r.PointSphereRadius + 1.0 : 1.0;
    const double x0 = ObjectBox(0, n) - m, x1 = ObjectBox(1, n) + m, y0 = ObjectBox(2, n) - m,
                 y1 = ObjectBox(3, n) + m, z0 = ObjectBox(4, n) - m, z1 = ObjectBox(5, n) + m;
    // Row 0 is a corner and rows 1 to 3 are the edge vectors from it. The corner takes the upper
    // y, so the first edge runs downwards: y from 0 to 10 with margin 1 gives the corner y = 11
    // and the edge -12.
    const double rows[4][3] = {{x0, y1, z0}, {0, y0 - y1, 0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, k, a) = rows[k][a];
}

// ObjectBoxCorners = the oriented box in camera space, and the eight corners from it.
void BoxToCameraSpace(int n) {
    double row[4][3];
    for (int k = 0; k < 4; ++k) {
        for (int a = 0; a < 3; ++a) row[k][a] = ObjectOrientedBox(n, k, a);
        // Only row 0 is a position; the edge vectors are rotated without the shift.
        if (k == 0)
            ToCameraSpace(row[0][0], row[0][1], row[0][2]);
        else
            RotateVectorByCache(row[k][0], row[k][1], row[k][2]);
        for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, k, a) = row[k][a];
    }
    // 0 A, 1 A+e1, 2 A+e1+e2, 3 A+e2, then 4..7 the same plus e3.
    const int use1[8] = {0, 1, 1, 0, 0, 1, 1, 0}, use2[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    // Corner 6, for example, is the base corner plus all three edge vectors, as both use tables
    // hold 1 there and c is at least 4.
    for (int c = 0; c < 8; ++c)
        for (int a = 0; a < 3; ++a)
            BoxCorner[c][a] = row[0][a] + use1[c] * row[1][a] + use2[c] * row[2][a] + (c >= 4 ? row[3][a] : 0);
}

// The OpenGL colour comes as doubles and the rasteriser's as integers, so each path asks its own
// colour function.
void SetWireColor(int n) {
    if (OpenGLOn) {
        double r = 0, g = 0, b = 0;
        ObjectWireColorGL(n, r, g, b);
        gl::Color3d(r, g, b);
    } else {
        int r = 0, g = 0, b = 0;
        ObjectWireColorGDI(n, r, g, b);
        SetRasterColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    }
}

void PassObject(int n) {
    // Cleared before the early returns, so a skipped object does not keep the code of an earlier
    // pass. DrawCameraBox then raises it to 1 or 16 if an edge reaches the view.
    ObjectFrustumCode[n] = 0;
    const int kind = ObjectKind[n];
    // A light that is switched on is taken even when its group visibility is off.
    if (!(VisibleInGroup(n) || LightOn[n] == 1) || kind >= KindCamera) return;
    if (kind == KindLight && LightKind[n] <= 1) return;
    // The call with 0 here is paired with the one with 1 after the box is drawn; an early return
    // placed between them would break the pair.
    if (kind == KindPlane) TransformObjectPoints(n, 0);
    if (ViewportOutputOn) SetWireColor(n);
    const bool previewRender = AnimationRenderActive && RenderOutputKind < 2;
    // In an animation render with RenderOutputKind below 2 the box rows stored earlier are used as
    // they are. Planes are not rebuilt here either.
    if ((kind == KindMesh || kind == KindPatch || kind == KindLight) && !previewRender) RebuildOrientedBox(n);
    BoxToCameraSpace(n);
    DrawCameraBox(n);
    if (kind == KindPlane) TransformObjectPoints(n, 1);
    // The box of a light is drawn like the others, but its frustum code must not remain set after
    // the pass.
    if (kind == KindLight) ObjectFrustumCode[n] = 0;
}

// Set-up of the surface: OpenGL into the slot's bitmap (or the window), or the own picture.
plat::GdiHandle PrepareSurface(plat::WindowId window) {
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    // Stays 0 unless the slot's bitmap gets selected below. ShowSurface needs this handle to
    // select the former bitmap back.
    plat::GdiHandle previous = 0;
    if (OpenGLOn) {
        if (r.GlBitmap != 0 && MainWindowDC) {
            previous = MainWindowDC->Select(static_cast<plat::GdiHandle>(r.GlBitmap));
            DrawDC = MainWindowDC;
        } else {
            DrawDC = window ? &plat::WindowDC(window) : nullptr;
        }
        // The rectangle's right and bottom are inclusive, hence the + 1.
        const int w = ViewRectRight[0] - ViewRectLeft[0] + 1, h = ViewRectBottom[0] - ViewRectTop[0] + 1;
        SetCameraViewProjectionGL(w, h);
        DrawGLViewBackground();
    } else {
        SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
        DrawViewBackground();
    }
    return previous;
}

// Counterpart of PrepareSurface, to be called with the handle that it returned and with
// CurrentViewport unchanged, because both choose their branch from that slot's record.
void ShowSurface(plat::WindowId window, plat::GdiHandle previous) {
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    if (OpenGLOn) {
        // Comes before the copy, so that the bitmap is read after the drawing and not during it.
        GLFinish();
        if (r.GlBitmap != 0 && MainWindowDC) {
            if (window) {
                const int w = ViewRectRight[0] - ViewRectLeft[0] + 1, h = ViewRectBottom[0] - ViewRectTop[0] + 1;
                plat::WindowDC(window).BitBlt(ViewRectLeft[0], ViewRectTop[0], w, h, MainWindowDC, ViewRectLeft[0],
                                              ViewRectTop[0], plat::RopSrcCopy);
            }
            // Done even without a window to copy to; otherwise the slot's bitmap would stay
            // selected in the shared device context.
            if (previous) MainWindowDC->Select(previous);
        }
        DrawDC = nullptr;
        return;
    }
    // Three bytes per pixel, counted in size_t to avoid int overflow: 640 x 480 needs 921600
    // bytes. A buffer shorter than this is not shown, since the copy would read past its end.
    const std::size_t size = static_cast<std::size_t>(std::max(r.ClientWidth, 0)) * std::max(r.ClientHeight, 0) * 3;
    if (window && r.ClientWidth > 0 && r.ClientHeight > 0 && r.ColorBuffer.size() >= size)
        plat::ISDrawRGBCrop(&plat::WindowDC(window), r.ColorBuffer.data(), r.ClientWidth, r.ClientHeight, 0, 0, 0, 0,
                            r.ClientWidth, r.ClientHeight, 0);
}

// Checks only that CurrentViewport is a valid index of the record table.
bool SlotHasPicture() {
    return CurrentViewport >= 0 && CurrentViewport < static_cast<int>(ViewportRecordTable.size());
}

void Dashed(bool on) {
    if (OpenGLOn)
        on ? gl::Enable(gl::LineStipple) : gl::Disable(gl::LineStipple);
    else
        RasterLineStyle = on ? 2 : 1;
}

// Takes the colour twice, as 0..1 for OpenGL and as 0..255 for the rasteriser, and uses the one
// that fits the active path.
void SymbolColor(double r, double g, double b, double br, double bg, double bb) {
    if (OpenGLOn)
        gl::Color3d(r, g, b);
    else
        SetRasterColor(static_cast<std::uint8_t>(std::nearbyint(br)), static_cast<std::uint8_t>(std::nearbyint(bg)),
                       static_cast<std::uint8_t>(std::nearbyint(bb)));
}

void ClippedLine(double x1, double y1, double z1, double x2, double y2, double z2) {
    EdgeABX = x1, EdgeABY = y1, EdgeABZ = z1;
    EdgeACX = x2, EdgeACY = y2, EdgeACZ = z2;
    DrawClippedLine();
}

// A cross of half-length s and a circle of radius rad as 20 chords, in the plane z = P's.
void CrossAndCircle(const double* P, double s, double rad) {
    ClippedLine(P[0] - s, P[1], P[2], P[0] + s, P[1], P[2]);
    ClippedLine(P[0], P[1] - s, P[2], P[0], P[1] + s, P[2]);
    // The first chord starts at angle 0, and 20 steps of 18 degrees bring the last one back there.
    // P is in camera space, so the circle faces the camera.
    double px = P[0] + rad, py = P[1];
    for (int k = 1; k <= 20; ++k) {
        const double t = k * 18 * 3.14159265358979323846 / 180;
        const double nx = P[0] + rad * std::cos(t), ny = P[1] + rad * std::sin(t);
        ClippedLine(px, py, P[2], nx, ny, P[2]);
        px = nx, py = ny;
    }
}

bool LightChosen(int L, int mode) {
    // Mode -1 goes by group visibility. Other modes take the lights switched on, or the saved
    // visibility when the slot's shading is 3 or more and no animation is being rendered.
    if (mode == -1) return VisibleInGroup(L);
    const int shading = SlotHasPicture() ? ViewportRecordTable[CurrentViewport].Shading : 0;
    if (shading < 3 || AnimationRenderActive) return LightOn[L] == 1;
    return ObjectVisibleSaved[L] != 0;
}

// Whether object a's key path is drawn: what the walk takes, with keys beyond a single one at 1.
bool PathTaken(int a) {
    const int kind = ObjectKind[a];
    if (kind == KindBackground) return false;
    if (kind == KindLight && LightKind[a] <= 1) return false;
    // The camera object and the lights also count when their saved visibility is 1, even if they
    // are hidden in the group now.
    const bool taken = VisibleInGroup(a) || (a == CameraObject && CameraVisibleSaved == 1) ||
                       (kind == KindLight && ObjectVisibleSaved[a] == 1);
    if (!taken) return false;
    const int o = a - 1;
    // The track tables may be smaller than the object list, so the index is checked before the
    // read.
    if (o > TrackKeyCount.Upper(0)) return false;
    const int keys = TrackKeyCount(o, 0);
    if (keys <= 0) return false;
    // A single key at frame 1 describes no movement and gets no path. A single key at a later
    // frame, say 30, is still taken.
    if (keys == 1 && KeyFrame.Upper(0) >= 1 && o <= KeyFrame.Upper(1) && KeyFrame(1, o, 0) == 1) return false;
    return true;
}

}  // namespace

void DrawCameraViewports(plat::WindowId window) {
    BuildCameraMatrix();
    // The render's pass works on view slot 0, the picture, as the render set it up.
    if (ProjectionPassOnly || ImageViewPass) {
        CameraViewPass(0);
        return;
    }
    // A given window is drawn with CurrentViewport and the view rectangle as the caller left them;
    // only the loop below sets them per slot.
    if (window) {
        CameraViewPass(window);
        return;
    }
    for (int slot = 1; slot <= ViewportCount && slot < static_cast<int>(ViewportRecordTable.size()); ++slot) {
        const ViewportRecord& r = ViewportRecordTable[slot];
        if (r.ViewType != 0) continue;
        // CameraViewPass and its helpers find their record through CurrentViewport. After the loop
        // it stays at the last camera slot.
        CurrentViewport = slot;
        const bool open = r.Window != 0 && plat::WindowExists(r.Window);
        if (open && !plat::IsMinimized(r.Window)) {
            const plat::Rect c = plat::GetClientRect(r.Window);
            // The client area goes into entry 0, whatever the slot number, because the projection
            // reads only that entry. A client width of 640 gives the columns 0 to 639 and the
            // centre 320.
            ViewRectLeft[0] = c.left, ViewRectTop[0] = c.top, ViewRectRight[0] = c.right - 1,
            ViewRectBottom[0] = c.bottom - 1;
            ViewCenterX[0] = (ViewRectRight[0] - ViewRectLeft[0] + 1) / 2;
            ViewCenterY[0] = (ViewRectBottom[0] - ViewRectTop[0] + 1) / 2;
            // Must follow the new rectangle and precede the pass, or the boxes would be projected
            // and clipped with the size of the previous slot.
            UpdateProjectionConstants();
            CameraViewPass(r.Window);
        }
        // Reached for closed and minimized windows too. With a visible camera object the change
        // concerns all viewports, otherwise just this slot.
        if (ViewportOutputOn) {
            if (CameraObject > 0 && VisibleInGroup(CameraObject))
                SetAllViewportsDirty(true);
            else
                ViewportDirty[slot] = true;
        }
    }
}

void CameraViewPass(plat::WindowId window) {
    const bool output = ViewportOutputOn != 0 && SlotHasPicture();
    plat::GdiHandle previous = 0;
    if (output) previous = PrepareSurface(window);
    // Runs without output as well, since the pass also refreshes the frustum codes of the objects.
    for (int n = 1; n <= ObjectCount; ++n) PassObject(n);
    if (!output) return;
    // Symbols and key paths are drawn after the boxes and before ShowSurface, so they are part of
    // the picture that is copied to the window.
    DrawLightSymbols(-1);
    if (CurrentFrame > 0) DrawObjectOverlays();
    ShowSurface(window, previous);
}

void DrawCameraBox(int n) {
    // Each pair differs by one edge vector, and each corner occurs in three pairs, which is what
    // makes the corner cache worthwhile.
    static const int edges[12][2] = {{0, 1}, {5, 1}, {2, 1}, {2, 6}, {2, 3}, {7, 3},
                                     {0, 3}, {0, 4}, {5, 4}, {5, 6}, {7, 6}, {7, 4}};
    // Every box uses the corner numbers 0 to 7, so positions left from the last object would be
    // taken for this one's.
    ClearBoxCornerCache();
    ClipLineObject = n;
    for (const auto& e : edges) {
        const double* a = BoxCorner[e[0]];
        const double* b = BoxCorner[e[1]];
        EdgeABX = a[0], EdgeABY = a[1], EdgeABZ = a[2];
        EdgeACX = b[0], EdgeACY = b[1], EdgeACZ = b[2];
        DrawClippedBoxEdge(e[0], e[1]);
    }
}

void DrawLightSymbols(int mode) {
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (LightKind[L] <= 1 || !LightChosen(L, mode)) continue;
        double r = 0, g = 0, b = 0;
        ObjectWireColorGL(L, r, g, b);
        if (IsObjectHiddenAtFrame(L)) DimToBackground(r, g, b);
        // A copy, because ToCameraSpace changes its arguments and the object's centre must stay in
        // world space.
        double P[3] = {ObjectCenter(L, 0), ObjectCenter(L, 1), ObjectCenter(L, 2)};
        ToCameraSpace(P[0], P[1], P[2]);
        const LightRecord& light = LightRecordTable[L];
        Dashed(true);
        // Both triples are the same tint: 0.9 x 255 = 229.5 and 0.7 x 255 = 178.5.
        SymbolColor(0.9 * r, 0.7 * g, 0.7 * b, r * 229.5, g * 178.5, b * 178.5);
        CrossAndCircle(P, light.HaloRadius, light.HaloRadius);
        Dashed(false);
        SymbolColor(r, g, b, r * 255, g * 255, b * 255);
        // The cross keeps a half-length of at least 5 so that a light with a tiny radius can still
        // be seen; the circle shows the true radius.
        CrossAndCircle(P, std::max<int>(light.Radius, 5), light.Radius);
        RasterLineStyle = 1;
        if (LightKind[L] == 3) DrawSpotSymbol(L, P[0], P[1], P[2], r, g, b);
    }
}

// x, y and z are the light's position already in camera space, whereas the cone points are still
// to be moved there.
void DrawSpotSymbol(int light, double x, double y, double z, double r, double g, double b) {
    SymbolColor(r, g, b, r * 255, g * 255, b * 255);
    BuildSpotConePoints(light);
    // The points are changed in place, so they must be built anew for each light before this step.
    for (auto& p : SpotConePoints) ToCameraSpace(p[0], p[1], p[2]);
    for (int i = 0; i < 12; ++i) {
        const auto& a = SpotConePoints[i];
        // The remainder joins point 11 to point 0 and closes the rim. Points 0, 3, 6 and 9 also
        // get a line to the light.
        const auto& c = SpotConePoints[(i + 1) % 12];
        ClippedLine(a[0], a[1], a[2], c[0], c[1], c[2]);
        if (i % 3 == 0) ClippedLine(x, y, z, a[0], a[1], a[2]);
    }
    Dashed(true);
    ClippedLine(x, y, z, SpotConePoints[12][0], SpotConePoints[12][1], SpotConePoints[12][2]);
    Dashed(false);
}

void DrawObjectOverlays() {
    if (DrawPathMode == 0) return;
    // Entry 0 of TreeObjectAt is not used, so the last valid row is the size minus 1; an empty
    // table gives -1 and the loop does not run.
    const int rows = std::min<int>(ObjectCount, static_cast<int>(TreeObjectAt.size()) - 1);
    for (int row = 1; row <= rows; ++row) {
        const int a = TreeObjectAt[row];
        if (a < 1 || a > ObjectCount || !PathTaken(a)) continue;
        if (DrawPathMode == 1 && !(ObjectSelected(ObjectGroup, a) & 1)) continue;
        DrawObjectKeyPath(row, a, 0);
        // Without DrawPathChildren the rows below a drawn object are skipped. max keeps the row
        // from moving backwards, which could make the loop endless. Objects passed over above do
        // not skip their children.
        if (DrawPathChildren == 0) row = std::max(row, LastRowOfSubtree(row));
    }
}
