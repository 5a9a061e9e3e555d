/*
 * Draws the objects of the current plane view as solids, sending primitives to a SolidBackEnd. The
 * walk decodes the viewport's settings, prepares lights when the view is lit, then plans each
 * object in view, draws its facets and finally its points. Projected coordinates come from the
 * ScratchInt tables, where a larger depth is nearer. Each facet is loaded into shared per-thread
 * lists, prepared by the back end, then filled and outlined. Lighting of smooth facets runs
 * through a callback, so its inputs sit in file-level variables that must be set before each fill.
 */
#include <algorithm>
#include <cmath>

#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "environment/active_lights.h"
#include "generators/nurbs_patch.h"
#include "meshops/mesh_edit_settings.h"
#include "model/facet_fetch.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "viewport/facet_shading.h"
#include "viewport/plane_facet_preparation.h"
#include "viewport/plane_solid.h"
#include "viewport/plane_view.h"
#include "viewport/shaded_look.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"

namespace {

// The ObjectKind value whose control points PatchPoints draws; such objects never get facet or
// point sub-selection in PlanObject.
constexpr int PatchKind = 7;

struct Options {
    bool points = false, visibleEdges = false, allEdges = false, normals = false, lit = false;
};

// Lines combines points and edges: 1 is points alone, 2 and 3 are visible and all edges, 4 and 5
// are those same two with points added. Shading 3 and 4 are the lit modes.
Options OptionsOf(const ViewportRecord& view) {
    Options o;
    const int lines = view.Lines;
    o.points = lines == 1 || lines == 4 || lines == 5;
    o.visibleEdges = lines == 2 || lines == 4;
    o.allEdges = lines == 3 || lines == 5;
    o.normals = view.Normals != 0;
    o.lit = view.Shading == 3 || view.Shading == 4;
    return o;
}

// What one object is drawn with.
struct ObjectState {
    bool hidden = false, passive = false, seeThrough = false, boneMarks = false, subSelection = false;
    bool marks = false, twoSided = false;
    WireColor wire;
    ViewSurface surface;  // read by the lighting when lit
    // These stay black unless the look is filled. The floor is the least brightness per channel of
    // a selected facet.
    double facet[3] = {0, 0, 0}, selected[3] = {0, 0, 0}, floor[3] = {0, 0, 0};
    int stipple = 0;
};

// The lights gathered once a lit redraw, and the surface, its colour and the highlight floor of the
// facet being lit.
ViewLights PlaneLights;
// Points into the ObjectState of the object being walked, so it is valid only during that object.
// FillFacet sets it before each lit fill and the walk clears it at the end.
const ViewSurface* ShadeLook = nullptr;
double ShadeSurface[3] = {0, 0, 0};
const double* ShadeFloor = nullptr;

// Lights points[0..n - 1] of the facet into rgb[k], each raised to the floor when there is one.
void LightAt(int n, const ViewPoint* points, double (*rgb)[3]) {
    SurfaceColorR = ShadeSurface[0], SurfaceColorG = ShadeSurface[1], SurfaceColorB = ShadeSurface[2];
    ShadeFacetPointsWith(PlaneLights, *ShadeLook, n, points, rgb);
    // The floor works per channel: with a floor of 0.6, a lit (0.2, 0.8, 0.5) becomes (0.6, 0.8,
    // 0.6). A selected facet turned from the lights therefore stays recognisable.
    if (ShadeFloor)
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 3; ++c) rgb[k][c] = std::max(rgb[k][c], ShadeFloor[c]);
}

// Lights vertices 0..n - 1 of the polygon from the positions and normals carried with them.
void ShadeVertices(int n, double (*rgb)[3]) {
    // Handed to FillSmooth as a plain function, so everything but the count and the output has to
    // come from shared state. The values are meaningful only if LoadFacet ran with smooth set and
    // ClipCarriesValues was on during clipping.
    const auto& x = ClipListX;  // one reach into each per-thread table
    const auto& y = ClipListY;
    const auto& z = ClipListZ;
    const auto& values = ClipVertexValuesA;
    // A triangle cut by the four sides of a rectangle has at most seven corners, so the heap is
    // only a fallback.
    constexpr int MostOnStack = 16;
    ViewPoint onStack[MostOnStack];
    std::vector<ViewPoint> many;
    ViewPoint* points = onStack;
    if (n > MostOnStack) many.resize(static_cast<std::size_t>(n)), points = many.data();
    for (int k = 0; k < n; ++k) points[k] = {x[k], y[k], z[k], values(k, 0), values(k, 1), values(k, 2)};
    LightAt(n, points, rgb);
}

// ObjectGroup counts from 1 while bits count from 0: group 3 tests bit 2, mask 4.
bool PointSelected(int p) { return (PointSelectionBits[p] >> (ObjectGroup - 1) & 1) != 0; }

// At level 1 a facet counts only when all three corners are selected; at level 2 its own bit
// decides; at other levels no facet is selected.
bool FacetSelected(int f) {
    if (SelectionLevel == 1)
        return PointSelected(FacetCornerA[f]) && PointSelected(FacetCornerB[f]) && PointSelected(FacetCornerC[f]);
    if (SelectionLevel == 2) return (FacetSelectionBits[f] >> (ObjectGroup - 1) & 1) != 0;
    return false;
}

// The marks are indexed from the object's first point: with first point 100, point 104 reads entry
// 4. Points beyond the list count as unbound.
bool BoundToBone(int n, int p) {
    const int k = p - ObjectFirstPoint[n];
    return k >= 0 && k < static_cast<int>(BonePointMarks.size()) && BonePointMarks[static_cast<std::size_t>(k)] != 0;
}

// Fills the shared facet, light and ray state that lighting uses, so it must run before
// GatherViewLights. Its object tests match those of WalkPlaneSolid; if they drift apart, an object
// could be lit from facets that were not prepared.
void PrepareLighting(const ViewportRecord& view) {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectFrustumCode[n] == 0) continue;
        const ObjectRecord& rec = ObjectRecordTable[n];
        if (view.BonesHidden != 0 && rec.BoneKind != 0) continue;
        if (view.SkinHidden != 0 && rec.CarriesBones != 0) continue;
        PrepareObjectFacetsForPlaneViews(n);
    }
    QuickRenderMode = 255;
    for (int k = 1; k <= LightCount; ++k) {
        const int n = LightList[k];
        // A light hidden for this group or at this frame keeps LightOn as it was, which relies on
        // the walk clearing the flags after each lit redraw.
        if ((ObjectVisible(ObjectGroup, n) & 1) == 0 || IsObjectHiddenAtFrame(n)) continue;
        LightOn[n] = 1;
        if (LightKind[n] == 0) continue;
        // Facets are lit at their world positions, so lights take their object's centre, and
        // directions are copied over without any turning into a camera's axes.
        for (int c = 0; c < 3; ++c) LightPosition(n, c) = ObjectCenter(n, c);
        if (LightKind[n] == 1 || LightKind[n] == 3)
            for (int c = 0; c < 3; ++c) LightDirectionCamera(n, c) = LightDirectionVector(n, c);
    }
    // Indexed directly by view type, so row 0 is only padding: type 2 looks along (0, -1, 0) and
    // its opposite, type 5, along (0, 1, 0).
    static const double viewDirections[7][3] = {{0, 0, 1},  {0, 0, 1}, {0, -1, 0}, {-1, 0, 0},
                                                {0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    // A view type outside 1..6 falls back to 1, which keeps the index inside the table.
    const int t = CurrentViewType >= 1 && CurrentViewType <= 6 ? CurrentViewType : 1;
    RayDirX = viewDirections[t][0], RayDirY = viewDirections[t][1], RayDirZ = viewDirections[t][2];
}

// Settles once per object what the facet and point passes would otherwise work out for each facet.
ObjectState PlanObject(int n, const ViewportRecord& view, const Options& o) {
    const ObjectRecord& rec = ObjectRecordTable[n];
    const ShadedLook look = LookOfObject(n, view, o.lit);
    ObjectState s;
    s.hidden = look.hidden, s.passive = look.passive, s.seeThrough = look.seeThrough;
    const bool selected = (ObjectSelected(ObjectGroup, n) & 1) != 0;
    s.boneMarks = ToolMode == 10 && rec.CarriesBones != 0 && BonePointMarksOn != 0 && SkinMode == 1 && selected;
    s.wire = ObjectWireColor(n, s.hidden && !s.passive);
    s.twoSided = ObjectTwoSided[n];
    if (o.lit) s.surface = ViewSurfaceOf(n);
    if (look.Filled()) {
        std::copy(look.facet, look.facet + 3, s.facet);
        // ContrastingColor changes its arguments in place, so it gets a copy and the plain facet
        // colour survives.
        std::copy(s.facet, s.facet + 3, s.selected);
        ContrastingColor(s.selected[0], s.selected[1], s.selected[2]);
        for (int c = 0; c < 3; ++c) s.floor[c] = 0.6 * ViewportColors(7, c + 1);
        s.stipple = look.stipple;
    }
    s.subSelection = ObjectKind[n] != PatchKind && TextureMode == 0 &&
                     (ObjectSubSelectionBits[n] >> (ObjectGroup - 1) & 1) != 0;
    // Marks tell points seen only on facets turned away from the others. A two-sided object has
    // all its facets drawn, so none of its points is left out for facing.
    s.marks = (o.points || s.subSelection || s.boneMarks) && !s.twoSided;
    return s;
}

// Fills the polygon the back end has just prepared, and leaves the wire colour set on every path
// because the edges are drawn next.
void FillFacet(SolidBackEnd& out, int n, int f, const ObjectState& s, const ViewportRecord& view, bool selected,
               double sign) {
    const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    const double* surface = selected ? s.selected : s.facet;
    if (view.Shading == 2) {
        out.SetColor(WireColorFromReals(surface));
        out.FillFlat();
        out.SetColor(s.wire);
        return;
    }
    std::copy(surface, surface + 3, ShadeSurface);
    ShadeLook = &s.surface;
    ShadeFloor = selected ? s.floor : nullptr;
    HitObject = static_cast<std::int16_t>(n);
    // Must agree with the smooth test in FacetPass, which decides whether normals and positions
    // are loaded and clipped. If this one alone were true, ShadeVertices would read values left by
    // an earlier facet.
    const bool smooth = view.Shading == 4 && FacetFlatFlag[f] == 0 && ObjectRecordTable[n].Smooth != 0 &&
                        ObjectInterpolationOn != 0;
    if (!smooth) {
        // A flat facet is lit once, at its centroid: corner x values 0, 3 and 6 give 3. The sign
        // turns the normal of a two-sided facet seen from behind.
        const ViewPoint centre{(PointX[a] + PointX[b] + PointX[c]) / 3, (PointY[a] + PointY[b] + PointY[c]) / 3,
                               (PointZ[a] + PointZ[b] + PointZ[c]) / 3, sign * FacetNormalX[f], sign * FacetNormalY[f],
                               sign * FacetNormalZ[f]};
        double col[1][3];
        LightAt(1, &centre, col);
        out.SetColor(WireColorFromReals(col[0]));
        out.FillFlat();
    } else {
        out.FillSmooth(ShadeVertices);
    }
    out.SetColor(s.wire);
}

// The per-thread lists a facet is loaded into, reached once an object: every reach into a
// per-thread table costs a call.
struct FacetLists {
    // References to the lists themselves rather than to their data, so they stay good if a list is
    // resized during the pass.
    std::vector<std::int32_t>&x, &y, &depth;
    std::vector<double>&px, &py, &pz;
    Table<double, 2>& normals;
};

FacetLists TheFacetLists() {
    return {PolyPointListA, PolyPointListB, PolyPointListC, ClipListX, ClipListY, ClipListZ, ClipVertexValuesA};
}

// Loads the facet's corners for PrepareFacet: screen points and, for a smooth facet, world
// positions and corner normals (the facet normal where a corner has none), reversed by sign.
void LoadFacet(const FacetLists& l, int f, bool smooth, double sign) {
    const int corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    const std::vector<double>* normals[3][3] = {
        {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ},
        {&FacetCornerNormalBX, &FacetCornerNormalBY, &FacetCornerNormalBZ},
        {&FacetCornerNormalCX, &FacetCornerNormalCY, &FacetCornerNormalCZ}};
    for (int k = 0; k < 3; ++k) {
        const int p = corners[k];
        // Loaded afresh for each facet because clipping leaves its result in these same lists.
        l.x[k] = ScratchIntA[p], l.y[k] = ScratchIntB[p], l.depth[k] = ScratchIntC[p];
        // A flat facet leaves old positions and normals in place; ClipCarriesValues is 0 then, so
        // clipping ignores them.
        if (!smooth) continue;
        l.px[k] = PointX[p], l.py[k] = PointY[p], l.pz[k] = PointZ[p];
        double v[3] = {(*normals[k][0])[f], (*normals[k][1])[f], (*normals[k][2])[f]};
        if (v[0] == 0 && v[1] == 0 && v[2] == 0) v[0] = FacetNormalX[f], v[1] = FacetNormalY[f], v[2] = FacetNormalZ[f];
        for (int c = 0; c < 3; ++c) l.normals(k, c) = sign * v[c];
    }
}

// The prepared facet normals are used only when lit, since PrepareLighting does not run otherwise;
// unlit views fetch the facet's vertices and normal on the spot.
void DrawNormal(SolidBackEnd& out, int f, bool lit) {
    const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    double nx, ny, nz, px, py, pz;
    if (lit) {
        nx = FacetNormalX[f], ny = FacetNormalY[f], nz = FacetNormalZ[f];
        px = (PointX[a] + PointX[b] + PointX[c]) / 3, py = (PointY[a] + PointY[b] + PointY[c]) / 3;
        pz = (PointZ[a] + PointZ[b] + PointZ[c]) / 3;
    } else {
        FetchFacetVertices(f);
        nx = SurfaceNormalX, ny = SurfaceNormalY, nz = SurfaceNormalZ;
        px = (VertexAX + VertexBX + VertexCX) / 3, py = (VertexAY + VertexBY + VertexCY) / 3;
        pz = (VertexAZ + VertexBZ + VertexCZ) / 3;
    }
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len == 0) return;
    // Scales the normal to NormalLength world units: a normal (0, 0, 2) with length 10 gives k = 5
    // and a tip 10 units away. The zero length was turned away above, before this division.
    const double k = NormalLength / len;
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    ProjectToViewWithDepth(px, py, pz, x1, y1, z1);
    ProjectToViewWithDepth(px + nx * k, py + ny * k, pz + nz * k, x2, y2, z2);
    // Floor, not a bare cast, so that -0.5 goes to -1 and not to 0; a cast would round toward zero
    // left of and above the origin.
    auto fl = [](double v) { return static_cast<int>(std::floor(v)); };
    // One depth step nearer, so the line wins over the facet it stands on.
    out.NormalLine(fl(x1), fl(y1), fl(z1) + 1, fl(x2), fl(y2), fl(z2) + 1);
}

// Edges are drawn from the unclipped projected points rather than the clipped polygon, so the cut
// along the view border never shows as an edge.
void FacetPass(SolidBackEnd& out, int n, const ObjectState& s, const ViewportRecord& view, const Options& o) {
    const FacetLists lists = TheFacetLists();
    const bool filled = !s.hidden && !s.passive;
    const bool objectSelected = (ObjectSelected(ObjectGroup, n) & 1) != 0;
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
        const int turn = ProjectedTurnSign(a, b, c);
        // Facets turned away or edge-on are passed over, but their corners are first raised to
        // mark 1. The max keeps a 2 set by an earlier facing facet, so facet order does not
        // matter.
        if (!s.twoSided && turn <= 0) {
            if (s.marks)
                for (int p : {a, b, c}) ScratchByteA[p] = std::max<std::uint8_t>(ScratchByteA[p], 1);
            continue;
        }
        if (s.marks)
            for (int p : {a, b, c}) ScratchByteA[p] = 2;
        // One corner beyond the client rectangle is enough for the facet and its lines to be
        // announced to the back end as reaching outside.
        const bool outside = MeshMarkByte[a] != 0 || MeshMarkByte[b] != 0 || MeshMarkByte[c] != 0;
        const bool smooth = filled && view.Shading == 4 && FacetFlatFlag[f] == 0 && ObjectRecordTable[n].Smooth != 0 &&
                            o.lit && ObjectInterpolationOn != 0;
        // Only a two-sided facet seen from behind is reversed; an edge-on one keeps its normals.
        const double sign = s.twoSided && turn < 0 ? -1 : 1;
        // Has to be set before PrepareFacet, as clipping looks at it to decide whether to carry
        // positions and normals along.
        ClipCarriesValues = smooth ? 255 : 0;
        LoadFacet(lists, f, smooth, sign);
        // A facet refused here loses its edges and normal too, but its corner marks are already
        // made.
        if (!out.PrepareFacet(outside)) continue;
        const bool selected = s.subSelection && FacetSelected(f);
        if (filled) FillFacet(out, n, f, s, view, selected, sign);
        const std::uint8_t flags = FacetEdgeFlags[f];
        auto edge = [&](int p, int q) {
            out.Line(ScratchIntA[p], ScratchIntB[p], ScratchIntC[p] + 1, ScratchIntA[q], ScratchIntB[q],
                     ScratchIntC[q] + 1, outside);
        };
        // Objects that are not filled get their visible edges whatever the view's line setting, as
        // they would otherwise leave nothing on the screen.
        if (o.allEdges) {
            edge(a, b), edge(b, c), edge(c, a);
        } else if (o.visibleEdges || !filled) {
            // A set bit suppresses an edge: 1 for a-b, 2 for b-c, 4 for c-a. Flags of 5 leave only
            // b-c.
            if (!(flags & 1)) edge(a, b);
            if (!(flags & 2)) edge(b, c);
            if (!(flags & 4)) edge(c, a);
        }
        // At selection level 0 a selected object shows all its drawn normals; at other levels only
        // selected facets do.
        if (filled && o.normals && (selected || (SelectionLevel == 0 && objectSelected))) DrawNormal(out, f, o.lit);
    }
}

void PatchPoints(SolidBackEnd& out, int n, const ObjectState& s) {
    const NurbsRecord& patch = NurbsRecordTable[n];
    for (int u = 1; u <= patch.Columns; ++u)
        for (int v = 1; v <= patch.Rows; ++v) {
            const int p = NurbsControlPointIndex(n, u, v);
            if (MeshMarkByte[p] != 0) continue;
            // Selection wins over a bone mark, and colour 7 is the default. The selection bit is
            // read directly, since subSelection is always false for patches.
            out.SetColor(ViewportWireColor(PointSelected(p) ? 1 : s.boneMarks && BoundToBone(n, p) ? 3 : 7));
            const int z = ScratchIntC[p] + out.ControlPointLift();
            out.Square(ScratchIntA[p], ScratchIntB[p], z, 1);
            out.Square(ScratchIntA[p], ScratchIntB[p], z, 2);
        }
    out.SetColor(s.wire);
}

void MeshPoints(SolidBackEnd& out, int n, const ObjectState& s, const Options& o) {
    const WireColor selected = ViewportWireColor(1), bound = ViewportWireColor(3);
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        // Mark 1 means only turned-away facets use the point. Mark 0, a point on no facet, is
        // still drawn. Without s.marks the bytes were not cleared for this object and must not be
        // read.
        if (MeshMarkByte[p] != 0 || (s.marks && ScratchByteA[p] == 1)) continue;
        const int x = ScratchIntA[p], y = ScratchIntB[p], z = ScratchIntC[p] + 1;
        // The first matching case wins: selected, then bound, then plain. Points of the last kind
        // appear only when the view asks for points, even if the pass runs for another reason.
        if (s.subSelection && PointSelected(p)) {
            out.SetColor(selected);
            out.Square(x, y, z, 2);
        } else if (s.boneMarks && BoundToBone(n, p)) {
            out.SetColor(bound);
            out.Square(x, y, z, 1);
        } else if (o.points) {
            out.SetColor(s.wire);
            out.Square(x, y, z, 1);
        }
    }
    out.SetColor(s.wire);
}

// Patches show their control points whatever the line setting; objects of kind 0 that are not
// bones need a reason to show points, and other kinds show none.
void PointPass(SolidBackEnd& out, int n, const ObjectState& s, const Options& o) {
    if (ObjectKind[n] == PatchKind) {
        PatchPoints(out, n, s);
    } else if (ObjectKind[n] == 0 && ObjectRecordTable[n].BoneKind == 0 && (o.points || s.subSelection || s.boneMarks)) {
        MeshPoints(out, n, s, o);
    }
}

}  // namespace

// Expects the current view's objects to be culled and their points projected with depth
// beforehand. The shared lighting state it changes is put back at the end, so an early return
// added in between would leak it into later drawing.
void WalkPlaneSolid(SolidBackEnd& out) {
    const ViewportRecord& view = ViewportRecordTable[CurrentViewport];
    const Options o = OptionsOf(view);
    out.PrepareSurface();
    const std::int16_t interpolation = ObjectInterpolationOn;
    if (o.lit) {
        // Shading 3 lights every facet flat by switching interpolation off for the redraw; the
        // saved value goes back at the end.
        if (view.Shading == 3) ObjectInterpolationOn = 0;
        PrepareLighting(view);
        PlaneLights = GatherViewLights();
    }
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectFrustumCode[n] == 0) continue;
        const ObjectRecord& rec = ObjectRecordTable[n];
        if (view.BonesHidden != 0 && rec.BoneKind != 0) continue;
        if (view.SkinHidden != 0 && rec.CarriesBones != 0) continue;
        HitObject = static_cast<std::int16_t>(n);
        const ObjectState s = PlanObject(n, view, o);
        // The last point is inclusive, hence the + 1: points 10..14 clear five bytes. Marks from
        // an earlier object or redraw would otherwise hide points.
        if (s.marks)
            std::fill(ScratchByteA.begin() + ObjectFirstPoint[n], ScratchByteA.begin() + ObjectLastPoint[n] + 1, 0);
        out.SetColor(s.wire);
        out.SetStipple(s.stipple);  // opaque objects clear a stipple left by earlier drawing
        FacetPass(out, n, s, view, o);
        // Cleared before the point pass so that squares on a see-through object are not stippled.
        out.SetStipple(0);
        if (!s.hidden && !s.passive) PointPass(out, n, s, o);
    }
    ClipCarriesValues = 0;
    ShadeFloor = nullptr;
    // The ObjectState it pointed into is gone once the loop ends.
    ShadeLook = nullptr;
    if (o.lit) {
        // Clears every listed light, including those never switched on, so the next lit redraw
        // starts with all of them off.
        for (int k = 1; k <= LightCount; ++k) LightOn[LightList[k]] = 0;
        QuickRenderMode = 0;
        ObjectInterpolationOn = interpolation;
    }
}
