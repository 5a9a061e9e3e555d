/*
 * Sorts the facets of one mesh into a tree of boxes, then uses it to find whether a facet holds a
 * point and how a ray's crossings add up. BuildFacetHierarchy boxes the facets, lists as loose
 * those whose hold test no box bounds, and lets Builder halve the list recursively. Both queries
 * walk the nodes with a stack of indices and drop a subtree once its box is missed. Hold queries
 * use the reach boxes and the loose list, ray queries the corner boxes. The boxes copy the
 * geometry, so moved points need a new build.
 */
#include "meshops/boolean_bvh.h"

#include <algorithm>
#include <cmath>

#include "meshops/boolean_classify.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"

namespace {

constexpr int LeafSize = 4;

// The reach box serves hold queries, the corner box serves rays, and the centroid only steers the
// split.
struct FacetBoxes {
    double reachLo[3], reachHi[3], cornerLo[3], cornerHi[3], centroid[3];
};

// The axis PointInFacetPlane drops (it tests the point projected along it), or -1 when its test
// cannot be bounded by a box: the normal is zero (only the centroid test can hold), or the
// facet's first edge is too short across the projection and the test falls back on the
// dropped axis.
int DroppedAxis(std::int32_t f, bool& unbounded) {
    unbounded = false;
    const double n[3] = {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) return -1;
    int kept[2], dropped;
    // The order and thresholds must match PointInFacetPlane; another axis here would give a reach
    // box that misses points the test accepts.
    if (std::fabs(n[2]) > 0.00001)
        kept[0] = 0, kept[1] = 1, dropped = 2;
    else if (std::fabs(n[0]) > 0.00001)
        kept[0] = 2, kept[1] = 1, dropped = 0;
    else
        kept[0] = 0, kept[1] = 2, dropped = 1;
    const std::int32_t p0 = FacetCornerA[f], p1 = FacetCornerB[f];
    const double e1[3] = {PointX[p1] - PointX[p0], PointY[p1] - PointY[p0], PointZ[p1] - PointZ[p0]};
    if (std::fabs(e1[kept[0]]) <= 0.00001 && std::fabs(e1[kept[1]]) <= 0.00001) unbounded = true;
    return dropped;
}

// The boxes of facet f; gives false when its in-facet test reaches farther than a box can say.
bool BoxFacet(std::int32_t f, FacetBoxes& b) {
    const std::int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    double size = 0, magnitude = 0;
    for (std::int32_t p : c) {
        const double v[3] = {PointX[p], PointY[p], PointZ[p]};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    }
    for (int k = 0; k < 3; ++k) {
        size = std::max(size, hi[k] - lo[k]);
        magnitude = std::max({magnitude, std::fabs(lo[k]), std::fabs(hi[k])});
    }
    // Widened by rounding only: a ray's crossing point lies on the facet.
    for (int k = 0; k < 3; ++k)
        b.cornerLo[k] = lo[k] - 1e-9 * (size + magnitude), b.cornerHi[k] = hi[k] + 1e-9 * (size + magnitude);
    FacetCentroid(f, b.centroid);
    const double normal[3] = {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    bool unbounded = false;
    const int dropped = DroppedAxis(f, unbounded);
    // The corner box and centroid are already filled, because a loose facet still takes part in
    // ray queries; only its reach box stays unset.
    if (unbounded) return false;
    double offPlane = 0;
    if (dropped >= 0) {
        const double nd = std::fabs(normal[dropped]);
        if (nd == 0) return false;
        // For the normal (0, 0, 2) the tolerance is 0.00001 and nd is 2, so offPlane is
        // 0.00000505.
        offPlane = 1.01 * FacetPlaneTolerance(f) / nd;
        // A nearly flat component can stretch the reach far past the facet; such a facet goes to
        // the loose list. The negated comparison also catches NaN.
        if (!(offPlane <= size + 10)) return false;
    }
    // A facet of size 1 at the origin with normal (0, 0, 1) gets about 0.0000401. A zero normal
    // leaves offPlane at 0, since only the centroid test can then hold.
    const double margin = 0.00001 * size + offPlane + 0.00002 + 1e-10 * magnitude;
    for (int k = 0; k < 3; ++k) b.reachLo[k] = lo[k] - margin, b.reachHi[k] = hi[k] + margin;
    return true;
}

void Widen(double lo[3], double hi[3], const double a[3], const double b[3]) {
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], a[k]), hi[k] = std::max(hi[k], b[k]);
}

// An inverted box: the first Widen replaces both bounds, and left as it is it holds no point, as
// in a node with only loose facets.
void ClearBox(double lo[3], double hi[3]) {
    for (int k = 0; k < 3; ++k) lo[k] = 1e300, hi[k] = -1e300;
}

struct Builder {
    FacetHierarchy& h;
    const std::vector<FacetBoxes>& boxes;

    const FacetBoxes& Of(std::int32_t f) const { return boxes[f - h.firstFacet]; }

    void Bound(FacetHierarchy::Node& node, std::int32_t first, std::int32_t count) const {
        ClearBox(node.reachLo, node.reachHi);
        ClearBox(node.cornerLo, node.cornerHi);
        ClearBox(node.centroidLo, node.centroidHi);
        for (std::int32_t i = first; i < first + count; ++i) {
            const std::int32_t f = h.facets[i];
            const FacetBoxes& b = Of(f);
            if (!h.isLoose[f - h.firstFacet]) Widen(node.reachLo, node.reachHi, b.reachLo, b.reachHi);
            Widen(node.cornerLo, node.cornerHi, b.cornerLo, b.cornerHi);
            Widen(node.centroidLo, node.centroidHi, b.centroid, b.centroid);
        }
    }

    // Splits the facets at the median centroid along the centroid box's longest side.
    std::int32_t Build(std::int32_t first, std::int32_t count) {
        const auto index = static_cast<std::int32_t>(h.nodes.size());
        h.nodes.emplace_back();
        // The node is addressed by index because the recursion below can grow the vector and move
        // its elements.
        Bound(h.nodes[index], first, count);
        h.nodes[index].first = first;
        if (count <= LeafSize) {
            h.nodes[index].count = count;
            return index;
        }
        const FacetHierarchy::Node& node = h.nodes[index];
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (node.centroidHi[k] - node.centroidLo[k] > node.centroidHi[axis] - node.centroidLo[axis]) axis = k;
        const std::int32_t half = count / 2;
        auto begin = h.facets.begin() + first;
        // Splitting by count rather than position ends the recursion even when all centroids
        // coincide, and keeps the depth logarithmic.
        std::nth_element(begin, begin + half, begin + count, [&](std::int32_t a, std::int32_t b) {
            return Of(a).centroid[axis] < Of(b).centroid[axis];
        });
        // The first half must be built at once so that its node lands at index + 1, where the
        // queries look for it. With 10 facets the root is 0, its first child 1 and its right child
        // 4.
        Build(first, half);
        const std::int32_t right = Build(first + half, count - half);
        h.nodes[index].right = right;
        return index;
    }
};

bool BoxHolds(const double lo[3], const double hi[3], const double c[3]) {
    return c[0] >= lo[0] && c[0] <= hi[0] && c[1] >= lo[1] && c[1] <= hi[1] && c[2] >= lo[2] && c[2] <= hi[2];
}

// Whether the ray c + t d, t >= 0, meets the box (slabs).
bool RayMeetsBox(const double lo[3], const double hi[3], const double c[3], const double d[3]) {
    // Starting at 0 rejects boxes wholly behind the ray's start.
    double t0 = 0, t1 = 1e300;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this slab never crosses its sides, so only the start's position
        // counts, and the division by zero is avoided.
        if (d[k] == 0) {
            if (c[k] < lo[k] || c[k] > hi[k]) return false;
            continue;
        }
        double a = (lo[k] - c[k]) / d[k], b = (hi[k] - c[k]) / d[k];
        if (a > b) std::swap(a, b);
        // The ray is in the box only while it is in every slab: spans 4 to 8 and 1 to 3 give t0 =
        // 4 and t1 = 3, a miss.
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

void BuildFacetHierarchy(FacetHierarchy& h, int other) {
    h.object = other;
    h.firstFacet = ObjectFirstFacet[other];
    h.lastFacet = ObjectLastFacet[other];
    h.nodes.clear();
    h.facets.clear();
    h.loose.clear();
    ClearBox(h.pointLo, h.pointHi);
    for (std::int32_t p = ObjectFirstPoint[other]; p <= ObjectLastPoint[other]; ++p) {
        const double v[3] = {PointX[p], PointY[p], PointZ[p]};
        Widen(h.pointLo, h.pointHi, v, v);
    }
    const std::int32_t count = std::max(0, h.lastFacet - h.firstFacet + 1);
    std::vector<FacetBoxes> boxes(static_cast<std::size_t>(count));
    h.isLoose.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t f = h.firstFacet; f <= h.lastFacet; ++f) {
        h.facets.push_back(f);
        if (!BoxFacet(f, boxes[f - h.firstFacet])) {
            h.isLoose[f - h.firstFacet] = 1;
            h.loose.push_back(f);
        }
    }
    // Without facets the nodes stay empty; hold queries then give false and ray queries a winding
    // of 0.
    if (count == 0) return;
    // Only a first guess at the size: 20 facets reserve 12 nodes but need 15.
    h.nodes.reserve(static_cast<std::size_t>(2 * count / LeafSize + 2));
    Builder{h, boxes}.Build(0, count);
}

bool HierarchyHoldsPoint(const FacetHierarchy& h, const double c[3], const double* facing) {
    auto holds = [&](std::int32_t f) { return FacetHoldsPoint(f, c) && (!facing || FacetAlongPlane(f, facing)); };
    for (std::int32_t f : h.loose)
        if (holds(f)) return true;
    if (h.nodes.empty()) return false;
    // Each inner node taken off adds two entries, a net gain of one per level, so halving a 32-bit
    // count stays far below 128.
    std::int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const FacetHierarchy::Node& node = h.nodes[stack[--top]];
        if (!BoxHolds(node.reachLo, node.reachHi, c)) continue;
        // Count 0 can mark an inner node because Build never makes an empty leaf.
        if (node.count == 0) {
            stack[top++] = node.right;
            stack[top++] = static_cast<std::int32_t>(&node - h.nodes.data()) + 1;
            continue;
        }
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
            const std::int32_t f = h.facets[i];
            // Loose facets were already tested above, and the reach box that led here does not
            // cover them.
            if (!h.isLoose[f - h.firstFacet] && holds(f)) return true;
        }
    }
    return false;
}

bool HierarchyRayWinding(const FacetHierarchy& h, const double c[3], const double d[3], int& winding,
                         bool skipUnsure) {
    // Reset here so the caller can pass the same variable for each direction it tries.
    winding = 0;
    if (h.nodes.empty()) return true;
    std::int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const FacetHierarchy::Node& node = h.nodes[stack[--top]];
        if (!RayMeetsBox(node.cornerLo, node.cornerHi, c, d)) continue;
        if (node.count == 0) {
            stack[top++] = node.right;
            stack[top++] = static_cast<std::int32_t>(&node - h.nodes.data()) + 1;
            continue;
        }
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
            // Loose facets are counted here too, since a crossing depends on the corners and not
            // on the reach box.
            const RayCrossing x = FacetRayCrossing(h.facets[i], c, d);
            if (x == RayCrossing::Unsure && !skipUnsure) return false;
            // From inside a closed cube a ray leaves once, giving 1; from outside it enters and
            // leaves, giving 0.
            winding += x == RayCrossing::Leaves ? 1 : (x == RayCrossing::Enters ? -1 : 0);
        }
    }
    return true;
}
