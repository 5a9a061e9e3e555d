#include "meshops/mesh_weld.h"

#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/deform_pipeline.h"
#include "meshops/skin_services.h"
#include "model/pool_moves.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"

namespace {

constexpr double WeldTolerance = 0.00001;
// Twice the tolerance, so two points within it never lie more than one cell apart on an axis
// whatever the rounding of the division.
constexpr double CellSize = 2 * WeldTolerance;

bool Coincide(std::int32_t p, std::int32_t q) {
    return std::fabs(PointX[p] - PointX[q]) < WeldTolerance && std::fabs(PointY[p] - PointY[q]) < WeldTolerance &&
           std::fabs(PointZ[p] - PointZ[q]) < WeldTolerance;
}

std::int64_t Cell(double v) { return static_cast<std::int64_t>(std::floor(v / CellSize)); }

std::uint64_t CellKey(std::int64_t i, std::int64_t j, std::int64_t k) {
    auto mix = [](std::uint64_t h, std::int64_t v) {
        h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    };
    return mix(mix(mix(0, i), j), k);
}

// Follows a target to the first point without one, so that a facet never ends on a point that
// goes (a point within the tolerance of a merged point merges with what that one merged into).
std::int32_t Root(const std::vector<std::int32_t>& target, std::int32_t first, std::int32_t p) {
    while (target[static_cast<std::size_t>(p - first)] != 0) p = target[static_cast<std::size_t>(p - first)];
    return p;
}

// A point that lies exactly where an earlier point lies (the split makes one copy of each new
// point for every facet it cuts) merges through the first such point, so that where that point
// stays all its copies stay with it.
void FollowExactCopies(int n, std::vector<std::int32_t>& target) {
    const std::int32_t first = ObjectFirstPoint[n];
    std::map<std::array<double, 3>, std::int32_t> firstAt;
    for (std::int32_t p = first; p <= ObjectLastPoint[n]; ++p) {
        const auto [it, fresh] = firstAt.try_emplace({PointX[p], PointY[p], PointZ[p]}, p);
        if (!fresh && target[static_cast<std::size_t>(p - first)] != 0)
            target[static_cast<std::size_t>(p - first)] = it->second;
    }
}

// Whether a facet, remapped corner by corner, would end on its own point: the corner whose point
// is then kept is given in `keep`. The corners A, B and C are taken in order, each against the
// others as they stand.
bool FoldsCorner(std::int32_t f, const std::vector<std::int32_t>& target, std::int32_t first, std::int32_t& keep) {
    std::int32_t corner[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    for (int c = 0; c < 3; ++c) {
        const std::int32_t p = corner[c];
        if (target[static_cast<std::size_t>(p - first)] == 0) continue;
        const std::int32_t t = Root(target, first, p);
        if (t == corner[(c + 1) % 3] || t == corner[(c + 2) % 3]) {
            keep = p;
            return true;
        }
        corner[c] = t;
    }
    return false;
}

// The point to keep for corner p, which has a target: the first of p's exact copies (its targets
// followed while they lie exactly where p lies) while that one merges, else p itself, as where
// two copies of one point are corners of one facet.
std::int32_t PointToKeep(const std::vector<std::int32_t>& target, std::int32_t first, std::int32_t p) {
    auto next = [&](std::int32_t q) { return target[static_cast<std::size_t>(q - first)]; };
    std::int32_t q = p;
    for (std::int32_t t = next(q); t != 0 && PointX[t] == PointX[q] && PointY[t] == PointY[q] && PointZ[t] == PointZ[q];
         t = next(q))
        q = t;
    return next(q) != 0 ? q : p;
}

// Moves the corners of n's facets onto their points' targets. A corner whose target is already
// another corner of the facet keeps its point, and then keeps it in every facet, those before it
// included: a point kept for a later facet only would leave the earlier ones on its target and
// open the mesh between them. The first of its exact copies is the one kept, so that every copy
// (the others follow it) stays with it. Keeping one point can make another facet fold, so the
// kept points are settled before any facet changes.
void RemapFacets(int n, std::vector<std::int32_t>& target) {
    const std::int32_t first = ObjectFirstPoint[n];
    for (bool settled = false; !settled;) {
        settled = true;
        for (std::int32_t f = ObjectFirstFacet[n], keep = 0; f <= ObjectLastFacet[n]; ++f)
            if (FoldsCorner(f, target, first, keep))
                target[static_cast<std::size_t>(PointToKeep(target, first, keep) - first)] = 0, settled = false;
    }
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (std::int32_t* corner : {&FacetCornerA[f], &FacetCornerB[f], &FacetCornerC[f]})
            if (target[static_cast<std::size_t>(*corner - first)] != 0) *corner = Root(target, first, *corner);
}

// Scans n's points for targets with the progress points of the plain pair loop: after each
// point l whose pool number is a multiple of 10 the bar shows the merged count so far. Returns
// false when Cancel ended the scan.
bool ScanObject(int n, bool progress, std::int32_t& merged, std::vector<std::int32_t>& target) {
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    target = FindWeldTargets(first, last);
    if (!progress) {
        for (std::int32_t t : target) merged += t != 0;
        return true;
    }
    // The points each point l takes as the first one within reach, counted as the loop over l
    // would count them.
    std::vector<std::int32_t> takes(target.size(), 0);
    for (std::int32_t t : target)
        if (t != 0) ++takes[static_cast<std::size_t>(t - first)];
    for (std::int32_t l = first; l < last; ++l) {
        merged += takes[static_cast<std::size_t>(l - first)];
        if (l % 10 == 0) {
            SetBooleanProgressValue(merged);
            if (BooleanCancelRequested) return false;
        }
    }
    return true;
}

void WeldObject(int n, bool progress, std::int32_t& merged) {
    std::vector<std::int32_t> target;
    const std::int32_t before = merged;
    if (!ScanObject(n, progress, merged, target) || merged == before) return;
    FollowExactCopies(n, target);
    RemapFacets(n, target);
    const std::int32_t first = ObjectFirstPoint[n];
    for (std::int32_t p = first; p <= ObjectLastPoint[n]; ++p)
        MeshMarkByte[p] = target[static_cast<std::size_t>(p - first)] != 0 ? 1 : 0;
    if (RemoveMarkedPoints(n) > 0 && ObjectRecordTable[n].CarriesBones) FreeSkinListsOfObject(n);
}

}  // namespace

std::vector<std::int32_t> FindWeldTargets(std::int32_t first, std::int32_t last) {
    const std::size_t count = last >= first ? static_cast<std::size_t>(last - first + 1) : 0;
    std::vector<std::int32_t> target(count, 0);
    // Each cell holds its points in increasing order as a chain through `next`.
    std::unordered_map<std::uint64_t, std::pair<std::int32_t, std::int32_t>> cells;  // head, tail
    cells.reserve(count);
    std::vector<std::int32_t> next(count, 0);
    for (std::int32_t m = first; m <= last; ++m) {
        const std::int64_t ci = Cell(PointX[m]), cj = Cell(PointY[m]), ck = Cell(PointZ[m]);
        std::int32_t best = 0;
        for (std::int64_t di = -1; di <= 1; ++di)
            for (std::int64_t dj = -1; dj <= 1; ++dj)
                for (std::int64_t dk = -1; dk <= 1; ++dk) {
                    const auto it = cells.find(CellKey(ci + di, cj + dj, ck + dk));
                    if (it == cells.end()) continue;
                    for (std::int32_t l = it->second.first; l != 0 && (best == 0 || l < best);
                         l = next[static_cast<std::size_t>(l - first)])
                        if (Coincide(l, m)) {
                            best = l;
                            break;
                        }
                }
        target[static_cast<std::size_t>(m - first)] = best;
        auto [it, fresh] = cells.try_emplace(CellKey(ci, cj, ck), m, m);
        if (!fresh) {
            next[static_cast<std::size_t>(it->second.second - first)] = m;
            it->second.second = m;
        }
    }
    return target;
}

std::vector<std::int32_t> FindWeldTargetsByPairs(std::int32_t first, std::int32_t last) {
    const std::size_t count = last >= first ? static_cast<std::size_t>(last - first + 1) : 0;
    std::vector<std::int32_t> target(count, 0);
    for (std::int32_t l = first; l < last; ++l)
        for (std::int32_t m = l + 1; m <= last; ++m)
            if (target[static_cast<std::size_t>(m - first)] == 0 && Coincide(l, m))
                target[static_cast<std::size_t>(m - first)] = l;
    return target;
}

void WeldSelectedMeshes(int a, int b, bool progress) {
    if (progress) {
        SetBooleanProgressAction(BooleanStepLabel(3));
        const auto points = [](int n) { return n >= 1 && n <= ObjectCount ? ObjectPointCount[n] : 0; };
        SetBooleanProgressMaximum(points(a) + points(b));
    }
    RestoreUndeformedPoints();
    ClearSubSelections(false);
    std::int32_t merged = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSelected(ObjectGroup, n) == 1 && ObjectKind[n] == 0 && ObjectPointCount[n] > 1)
            WeldObject(n, progress, merged);
        if (BooleanCancelRequested) return;
    }
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
}
