/*
 * Splits marked facets in four through a work list, which holds an object's points and its
 * complete new facet list until the pools have room, and shifts points along the edges of marked
 * facets. MeshMarkByte carries the facet choice between the steps, so it must be filled before the
 * split or the shift reads it. The refinement selects whole meshes, runs the subdivision on them,
 * then marks their facets again and shifts the points. Coordinates are edited after
 * RestoreUndeformedPoints, and the deformations are applied again at the end.
 */
#include "meshops/facet_subdivide.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "meshops/deform_pipeline.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_rebuild.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/vector.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

bool PlainMesh(int n) {
    return ObjectKind[n] == KindMesh && ObjectRecordTable[n].BoneKind == 0 && ObjectRecordTable[n].HelperObject == 0;
}

// The local number of the work point within the tolerance of (x, y, z), the lowest first, or
// the point appended.
std::int32_t FindOrAddMidpoint(MeshWorkList& w, double x, double y, double z) {
    const std::int32_t found = w.lookup.Find(x, y, z);
    if (found >= 0) return found;
    // The new point enters the lookup at once; otherwise the neighbouring facet on the same edge
    // would append a second point in the same place.
    const std::int32_t i = w.Append(x, y, z);
    w.lookup.Add(i, x, y, z);
    return i;
}

// Takes local numbers of the work list. The order of p and q does not change the sum, so two
// facets that run along an edge in opposite directions reach the same point: (0, 0, 0) and (4, 2,
// 0) give (2, 1, 0) either way.
std::int32_t Midpoint(MeshWorkList& w, std::int32_t p, std::int32_t q) {
    return FindOrAddMidpoint(w, (w.x[p] + w.x[q]) / 2, (w.y[p] + w.y[q]) / 2, (w.z[p] + w.z[q]) / 2);
}

void SplitIntoWorkList(int n, MeshWorkList& w, std::uint8_t bit) {
    w.Load(n);
    w.lookup.Reserve(static_cast<std::size_t>(2 * w.oldPoints));
    // Four entries per old facet is the upper bound, reached when the whole mesh is marked: 12
    // facets give at most 48.
    w.facets.reserve(static_cast<std::size_t>(4 * ObjectFacetCount[n]));
    // The old points go in first, so that a midpoint falling on one of them reuses it.
    for (std::int32_t i = 0; i < w.oldPoints; ++i) w.lookup.Add(i, w.x[i], w.y[i], w.z[i]);
    const std::int32_t first = ObjectFirstPoint[n];
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        // Corners are stored as pool indices, while the work list counts from 0 at the object's
        // first point: with first = 101, corner 103 becomes 2.
        const std::int32_t a = FacetCornerA[f] - first, b = FacetCornerB[f] - first, c = FacetCornerC[f] - first;
        const std::uint8_t flat = FacetFlatFlag[f];
        if (!MeshMarkByte[f]) {
            w.facets.push_back({a, b, c, FacetEdgeFlags[f], flat, 0});
            continue;
        }
        const std::int32_t ab = Midpoint(w, a, b), bc = Midpoint(w, c, b), ca = Midpoint(w, a, c);
        // The children keep the turning direction of a, b, c: one at each corner and ab, bc, ca in
        // the middle. They inherit the shading, but their edge flags start at 0.
        w.facets.push_back({a, ab, ca, 0, flat, bit});
        w.facets.push_back({ab, bc, ca, 0, flat, bit});
        w.facets.push_back({ab, b, bc, 0, flat, bit});
        w.facets.push_back({ca, bc, c, 0, flat, bit});
    }
}

void AfterPointsChanged() {
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
}

}  // namespace

void SubdivideSelectedFacets() {
    MessageState = 0;
    if (HasSubSelection != 1) return;
    if (!InteractiveRedraw) SetMousePointer(2);
    RestoreUndeformedPoints();
    const std::uint8_t bit = CurrentGroupBit();
    MeshWorkList w;
    for (int n = ObjectCount; n >= 1 && MessageState == 0; --n) {
        if (!PlainMesh(n) || ObjectSelected(ObjectGroup, n) != 1 || !(ObjectSubSelectionBits[n] & bit)) continue;
        // The new facet list is made first, so that the room asked for is what it needs; the
        // marks are read before the pools may grow (a growth overwrites them).
        MarkSelectedFacets(n);
        SplitIntoWorkList(n, w, bit);
        // Asks for the growth alone: splitting one facet of a 10-facet mesh makes 13 entries, so 3
        // more facets and at most 3 more points.
        if (!MakeRoom(static_cast<std::int32_t>(w.x.size()) - w.oldPoints,
                      static_cast<std::int32_t>(w.facets.size()) - ObjectFacetCount[n])) {
            QueueMeshMemoryMessage();
            break;
        }
        WriteBackWorkList(n, w);
    }
    // Reached after a refusal too, since objects written back before it have already changed.
    FitPools();
    RecountSubSelection();
    AfterPointsChanged();
    MessageState = 0;
    if (!InteractiveRedraw) SetMousePointer(0);
}

// Accumulates, so the caller zeroes the sum once per point. With the point at the origin and the
// other corners at (3, 0, 0) and (0, 4, 0), the plain form adds (3, 4, 0) and the normalised one
// about (0.71, 0.71, 0).
void AddCornerEdgeDirection(std::int32_t facet, std::int32_t point, bool normalise, double& dx, double& dy,
                            double& dz) {
    std::int32_t q[2];
    int i = 0;
    for (std::int32_t c : {FacetCornerA[facet], FacetCornerB[facet], FacetCornerC[facet]})
        if (c != point && i < 2) q[i++] = c;
    if (i < 2) return;  // a facet naming the point twice has no corner angle there
    double e[2][3];
    for (int k = 0; k < 2; ++k) {
        e[k][0] = PointX[q[k]] - PointX[point];
        e[k][1] = PointY[q[k]] - PointY[point];
        e[k][2] = PointZ[q[k]] - PointZ[point];
        if (normalise) NormalizeVector(e[k][0], e[k][1], e[k][2]);
    }
    double sx = e[0][0] + e[1][0], sy = e[0][1] + e[1][1], sz = e[0][2] + e[1][2];
    if (normalise) NormalizeVector(sx, sy, sz);
    dx += sx, dy += sy, dz += sz;
}

// Collects a (point, facet) pair for each marked corner and sorts by point, so that the facets
// around a point form one run whose directions are summed. An edge shared by two marked facets
// counts twice in that sum.
void ShiftPointsAlongEdges(int n, bool normalise) {
    if (FacetExtrudeInset == 0) return;
    if (normalise) MarkSelectedFacets(n);
    std::vector<std::pair<std::int32_t, std::int32_t>> corners;  // (point, facet)
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (MeshMarkByte[f])
            for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) corners.emplace_back(c, f);
    if (corners.empty()) return;
    std::stable_sort(corners.begin(), corners.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<double> moved;  // x, y, z per point of the list, applied together at the end
    std::vector<std::int32_t> points;
    for (std::size_t i = 0; i < corners.size();) {
        const std::int32_t p = corners[i].first;
        double dx = 0, dy = 0, dz = 0;
        for (; i < corners.size() && corners[i].first == p; ++i)
            AddCornerEdgeDirection(corners[i].second, p, normalise, dx, dy, dz);
        // Edges that cancel out leave the point where it is; a sum this small has no usable
        // direction to normalise.
        if (std::fabs(dx) <= 1e-9 && std::fabs(dy) <= 1e-9 && std::fabs(dz) <= 1e-9) continue;
        if (normalise) NormalizeVector(dx, dy, dz);
        points.push_back(p);
        moved.insert(moved.end(), {PointX[p] + dx * FacetExtrudeInset, PointY[p] + dy * FacetExtrudeInset,
                                   PointZ[p] + dz * FacetExtrudeInset});
    }
    // Written back after the last sum is taken; moving points earlier would let later ones measure
    // their edges to neighbours already shifted.
    for (std::size_t k = 0; k < points.size(); ++k)
        PointX[points[k]] = moved[3 * k], PointY[points[k]] = moved[3 * k + 1], PointZ[points[k]] = moved[3 * k + 2];
}

void RefineSelectedObjects() {
    const std::int16_t level = SelectionLevel;
    HasSubSelection = 1;
    SelectionLevel = 1;
    const std::uint8_t bit = CurrentGroupBit();
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!PlainMesh(n) || ObjectSelected(ObjectGroup, n) != 1) continue;
        // SubdivideSelectedFacets skips objects without this bit and marks facets by their
        // corners, so both the object and its points must be selected.
        ObjectSubSelectionBits[n] |= bit;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] |= bit;
    }
    SubdivideSelectedFacets();
    SelectionLevel = level;
    // The subdivision ended by applying the deformations, so the undeformed points are needed
    // again before the shift.
    RestoreUndeformedPoints();
    const double inset = FacetExtrudeInset;
    // ShiftPointsAlongEdges reads its distance from this shared setting, so the user's value is
    // put aside and restored after the loop. A plain edge sum of (10, 0, 0) moves a point by 0.5.
    FacetExtrudeInset = 0.05;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!PlainMesh(n) || ObjectSelected(ObjectGroup, n) != 1) continue;
        // The shift does not mark facets itself when normalise is false.
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) MeshMarkByte[f] = 1;
        ShiftPointsAlongEdges(n, false);
        ComputeObjectBounds(n, false);
        UpdateObjectBounds(n, false);
        ObjectRecordTable[n].Smooth = 1;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetFlatFlag[f] = 0;
    }
    FacetExtrudeInset = inset;
    AfterPointsChanged();
    ClearSubSelections(false);
    SetAllViewportsDirty(true);
    RedrawAllViewports();
    SceneModified = 1;
}
