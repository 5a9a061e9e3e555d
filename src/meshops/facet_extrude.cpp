/*
 * Builds extrusions in a work list and writes them back to the pools one object at a time. For
 * each mesh the marked facets give a summed normal per point, the sums place the cap points, and
 * edges used by a single marked facet get walls. A drag does this only on its first step; later
 * steps leave the facets as they are and move the selected cap points along freshly summed
 * normals. Both paths share FacetExtrudeDepth and the facet marks in MeshMarkByte, which
 * MarkSelectedFacets must set before normals or edges are read.
 */
#include "meshops/facet_extrude.h"

#include <cmath>
#include <unordered_map>

#include "desk/viewport_mouse.h"
#include "meshops/deform_pipeline.h"
#include "meshops/facet_subdivide.h"
#include "meshops/mesh_edit_panel.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_rebuild.h"
#include "model/capacity.h"
#include "model/facet_fetch.h"
#include "model/object_bounds.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/vector.h"
#include "tools/tool_drag.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

// Bounds the depth in both directions, but only in ExtrudeByDrag; ExtrudeSelectedFacets takes
// FacetExtrudeDepth as it finds it.
constexpr double DepthLimit = 999.99;

// The building step and the later drag steps choose their objects by this same test.
bool Extrudable(int n, std::uint8_t bit) {
    return ObjectKind[n] == KindMesh && ObjectSelected(ObjectGroup, n) == 1 && (ObjectSubSelectionBits[n] & bit) != 0;
}

// How many marked facets of the object use each edge, each facet counted once per edge.
class MarkedEdges {
public:
    explicit MarkedEdges(int n) {
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            if (!MeshMarkByte[f]) continue;
            const std::uint64_t e[3] = {Key(FacetCornerA[f], FacetCornerB[f]), Key(FacetCornerB[f], FacetCornerC[f]),
                                        Key(FacetCornerC[f], FacetCornerA[f])};
            // A facet with a repeated corner can yield the same key twice; counting it once keeps
            // such a facet from passing for its own neighbour.
            for (int i = 0; i < 3; ++i)
                if ((i < 1 || e[i] != e[0]) && (i < 2 || e[i] != e[1])) ++count_[e[i]];
        }
    }
    // Whether another marked facet than the one asking has both points among its corners.
    bool EdgeSharedWithMarkedFacet(std::int32_t p, std::int32_t q) const {
        // The asking facet is itself counted, so 1 means a border edge and 2 or more an inner one.
        const auto it = count_.find(Key(p, q));
        return it != count_.end() && it->second > 1;
    }

private:
    // Puts the smaller point number in the high half, so that two neighbours running along an edge
    // in opposite directions get the same key: (7, 3) and (3, 7) both become 3 high, 7 low.
    static std::uint64_t Key(std::int32_t p, std::int32_t q) {
        if (p > q) std::swap(p, q);
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p)) << 32) | static_cast<std::uint32_t>(q);
    }
    std::unordered_map<std::uint64_t, int> count_;
};

// The first new point within the tolerance of the candidate, or the candidate appended; points
// that were there before the extrusion are never taken.
std::int32_t FindOrAddExtrudedPoint(MeshWorkList& w, double x, double y, double z) {
    // Facets meeting at a corner thus get one common cap point and the cap stays joined. With
    // depth 0 a cap point lies exactly on its source point and is still a separate point, which
    // the inset can then move.
    const std::int32_t found = w.lookup.Find(x, y, z);
    if (found >= 0) return found;
    const std::int32_t i = w.Append(x, y, z);
    w.lookup.Add(i, x, y, z);
    return i;
}

// Moves local point p by the full depth along the unit direction of its sum, not by the depth
// along each facet's normal. Where facets facing (1,0,0) and (0,0,1) meet, a depth of 10 moves the
// point by about (7.07, 0, 7.07).
std::int32_t CapPoint(MeshWorkList& w, const std::vector<double>& sums, std::int32_t p) {
    double nx = sums[3 * p], ny = sums[3 * p + 1], nz = sums[3 * p + 2];
    NormalizeVector(nx, ny, nz);
    return FindOrAddExtrudedPoint(w, w.x[p] + FacetExtrudeDepth * nx, w.y[p] + FacetExtrudeDepth * ny,
                                  w.z[p] + FacetExtrudeDepth * nz);
}

// The walls on a border edge: which corners (0 the edge's own corner, 1 a cap point) of each
// of the two side facets, their edge flags and the cap edge bit cleared.
struct Wall {
    int edge;                 // 0 A-B, 1 B-C, 2 C-A
    int first[3], second[3];  // corner slots: 0..2 = A, B, C; 3..5 = A', B', C'
    std::uint8_t firstFlags, secondFlags;
};
// Each pair splits the quad between an edge and its cap edge along one diagonal, and the one flag
// bit set in each facet is the bit of that diagonal. For A-B the facets are A B' A' (bit 0, A-B')
// and A B B' (bit 2, B'-A). The corner order runs against the cap's along their common edge, so
// walls and cap face consistently; reordering corners means changing the flags too.
constexpr Wall Walls[3] = {
    {0, {0, 4, 3}, {0, 1, 4}, 1, 4},
    {1, {1, 5, 4}, {1, 2, 5}, 1, 4},
    {2, {0, 3, 2}, {2, 3, 5}, 2, 1},
};

// Unmarked facets are copied as they are; a marked one is replaced by its cap, the only kind that
// gets the selection bit. A lone triangle becomes 1 cap and 6 wall facets on 3 new points; two
// triangles sharing an edge become 2 caps and 8 wall facets on 4 new points.
void ExtrudeIntoWorkList(int n, MeshWorkList& w, const std::vector<double>& sums, std::uint8_t bit) {
    w.Load(n);
    const MarkedEdges edges(n);
    const std::int32_t first = ObjectFirstPoint[n];
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const std::int32_t a = FacetCornerA[f] - first, b = FacetCornerB[f] - first, c = FacetCornerC[f] - first;
        if (!MeshMarkByte[f]) {
            w.facets.push_back({a, b, c, FacetEdgeFlags[f], FacetFlatFlag[f], 0});
            continue;
        }
        const std::int32_t ca = CapPoint(w, sums, a), cb = CapPoint(w, sums, b), cc = CapPoint(w, sums, c);
        const std::int32_t slot[6] = {a, b, c, ca, cb, cc};
        // Kept as an index because adding the walls can reallocate the list.
        const std::size_t cap = w.facets.size();
        w.facets.push_back({ca, cb, cc, FacetEdgeFlags[f], FacetFlatFlag[f], bit});
        // The edge counts are keyed by pool point numbers, while the work list uses numbers local
        // to the object.
        const std::int32_t global[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        for (const Wall& wall : Walls) {
            if (edges.EdgeSharedWithMarkedFacet(global[wall.edge], global[(wall.edge + 1) % 3])) continue;
            w.facets.push_back(
                {slot[wall.first[0]], slot[wall.first[1]], slot[wall.first[2]], wall.firstFlags, FacetFlatFlag[f], 0});
            w.facets.push_back({slot[wall.second[0]], slot[wall.second[1]], slot[wall.second[2]], wall.secondFlags,
                                FacetFlatFlag[f], 0});
            w.facets[cap].edges &= static_cast<std::uint8_t>(~(1u << wall.edge));
        }
    }
}

bool BeyondWorldLimit(const MeshWorkList& w) {
    for (std::size_t i = 0; i < w.x.size(); ++i)
        if (std::fabs(w.x[i]) > WorldLimit || std::fabs(w.y[i]) > WorldLimit || std::fabs(w.z[i]) > WorldLimit)
            return true;
    return false;
}

// The cap points end where the inset put them, in every column.
void TakeNewPositionsAsRest(int n, std::int32_t oldPoints) {
    // New points are numbered after the old ones, so the loop starts behind them and the old
    // points keep their rest and base positions.
    for (std::int32_t p = ObjectFirstPoint[n] + oldPoints; p <= ObjectLastPoint[n]; ++p)
        RestPointX[p] = BasePointX[p] = PointX[p], RestPointY[p] = BasePointY[p] = PointY[p],
        RestPointZ[p] = BasePointZ[p] = PointZ[p];
}

void ShowDepthField() {
    const int slot = MeshEditPanelSlot.size() > 8 ? MeshEditPanelSlot[8] : 0;
    if (slot > 0) SetFieldText(slot, MeshFieldText(FacetExtrudeDepth, 2));
}

}  // namespace

// Each facet adds a normal of length 1, so a large facet weighs no more than a small one. A
// deformed object is measured on its rest points, the same ones OffsetExtrudedPoints moves. Points
// without a marked facet keep a zero sum.
std::vector<double> SumPointNormals(int n) {
    std::vector<double> sums(3 * static_cast<std::size_t>(ObjectPointCount[n]), 0.0);
    const bool rest = ObjectDeformed[n] != 0;
    const std::int32_t first = ObjectFirstPoint[n];
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        if (!MeshMarkByte[f]) continue;
        if (rest)
            FetchRestFacetVertices(f);
        else
            FetchFacetVertices(f);
        double nx = SurfaceNormalX, ny = SurfaceNormalY, nz = SurfaceNormalZ;
        NormalizeVector(nx, ny, nz);
        for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
            const std::size_t i = 3 * static_cast<std::size_t>(c - first);
            sums[i] += nx, sums[i + 1] += ny, sums[i + 2] += nz;
        }
    }
    return sums;
}

void ExtrudeSelectedFacets() {
    MessageState = 0;
    if (HasSubSelection != 1) return;
    if (std::fabs(FacetExtrudeInset) <= 1e-9 && std::fabs(FacetExtrudeDepth) <= 1e-9) {
        QueueMessage231();
        MessageState = 0;
        return;
    }
    if (!InteractiveRedraw) SetMousePointer(2);
    RestoreUndeformedPoints();
    const std::uint8_t bit = CurrentGroupBit();
    MeshWorkList w;
    for (int n = ObjectCount; n >= 1 && MessageState == 0; --n) {
        if (!Extrudable(n, bit)) continue;
        // The new facet list is made first, so that the room asked for is what it needs; the
        // marks are read before the pools may grow (a growth overwrites them).
        MarkSelectedFacets(n);
        const std::vector<double> sums = SumPointNormals(n);
        ExtrudeIntoWorkList(n, w, sums, bit);
        // Asks only for the growth: extruding one lone facet of a 100-facet mesh needs 3 points
        // and 6 facets more.
        if (!MakeRoom(static_cast<std::int32_t>(w.x.size()) - w.oldPoints,
                      static_cast<std::int32_t>(w.facets.size()) - ObjectFacetCount[n])) {
            QueueOutOfMemoryMessage();
            break;
        }
        // Tested while the result is still in the work list, so a refused object has nothing to
        // undo.
        if (BeyondWorldLimit(w)) {
            QueueWorldLimitMessage();
            break;
        }
        WriteBackWorkList(n, w);
        ShiftPointsAlongEdges(n, true);  // marks the cap facets itself
        // Has to follow the inset, otherwise the rest points would keep the positions from before
        // it and the next deformation would start from those.
        TakeNewPositionsAsRest(n, w.oldPoints);
        ComputeObjectBounds(n, false);
        UpdateObjectBounds(n, false);
    }
    // Also reached after a refusal, because the deformations taken off at the start must be
    // applied again in either case.
    FitPools();
    RecountSubSelection();
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
    MessageState = 0;
    if (!InteractiveRedraw) SetMousePointer(0);
}

// Sums an object's normals before moving its points, so that all directions come from the same
// shape. ObjectDirty is left at 1 only for the objects moved, which tells ExtrudeByDrag whose
// boxes to test.
void OffsetExtrudedPoints(double distance) {
    if (HasSubSelection != 1) return;
    const std::uint8_t bit = CurrentGroupBit();
    bool deformedMoved = false;
    for (int n = ObjectCount; n >= 1; --n) {
        ObjectDirty[n] = 0;
        if (!Extrudable(n, bit)) continue;
        ObjectDirty[n] = 1;
        MarkSelectedFacets(n);
        const std::vector<double> sums = SumPointNormals(n);
        const bool rest = ObjectDeformed[n] != 0;
        PoolColumn<double>& px = rest ? RestPointX : PointX;
        PoolColumn<double>& py = rest ? RestPointY : PointY;
        PoolColumn<double>& pz = rest ? RestPointZ : PointZ;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (!(PointSelectionBits[p] & bit)) continue;
            const std::size_t i = 3 * static_cast<std::size_t>(p - ObjectFirstPoint[n]);
            double nx = sums[i], ny = sums[i + 1], nz = sums[i + 2];
            // Normals that cancel out, as on two facets back to back, give no direction, so the
            // point stays where it is.
            if (std::sqrt(nx * nx + ny * ny + nz * nz) <= 1e-9) continue;
            NormalizeVector(nx, ny, nz);
            px[p] += distance * nx, py[p] += distance * ny, pz[p] += distance * nz;
        }
        deformedMoved = deformedMoved || rest;
        ComputeObjectBounds(n, rest);
        UpdateObjectBounds(n, rest);
    }
    // Only rest points were moved on deformed objects; their visible points follow from this.
    if (deformedMoved) ApplyAllDeformations();
    SceneModified = 1;
}

void ExtrudeByDrag(plat::WindowId) {
    double d = 1;
    if (DragInProgress) {
        DragFirstStep = 0;
        const double h = (MouseX - DragPreviousX) / Zoom, v = (DragPreviousY - MouseY) / Zoom;
        // The larger mouse movement decides, up and right being positive, and a tie goes to the
        // vertical. At Zoom 2, 4 right and 10 up give h = 2, v = 5 and d = 5.
        d = std::fabs(v) >= std::fabs(h) ? v : h;
        if (FacetExtrudeDepth + d > DepthLimit) {
            // The step is cut along with the depth so that points and field agree: at depth 998 a
            // step of 5 becomes 1.99.
            d = DepthLimit - FacetExtrudeDepth;
            FacetExtrudeDepth = DepthLimit;
        } else if (FacetExtrudeDepth + d < -DepthLimit) {
            d = -DepthLimit - FacetExtrudeDepth;
            FacetExtrudeDepth = -DepthLimit;
        } else {
            FacetExtrudeDepth += d;
        }
    } else {
        // The first call of a drag is its first step, also where the press began at the points
        // or facets level and so left the gesture's first-step flag as the last gesture did.
        FacetExtrudeDepth = 1;
        DragFirstStep = 255;
    }
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
    if (std::fabs(FacetExtrudeInset) <= 1e-9 && std::fabs(FacetExtrudeDepth) <= 1e-9) {
        // Steps over zero depth in the direction of the mouse: from depth 2 a step of -2 gives
        // depth -0.1 and d = -2.1, which keeps the cap off its starting place.
        const double step = d > 0 ? 0.1 : d < 0 ? -0.1 : 0.0;
        FacetExtrudeDepth += step;
        d += step;
    }
    ShowDepthField();
    // Keeps ExtrudeSelectedFacets from changing the mouse pointer during the drag.
    InteractiveRedraw = 1;
    if (DragFirstStep) {
        ExtrudeSelectedFacets();
    } else {
        OffsetExtrudedPoints(d);
        for (int n = 1; n <= ObjectCount; ++n) {
            if (ObjectDirty[n] != 1) continue;
            bool beyond = false;
            for (int i = 0; i < 6; ++i) beyond = beyond || std::fabs(ObjectBox(i, n)) > WorldLimit;
            if (beyond) {
                QueueWorldLimitMessage();
                break;
            }
        }
        if (MessageState == 7) OffsetExtrudedPoints(-d);
        MessageState = 0;
    }
    SetAllViewportsDirty(true);
    RedrawAllViewports();
    InteractiveRedraw = 0;
}
