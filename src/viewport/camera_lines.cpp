/*
 * Draws camera-space lines, points and markers after testing them against the view pyramid. A line
 * arrives in the shared EdgeAB* and EdgeAC* points; ClipAndDraw classifies both ends, moves
 * outside ends onto the planes, projects them and hands the pixels to Segment. Wire and box edges
 * also record in ObjectFrustumCode how ClipLineObject lies in the view, even when nothing is
 * drawn. Box edges share a cache of projected corners, which must be cleared before each new box.
 * Points and markers are not clipped but drawn whole or dropped.
 */
#include "viewport/camera_lines.h"

#include <cmath>

#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "platform/gl/gl_surface.h"
#include "render/render_settings.h"
#include "viewport/camera_space.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/viewport_settings.h"

namespace gl = plat::gl;

namespace {

// Plain lines are drawn regardless of ViewportOutputOn and mark no object. The two edge kinds mark
// ClipLineObject, and BoxEdge alone uses the corner cache and leaves out depth.
enum class LineKind { Plain, WireEdge, BoxEdge };

struct Screen {
    int x = 0, y = 0;
};

// The box corner cache: bit k set when corner k was projected inside the view.
unsigned CornerCacheBits = 0;
// An entry is valid only while its bit in CornerCacheBits is set.
Screen CornerCache[8];

Screen Project(double x, double y, double z) {
    Screen s;
    ProjectCameraPoint(x, y, z, s.x, s.y);
    return s;
}

// Depth falls with distance: z = 1 gives 0 and z = 11 gives -10, which matches the orthographic
// box reaching from 0 to FarDistance along negative z.
int LineDepth(double z) { return -RoundToInt(z - 1); }
int PointDepth(double z) { return 1 - RoundToInt(z); }

// Screen y grows downwards and the OpenGL projection has y upwards, hence the negated y in the
// OpenGL branch. Depth is used only when both the caller and ShadedCameraDrawing ask for it.
void Segment(Screen a, Screen b, double za, double zb, bool depth) {
    const bool shaded = depth && ShadedCameraDrawing != 0;
    if (OpenGLOn) {
        gl::Begin(gl::Lines);
        if (shaded) {
            gl::Vertex3d(a.x, -a.y, LineDepth(za));
            gl::Vertex3d(b.x, -b.y, LineDepth(zb));
        } else {
            gl::Vertex2d(a.x, -a.y);
            gl::Vertex2d(b.x, -b.y);
        }
        gl::End();
    } else if (shaded) {
        DrawLineDepth(a.x, a.y, LineDepth(za), b.x, b.y, LineDepth(zb), ClipClampEnds);
    } else {
        DrawLine2D(a.x, a.y, b.x, b.y, ClipClampEnds);
    }
}

// Two ends beyond the same plane mean that the whole segment lies beyond it. A false result proves
// nothing yet, since a segment may still pass a corner of the pyramid outside.
bool OutsideOnePlaneBoth() {
    for (int p = 1; p <= 5; ++p)
        if (TestViewClipPlane(p, EdgeABX, EdgeABY, EdgeABZ) && TestViewClipPlane(p, EdgeACX, EdgeACY, EdgeACZ))
            return true;
    return false;
}

// The first (first = true) or second end moved onto each plane it lies outside, planes 1..5 in
// turn.
void ClipEnd(bool first) {
    double& x = first ? EdgeABX : EdgeACX;
    double& y = first ? EdgeABY : EdgeACY;
    double& z = first ? EdgeABZ : EdgeACZ;
    // x, y and z refer to the shared points themselves, so after a move the next plane is tested
    // against the new position and ComputeLineDirection works from it.
    for (int p = 1; p <= 5; ++p) {
        if (!TestViewClipPlane(p, x, y, z)) continue;
        ComputeLineDirection(p);
        x = BoxAxis3X, y = BoxAxis3Y, z = BoxAxis3Z;
    }
}

void MarkCode(LineKind kind, int code) {
    if (kind == LineKind::Plain || ClipLineObject < 1) return;
    // Code 16 overwrites what is there, while 1 is stored only over 0. One crossing edge therefore
    // keeps the object at 16, however many later edges lie inside.
    if (code == 16 || ObjectFrustumCode[ClipLineObject] == 0)
        ObjectFrustumCode[ClipLineObject] = static_cast<std::uint8_t>(code);
}

// The screen position of a box corner that lies inside, through the cache.
Screen CachedCorner(int k, double x, double y, double z) {
    if (!(CornerCacheBits & (1u << k))) {
        CornerCache[k] = Project(x, y, z);
        CornerCacheBits |= 1u << k;
    }
    return CornerCache[k];
}

void DrawEnds(LineKind kind, bool sInside, bool eInside, int i, int j) {
    // The callers have set the frustum code by now, so a pass without output still gets its codes.
    if (kind != LineKind::Plain && !ViewportOutputOn) return;
    const bool box = kind == LineKind::BoxEdge;
    // Only an end that was inside is a true corner; a clipped end is a point along the edge and
    // must not enter the cache.
    const Screen a = box && sInside ? CachedCorner(i, EdgeABX, EdgeABY, EdgeABZ) : Project(EdgeABX, EdgeABY, EdgeABZ);
    const Screen b = box && eInside ? CachedCorner(j, EdgeACX, EdgeACY, EdgeACZ) : Project(EdgeACX, EdgeACY, EdgeACZ);
    Segment(a, b, EdgeABZ, EdgeACZ, !box);
}

void ClipAndDraw(LineKind kind, int i = 0, int j = 0) {
    if (EdgeABZ <= 1 && EdgeACZ <= 1) return;
    // ClipEnd changes the shared points in place, so both ends are copied here and put back at the
    // end.
    const double s[3] = {EdgeABX, EdgeABY, EdgeABZ}, e[3] = {EdgeACX, EdgeACY, EdgeACZ};
    const bool box = kind == LineKind::BoxEdge;
    // A set cache bit proves that the corner passed ViewClipCode for an earlier edge, which saves
    // the test.
    const int cS = box && (CornerCacheBits & (1u << i)) ? 0 : ViewClipCode(EdgeABX, EdgeABY, EdgeABZ);
    const int cE = box && (CornerCacheBits & (1u << j)) ? 0 : ViewClipCode(EdgeACX, EdgeACY, EdgeACZ);
    if (cS > 0 && cE > 0) {
        if (!OutsideOnePlaneBoth()) {
            // With both ends outside different planes the line may cross the view or miss it. The
            // first end is clipped as a probe: if it does not land inside, nothing is marked or
            // drawn.
            ClipEnd(true);
            // A first end clipped to the near plane lies at z = 1, short of 1.001: dropped.
            if (ViewClipCode(EdgeABX, EdgeABY, EdgeABZ) == 0) {
                ClipEnd(false);
                MarkCode(kind, 16);
                DrawEnds(kind, false, false, i, j);
            }
        }
    } else if (cS == 0 && cE == 0) {
        MarkCode(kind, 1);
        DrawEnds(kind, true, true, i, j);
    } else {
        MarkCode(kind, 16);
        // Exactly one end is outside here, so cS > 0 picks the first end and otherwise the second
        // is moved.
        ClipEnd(cS > 0);
        DrawEnds(kind, cS == 0, cE == 0, i, j);
    }
    EdgeABX = s[0], EdgeABY = s[1], EdgeABZ = s[2];
    EdgeACX = e[0], EdgeACY = e[1], EdgeACZ = e[2];
}

void PointSquareGL(int x, int y, int half, bool shaded, int depth) {
    gl::Begin(gl::LineLoop);
    const int xs[4] = {x - half, x + half, x + half, x - half}, ys[4] = {y - half, y - half, y + half, y + half};
    for (int k = 0; k < 4; ++k) {
        if (shaded)
            gl::Vertex3d(xs[k], -ys[k], depth);
        else
            gl::Vertex2d(xs[k], -ys[k]);
    }
    gl::End();
}

}  // namespace

void DrawClippedLine() { ClipAndDraw(LineKind::Plain); }
void DrawClippedWireEdge() { ClipAndDraw(LineKind::WireEdge); }
void DrawClippedBoxEdge(int i, int j) { ClipAndDraw(LineKind::BoxEdge, i, j); }
void ClearBoxCornerCache() { CornerCacheBits = 0; }

void DrawWireEdge() {
    Segment(Project(EdgeABX, EdgeABY, EdgeABZ), Project(EdgeACX, EdgeACY, EdgeACZ), EdgeABZ, EdgeACZ, true);
}

void ComputeLineDirection(int p) {
    PivotX = EdgeACX - EdgeABX, PivotY = EdgeACY - EdgeABY, PivotZ = EdgeACZ - EdgeABZ;
    const double ky = ViewHalfHeightRatio, kx = ViewHalfWidthRatio;
    double g = 0, h = 0;
    // g is the change along the segment of the plane's expression and h its value at the first
    // end, so the crossing is at t = -h / g. For plane 5 with z running from -1 to 3, g = 4 and h
    // = -2 give t = 0.5 and z = 1.
    switch (p) {
        case 1: g = PivotY - ky * PivotZ, h = EdgeABY - ky * EdgeABZ; break;
        case 2: g = PivotX - kx * PivotZ, h = EdgeABX - kx * EdgeABZ; break;
        case 3: g = PivotY + ky * PivotZ, h = EdgeABY + ky * EdgeABZ; break;
        case 4: g = PivotX + kx * PivotZ, h = EdgeABX + kx * EdgeABZ; break;
        case 5: g = PivotZ, h = EdgeABZ - 1; break;
        default: return;
    }
    if (g == 0) return;
    RayParam = -h / g;
    BoxAxis3X = EdgeABX + RayParam * PivotX;
    BoxAxis3Y = EdgeABY + RayParam * PivotY;
    BoxAxis3Z = EdgeABZ + RayParam * PivotZ;
}

void DrawCameraPoint(double x, double y, double z) {
    // Written as a negation so that a NaN depth is dropped too.
    if (!(z > 1)) return;
    const Screen s = Project(x, y, z);
    const bool shaded = ShadedCameraDrawing != 0;
    if (OpenGLOn) {
        if (shaded) {
            gl::Begin(gl::Points);
            gl::Vertex3d(s.x, -s.y, PointDepth(z));
            gl::End();
        } else {
            PointSquareGL(s.x, s.y, 1, false, 0);
        }
    } else if (shaded) {
        PlotThickPointDepth(s.x, s.y, PointDepth(z));
    } else {
        PlotThickPoint(s.x, s.y);
    }
}

void DrawClippedPoint(double x, double y, double z) {
    if (z > 1 && ViewClipCode(x, y, z) == 0) DrawCameraPoint(x, y, z);
}

void DrawKeyMarker(int s, double x, double y, double z) {
    if (!(z > 1) || ViewClipCode(x, y, z) != 0) return;
    const Screen p = Project(x, y, z);
    // Rounding and the small slack in ViewClipCode can put the centre just outside the picture, so
    // the pixel is tested as well.
    if (p.x < 0 || p.x > ViewRectRight[0] || p.y < 0 || p.y > ViewRectBottom[0]) return;
    const bool shaded = ShadedCameraDrawing != 0;
    if (OpenGLOn)
        PointSquareGL(p.x, p.y, shaded ? s : 1, shaded, PointDepth(z));
    else if (shaded)
        DrawRectDepth(p.x - s, p.y - s, p.x + s, p.y + s, PointDepth(z));
    else
        DrawRect2D(p.x - s, p.y - s, p.x + s, p.y + s);
}

void SetCameraViewProjectionGL(int w, int h) {
    gl::ShadeModel(gl::Flat);
    gl::MatrixMode(gl::Projection);
    gl::LoadIdentity();
    // The vertical range runs from -(h - 1) to 1 because the drawing code passes negated screen
    // rows.
    gl::Ortho(-1, w - 1, -(h - 1), 1, 0, FarDistance);
    gl::Viewport(0, 0, w, h);
    gl::MatrixMode(gl::ModelView);
}
