/*
 * Draws the paths of animated objects by collecting each object's position keys as world points,
 * scaling them with its ancestors and projecting them into the current view. DrawMotionPaths picks
 * the objects, DrawObjectKeyPath fills KeyPathPoint, and the plane view then draws key squares,
 * segments and frame marks on the window, through OpenGL or into the raster picture. The camera
 * view branches off to its own routine once the points are scaled. Pen and the spline control
 * tables are shared state: a segment starts with Pen at the previous key, and the spline moves it
 * along mark by mark.
 */
#include "viewport/motion_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/key_ease.h"
#include "animation/key_placement.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "model/catmull_rom.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gl/gl_surface.h"
#include "tools/tool_services.h"
#include "viewport/plane_view.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"

namespace gl = plat::gl;

namespace {

// The last point drawn on the path, in screen pixels and depth.
struct PenPosition {
    int x = 0, y = 0, z = 0;
};
// Kept outside the functions so that the line closing a spline segment can start where
// DrawPlanePathSpline stopped.
PenPosition Pen;

// Answers 0 for an object without a column in the tables or with more keys than KeyFrame holds.
// The other key reads here rely on that, because HasPath then turns the object away before its
// keys are touched.
int KeyCountOf(int o) {
    if (o < 1 || o - 1 > TrackKeyCount.Upper(0)) return 0;
    const int k = TrackKeyCount(o - 1, 0);
    return k <= KeyFrame.Upper(0) && o - 1 <= KeyFrame.Upper(1) ? k : 0;
}

// Objects count from 1 but the key tables' columns from 0, hence o - 1.
int PositionKeyFrame(int k, int o) { return KeyFrame(k, o - 1, 0); }

// The first key of o's path: key 1 when it lies at frame 1, else the rest key.
int FirstPathKey(int o) { return KeyCountOf(o) > 0 && PositionKeyFrame(1, o) == 1 ? 1 : 0; }

// A path needs two points: a single key at frame 1 has none.
bool HasPath(int o) {
    // This guarantees at least one segment: two keys with the first at frame 1 run from key 1 to
    // key 2, and a single later key runs from key 0 to key 1.
    const int k = KeyCountOf(o);
    return k >= 2 || (k == 1 && PositionKeyFrame(1, o) != 1);
}

bool VisibleInGroup(int o) { return (ObjectVisible(ObjectGroup, o) & 1) != 0; }
bool SelectedInGroup(int o) { return (ObjectSelected(ObjectGroup, o) & 1) != 0; }

// The camera is refused here because pass 1 draws it. In mode 1 the object must be selected as
// well as visible.
bool TakesPassZeroPath(int o) {
    const int kind = ObjectKind[o];
    if (kind == KindBackground || kind == KindCamera) return false;
    if (kind == KindLight && LightKind[o] <= 1) return false;
    if (!VisibleInGroup(o) || !HasPath(o)) return false;
    return DrawPathMode != 1 || SelectedInGroup(o);
}

bool CameraTakesPath() {
    const int cam = CameraObject;
    if (cam < 1 || cam > ObjectCount || !HasPath(cam)) return false;
    // The camera is not reached by the tree walk of pass 0, so the rule that a drawn object hides
    // its subtree's paths is put here as a test on its ancestors.
    if (DrawPathMode == 1) return SelectedInGroup(cam) && (DrawPathChildren != 0 || !HasSelectedAncestor(cam));
    return VisibleInGroup(cam) && (DrawPathChildren != 0 || ParentObjectOf(cam) == 0);
}

// ---- the three back ends of a plane view ----

enum class Backend { Window, GL, Raster };

Backend BackendOf(bool onWindow) {
    // The window wins even while OpenGL is on, since that pass draws over the finished picture
    // with the device context.
    if (onWindow) return Backend::Window;
    return OpenGLOn ? Backend::GL : Backend::Raster;
}

bool Shaded() { return ShadedCameraDrawing != 0; }

bool WithinWorldLimit(int x, int y) { return std::abs(x) < WorldLimit && std::abs(y) < WorldLimit; }

// A world point on screen; in a shaded pass with its depth rounded plus `nearer`.
PenPosition ProjectPathPoint(double x, double y, double z, int nearer) {
    double sx = 0, sy = 0, depth = 0;
    if (Shaded()) ProjectToViewWithDepth(x, y, z, sx, sy, depth);
    else ProjectToPlaneView(x, y, z, sx, sy);
    // The depth stays 0 in an unshaded pass, where the drawing calls below take the variants
    // without depth.
    return {RoundToInt(sx), RoundToInt(sy), Shaded() ? RoundToInt(depth) + nearer : 0};
}

void GLVertex(int x, int y, int z) {
    // Screen rows grow downwards while y grows upwards in OpenGL, so the row is negated here and
    // callers can pass plain screen positions.
    if (Shaded()) gl::Vertex3d(x, -y, z);
    else gl::Vertex2d(x, -y);
}

void GLSquare(int x, int y, int z, int h) {
    gl::Begin(gl::LineLoop);
    GLVertex(x - h, y - h, z);
    GLVertex(x + h, y - h, z);
    GLVertex(x + h, y + h, z);
    GLVertex(x - h, y + h, z);
    gl::End();
}

// A square outline of half-size h with the window's pen and hollow brush.
void WindowSquare(int x, int y, int h) {
    // Rectangle leaves out its right and bottom edge, so one is added: h = 4 covers x - 4 to x +
    // 4, nine pixels. Squares far off the screen are dropped by the world limit.
    if (DrawDC && WithinWorldLimit(x, y)) DrawDC->Rectangle(x - h, y - h, x + h + 1, y + h + 1);
}

void PathLine(Backend b, const PenPosition& p, const PenPosition& q) {
    switch (b) {
    case Backend::Window: DrawClippedWorldLine(p.x, p.y, q.x, q.y); break;
    case Backend::GL:
        gl::Begin(gl::Lines);
        GLVertex(p.x, p.y, p.z);
        GLVertex(q.x, q.y, q.z);
        gl::End();
        break;
    case Backend::Raster:
        if (Shaded()) DrawLineDepth(p.x, p.y, p.z, q.x, q.y, q.z, ClipToPicture);
        else DrawLine2D(p.x, p.y, q.x, q.y, ClipToPicture);
        break;
    }
}

void KeySquare(Backend b, const PenPosition& p) {
    switch (b) {
    case Backend::Window: WindowSquare(p.x, p.y, 4); break;
    case Backend::GL: GLSquare(p.x, p.y, p.z, 4); break;
    case Backend::Raster:
        if (Shaded()) DrawRectDepth(p.x - 4, p.y - 4, p.x + 4, p.y + 4, p.z);
        else DrawRect2D(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
        break;
    }
}

// A frame mark: 3 x 3 on the window and in the picture; in OpenGL a point of size 3 on a straight
// segment, a 3 x 3 outline on a spline.
void FrameMark(Backend b, const PenPosition& p, bool onSpline) {
    switch (b) {
    case Backend::Window: WindowSquare(p.x, p.y, 1); break;
    case Backend::GL:
        if (onSpline) {
            GLSquare(p.x, p.y, p.z, 1);
        } else {
            gl::Begin(gl::Points);
            GLVertex(p.x, p.y, p.z);
            gl::End();
        }
        break;
    case Backend::Raster:
        if (Shaded()) PlotThickPointDepth(p.x, p.y, p.z);
        else PlotThickPoint(p.x, p.y);
        break;
    }
}

// The path colour: the wire colour, faded towards the background while o is switched off; on
// the window a pen of it and a hollow brush.
void SetPathColor(Backend b, int o) {
    const bool hidden = IsObjectHiddenAtFrame(o);
    if (b != Backend::Window) {
        // The line colour is set for the raster and OpenGL back ends alike; the point size matters
        // to the frame marks of straight segments.
        SetObjectLineColor(o, hidden);
        if (b == Backend::GL) gl::PointSize(3);
        return;
    }
    if (!DrawDC) return;
    int r = 0, g = 0, bl = 0;
    ObjectWireColorBytes(o, hidden, r, g, bl);
    // The new pen belongs to the caller, which must put the old one back in the context before
    // deleting it. The hollow brush keeps the squares from covering the picture inside them.
    DrawDC->Select(plat::CreatePen(plat::PenSolid, 1, plat::Rgb(r, g, bl)));
    DrawDC->Select(plat::GetStockObject(plat::StockObject::NullBrush));
}

void EnsureSplineControls() {
    for (auto* v : {&SplineControlX, &SplineControlY, &SplineControlZ})
        if (v->size() < 4) v->resize(4);
}

// Control point c of the spline table from path point j, limited to 0..n.
void SetSplineControl(int c, int j, int n) {
    // Beyond either end of the path the end point is repeated. For segment 1 of a path with n = 3,
    // the wanted points -1, 0, 1, 2 become 0, 0, 1, 2.
    j = j < 0 ? 0 : (j > n ? n : j);
    SplineControlX[c] = KeyPathPoint(j, 0);
    SplineControlY[c] = KeyPathPoint(j, 1);
    SplineControlZ[c] = KeyPathPoint(j, 2);
}

// Controls 1 and 2 are the segment's two keys. When they coincide in world space the object rests
// there, and the curve with its marks is left out.
bool MiddleControlsDiffer() {
    return std::abs(SplineControlX[1] - SplineControlX[2]) >= 1e-7 ||
           std::abs(SplineControlY[1] - SplineControlY[2]) >= 1e-7 ||
           std::abs(SplineControlZ[1] - SplineControlZ[2]) >= 1e-7;
}

// Segment j of the path (from point j - 1 to point j), k = s0 + j the key at its end.
void DrawPathSegment(Backend b, int o, int n, int j, int s0, bool onWindow, const PenPosition& from,
                     const PenPosition& to) {
    const int k = s0 + j, r = o - 1;
    int frames = PositionKeyFrame(k, o) - PositionKeyFrame(k - 1, o);
    // The rest key comes before the animation's first frame, so one step fewer is shown. With the
    // rest key at frame 0 and key 1 at frame 11, 10 steps remain, from frame 1 to frame 11.
    if (j == 1 && s0 == 0) --frames;
    // The segment leaves by the earlier key's second ease value and arrives by the later key's
    // first one. Both are stored as percentages, so 50 becomes 0.5.
    const double easeOut = KeyAcceleration(k - 1, r, 0, 1) / 100.0;
    const double easeIn = KeyAcceleration(k, r, 0, 0) / 100.0;
    // The key at the start of the segment decides its shape. A path of a single segment has no
    // neighbouring points to bend it, so it stays straight.
    if (KeyBsplineOn(k - 1, r) != 0 && n >= 2) {
        EnsureSplineControls();
        for (int c = 0; c < 4; ++c) SetSplineControl(c, j - 2 + c, n);
        if (MiddleControlsDiffer()) DrawPlanePathSpline(onWindow, frames, easeOut, easeIn);
        // Pen is at the last inner frame mark by now, or still at the previous key if the spline
        // drew nothing, so this closes the segment in both cases.
        PathLine(b, Pen, to);
        return;
    }
    PathLine(b, from, to);
    // With no frames between the keys the loop does not run, which also keeps zero from reaching
    // the ease as a frame count.
    for (int i = 1; i <= frames; ++i) {
        const double u = EaseFraction(i == 1, easeOut, easeIn, i, frames);
        // Marks are spaced along the projected line, not in world space: a fraction of 0.25
        // between columns 100 and 200 lands on column 125.
        const PenPosition m{RoundToInt(from.x + u * (to.x - from.x)), RoundToInt(from.y + u * (to.y - from.y)),
                            RoundToInt(from.z + u * (to.z - from.z))};
        FrameMark(b, m, false);
    }
}

}  // namespace

void DrawMotionPaths(int pass) {
    if (DrawPathMode == 0) return;
    if (pass == 1) {
        if (CameraTakesPath()) DrawObjectKeyPath(TreeRowOfObject(CameraObject), CameraObject, 1);
        return;
    }
    // Rows count from 1, so the table's size less one is its last row. An empty table gives -1 and
    // nothing is drawn.
    const int rows = std::min<int>(ObjectCount, static_cast<int>(TreeObjectAt.size()) - 1);
    for (int row = 1; row <= rows; ++row) {
        const int o = TreeObjectAt[row];
        if (o < 1 || o > ObjectCount || !TakesPassZeroPath(o)) continue;
        DrawObjectKeyPath(row, o, 0);
        // The jump happens after a path was drawn, so children of an object without one are still
        // looked at. The loop's own step then moves past the subtree, and the max keeps the row
        // from going backwards.
        if (DrawPathChildren == 0) row = std::max(row, LastRowOfSubtree(row));
    }
}

void DrawObjectKeyPath(int /*row*/, int o, int pass) {
    if (o < 1 || o > ObjectCount || !HasPath(o)) return;
    const int s0 = FirstPathKey(o), n = KeyCountOf(o) - s0, r = o - 1;
    // The table grows when needed and is never shrunk here, so rows beyond n may hold points of
    // another object.
    if (KeyPathPoint.Upper(0) < n) KeyPathPoint.Dim(n, 2);
    Matrix3 m;
    // The frame's orientation is taken from two edges between its reference points, 0 to 1 and 4
    // to 5, of which each call yields one component.
    auto axis = [o](int to, int from, int a) { return ObjectReferenceFrame(o, to, a) - ObjectReferenceFrame(o, from, a); };
    BuildFrameToWorldMatrix(axis(1, 0, 0), axis(1, 0, 1), axis(1, 0, 2), axis(5, 4, 0), axis(5, 4, 1), axis(5, 4, 2), m);
    for (int j = 0; j <= n; ++j) {
        const double p[3] = {KeyPosition(s0 + j, r, 0), KeyPosition(s0 + j, r, 1), KeyPosition(s0 + j, r, 2)};
        // A key position is measured along the object's own frame, so it is turned by the matrix
        // and then moved to the frame's origin. The matrix indices start at 1.
        for (int i = 0; i < 3; ++i)
            KeyPathPoint(j, i) = AnimLinkVectorA(o, i) + m(i + 1, 1) * p[0] + m(i + 1, 2) * p[1] + m(i + 1, 3) * p[2];
    }
    // The scales work on world points, so they must be applied before either view projects or
    // moves the table.
    ApplyAncestorScalesToPath(o, n);
    if (CurrentViewType != 0) DrawPlaneKeyPath(o, n, s0 == 1, pass, s0);
    else DrawCameraKeyPath(o, n, s0 == 1, s0);
}

void ApplyAncestorScalesToPath(int o, int n) {
    if (CurrentFrame == 0) return;
    std::vector<int> chain;  // parent first, outermost last
    for (int row = ParentRowOf(TreeRowOfObject(o)); row > 0; row = ParentRowOf(row)) chain.push_back(TreeObjectAt[row]);
    const int m = static_cast<int>(chain.size());
    // How far the scales already applied have shifted the pivot of the next ancestor inwards.
    double D[3] = {0, 0, 0};
    for (int i = m - 1; i >= 0; --i) {
        const int a = chain[i];
        // Leaving an ancestor out keeps D as it is, so shifts from further out still reach the
        // pivots inside.
        if (!IsTrackAllowed(a, 2)) continue;
        const double R[3] = {KeyScale(0, a - 1, 0), KeyScale(0, a - 1, 1), KeyScale(0, a - 1, 2)};
        double C[3];
        InterpolateScaleKey(a, C[0], C[1], C[2]);
        bool usable = true, changed = false;
        for (int c = 0; c < 3; ++c) {
            // The present scale is divided by the rest scale from key 0, so near-zero or negative
            // values leave this ancestor out rather than blow the path up.
            usable = usable && R[c] > 1e-9 && C[c] > 1e-9;
            changed = changed || std::abs(C[c] - R[c]) > 1e-9;
        }
        if (!usable || !changed) continue;
        Matrix3 S;
        // The present scale counts relative to the rest state: 1.5 at rest and 3 now stretch the
        // path by 2.
        BuildObjectAxisScaleMatrix(a, C[0] / R[0], C[1] / R[1], C[2] / R[2], S);
        const double P[3] = {AnimLinkVectorB(a, 0) + D[0], AnimLinkVectorB(a, 1) + D[1], AnimLinkVectorB(a, 2) + D[2]};
        // q -> P + S (q - P)
        auto scaled = [&](const double* q, double* out) {
            // With the pivot at 2 and a scale of 2 along x, a point at 5 lies 3 away and moves to
            // 8.
            const double d[3] = {q[0] - P[0], q[1] - P[1], q[2] - P[2]};
            for (int c = 0; c < 3; ++c) out[c] = P[c] + S(c + 1, 1) * d[0] + S(c + 1, 2) * d[1] + S(c + 1, 3) * d[2];
        };
        for (int j = 0; j <= n; ++j) {
            const double q[3] = {KeyPathPoint(j, 0), KeyPathPoint(j, 1), KeyPathPoint(j, 2)};
            double out[3];
            scaled(q, out);
            for (int c = 0; c < 3; ++c) KeyPathPoint(j, c) = out[c];
        }
        if (i > 0) {
            const int inner = chain[i - 1];
            const double B[3] = {AnimLinkVectorB(inner, 0), AnimLinkVectorB(inner, 1), AnimLinkVectorB(inner, 2)};
            double moved[3];
            scaled(B, moved);
            // The inner pivot's stored position does not include this scale, so its shift is added
            // up here. An outer pivot at 0 with scale 2 takes an inner centre from 3 to 6, so D
            // grows by 3 and the inner scale works about 6.
            for (int c = 0; c < 3; ++c) D[c] += moved[c] - B[c];
        }
    }
}

void DrawPlaneKeyPath(int o, int n, bool /*startsAtKey1*/, int pass, int s0) {
    const bool onWindow = pass == 1;
    if (onWindow && !DrawDC) return;
    const Backend b = BackendOf(onWindow);
    // On the window: our pen and a hollow brush, the DC's own objects back afterwards.
    std::optional<plat::SavedDrawState> keep;
    if (onWindow) keep.emplace(*DrawDC);
    SetPathColor(b, o);
    // Read after SetPathColor has selected the new pen, so that it can be deleted at the end.
    const plat::GdiHandle ours = onWindow ? DrawDC->Selected(plat::GdiKind::Pen) : 0;
    PenPosition previous;
    for (int j = 0; j <= n; ++j) {
        // Key points get a depth offset of 1, while the marks inside a spline get 0.
        const PenPosition p = ProjectPathPoint(KeyPathPoint(j, 0), KeyPathPoint(j, 1), KeyPathPoint(j, 2), 1);
        KeySquare(b, p);
        if (j > 0) DrawPathSegment(b, o, n, j, s0, onWindow, previous, p);
        // Pen moves to the new key after the segment is drawn, because the segment expects it at
        // the previous one.
        Pen = p;
        previous = p;
    }
    if (onWindow) {
        // The saved state must return first: a pen still selected into a device context cannot be
        // deleted.
        keep.reset();
        plat::DeleteObject(ours);
    }
}

// Needs the four controls filled and Pen at the segment's first key. It leaves Pen at the last
// inner mark, and the caller draws the rest of the way to the key.
void DrawPlanePathSpline(bool onWindow, int frames, double easeOut, double easeIn) {
    const Backend b = BackendOf(onWindow);
    // Stops one short of the end key, which has its own square: 5 frames give 4 marks, and 1 frame
    // gives none.
    for (int i = 1; i <= frames - 1; ++i) {
        const double t = EaseFraction(i == 1, easeOut, easeIn, i, frames), t2 = t * t, t3 = t2 * t;
        const double x = CatmullRomSegment(t, t2, t3, SplineControlX[0], SplineControlX[1], SplineControlX[2], SplineControlX[3]);
        const double y = CatmullRomSegment(t, t2, t3, SplineControlY[0], SplineControlY[1], SplineControlY[2], SplineControlY[3]);
        const double z = CatmullRomSegment(t, t2, t3, SplineControlZ[0], SplineControlZ[1], SplineControlZ[2], SplineControlZ[3]);
        // Each mark is computed in world space and then projected, so the curve shows the view's
        // own distortion; between marks it is drawn as straight pieces.
        const PenPosition p = ProjectPathPoint(x, y, z, 0);
        FrameMark(b, p, true);
        PathLine(b, Pen, p);
        Pen = p;
    }
}
