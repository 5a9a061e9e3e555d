#pragma once
// Walking a mesh's hierarchy (ray_hierarchy.h) with one ray, in two ways:
//   WalkNearest visits the leaves whose boxes the ray enters before `limit` (which the caller's
//     facet test lowers as it records hits), nearer boxes first: the nearest-hit searches.
//   WalkLowestRanks visits, in rank order as far as the tree allows, the facets whose rank lies
//     below what `bound()` returns (which the caller lowers as facets are met), in boxes the ray
//     meets between 0 and `reach`: the searches where the facet the sector walk would meet first
//     decides (a convex mesh, a shadow ray's occluders).
// Neither allocates. Box tests are counted in `nodeTests`.
#include <cmath>
#include <cstdint>

#include "raytrace/ray_hierarchy.h"

// A ray turned into the frame's world space for box tests: per axis the reciprocal direction
// and the origin moved by a margin towards each box side, so that the slab test checks the box
// widened by that margin on every side at no extra cost. A direction component of 0 takes a
// huge reciprocal, which keeps the test conservative.
struct HierarchyRay {
    double oNear[3], oFar[3], inv[3];
    bool flip[3];  // the direction runs towards -axis: the near side is the box's high side
};

// The ray O + t D (camera space, D of any length) as the hierarchy sees it; t keeps its meaning.
inline HierarchyRay MakeHierarchyRay(double ox, double oy, double oz, double dx, double dy, double dz) {
    const HierarchyFrame& f = RayHierarchyFrame;
    const double o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz};
    // The rounding of turning points and rays into world space grows with the coordinates
    // involved: the origin, the scene's points and the camera position.
    const double margin = 1e-12 * (f.scale + 2 * (std::fabs(ox) + std::fabs(oy) + std::fabs(oz)) + 1e-300);
    HierarchyRay r;
    for (int i = 0; i < 3; ++i) {
        const double wo = f.m[i][0] * o[0] + f.m[i][1] * o[1] + f.m[i][2] * o[2] + f.c[i];
        const double wd = f.m[i][0] * d[0] + f.m[i][1] * d[1] + f.m[i][2] * d[2];
        r.flip[i] = wd < 0;
        r.inv[i] = wd != 0 ? 1 / wd : 1e300;
        r.oNear[i] = r.flip[i] ? wo - margin : wo + margin;
        r.oFar[i] = r.flip[i] ? wo + margin : wo - margin;
    }
    return r;
}

// The stretch [t0, t1] of the ray inside the node's widened box, narrowed from the one given;
// false when empty. `entry` receives its start.
inline bool NodeStretch(const RayNode& n, const HierarchyRay& r, double t0, double t1, double& entry) {
    for (int a = 0; a < 3; ++a) {
        const double nearSide = r.flip[a] ? n.hi[a] : n.lo[a];
        const double farSide = r.flip[a] ? n.lo[a] : n.hi[a];
        const double tn = (nearSide - r.oNear[a]) * r.inv[a];
        const double tf = (farSide - r.oFar[a]) * r.inv[a];
        if (tn > t0) t0 = tn;
        if (tf < t1) t1 = tf;
    }
    entry = t0;
    return t0 <= t1;
}

// Enough for the deepest tree the build makes.
constexpr int HierarchyStackDepth = 128;

// How far past a recorded hit a box may begin and still be entered: the facet tests compute a
// hit's distance from the facet's plane, the boxes from its corners.
inline double HierarchyReach(double limit) { return limit + 1e-9 * std::fabs(limit) + 1e-12; }

template <class Test>
void WalkNearest(const MeshHierarchy& h, const HierarchyRay& r, const double& limit, std::uint64_t& nodeTests,
                 Test&& test) {
    const RayNode* nodes = h.nodes.data();
    std::uint32_t stack[HierarchyStackDepth];
    double stackEntry[HierarchyStackDepth];
    int top = 0;
    double entry = 0;
    ++nodeTests;
    if (!NodeStretch(nodes[0], r, 0, HierarchyReach(limit), entry)) return;
    std::uint32_t at = 0;
    for (;;) {
        const RayNode& n = nodes[at];
        if (n.Count() > 0) {
            const RayFacetRecord* rec = h.records.data() + n.link;
            for (int k = 0; k < n.Count(); ++k) test(rec[k].facet, rec[k].rank);
        } else {
            const double reach = HierarchyReach(limit);
            double ea = 0, eb = 0;
            nodeTests += 2;
            const bool ha = NodeStretch(nodes[n.link], r, 0, reach, ea);
            const bool hb = NodeStretch(nodes[n.link + 1], r, 0, reach, eb);
            if (ha && hb) {
                const bool aFirst = ea <= eb;
                stack[top] = aFirst ? n.link + 1 : n.link;
                stackEntry[top++] = aFirst ? eb : ea;
                at = aFirst ? n.link : n.link + 1;
                continue;
            }
            if (ha || hb) {
                at = ha ? n.link : n.link + 1;
                continue;
            }
        }
        for (;;) {
            if (top == 0) return;
            --top;
            if (stackEntry[top] <= HierarchyReach(limit)) break;
        }
        at = stack[top];
    }
}

template <class Bound, class Test>
void WalkLowestRanks(const MeshHierarchy& h, const HierarchyRay& r, double reach, std::uint64_t& nodeTests,
                     Bound&& bound, Test&& test) {
    const RayNode* nodes = h.nodes.data();
    std::uint32_t stack[HierarchyStackDepth];
    int top = 0;
    double entry = 0;
    ++nodeTests;
    if (nodes[0].MinRank() >= bound() || !NodeStretch(nodes[0], r, 0, reach, entry)) return;
    std::uint32_t at = 0;
    for (;;) {
        const RayNode& n = nodes[at];
        if (n.Count() > 0) {
            const RayFacetRecord* rec = h.records.data() + n.link;
            for (int k = 0; k < n.Count() && rec[k].rank < bound(); ++k) test(rec[k].facet, rec[k].rank);
        } else {
            // The child holding the lower ranks first.
            const std::uint32_t a = nodes[n.link].MinRank() <= nodes[n.link + 1].MinRank() ? n.link : n.link + 1;
            const std::uint32_t b = a == n.link ? n.link + 1 : n.link;
            const std::int32_t limit = bound();
            bool ha = false, hb = false;
            if (nodes[a].MinRank() < limit) ++nodeTests, ha = NodeStretch(nodes[a], r, 0, reach, entry);
            if (nodes[b].MinRank() < limit) ++nodeTests, hb = NodeStretch(nodes[b], r, 0, reach, entry);
            if (ha) {
                if (hb) stack[top++] = b;
                at = a;
                continue;
            }
            if (hb) {
                at = b;
                continue;
            }
        }
        for (;;) {
            if (top == 0) return;
            --top;
            if (nodes[stack[top]].MinRank() < bound()) break;
        }
        at = stack[top];
    }
}
