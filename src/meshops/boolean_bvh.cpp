#include "meshops/boolean_bvh.h"

#include <algorithm>
#include <cmath>

#include "meshops/boolean_classify.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"

namespace {

constexpr int LeafSize = 4;

struct FacetBoxes {
    double reachLo[3], reachHi[3], centroid[3], normal[3];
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
    FacetCentroid(f, b.centroid);
    b.normal[0] = FacetNormalX[f], b.normal[1] = FacetNormalY[f], b.normal[2] = FacetNormalZ[f];
    bool unbounded = false;
    const int dropped = DroppedAxis(f, unbounded);
    if (unbounded) return false;
    double offPlane = 0;
    if (dropped >= 0) {
        const double nd = std::fabs(b.normal[dropped]);
        if (nd == 0) return false;
        offPlane = 1.01 * FacetPlaneTolerance(f) / nd;
        if (!(offPlane <= size + 10)) return false;
    }
    const double margin = 0.00001 * size + offPlane + 0.00002 + 1e-10 * magnitude;
    for (int k = 0; k < 3; ++k) b.reachLo[k] = lo[k] - margin, b.reachHi[k] = hi[k] + margin;
    return true;
}

void Widen(double lo[3], double hi[3], const double a[3], const double b[3]) {
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], a[k]), hi[k] = std::max(hi[k], b[k]);
}

void ClearBox(double lo[3], double hi[3]) {
    for (int k = 0; k < 3; ++k) lo[k] = 1e300, hi[k] = -1e300;
}

struct Builder {
    FacetHierarchy& h;
    const std::vector<FacetBoxes>& boxes;

    const FacetBoxes& Of(std::int32_t f) const { return boxes[f - h.firstFacet]; }

    void Bound(FacetHierarchy::Node& node, std::int32_t first, std::int32_t count) const {
        ClearBox(node.reachLo, node.reachHi);
        ClearBox(node.centroidLo, node.centroidHi);
        ClearBox(node.normalLo, node.normalHi);
        for (std::int32_t i = first; i < first + count; ++i) {
            const std::int32_t f = h.facets[i];
            const FacetBoxes& b = Of(f);
            if (!h.isLoose[f - h.firstFacet]) Widen(node.reachLo, node.reachHi, b.reachLo, b.reachHi);
            Widen(node.centroidLo, node.centroidHi, b.centroid, b.centroid);
            Widen(node.normalLo, node.normalHi, b.normal, b.normal);
        }
    }

    // Splits the facets at the median centroid along the centroid box's longest side.
    std::int32_t Build(std::int32_t first, std::int32_t count) {
        const auto index = static_cast<std::int32_t>(h.nodes.size());
        h.nodes.emplace_back();
        Bound(h.nodes[index], first, count);
        h.nodes[index].first = first;
        h.nodes[index].span = count;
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
        std::nth_element(begin, begin + half, begin + count, [&](std::int32_t a, std::int32_t b) {
            return Of(a).centroid[axis] < Of(b).centroid[axis];
        });
        Build(first, half);
        const std::int32_t right = Build(first + half, count - half);
        h.nodes[index].right = right;
        return index;
    }
};

bool BoxHolds(const double lo[3], const double hi[3], const double c[3]) {
    return c[0] >= lo[0] && c[0] <= hi[0] && c[1] >= lo[1] && c[1] <= hi[1] && c[2] >= lo[2] && c[2] <= hi[2];
}

// Whether the segment c + t d, 0 <= t <= 1, meets the box (slabs).
bool SegmentMeetsBox(const double lo[3], const double hi[3], const double c[3], const double d[3]) {
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) {
            if (c[k] < lo[k] || c[k] > hi[k]) return false;
            continue;
        }
        double a = (lo[k] - c[k]) / d[k], b = (hi[k] - c[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

double BoxDistanceSquared(const double lo[3], const double hi[3], const double c[3]) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double e = c[k] < lo[k] ? lo[k] - c[k] : (c[k] > hi[k] ? c[k] - hi[k] : 0);
        sum += e * e;
    }
    return sum;
}

// Whether n . (G - c) is surely positive for every facet of the node, so that none faces c:
// the least of the sum of interval products, against the rounding of the facets' own sums.
bool NoFrontFacetBelow(const FacetHierarchy::Node& node, const double c[3]) {
    double least = 0, scale = 0;
    for (int k = 0; k < 3; ++k) {
        const double n0 = node.normalLo[k], n1 = node.normalHi[k];
        const double g0 = node.centroidLo[k] - c[k], g1 = node.centroidHi[k] - c[k];
        least += std::min({n0 * g0, n0 * g1, n1 * g0, n1 * g1});
        scale += std::max(std::fabs(n0), std::fabs(n1)) * std::max(std::fabs(g0), std::fabs(g1));
    }
    return least > 1e-9 * scale;
}

// Whether facet j crosses every segment from c to a point of the box [lo, hi], within the
// margins of SegmentCrossesFacet's tests: each corner G lies beyond j's plane as seen from c, the
// crossing at t = hc / (hc - hg) between 0.0001 and 0.9999, and the crossing point's barycentric
// coordinates all above 0.0000001. Facets whose in-facet test projects badly (the dropped
// component of the normal under a hundredth of its length) cast no shadow here.
bool BoxInShadow(const FacetHierarchy& h, std::int32_t j, const double c[3], const double lo[3], const double hi[3]) {
    if (h.isLoose[j - h.firstFacet]) return false;
    const double n[3] = {FacetNormalX[j], FacetNormalY[j], FacetNormalZ[j]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    bool unbounded = false;
    const int dropped = DroppedAxis(j, unbounded);
    if (dropped < 0 || unbounded || n[dropped] * n[dropped] < 0.0001 * nn) return false;
    const double hc = FacetPlaneD[j] - (n[0] * c[0] + n[1] * c[1] + n[2] * c[2]);
    if (std::fabs(hc) <= 1e-6) return false;
    const std::int32_t k[3] = {FacetCornerA[j], FacetCornerB[j], FacetCornerC[j]};
    double p[3][3];
    for (int i = 0; i < 3; ++i) p[i][0] = PointX[k[i]], p[i][1] = PointY[k[i]], p[i][2] = PointZ[k[i]];
    for (int corner = 0; corner < 8; ++corner) {
        const double g[3] = {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
        const double hg = FacetPlaneD[j] - (n[0] * g[0] + n[1] * g[1] + n[2] * g[2]);
        if (hc > 0 ? hg >= 0 : hg <= 0) return false;
        const double t = hc / (hc - hg);
        if (!(t >= 0.0001 && t <= 0.9999)) return false;
        const double x[3] = {c[0] + t * (g[0] - c[0]), c[1] + t * (g[1] - c[1]), c[2] + t * (g[2] - c[2])};
        // The barycentric coordinate of x opposite corner i: n . ((p[i+2] - p[i+1]) x (x - p[i+1])) / |n|^2.
        for (int i = 0; i < 3; ++i) {
            const double* a = p[(i + 1) % 3];
            const double* b = p[(i + 2) % 3];
            const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double w[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
            const double cr[3] = {e[1] * w[2] - e[2] * w[1], e[2] * w[0] - e[0] * w[2], e[0] * w[1] - e[1] * w[0]};
            if ((n[0] * cr[0] + n[1] * cr[1] + n[2] * cr[2]) / nn < 0.0000001) return false;
        }
    }
    return true;
}

// The facets that blocked the latest segments from one point, tried first on the next.
struct RecentBlockers {
    std::int32_t facet[4] = {-1, -1, -1, -1};
    int next = 0;

    void Add(std::int32_t j) {
        for (std::int32_t f : facet)
            if (f == j) return;
        facet[next] = j;
        next = (next + 1) % 4;
    }
};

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
    if (count == 0) return;
    h.nodes.reserve(static_cast<std::size_t>(2 * count / LeafSize + 2));
    Builder{h, boxes}.Build(0, count);
    h.position.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t i = 0; i < count; ++i) h.position[h.facets[i] - h.firstFacet] = i;
}

bool HierarchyHoldsPoint(const FacetHierarchy& h, const double c[3]) {
    for (std::int32_t f : h.loose)
        if (FacetHoldsPoint(f, c)) return true;
    if (h.nodes.empty()) return false;
    std::int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const FacetHierarchy::Node& node = h.nodes[stack[--top]];
        if (!BoxHolds(node.reachLo, node.reachHi, c)) continue;
        if (node.count == 0) {
            stack[top++] = node.right;
            stack[top++] = static_cast<std::int32_t>(&node - h.nodes.data()) + 1;
            continue;
        }
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
            const std::int32_t f = h.facets[i];
            if (!h.isLoose[f - h.firstFacet] && FacetHoldsPoint(f, c)) return true;
        }
    }
    return false;
}

bool HierarchySegmentBlocked(const FacetHierarchy& h, std::int32_t f, const double c[3], const double d[3],
                             std::int32_t* blocker) {
    auto crosses = [&](std::int32_t j) {
        if (j == f || !SegmentCrossesFacet(j, c[0], c[1], c[2], d[0], d[1], d[2])) return false;
        if (blocker) *blocker = j;
        return true;
    };
    for (std::int32_t j : h.loose)
        if (crosses(j)) return true;
    if (h.nodes.empty()) return false;
    std::int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const FacetHierarchy::Node& node = h.nodes[stack[--top]];
        if (!SegmentMeetsBox(node.reachLo, node.reachHi, c, d)) continue;
        if (node.count == 0) {
            stack[top++] = node.right;
            stack[top++] = static_cast<std::int32_t>(&node - h.nodes.data()) + 1;
            continue;
        }
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
            const std::int32_t j = h.facets[i];
            if (!h.isLoose[j - h.firstFacet] && crosses(j)) return true;
        }
    }
    return false;
}

bool HierarchyVisibleFrontFacet(const FacetHierarchy& h, const double c[3]) {
    if (h.nodes.empty()) return false;
    RecentBlockers recent;
    auto shadowed = [&](const FacetHierarchy::Node& node) {
        for (std::int32_t j : recent.facet) {
            if (j < 0) continue;
            const std::int32_t at = h.position[j - h.firstFacet];
            if (at >= node.first && at < node.first + node.span) continue;  // j's own segment is not its to block
            if (BoxInShadow(h, j, c, node.centroidLo, node.centroidHi)) return true;
        }
        return false;
    };
    auto blockedByRecent = [&](std::int32_t f, const double d[3]) {
        for (std::int32_t j : recent.facet)
            if (j >= 0 && j != f && SegmentCrossesFacet(j, c[0], c[1], c[2], d[0], d[1], d[2])) return true;
        return false;
    };
    std::int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const std::int32_t index = stack[--top];
        const FacetHierarchy::Node& node = h.nodes[index];
        if (NoFrontFacetBelow(node, c) || shadowed(node)) continue;
        if (node.count == 0) {
            const std::int32_t left = index + 1, right = node.right;
            const bool leftNearer = BoxDistanceSquared(h.nodes[left].centroidLo, h.nodes[left].centroidHi, c) <=
                                    BoxDistanceSquared(h.nodes[right].centroidLo, h.nodes[right].centroidHi, c);
            stack[top++] = leftNearer ? right : left;
            stack[top++] = leftNearer ? left : right;
            continue;
        }
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
            const std::int32_t f = h.facets[i];
            double d[3];
            // Segments to neighbouring facets are mostly blocked by the same few facets.
            if (!FacetFacesPoint(f, c, d) || blockedByRecent(f, d)) continue;
            std::int32_t blocker = -1;
            if (!HierarchySegmentBlocked(h, f, c, d, &blocker)) return true;
            recent.Add(blocker);
        }
    }
    return false;
}
