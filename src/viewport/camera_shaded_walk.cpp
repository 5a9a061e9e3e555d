// The decisions of the shaded camera view: which objects and facets are drawn, in which colour,
// through which projection, with which outline and marks. The back end only puts them on pixels.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animation/track_services.h"
#include "environment/active_lights.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "generators/nurbs_patch.h"
#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_shaded.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/facet_project.h"
#include "viewport/facet_shading.h"
#include "viewport/shaded_look.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"

namespace {

constexpr int MostPolygonVertices = 9;

struct Options {
    bool lit = false, points = false, visibleEdges = false, allEdges = false;
};

Options OptionsOf(const ViewportRecord& view) {
    Options o;
    const int lines = view.Lines;
    o.lit = view.Shading > 2;
    o.points = lines == 1 || lines == 4 || lines == 5;
    o.visibleEdges = lines == 2 || lines == 4;
    o.allEdges = lines == 3 || lines == 5;
    return o;
}

// What one object is drawn with.
struct ObjectPlan {
    ShadedLook look;
    WireColor wire;
    ViewSurface surface;  // read by the lighting when lit
    bool smooth = false, twoSided = false;
    bool unclipped = false;   // wholly inside the view: projected without the clip
    bool maskNeeded = false;  // the outline follows the edge-hide bits through the clip
    bool marks = false;
    bool patch = false;
};

bool LeftOut(int n, const ViewportRecord& view) {
    if (ObjectFrustumCode[n] == 0) return true;
    const ObjectRecord& rec = ObjectRecordTable[n];
    return (view.BonesHidden != 0 && rec.BoneKind != 0) || (view.SkinHidden != 0 && rec.CarriesBones != 0);
}

// The wire colour; a hidden object's 20 % of it over 80 % of the background, bytes rounded.
WireColor OutlineColor(int n, bool hidden) {
    WireColor c = ObjectWireColor(n, false);
    if (!hidden) return c;
    DimToBackground(c.r, c.g, c.b);
    auto dim = [](int wire, int background) { return static_cast<int>(std::nearbyint(0.2 * wire + 0.8 * background)); };
    c.R = dim(c.R, ViewportBackgroundRed), c.G = dim(c.G, ViewportBackgroundGreen), c.B = dim(c.B, ViewportBackgroundBlue);
    return c;
}

ObjectPlan PlanObject(int n, const ViewportRecord& view, const Options& o) {
    ObjectPlan p;
    const ObjectRecord& rec = ObjectRecordTable[n];
    p.look = LookOfObject(n, view, o.lit);
    p.wire = OutlineColor(n, p.look.hidden);
    if (o.lit) p.surface = ViewSurfaceOf(n);
    p.smooth = view.Shading == 4 && rec.Smooth != 0 && ObjectInterpolationOn != 0 && p.look.Filled();
    p.twoSided = ObjectTwoSided[n];
    p.unclipped = ObjectFrustumCode[n] < 9;
    p.maskNeeded = !p.look.Filled() || o.visibleEdges;
    p.patch = ObjectKind[n] == KindPatch;
    p.marks = o.points && p.look.Filled() && (ObjectKind[n] == KindMesh || p.patch) && rec.BoneKind == 0;
    return p;
}

// At an animation frame the lights that their on/off track switches off give no light.
void SwitchOffLightsHiddenAtFrame() {
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (LightOn[L] != 0 && IsObjectHiddenAtFrame(L)) LightOn[L] = 0;
    }
}

void PrepareFacetsInView(const ViewportRecord& view) {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectFrustumCode[n] == 0) continue;
        if (view.SkinHidden != 0 && ObjectRecordTable[n].CarriesBones != 0) continue;
        // A one-sided object's facets facing away are never drawn: their corner normals are not read.
        PrepareObjectFacets(n, ObjectTwoSided[n] ? CornerNormalsFor::AllFacets : CornerNormalsFor::FacingCamera);
    }
}

// The view direction RayDirX..Z towards the last point lit away from the camera. The lighting
// reads it only for a highlight: for a surface without one the point is kept, and its direction
// worked out once, when the walk's lighting ends (Settle), as lighting it would have left it.
class ViewDirection {
public:
    void Begin() { pending_ = false; }
    void Towards(double x, double y, double z, bool now) {
        // sqrt(s) > 0 exactly when s > 0: a point at the camera (or not a number) leaves it as it was.
        if (!(x * x + y * y + z * z > 0)) return;
        if (now) {
            pending_ = false;
            return Set(x, y, z);
        }
        pending_ = true, x_ = x, y_ = y, z_ = z;
    }
    void Settle() {
        if (pending_) Set(x_, y_, z_);
        pending_ = false;
    }

private:
    static void Set(double x, double y, double z) {
        const double d = std::sqrt(x * x + y * y + z * z);
        RayDirX = x / d, RayDirY = y / d, RayDirZ = z / d;
    }
    bool pending_ = false;
    double x_ = 0, y_ = 0, z_ = 0;
};

ViewDirection TheViewDirection;
// The lights as the walk's lighting reads them: gathered once the walk has put them in camera space.
ViewLights TheViewLights;

// The colour of camera-space point (x, y, z) with normal (nx, ny, nz) on the surface of HitObject
// under the lights, seen from the camera at the origin.
void LightAt(const ViewSurface& on, const double surface[3], double x, double y, double z, double nx, double ny,
             double nz, double out[3]) {
    SurfaceColorR = surface[0], SurfaceColorG = surface[1], SurfaceColorB = surface[2];
    CurrentPointX = x, CurrentPointY = y, CurrentPointZ = z;
    SurfaceNormalX = nx, SurfaceNormalY = ny, SurfaceNormalZ = nz;
    TheViewDirection.Towards(x, y, z, on.highlight);
    ShadeFacetWith(TheViewLights, on);
    out[0] = ResultColorR, out[1] = ResultColorG, out[2] = ResultColorB;
}

// The colours lit at the corner points of smooth facets during one walk. Neighbouring facets of a
// smooth object often carry the same corner normal bit for bit at a shared point, and then the
// point's colour is the same: it is taken from here instead of lit again. Only while the lighting
// draws no random samples (no luminous objects), so that every colour is a function of the point,
// its normal and the object. The lighting's working values are left as the last point lit: when
// that was a corner whose colour came from here it is lit once more at the end of the walk.
class CornerColors {
public:
    void Begin(bool usable) {
        usable_ = usable;
        last_ = {};
        if (++generation_ == 0) {  // after 2^32 walks: start the entries afresh
            std::fill(entries_.begin(), entries_.end(), Entry{});
            generation_ = 1;
        }
    }
    // The colour of corner point q with normal n for the surface colour; lit unless known.
    void Light(const ViewSurface& on, const double surface[3], int q, const double n[3], double out[3]) {
        last_ = {true, false, HitObject, q, {surface[0], surface[1], surface[2]}, {n[0], n[1], n[2]}};
        if (!usable_) return LightAt(on, surface, PointX[q], PointY[q], PointZ[q], n[0], n[1], n[2], out);
        if (entries_.empty()) entries_.resize(Slots);
        Entry& e = entries_[static_cast<std::size_t>(q) & (Slots - 1)];
        if (e.generation == generation_ && e.point == q && SameBits(e.normal, n)) {
            Put(e.color, out);
            last_.reused = true;
            return;
        }
        LightAt(on, surface, PointX[q], PointY[q], PointZ[q], n[0], n[1], n[2], out);
        e.generation = generation_, e.point = q;
        Put(n, e.normal);
        Put(out, e.color);
    }
    // Lights a point that is not a corner (or not looked up here), as the last point lit.
    void LightElsewhere(const ViewSurface& on, const double surface[3], double x, double y, double z,
                        const double n[3], double out[3]) {
        last_.any = false;
        LightAt(on, surface, x, y, z, n[0], n[1], n[2], out);
    }
    // Lights the last corner again when its colour was reused. The surface colour of an object is
    // the same all through the walk.
    void End() {
        if (!last_.any || !last_.reused) return;
        const std::int16_t object = HitObject;
        HitObject = last_.object;
        double ignored[3];
        const int q = last_.point;
        LightAt(ViewSurfaceOf(last_.object), last_.surface, PointX[q], PointY[q], PointZ[q], last_.normal[0],
                last_.normal[1], last_.normal[2], ignored);
        HitObject = object;
    }

private:
    // A power of two; small enough to stay near the processor: a point's facets mostly follow
    // each other within a few hundred facets, and a larger table costs more than it reuses.
    static constexpr std::size_t Slots = 1u << 9;
    struct Entry {
        std::uint32_t generation = 0;
        std::int32_t point = -1;
        double normal[3] = {0, 0, 0};
        double color[3] = {0, 0, 0};
    };
    struct Last {
        bool any = false, reused = false;
        std::int16_t object = 0;
        int point = 0;
        double surface[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
    };
    // Three values copied through locals: a plain copy of three may become a call.
    static void Put(const double from[3], double to[3]) {
        const double a = from[0], b = from[1], c = from[2];
        to[0] = a, to[1] = b, to[2] = c;
    }
    static bool SameBits(const double a[3], const double b[3]) {
        for (int k = 0; k < 3; ++k)
            if (std::bit_cast<std::uint64_t>(a[k]) != std::bit_cast<std::uint64_t>(b[k])) return false;
        return true;
    }

    std::vector<Entry> entries_;
    std::uint32_t generation_ = 0;
    bool usable_ = false;
    Last last_;
};

CornerColors TheCornerColors;

// Whether (x, y, z) is point q bit for bit: a vertex the clip left where the corner lies, lit as
// the corner is.
bool AtPoint(double x, double y, double z, int q) {
    auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    return same(x, PointX[q]) && same(y, PointY[q]) && same(z, PointZ[q]);
}

// The corner normals A, B, C as the values the clip carries for vertices 0, 1, 2.
void LoadCornerNormals(int f) {
    const std::vector<double>* normals[3][3] = {
        {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ},
        {&FacetCornerNormalBX, &FacetCornerNormalBY, &FacetCornerNormalBZ},
        {&FacetCornerNormalCX, &FacetCornerNormalCY, &FacetCornerNormalCZ}};
    auto& values = ClipVertexValuesA;  // one reach into the per-thread table
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) values(k, c) = (*normals[k][c])[f];
}

void FillFacet(ShadedCameraBackEnd& out, int f, const ObjectPlan& p, const Options& o, bool carried, int count) {
    if (!o.lit) {
        out.SetColor(WireColorFromReals(p.look.facet));
        out.FillFlat(count);
        return;
    }
    const double sign = p.twoSided && FacetPlaneD[f] > 0 ? -1 : 1;
    const double fn[3] = {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    const int corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    if (!carried) {
        double centre[3] = {0, 0, 0}, colour[3];
        for (int q : corners) centre[0] += PointX[q] / 3, centre[1] += PointY[q] / 3, centre[2] += PointZ[q] / 3;
        const double n[3] = {sign * fn[0], sign * fn[1], sign * fn[2]};
        TheCornerColors.LightElsewhere(p.surface, p.look.facet, centre[0], centre[1], centre[2], n, colour);
        out.SetColor(WireColorFromReals(colour));
        out.FillFlat(count);
        return;
    }
    double colours[MostPolygonVertices][3];
    const auto& values = ClipVertexValuesA;  // one reach into each per-thread table
    const auto& x = ClipListX;
    const auto& y = ClipListY;
    const auto& z = ClipListZ;
    for (int k = 0; k < count; ++k) {
        double v[3] = {values(k, 0), values(k, 1), values(k, 2)};
        if (v[0] == 0 && v[1] == 0 && v[2] == 0) v[0] = fn[0], v[1] = fn[1], v[2] = fn[2];
        const double n[3] = {sign * v[0], sign * v[1], sign * v[2]};
        if (p.unclipped || (k < 3 && AtPoint(x[k], y[k], z[k], corners[k])))
            TheCornerColors.Light(p.surface, p.look.facet, corners[k], n, colours[k]);
        else
            TheCornerColors.LightElsewhere(p.surface, p.look.facet, x[k], y[k], z[k], n, colours[k]);
    }
    out.FillSmooth(count, colours);
}

void MarkCorners(int n, int f, const ObjectPlan& p) {
    for (int q : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
        if (p.patch && !IsNurbsControlPoint(n, q)) continue;
        if (p.unclipped)
            DrawCameraPoint(PointX[q], PointY[q], PointZ[q]);
        else
            DrawClippedPoint(PointX[q], PointY[q], PointZ[q]);
    }
}

void DrawFacet(ShadedCameraBackEnd& out, int n, int f, const ObjectPlan& p, const Options& o) {
    const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    if (!(PointZ[a] > 1 || PointZ[b] > 1 || PointZ[c] > 1)) return;
    if (!p.twoSided) {
        double d = 0;
        if (o.lit) {
            d = FacetPlaneD[f];
        } else {
            FetchFacetVertices(f);
            d = SurfacePlaneD;
        }
        if (!(d < 0)) return;  // facing away, or edge-on
    }
    ClipEdgeMask = FacetEdgeFlags[f];
    const bool carried = p.smooth && FacetFlatFlag[f] == 0;
    ClipCarriesValues = carried ? 255 : 0;
    if (carried) LoadCornerNormals(f);
    int count = 0;
    if (p.unclipped)
        ProjectFacet(f, count);
    else if (p.maskNeeded)
        ProjectFacetClippedForView(f, count);
    else
        ProjectFacetClipped(f, count);
    if (count < 3) return;
    if (p.look.Filled()) FillFacet(out, f, p, o, carried, count);
    const bool outline = o.allEdges || o.visibleEdges || !p.look.Filled();
    if (outline || p.marks) out.SetColor(p.wire);
    if (outline) out.Outline(count, o.allEdges, o.allEdges ? 0u : ClipEdgeMask);
    if (p.marks) MarkCorners(n, f, p);
}

}  // namespace

void WalkShadedCamera(ShadedCameraBackEnd& out) {
    const ViewportRecord& view = ViewportRecordTable[CurrentViewport];
    const Options o = OptionsOf(view);
    const std::int16_t interpolation = ObjectInterpolationOn;
    if (view.Shading == 3) ObjectInterpolationOn = 0;
    if (o.lit && !AnimationRenderActive && CurrentFrame > 0) SwitchOffLightsHiddenAtFrame();
    out.PrepareSurface();
    TransformSceneToCamera();
    if (o.lit) PrepareFacetsInView(view);
    if (o.lit) TheViewLights = GatherViewLights();
    TheCornerColors.Begin(LuminousObjectCount == 0);
    TheViewDirection.Begin();
    BeginKnownPoints();
    for (int n = 1; n <= ObjectCount; ++n) {
        if (LeftOut(n, view)) continue;
        HitObject = static_cast<std::int16_t>(n);
        const ObjectPlan p = PlanObject(n, view, o);
        out.SetColor(p.wire);
        out.SetStipple(p.look.Filled() ? p.look.stipple : 0);  // opaque objects clear a stipple left behind
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) DrawFacet(out, n, f, p, o);
        out.SetStipple(0);
    }
    EndKnownPoints();
    TheCornerColors.End();
    TheViewDirection.Settle();
    ClipCarriesValues = 0;
    out.BeginOverlays();
    DrawLightSymbols(0);
    if (CurrentFrame > 0) DrawObjectOverlays();
    out.EndOverlays();
    ObjectInterpolationOn = interpolation;
}
