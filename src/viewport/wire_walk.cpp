/*
 * Walks the objects of the current plane view and sends their wires, selection fills, normals and
 * point squares to a back end that knows nothing of objects. Each object gets a plan, then its
 * facets, then its points. The projected pixels in ScratchIntA and ScratchIntB, the outside marks
 * in MeshMarkByte and the codes in ObjectFrustumCode are only read here, so they must be current
 * for this view beforehand. ScratchByteA carries the facing marks from FacetPass to MeshPoints.
 * WalkObjectBoxes is a separate path that projects the box corners itself.
 */
#include "viewport/wire_walk.h"

#include <algorithm>
#include <cmath>

#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "generators/nurbs_patch.h"
#include "meshops/mesh_edit_settings.h"
#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "viewport/plane_view.h"
#include "viewport/plane_wireframe.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"
#include "viewport/wire_shared_edges.h"

namespace {

constexpr int PatchKind = 7;

// What the viewport's Lines setting draws.
struct LineChoice {
    bool realEdges = false, allEdges = false, points = false;
    bool Edges() const { return realEdges || allEdges; }
};

// Settings 4 and 5 add points to what 2 and 3 draw, and 1 draws points alone. A value outside 1 to
// 5 leaves all three switches off.
LineChoice ChoiceOf(int lines) {
    LineChoice c;
    c.realEdges = lines == 2 || lines == 4;
    c.allEdges = lines == 3 || lines == 5;
    c.points = lines == 1 || lines == 4 || lines == 5;
    return c;
}

// The decisions taken once per object before its facets and points.
struct ObjectPlan {
    bool hidden = false, plain = false, skinMarks = false, subSelection = false;
    bool cull = false, markPoints = false, normals = false, testSelected = false;
};

ObjectPlan PlanObject(int n, const ViewportRecord& view, const LineChoice& lines) {
    const ObjectRecord& rec = ObjectRecordTable[n];
    const bool selected = ObjectSelected(ObjectGroup, n) != 0;
    const bool bonesTool = ToolMode == 10;
    ObjectPlan p;
    p.hidden = IsObjectHiddenAtFrame(n);
    p.plain = bonesTool && rec.BoneKind == 0 && rec.CarriesBones == 0;
    p.skinMarks = bonesTool && rec.CarriesBones != 0 && selected && BonePointMarksOn != 0 && SkinMode == 1;
    // Groups count from 1 and bits from 0, so group 3 is tested in bit 2.
    p.subSelection = HasSubSelection == 1 && TextureMode == 0 && selected &&
                     (ObjectSubSelectionBits[n] >> (ObjectGroup - 1) & 1) != 0;
    p.cull = view.Shading == 1 && !ObjectTwoSided[n];
    // The marks cost a pass over the facets and only MeshPoints reads them, so they are asked for
    // only when facets are culled and some kind of point may be drawn.
    p.markPoints = p.cull && (lines.points || p.subSelection || p.skinMarks);
    p.normals = view.Normals != 0 && (TextureMode == 0 || SelectionLevel == 0) && selected;
    p.testSelected = (lines.Edges() || (p.normals && !p.hidden)) && ObjectKind[n] != PatchKind && p.subSelection &&
                     TextureMode == 0;
    return p;
}

bool PointSelected(int p) { return (PointSelectionBits[p] >> (ObjectGroup - 1) & 1) != 0; }

// At level 1 a facet counts as selected when all three of its corner points are; at level 2 its
// own bit decides. Other levels select no facet.
bool FacetSelected(int f) {
    if (SelectionLevel == 1)
        return PointSelected(FacetCornerA[f]) && PointSelected(FacetCornerB[f]) && PointSelected(FacetCornerC[f]);
    if (SelectionLevel == 2) return (FacetSelectionBits[f] >> (ObjectGroup - 1) & 1) != 0;
    return false;
}

// The facet's normal of NormalLength world units from its centroid, ends taken down to pixels.
void DrawFacetNormal(WireBackEnd& out, int f) {
    FetchFacetVertices(f);
    const double len = std::sqrt(SurfaceNormalX * SurfaceNormalX + SurfaceNormalY * SurfaceNormalY +
                                 SurfaceNormalZ * SurfaceNormalZ);
    if (len == 0) return;  // a degenerate facet has no direction to show
    const double cx = (VertexAX + VertexBX + VertexCX) / 3, cy = (VertexAY + VertexBY + VertexCY) / 3,
                 cz = (VertexAZ + VertexBZ + VertexCZ) / 3;
    // Scales the normal to NormalLength whatever its own length: with a length of 4 and a
    // NormalLength of 2, k is 0.5.
    const double k = NormalLength / len;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ProjectToPlaneView(cx, cy, cz, x1, y1);
    ProjectToPlaneView(cx + SurfaceNormalX * k, cy + SurfaceNormalY * k, cz + SurfaceNormalZ * k, x2, y2);
    // floor rather than a plain cast, which would pull negative positions towards zero: -0.5
    // belongs to pixel -1, not 0. The line is always clipped because its ends have no outside
    // marks.
    out.Line(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)), static_cast<int>(std::floor(x2)),
             static_cast<int>(std::floor(y2)), true);
}

void FacetPass(WireBackEnd& out, int n, const ObjectPlan& plan, const LineChoice& lines) {
    // An edge an earlier facet drew unclipped in the same colour is not drawn again unclipped.
    SharedEdgeTable* const shared = out.LinesEitherWay() ? SharedEdgesOfObject(n) : nullptr;
    std::uint8_t* const drawn = shared ? shared->drawn.data() : nullptr;
    const std::int32_t* const firstEdge = shared ? shared->first.data() : nullptr;
    const int base = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    // The columns in locals: the byte marks written below could otherwise be any of them.
    const std::int32_t *cornersA = FacetCornerA.data(), *cornersB = FacetCornerB.data(), *cornersC = FacetCornerC.data();
    const std::uint8_t* edgeFlags = FacetEdgeFlags.data();
    const std::uint8_t* outside = MeshMarkByte.data();
    std::uint8_t* marks = ScratchByteA.data();
    for (int f = base; f <= last; ++f) {
        // Cleared before any of the skips below, so a facet that is skipped or culled does not
        // keep bits from an earlier walk. Entries in first point to a facet not after this one,
        // whose byte this walk has already set.
        if (drawn) drawn[f - base] = 0;
        const std::uint8_t flags = edgeFlags[f];
        // Flags of 7 hide all three edges, so such a facet is passed over unless all edges are
        // wanted or it may need a selection fill.
        if (!plan.testSelected && flags == 7 && !lines.allEdges) continue;
        const int a = cornersA[f], b = cornersB[f], c = cornersC[f];
        // A point of a facet seen is marked 2, of facets facing away only at least 1.
        const bool away = plan.cull && ProjectedTurnSign(a, b, c) <= 0;  // or seen edge-on
        // max keeps a 2 left by a facet that is seen, so the order of the facets does not matter:
        // a point on the outline, shared by one facet facing away and one seen, ends at 2.
        if (plan.markPoints && away)
            for (int p : {a, b, c}) marks[p] = std::max<std::uint8_t>(marks[p], 1);
        else if (plan.markPoints)
            marks[a] = marks[b] = marks[c] = 2;
        if (away) continue;
        const bool selected = plan.testSelected && FacetSelected(f);
        // One corner outside is enough to have the whole facet clipped, even an edge with both
        // ends inside.
        const bool clip = outside[a] != 0 || outside[b] != 0 || outside[c] != 0;
        auto edge = [&](int k, int p, int q) {
            if (drawn && !clip) {
                // An entry of 9 means facet 2, edge 1. That edge may have been hidden, culled or
                // clipped, so its drawn bit is checked before this one is left out.
                const std::int32_t e = firstEdge[3 * (f - base) + k];
                if (e >= 0 && (drawn[e >> 2] >> (e & 3) & 1) != 0) return;
                drawn[f - base] = static_cast<std::uint8_t>(drawn[f - base] | 1 << k);
            }
            out.Line(ScratchIntA[p], ScratchIntB[p], ScratchIntA[q], ScratchIntB[q], clip);
        };
        // A set bit hides its edge: flags of 5 draw only edge 1, from b to c.
        if (lines.realEdges && flags != 7) {
            if (!(flags & 1)) edge(0, a, b);
            if (!(flags & 2)) edge(1, b, c);
            if (!(flags & 4)) edge(2, c, a);
        } else if (lines.allEdges) {
            edge(0, a, b), edge(1, b, c), edge(2, c, a);
        }
        if (selected) out.StippledTriangle(a, b, c, clip);
        // At level 0 each facet that gets this far shows its normal; at other levels only the
        // selected ones do.
        if (plan.normals && !plan.hidden && (SelectionLevel == 0 || selected)) DrawFacetNormal(out, f);
    }
}

// Control points are drawn whatever the Lines setting says about points, each as two nested
// squares. Selection outranks a bone mark, which outranks the plain colour 7. BonePointMarks
// counts from the object's first point and may be shorter than the object, hence the bound test.
void PatchControlPoints(WireBackEnd& out, int n, const ObjectPlan& plan, const WireColor& own) {
    const NurbsRecord& patch = NurbsRecordTable[n];
    const int first = ObjectFirstPoint[n];
    for (int u = 1; u <= patch.Columns; ++u)
        for (int v = 1; v <= patch.Rows; ++v) {
            const int p = NurbsControlPointIndex(n, u, v);
            if (MeshMarkByte[p] != 0) continue;
            const bool boneMarked = plan.skinMarks && p - first < static_cast<int>(BonePointMarks.size()) &&
                                    BonePointMarks[p - first] != 0;
            out.SetColor(ViewportWireColor(PointSelected(p) ? 1 : boneMarked ? 3 : 7));
            out.Square(ScratchIntA[p], ScratchIntB[p], 1);
            out.Square(ScratchIntA[p], ScratchIntB[p], 2);
        }
    out.SetColor(own);
}

// A point gets one square at most, for the first case that applies: selected, bone-marked, then
// plain. Points outside the view are left out, as are those whose mark stayed at 1 because only
// facets facing away use them.
void MeshPoints(WireBackEnd& out, int n, const ObjectPlan& plan, const LineChoice& lines, const WireColor& own) {
    const int first = ObjectFirstPoint[n];
    const WireColor selectedColor = plan.subSelection ? ViewportWireColor(1) : WireColor{};
    const WireColor boneColor = plan.skinMarks ? ViewportWireColor(3) : WireColor{};
    for (int p = first; p <= ObjectLastPoint[n]; ++p) {
        if (MeshMarkByte[p] != 0 || (plan.markPoints && ScratchByteA[p] == 1)) continue;
        const int x = ScratchIntA[p], y = ScratchIntB[p];
        if (plan.subSelection && PointSelected(p)) {
            out.SetColor(selectedColor);
            out.Square(x, y, 2);
        } else if (plan.skinMarks && p - first < static_cast<int>(BonePointMarks.size()) && BonePointMarks[p - first]) {
            out.SetColor(boneColor);
            out.Square(x, y, 1);
        } else if (lines.points) {
            out.SetColor(own);
            out.Square(x, y, 1);
        }
    }
    out.SetColor(own);
}

void PointPass(WireBackEnd& out, int n, const ObjectPlan& plan, const LineChoice& lines, const WireColor& own) {
    const int kind = ObjectKind[n];
    const bool meshOrPatch = kind == 0 || kind == PatchKind;
    // Where edges are drawn, points are added only to meshes and patches that are not hidden, not
    // bones and not plain in the bones tool. Without edges this limit does not apply, so those
    // objects can still show as points.
    if (lines.Edges() && (plan.hidden || plan.plain || ObjectRecordTable[n].BoneKind != 0 || !meshOrPatch)) return;
    if (kind == PatchKind)
        PatchControlPoints(out, n, plan, own);
    else if (lines.points || plan.subSelection || plan.skinMarks)
        MeshPoints(out, n, plan, lines, own);
}

}  // namespace

// Fills both forms of the colour, because the walk does not know which one its back end reads:
// RasterWires takes the bytes, GLWires the reals.
WireColor ObjectWireColor(int n, bool hidden) {
    WireColor c;
    ObjectWireColorGL(n, c.r, c.g, c.b);
    ObjectWireColorGDI(n, c.R, c.G, c.B);
    if (hidden) {
        DimToBackground(c.r, c.g, c.b);
        c.R = static_cast<int>(0.2 * c.R + 0.8 * ViewportBackgroundRed);
        c.G = static_cast<int>(0.2 * c.G + 0.8 * ViewportBackgroundGreen);
        c.B = static_cast<int>(0.2 * c.B + 0.8 * ViewportBackgroundBlue);
    }
    return c;
}

WireColor ViewportWireColor(int k) {
    WireColor c;
    c.r = ViewportColors(k, 1), c.g = ViewportColors(k, 2), c.b = ViewportColors(k, 3);
    ViewportColorBytes(k, c.R, c.G, c.B);
    return c;
}

void WalkPlaneWireframe(WireBackEnd& out, int from, int keepAt) {
    const ViewportRecord& view = ViewportRecordTable[CurrentViewport];
    const LineChoice lines = ChoiceOf(view.Lines);
    if (from <= 1) out.PrepareSurface();
    for (int n = std::max(from, 1); n <= ObjectCount; ++n) {
        // Comes before the visibility tests, so the copy is made even when object keepAt itself is
        // not drawn.
        if (n == keepAt) out.KeepPicture();
        if (ObjectFrustumCode[n] == 0) continue;
        const ObjectRecord& rec = ObjectRecordTable[n];
        if (rec.BoneKind != 0 && view.BonesHidden != 0) continue;
        // A bitwise test: the object is skipped when the two values have a bit in common.
        if ((view.SkinHidden & rec.CarriesBones) != 0) continue;
        const ObjectPlan plan = PlanObject(n, view, lines);
        // Marks from an earlier walk must go first, since FacetPass only ever raises them. The + 1
        // is there because the end of the range is exclusive.
        if (plan.markPoints)
            std::fill(ScratchByteA.begin() + ObjectFirstPoint[n], ScratchByteA.begin() + ObjectLastPoint[n] + 1, 0);
        const WireColor own = ObjectWireColor(n, plan.hidden);
        out.SetColor(own);
        // The facets are also walked when no edge is wanted, for the marks or the normals alone.
        // This has to precede PointPass, which reads the marks and puts its squares over the
        // wires.
        if (lines.Edges() || plan.markPoints || (plan.normals && !plan.hidden)) FacetPass(out, n, plan, lines);
        PointPass(out, n, plan, lines, own);
    }
    out.FinishSurface();
}

void WalkObjectBoxes(WireBackEnd& out) {
    out.PrepareSurface();
    for (int n = 1; n <= ObjectCount; ++n) {
        // Objects hidden at this frame still get a box, in the faded colour; only invisible ones
        // and kinds from 111 up are left out.
        if (!ObjectVisible(ObjectGroup, n) || ObjectKind[n] >= 111) continue;
        out.SetColor(ObjectWireColor(n, IsObjectHiddenAtFrame(n)));
        // The minimum and the maximum corner land on opposite corners of the box's outline.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ProjectToPlaneView(ObjectBox(0, n), ObjectBox(2, n), ObjectBox(4, n), x1, y1);
        ProjectToPlaneView(ObjectBox(1, n), ObjectBox(3, n), ObjectBox(5, n), x2, y2);
        // Rounds to the nearest pixel, unlike the normals, which round down: 7.8 becomes 8 here
        // and 7 there.
        out.Box(static_cast<int>(std::nearbyint(x1)), static_cast<int>(std::nearbyint(y1)),
                static_cast<int>(std::nearbyint(x2)), static_cast<int>(std::nearbyint(y2)));
    }
    out.FinishSurface();
}
