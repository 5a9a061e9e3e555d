// The camera view drawn as wires and points, from the scene moved into camera space.
#include <algorithm>
#include <cmath>

#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/nurbs_patch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/gl/gl_surface.h"
#include "render/render_settings.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_wireframe.h"
#include "viewport/raster.h"
#include "viewport/view_background.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"
#include "viewport/wire_walk.h"

namespace gl = plat::gl;

namespace {

// Line modes, as the three tests read them: 1 points only, 2 flagged edges, 3 all edges, 4 flagged
// edges and points, 5 all edges and points. Any other value draws neither.
bool LinesDrawEdges(int lines) { return lines >= 2 && lines <= 5; }
bool LinesDrawAllEdges(int lines) { return lines == 3 || lines == 5; }
bool LinesDrawPoints(int lines) { return lines == 1 || lines == 4 || lines == 5; }

void PrepareSurface() {
    if (OpenGLOn) {
        // The rectangle's right and bottom are inclusive, hence the + 1: columns 0 to 799 give a
        // width of 800.
        SetCameraViewProjectionGL(ViewRectRight[0] - ViewRectLeft[0] + 1, ViewRectBottom[0] - ViewRectTop[0] + 1);
        DrawGLViewBackground();
    } else {
        SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
        DrawViewBackground();
    }
}

struct WireObject {
    int n = 0;
    bool clipped = false, culling = false, marks = false;
};

void Edge(const WireObject& w, int a, int b) {
    // The two ends travel in globals: EdgeAB holds the first end and EdgeAC the second, as
    // positions here, not as difference vectors.
    EdgeABX = PointX[a], EdgeABY = PointY[a], EdgeABZ = PointZ[a];
    EdgeACX = PointX[b], EdgeACY = PointY[b], EdgeACZ = PointZ[b];
    if (w.clipped)
        DrawClippedWireEdge();
    else
        DrawWireEdge();
}

void Point(const WireObject& w, int p) {
    // Mark 1 means that only facets turned away use the point. A point no facet uses keeps 0 and
    // is still drawn.
    if (w.marks && ScratchByteA[p] == 1) return;
    if (w.clipped)
        DrawClippedPoint(PointX[p], PointY[p], PointZ[p]);
    else
        DrawCameraPoint(PointX[p], PointY[p], PointZ[p]);
}

// Faces the camera: N = AB x AC, N . A < 0 in camera space.
bool FacesCamera(int a, int b, int c) {
    const double abx = PointX[b] - PointX[a], aby = PointY[b] - PointY[a], abz = PointZ[b] - PointZ[a];
    const double acx = PointX[c] - PointX[a], acy = PointY[c] - PointY[a], acz = PointZ[c] - PointZ[a];
    const double nx = aby * acz - abz * acy, ny = abz * acx - abx * acz, nz = abx * acy - aby * acx;
    // With the camera at the origin, A is also the line of sight to the facet. A = (0,0,5), B =
    // (0,1,5), C = (1,0,5) give N = (0,0,-1) and N . A = -5, so it faces the camera; a facet seen
    // edge-on gives 0 and counts as turned away.
    return nx * PointX[a] + ny * PointY[a] + nz * PointZ[a] < 0;
}

void Facets(const WireObject& w, int lines, bool edges) {
    const int points = static_cast<int>(PointX.size()), marks = static_cast<int>(ScratchByteA.size());
    for (int f = ObjectFirstFacet[w.n]; f >= 1 && f <= ObjectLastFacet[w.n]; ++f) {
        const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
        // Corner indices start at 1, so a facet with a 0 or out-of-range corner is skipped whole.
        if (a < 1 || b < 1 || c < 1 || a >= points || b >= points || c >= points) continue;
        const bool facing = !w.culling || FacesCamera(a, b, c);
        if (!facing) {
            // A turned-away facet never lowers a 2, while a facing one always writes 2, so the
            // marks come out the same in any facet order.
            if (w.marks)
                for (int p : {a, b, c})
                    if (p < marks && ScratchByteA[p] != 2) ScratchByteA[p] = 1;
            continue;
        }
        if (w.marks)
            for (int p : {a, b, c})
                if (p < marks) ScratchByteA[p] = 2;
        if (!edges) continue;
        // A set bit suppresses an edge: 1 for AB, 2 for BC, 4 for AC. Flags 5 leave only BC; the
        // all-edges modes ignore the flags.
        const int flags = LinesDrawAllEdges(lines) ? 0 : FacetEdgeFlags[f];
        if (!(flags & 1)) Edge(w, a, b);
        if (!(flags & 4)) Edge(w, a, c);
        if (!(flags & 2)) Edge(w, b, c);
    }
}

void Points(const WireObject& w) {
    const int n = w.n;
    // A patch shows its control points instead of its whole point range.
    if (ObjectKind[n] == KindPatch) {
        const NurbsRecord& r = NurbsRecordTable[n];
        for (int u = 1; u <= r.Columns; ++u)
            for (int v = 1; v <= r.Rows; ++v) {
                const int p = NurbsControlPointIndex(n, u, v);
                if (p >= ObjectFirstPoint[n] && p <= ObjectLastPoint[n]) Point(w, p);
            }
        return;
    }
    const int last = std::min(ObjectLastPoint[n], static_cast<int>(PointX.size()) - 1);
    for (int p = std::max(ObjectFirstPoint[n], 1); p <= last; ++p) Point(w, p);
}

void DrawObject(int n, const ViewportRecord& view) {
    const ObjectRecord& rec = ObjectRecordTable[n];
    const bool hidden = IsObjectHiddenAtFrame(n);
    const bool plain = ToolMode == 10 && rec.BoneKind == 0 && !rec.CarriesBones;
    const int lines = view.Lines;
    const bool edges = LinesDrawEdges(lines), points = LinesDrawPoints(lines);
    WireObject w;
    w.n = n;
    w.culling = view.Shading == 1 && !ObjectTwoSided[n];
    w.marks = w.culling && points;
    // Code 16, a box across the view's border, takes the clipping routines; code 1 takes the
    // direct ones unless an animation is being rendered.
    w.clipped = ObjectFrustumCode[n] >= 9 || AnimationRenderActive;
    SetObjectLineColor(n, hidden);
    const std::uint8_t code = ObjectFrustumCode[n];
    ClipLineObject = n;
    // Marks left in the shared scratch bytes by earlier use would hide points wrongly, so this
    // object's range is cleared before Facets fills it.
    if (w.marks) {
        const int last = std::min(ObjectLastPoint[n], static_cast<int>(ScratchByteA.size()) - 1);
        for (int p = std::max(ObjectFirstPoint[n], 1); p <= last; ++p) ScratchByteA[p] = 0;
    }
    // With marks on, the facets are walked even in mode 1, where no edge is drawn, because Points
    // needs the result.
    if (edges || w.marks) Facets(w, lines, edges);
    const int kind = ObjectKind[n];
    const bool analytic = kind != KindMesh && kind != KindPatch;
    // Once edges are drawn, points are left out for analytic, bone, hidden and plain objects; mode
    // 1 draws them for every kind.
    if (points && !(edges && (analytic || rec.BoneKind != 0 || hidden || plain))) Points(w);
    // Puts back the code read before drawing, so the object leaves with the value it came with.
    ObjectFrustumCode[n] = code;
}

}  // namespace

void DrawObjectsWireframe() {
    PrepareSurface();
    TransformSceneToCamera();
    const int v = CurrentViewport;
    // The scene is already in camera space here, so the caller must move it back after this early
    // return too.
    if (v < 0 || v >= static_cast<int>(ViewportRecordTable.size())) return;
    const ViewportRecord& view = ViewportRecordTable[v];
    for (int n = 1; n <= ObjectCount; ++n) {
        // Relies on the frustum codes of an earlier camera pass; 0 means the box lies outside the
        // view.
        if (ObjectFrustumCode[n] == 0) continue;
        const ObjectRecord& rec = ObjectRecordTable[n];
        if ((rec.BoneKind != 0 && view.BonesHidden) || (rec.CarriesBones && view.SkinHidden)) continue;
        DrawObject(n, view);
    }
    DrawLightSymbols(0);
    if (CurrentFrame > 0) DrawObjectOverlays();
    if (OpenGLOn) GLFinish();
}
