#include "meshops/boolean_classify.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "meshops/boolean_bvh.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/deform_pipeline.h"
#include "meshops/mesh_point_edit.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"

namespace {

bool IsObject(int n) { return n >= 1 && n <= ObjectCount; }

// Below these shares of the products' sizes a crossing is unsure: the ray passes within about a
// billionth of a radian of an edge as seen from its start, or the start lies within rounding of
// the facet's plane.
constexpr double EdgeBand = 1e-9;
constexpr double PlaneBand = 1e-12;
// The sine of the largest angle between two facets' planes at which one still runs along the other
// (FacetAlongPlane).
constexpr double AlongPlaneSine = 0.01;

// Directions for the rays, none along an axis or a diagonal; tried in turn while a ray is unsure.
constexpr double RayDirections[][3] = {
    {0.5377, 0.2219, 0.8135},  {-0.6211, 0.7183, 0.3132}, {0.1713, -0.9322, 0.3189},
    {-0.4157, -0.3391, -0.8440}, {0.8921, 0.1027, -0.4399}, {-0.0741, 0.6067, -0.7915},
    {0.3391, 0.8612, -0.3787},  {-0.9123, -0.2711, 0.3067},
};

template <typename T>
void ClearTable(std::vector<T>& table, std::size_t least) {
    if (table.size() < least) table.resize(least);
    std::fill(table.begin(), table.end(), T{});
}

void ClearClassTables() {
    const std::size_t points = PointX.size(), facets = FacetCornerA.size();
    ClearTable(ScratchByteA, points);
    ClearTable(ScratchIntA, facets);
    ClearTable(MeshMarkByte, std::max(points, facets));
}

double NormalLength(std::int32_t f) {
    return std::sqrt(FacetNormalX[f] * FacetNormalX[f] + FacetNormalY[f] * FacetNormalY[f] +
                     FacetNormalZ[f] * FacetNormalZ[f]);
}

// The hierarchy over the facets of the mesh classed against, built with its planes.
FacetHierarchy Hierarchy;

const FacetHierarchy& HierarchyOf(int other) {
    if (Hierarchy.object != other || Hierarchy.firstFacet != ObjectFirstFacet[other] ||
        Hierarchy.lastFacet != ObjectLastFacet[other])
        BuildFacetHierarchy(Hierarchy, other);
    return Hierarchy;
}

bool OutsideBox(const FacetHierarchy& h, const double c[3]) {
    for (int k = 0; k < 3; ++k)
        if (c[k] - h.pointLo[k] < -0.001 || c[k] - h.pointHi[k] > 0.001) return true;
    return false;
}

// The progress point after each classed item: every fifth count shows the counter and lets a
// click on Cancel arrive. Gives false when Cancel was pressed.
bool CountItem(int& counter) {
    ++counter;
    if (counter % 5 != 0) return true;
    SetBooleanProgressValue(counter);
    return BooleanCancelRequested == 0;
}

void MarkInsideFacets(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const std::uint8_t ca = ScratchByteA[FacetCornerA[f]], cb = ScratchByteA[FacetCornerB[f]],
                           cc = ScratchByteA[FacetCornerC[f]];
        const bool allOn = ca == ClassOnSurface && cb == ClassOnSurface && cc == ClassOnSurface;
        MeshMarkByte[f] = (ca != 0 && cb != 0 && cc != 0 && (!allOn || ScratchIntA[f] == ClassInside)) ? 1 : 0;
    }
}

// What the operation removes of a mesh: its facets inside the other mesh, or those outside it.
enum class Discard { Inside, Outside };

// Selects the facets of n to discard (and their corners), deselects the others, and turns the
// kept ones when asked. Gives whether any facet was selected. The inside marks are read before
// anything else changes.
bool SelectDiscarded(int n, Discard discard, bool turnKept, std::uint8_t bit) {
    ObjectSubSelectionBits[n] &= static_cast<std::uint8_t>(~bit);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        PointSelectionBits[p] &= static_cast<std::uint8_t>(~bit);
    bool any = false;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const bool inside = MeshMarkByte[f] == 1;
        const bool drop = discard == Discard::Inside ? inside : !inside;
        if (drop) {
            FacetSelectionBits[f] |= bit;
            PointSelectionBits[FacetCornerA[f]] |= bit;
            PointSelectionBits[FacetCornerB[f]] |= bit;
            PointSelectionBits[FacetCornerC[f]] |= bit;
            any = true;
            continue;
        }
        FacetSelectionBits[f] &= static_cast<std::uint8_t>(~bit);
        if (!turnKept) continue;
        std::swap(FacetCornerA[f], FacetCornerC[f]);
        // A and C exchanged: edge A-B becomes C-B and B-C becomes B-A, so bits 0 and 1 trade places.
        const std::uint8_t e = FacetEdgeFlags[f];
        FacetEdgeFlags[f] = static_cast<std::uint8_t>((e & ~3u) | ((e & 1u) << 1) | ((e >> 1) & 1u));
    }
    if (any) ObjectSubSelectionBits[n] |= bit;
    return any;
}

void KeepFacets(int a, int b, Discard ofA, Discard ofB, bool turnKeptOfB) {
    if (!IsObject(a) || !IsObject(b)) return;
    const int16_t level = SelectionLevel;
    SelectionLevel = 2;
    HasSubSelection = 0;
    const auto bit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
    const bool anyA = SelectDiscarded(a, ofA, false, bit);
    const bool anyB = SelectDiscarded(b, ofB, turnKeptOfB, bit);
    if (anyA || anyB) HasSubSelection = 1;
    if (HasSubSelection) {
        // The meshes are parts of one closed result: deleting keeps them one-sided.
        const std::uint8_t running = BooleanInProgress;
        BooleanInProgress = 1;
        DeleteSelectedFacets();
        BooleanInProgress = running;
    } else {
        ClearSubSelections(false);
    }
    SelectionLevel = level;
}

}  // namespace

void ComputeFacetPlanes(int other) {
    const std::size_t facets = FacetCornerA.size();
    for (auto* t : {&FacetNormalX, &FacetNormalY, &FacetNormalZ, &FacetPlaneD})
        if (t->size() < facets) t->resize(facets);
    for (std::int32_t f = ObjectFirstFacet[other]; f <= ObjectLastFacet[other]; ++f) {
        const std::int32_t p0 = FacetCornerA[f], p1 = FacetCornerB[f], p2 = FacetCornerC[f];
        const double e1[3] = {PointX[p1] - PointX[p0], PointY[p1] - PointY[p0], PointZ[p1] - PointZ[p0]};
        const double e2[3] = {PointX[p2] - PointX[p0], PointY[p2] - PointY[p0], PointZ[p2] - PointZ[p0]};
        FacetNormalX[f] = e1[1] * e2[2] - e1[2] * e2[1];
        FacetNormalY[f] = e1[2] * e2[0] - e1[0] * e2[2];
        FacetNormalZ[f] = e1[0] * e2[1] - e1[1] * e2[0];
        FacetPlaneD[f] = FacetNormalX[f] * PointX[p0] + FacetNormalY[f] * PointY[p0] + FacetNormalZ[f] * PointZ[p0];
    }
    BuildFacetHierarchy(Hierarchy, other);
}

void FacetCentroid(std::int32_t f, double g[3]) {
    const std::int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    g[0] = (PointX[c[0]] + PointX[c[1]] + PointX[c[2]]) / 3;
    g[1] = (PointY[c[0]] + PointY[c[1]] + PointY[c[2]]) / 3;
    g[2] = (PointZ[c[0]] + PointZ[c[1]] + PointZ[c[2]]) / 3;
}

double FacetPlaneTolerance(std::int32_t f) { return 0.00001 * std::min(1.0, NormalLength(f)); }

bool FacetHoldsPoint(std::int32_t f, const double c[3]) {
    double g[3];
    FacetCentroid(f, g);
    if (std::fabs(g[0] - c[0]) <= 0.00001 && std::fabs(g[1] - c[1]) <= 0.00001 && std::fabs(g[2] - c[2]) <= 0.00001)
        return true;
    const double s = FacetNormalX[f] * (g[0] - c[0]) + FacetNormalY[f] * (g[1] - c[1]) + FacetNormalZ[f] * (g[2] - c[2]);
    return std::fabs(s) < FacetPlaneTolerance(f) && PointInFacetPlane(f, c[0], c[1], c[2]);
}

bool PointInFacetPlane(std::int32_t f, double x, double y, double z) {
    const double n[3] = {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) return false;
    const std::int32_t p0 = FacetCornerA[f], p1 = FacetCornerB[f], p2 = FacetCornerC[f];
    const double e1[3] = {PointX[p1] - PointX[p0], PointY[p1] - PointY[p0], PointZ[p1] - PointZ[p0]};
    const double e2[3] = {PointX[p2] - PointX[p0], PointY[p2] - PointY[p0], PointZ[p2] - PointZ[p0]};
    const double c[3] = {x - PointX[p0], y - PointY[p0], z - PointZ[p0]};
    double v = 0;
    int order[3];
    if (std::fabs(n[2]) > 0.00001) {
        v = (e1[0] * c[1] - e1[1] * c[0]) / n[2];
        order[0] = 0, order[1] = 1, order[2] = 2;
    } else if (std::fabs(n[0]) > 0.00001) {
        v = (e1[1] * c[2] - e1[2] * c[1]) / n[0];
        order[0] = 2, order[1] = 1, order[2] = 0;
    } else {
        if (n[1] == 0) return false;
        v = (e1[2] * c[0] - e1[0] * c[2]) / n[1];
        order[0] = 0, order[1] = 2, order[2] = 1;
    }
    if (!(v >= -0.000001 && v <= 1.000001)) return false;
    int k = order[2];
    if (std::fabs(e1[order[0]]) > 0.00001)
        k = order[0];
    else if (std::fabs(e1[order[1]]) > 0.00001)
        k = order[1];
    if (e1[k] == 0) return false;
    const double s = (c[k] - v * e2[k]) / e1[k];
    return s >= -0.000001 && s <= 1.000001 - v;
}

RayCrossing FacetRayCrossing(std::int32_t f, const double c[3], const double d[3]) {
    ++ClassifyCrossingTests;
    if (FacetNormalX[f] == 0 && FacetNormalY[f] == 0 && FacetNormalZ[f] == 0) return RayCrossing::Misses;
    const std::int32_t k[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    double p[3][3], len[3];
    for (int i = 0; i < 3; ++i) {
        p[i][0] = PointX[k[i]] - c[0], p[i][1] = PointY[k[i]] - c[1], p[i][2] = PointZ[k[i]] - c[2];
        len[i] = std::sqrt(p[i][0] * p[i][0] + p[i][1] * p[i][1] + p[i][2] * p[i][2]);
    }
    const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // w[i]: on which side of the plane through c and the edge opposite corner i the ray passes.
    // For the edge's other facet the same products come in the other order, exactly negated.
    bool plus = false, minus = false, near = false;
    for (int i = 0; i < 3; ++i) {
        const double* q = p[(i + 1) % 3];
        const double* r = p[(i + 2) % 3];
        const double w = d[0] * (q[1] * r[2] - q[2] * r[1]) + d[1] * (q[2] * r[0] - q[0] * r[2]) +
                         d[2] * (q[0] * r[1] - q[1] * r[0]);
        if (std::fabs(w) <= EdgeBand * dl * len[(i + 1) % 3] * len[(i + 2) % 3])
            near = true;
        else
            (w > 0 ? plus : minus) = true;
    }
    if (plus && minus) return RayCrossing::Misses;
    if (near) return RayCrossing::Unsure;
    // The side of the plane c lies on: the ray meets the plane ahead when c lies behind a facet it
    // leaves through, or before one it enters through.
    const double* a = p[0];
    const double* b = p[1];
    const double* e = p[2];
    const double h = a[0] * (b[1] * e[2] - b[2] * e[1]) + a[1] * (b[2] * e[0] - b[0] * e[2]) +
                     a[2] * (b[0] * e[1] - b[1] * e[0]);
    if (std::fabs(h) <= PlaneBand * len[0] * len[1] * len[2]) return RayCrossing::Unsure;
    if ((h > 0) != plus) return RayCrossing::Misses;
    return plus ? RayCrossing::Leaves : RayCrossing::Enters;
}

namespace {

// The class of c against `other`: on the surface when a facet holds it (with `facing`, only a
// facet running along the plane of that normal), else by the rays.
std::uint8_t ClassifyAgainst(const double c[3], int other, const double* facing) {
    const FacetHierarchy& h = HierarchyOf(other);
    if (OutsideBox(h, c)) return ClassOutside;
    if (HierarchyHoldsPoint(h, c, facing)) return ClassOnSurface;
    int winding = 0;
    for (const auto& d : RayDirections)
        if (HierarchyRayWinding(h, c, d, winding)) return winding > 0 ? ClassInside : ClassOutside;
    // Every direction passed too near an edge: the majority of the rays' counts decides.
    int inside = 0;
    for (const auto& d : RayDirections) {
        HierarchyRayWinding(h, c, d, winding, true);
        inside += winding > 0 ? 1 : -1;
    }
    return inside > 0 ? ClassInside : ClassOutside;
}

// The class of the centroid of facet f, every corner of which lies on the surface of `other`.
// The facet lies in that surface only where a facet of `other` that holds the centroid runs along
// f's plane; a thin facet between two cut lines that meet at a corner of `other` has all its
// corners on the surface and its centroid within the holding window of it while crossing it at
// an angle, and its centroid lies on the side the rays find.
std::uint8_t ClassifyCentroid(std::int32_t f, int other) {
    double g[3];
    FacetCentroid(f, g);
    const std::int32_t p0 = FacetCornerA[f], p1 = FacetCornerB[f], p2 = FacetCornerC[f];
    const double e1[3] = {PointX[p1] - PointX[p0], PointY[p1] - PointY[p0], PointZ[p1] - PointZ[p0]};
    const double e2[3] = {PointX[p2] - PointX[p0], PointY[p2] - PointY[p0], PointZ[p2] - PointZ[p0]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    return ClassifyAgainst(g, other, n);
}

}  // namespace

std::uint8_t ClassifyPointAgainstMesh(double x, double y, double z, int other) {
    const double c[3] = {x, y, z};
    return ClassifyAgainst(c, other, nullptr);
}

bool FacetAlongPlane(std::int32_t f, const double n[3]) {
    const double m[3] = {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    const double x[3] = {m[1] * n[2] - m[2] * n[1], m[2] * n[0] - m[0] * n[2], m[0] * n[1] - m[1] * n[0]};
    const double across = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    const double sizes = NormalLength(f) * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return sizes > 0 && across <= AlongPlaneSine * sizes;
}

void ClassifyMeshAgainst(int mesh, int other) {
    ComputeFacetPlanes(other);
    SetBooleanProgressAction(BooleanStepLabel(2) + ObjectName[other]);
    SetBooleanProgressMaximum(ObjectPointCount[mesh] + ObjectFacetCount[mesh]);
    int counter = 0;
    for (std::int32_t p = ObjectFirstPoint[mesh]; p <= ObjectLastPoint[mesh]; ++p) {
        ScratchByteA[p] = ClassifyPointAgainstMesh(PointX[p], PointY[p], PointZ[p], other);
        if (!CountItem(counter)) return;
    }
    for (std::int32_t f = ObjectFirstFacet[mesh]; f <= ObjectLastFacet[mesh]; ++f) {
        if (ScratchByteA[FacetCornerA[f]] == ClassOnSurface && ScratchByteA[FacetCornerB[f]] == ClassOnSurface &&
            ScratchByteA[FacetCornerC[f]] == ClassOnSurface)
            ScratchIntA[f] = ClassifyCentroid(f, other);
        if (!CountItem(counter)) return;
    }
}

void ClassifyBooleanFacets(int a, int b) {
    RestoreUndeformedPoints();
    ClearClassTables();
    ClassifyCrossingTests = 0;
    if (IsObject(a) && IsObject(b)) {
        ClassifyMeshAgainst(a, b);
        if (BooleanCancelRequested == 0) ClassifyMeshAgainst(b, a);
        MarkInsideFacets(a);
        MarkInsideFacets(b);
    }
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
}

void KeepUnionFacets(int a, int b) { KeepFacets(a, b, Discard::Inside, Discard::Inside, false); }
void KeepDifferenceFacets(int a, int b) { KeepFacets(a, b, Discard::Inside, Discard::Outside, true); }
void KeepIntersectionFacets(int a, int b) { KeepFacets(a, b, Discard::Outside, Discard::Outside, false); }
