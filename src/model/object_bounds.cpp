/*
 * Measures objects' bounding boxes, clears out facets without a usable shape and turns facets to
 * agree with a neighbour. The BoxMin and BoxMax globals carry the box: ComputeObjectBounds, or a
 * reset followed by growing, fills them, and UpdateObjectBounds then stores them for the object.
 * In the same way SharedEdge leaves its edge in OrientEdge for PlaceOrientedFacet. The rest flag
 * selects the rest points and boxes instead of the current ones.
 */
#include "model/object_bounds.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "model/facet_fetch.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"

namespace {

using PointColumn = decltype(PointX);

PointColumn& SetX(bool rest) { return rest ? RestPointX : PointX; }
PointColumn& SetY(bool rest) { return rest ? RestPointY : PointY; }
PointColumn& SetZ(bool rest) { return rest ? RestPointZ : PointZ; }

// One facet slot with everything that travels with it.
struct FacetSlot {
    int32_t a, b, c;
    uint8_t edges, flat, selection, mark;
};

FacetSlot TakeFacet(int32_t f) {
    return {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], FacetEdgeFlags[f],
            FacetFlatFlag[f],  FacetSelectionBits[f], MeshMarkByte[f]};
}

void PutFacet(int32_t f, const FacetSlot& s) {
    FacetCornerA[f] = s.a;
    FacetCornerB[f] = s.b;
    FacetCornerC[f] = s.c;
    FacetEdgeFlags[f] = s.edges;
    FacetFlatFlag[f] = s.flat;
    FacetSelectionBits[f] = s.selection;
    MeshMarkByte[f] = s.mark;
}

// Removes facet i of object n from the pool: every later facet of the scene moves down
// one place (the facet's selection follows it), the ranges shrink.
void DropFacet(int n, int32_t i) {
    // Read before the ranges shrink, so that the scene's last facet is moved too: with i = 5 and
    // end = 8, slots 6..8 move to 5..7. Corners are point numbers and need no change.
    const int32_t end = ObjectLastFacet[ObjectCount];
    for (int32_t f = i; f < end; ++f) {
        FacetCornerA[f] = FacetCornerA[f + 1];
        FacetCornerB[f] = FacetCornerB[f + 1];
        FacetCornerC[f] = FacetCornerC[f + 1];
        FacetEdgeFlags[f] = FacetEdgeFlags[f + 1];
        FacetFlatFlag[f] = FacetFlatFlag[f + 1];
        FacetSelectionBits[f] = FacetSelectionBits[f + 1];
    }
    ObjectFacetCount[n] -= 1;
    ObjectLastFacet[n] -= 1;
    for (int o = n + 1; o <= ObjectCount; ++o) {
        ObjectFirstFacet[o] -= 1;
        ObjectLastFacet[o] -= 1;
    }
}

bool Coincide(PointColumn& x, PointColumn& y, PointColumn& z, int32_t p, int32_t q) {
    return std::fabs(x[p] - x[q]) < 1e-7 && std::fabs(y[p] - y[q]) < 1e-7 && std::fabs(z[p] - z[q]) < 1e-7;
}

std::minstd_rand& JitterRandom() {
    // The fixed seed makes the nudges repeatable from run to run; the sequence continues across
    // calls, so the result depends on the order in which objects are treated.
    static std::minstd_rand generator(20061);
    return generator;
}

}  // namespace

// Finds two corners of j that k also has and stores them in j's own winding, a to b, b to c or c
// to a. For j = (4, 7, 9) and k = (9, 4, 2) the edge is 9 to 4. Without a common edge OrientEdge
// keeps its former value.
bool SharedEdge(int32_t j, int32_t k) {
    const int32_t a = FacetCornerA[j], b = FacetCornerB[j], c = FacetCornerC[j];
    const int32_t ka = FacetCornerA[k], kb = FacetCornerB[k], kc = FacetCornerC[k];
    auto shared = [&](int32_t p) { return p == ka || p == kb || p == kc; };
    const bool sa = shared(a), sb = shared(b);
    if (sa && sb) {
        OrientEdge[1] = a;
        OrientEdge[2] = b;
        return true;
    }
    if (sa != sb && shared(c)) {
        if (sa) {
            OrientEdge[1] = c;
            OrientEdge[2] = a;
        } else {
            OrientEdge[1] = b;
            OrientEdge[2] = c;
        }
        return true;
    }
    return false;
}

void ComputeObjectBounds(int n, bool rest) {
    PointColumn& x = SetX(rest);
    PointColumn& y = SetY(rest);
    PointColumn& z = SetZ(rest);
    const int32_t first = ObjectFirstPoint[n];
    const int32_t last = ObjectLastPoint[n];
    // An object without points leaves the box globals as they were.
    if (last < first) return;
    BoxMinX = BoxMaxX = x[first];
    BoxMinY = BoxMaxY = y[first];
    BoxMinZ = BoxMaxZ = z[first];
    for (int32_t i = first + 1; i <= last; ++i) {
        // The else is sound because minimum and maximum both start at the first point, so no value
        // can lie below one and above the other.
        if (x[i] < BoxMinX) BoxMinX = x[i]; else if (x[i] > BoxMaxX) BoxMaxX = x[i];
        if (y[i] < BoxMinY) BoxMinY = y[i]; else if (y[i] > BoxMaxY) BoxMaxY = y[i];
        if (z[i] < BoxMinZ) BoxMinZ = z[i]; else if (z[i] > BoxMaxZ) BoxMaxZ = z[i];
    }
}

void RemoveDegenerateFacets(int n, bool rest) {
    PointColumn& x = SetX(rest);
    PointColumn& y = SetY(rest);
    PointColumn& z = SetZ(rest);
    std::uniform_int_distribution<int> axis(0, 2);
    int32_t i = ObjectFirstFacet[n];
    while (i <= ObjectLastFacet[n]) {
        const int32_t a = FacetCornerA[i], b = FacetCornerB[i], c = FacetCornerC[i];
        if (a == b || b == c || a == c) {
            DropFacet(n, i);
            // The next facet has slid into slot i, so i must not advance; the loop condition reads
            // the shortened range again.
            continue;
        }
        if (Coincide(x, y, z, a, b) || Coincide(x, y, z, a, c) || Coincide(x, y, z, b, c)) {
            auto fetch = [&] { rest ? FetchRestFacetVertices(i) : FetchFacetVertices(i); };
            fetch();
            // Nudge the corners apart until the facet has a plane. Far from the origin a
            // nudge may vanish in rounding, so the loop gives up after many rounds.
            for (int round = 0; std::fabs(SurfacePlaneD) < 1e-7 && round < 1000000; ++round) {
                // Each corner moves by 0.00001 along a random axis, a hundred times the
                // coincidence tolerance. The points themselves move, so other facets using them
                // change as well.
                for (int32_t p : {a, b, c}) {
                    switch (axis(JitterRandom())) {
                        case 0: x[p] += 0.00001; break;
                        case 1: y[p] += 0.00001; break;
                        default: z[p] += 0.00001; break;
                    }
                }
                fetch();
            }
        }
        ++i;
    }
}

void FlipEdgeFlags(int32_t p, int32_t k) {
    const uint8_t e = FacetEdgeFlags[k];
    // Reversing the corners to (c, b, a) makes the old second edge the first and the old first the
    // second, while the third keeps its place. Bits 0 and 1 therefore swap and the rest stay: 5
    // becomes 6.
    FacetEdgeFlags[p] = static_cast<uint8_t>((e & ~3u) | ((e & 1u) << 1) | ((e & 2u) >> 1));
}

// Puts facet k into slot p, wound to agree with the facet that was there, which moves to slot k.
// OrientEdge must hold their common edge in the winding of p, as SharedEdge(p, k) leaves it.
void PlaceOrientedFacet(int32_t p, int32_t k) {
    const FacetSlot old = TakeFacet(p);
    const FacetSlot moving = TakeFacet(k);
    const int32_t d = moving.a, e = moving.b, f = moving.c;
    const int32_t u = OrientEdge[1], v = OrientEdge[2];
    // Neighbours that agree run along their common edge in opposite directions, so the same
    // direction means k must be reversed. With edge 9 to 4, (9, 4, 2) becomes (2, 4, 9).
    const bool sameWay = (u == d && v == e) || (u == e && v == f) || (u == f && v == d);
    if (sameWay) {
        FacetCornerA[p] = f;
        FacetCornerB[p] = e;
        FacetCornerC[p] = d;
        // Reads the flags still in slot k, so it has to come before PutFacet overwrites that slot.
        FlipEdgeFlags(p, k);
    } else {
        FacetCornerA[p] = d;
        FacetCornerB[p] = e;
        FacetCornerC[p] = f;
        FacetEdgeFlags[p] = moving.edges;
    }
    FacetFlatFlag[p] = moving.flat;
    FacetSelectionBits[p] = moving.selection;
    MeshMarkByte[p] = static_cast<uint8_t>(moving.mark + 1);
    // With p equal to k, writing the old facet back would undo the turn.
    if (p != k) PutFacet(k, old);
}

// Stops at the first facet sharing an edge with f: f takes that neighbour's slot and the neighbour
// takes slot f. If none shares an edge, nothing changes.
void OrientFacetsFrom(int n, int32_t f) {
    const int32_t first = ObjectFirstFacet[n];
    const int32_t last = ObjectLastFacet[n];
    for (int32_t i = first; i <= last; ++i) {
        if (i == f) continue;
        if (SharedEdge(i, f)) {
            PlaceOrientedFacet(i, f);
            return;
        }
    }
}

void ResetBoxAccumulators() {
    // An inverted box, so that the first point within the far distance sets both ends; if no point
    // follows, the minimum stays above the maximum.
    BoxMinX = BoxMinY = BoxMinZ = FarDistance;
    BoxMaxX = BoxMaxY = BoxMaxZ = -static_cast<double>(FarDistance);
}

void GrowBoxAccumulators(double x, double y, double z) {
    BoxMinX = std::min(BoxMinX, x);
    BoxMaxX = std::max(BoxMaxX, x);
    BoxMinY = std::min(BoxMinY, y);
    BoxMaxY = std::max(BoxMaxY, y);
    BoxMinZ = std::min(BoxMinZ, z);
    BoxMaxZ = std::max(BoxMaxZ, z);
}

// Does not measure anything itself: the box globals must already hold this object's box, from the
// same point set that rest selects.
void UpdateObjectBounds(int n, bool rest) {
    RemoveDegenerateFacets(n, rest);
    auto& box = rest ? ObjectRestBox : ObjectBox;
    auto& oriented = rest ? ObjectRestOrientedBox : ObjectOrientedBox;
    auto& center = rest ? ObjectRestCenter : ObjectCenter;
    const double lo[3] = {BoxMinX, BoxMinY, BoxMinZ};
    const double hi[3] = {BoxMaxX, BoxMaxY, BoxMaxZ};
    for (int a = 0; a < 3; ++a) {
        // Minimum and maximum alternate by axis, so y uses entries 2 and 3. For lo = -2 and hi = 6
        // the centre is -2 + 8 / 2 = 2.
        box(2 * a, n) = lo[a];
        box(2 * a + 1, n) = hi[a];
        center(n, a) = lo[a] + (hi[a] - lo[a]) / 2;
    }
    // Corner (x min, y max, z min); edges down y, along x, along z.
    const double corner[3] = {lo[0], hi[1], lo[2]};
    // The y edge is negative because the corner sits at the y maximum: y from 1 to 4 gives (0, -3,
    // 0).
    const double edges[3][3] = {{0, lo[1] - hi[1], 0}, {hi[0] - lo[0], 0, 0}, {0, 0, hi[2] - lo[2]}};
    for (int a = 0; a < 3; ++a) {
        oriented(n, 0, a) = corner[a];
        for (int e = 1; e <= 3; ++e) oriented(n, e, a) = edges[e - 1][a];
    }
}
