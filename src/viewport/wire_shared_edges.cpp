/*
 * Finds the facet edges of large meshes that join the same two points and keeps the resulting
 * tables from one drawing to the next. SharedEdgesOfObject looks up or claims an entry, compares
 * its stored corners with the present ones and rebuilds it through BuildSharedEdgeTable when they
 * differ. Edits to a mesh therefore need no notice to this code. The kept list is static and has
 * no lock.
 */
#include "viewport/wire_shared_edges.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/scene_tables.h"

namespace {

constexpr int SmallestShared = 256;  // objects of fewer facets draw every edge
constexpr std::size_t TablesKept = 4;

// The facet edges grouped by their smaller point, each group ordered by the larger point and then
// by edge: a run of one larger point is one edge, the run's head its first facet edge.
void FirstOfEachEdge(SharedEdgeTable& t, int facets, int firstPoint, int points, const std::int32_t* a,
                     const std::int32_t* b, const std::int32_t* c) {
    const int edges = 3 * facets;
    // Counting sort by smaller point. Counts go one place up, so that after the running sum point
    // p's edges occupy start[p] up to, but not including, start[p + 1].
    std::vector<std::int32_t> start(static_cast<std::size_t>(points) + 1, 0);
    std::vector<std::int32_t> low(static_cast<std::size_t>(edges)), high(static_cast<std::size_t>(edges));
    for (int i = 0; i < facets; ++i) {
        const std::int32_t ends[4] = {a[i], b[i], c[i], a[i]};
        for (int k = 0; k < 3; ++k) {
            const std::size_t e = static_cast<std::size_t>(3 * i + k);
            // Made relative to firstPoint because it serves as an index; the larger point is only
            // compared and stays absolute.
            low[e] = std::min(ends[k], ends[k + 1]) - firstPoint;
            high[e] = std::max(ends[k], ends[k + 1]);
            ++start[static_cast<std::size_t>(low[e]) + 1];
        }
    }
    for (int p = 0; p < points; ++p) start[p + 1] += start[p];
    std::vector<std::pair<std::int32_t, std::int32_t>> grouped(static_cast<std::size_t>(edges));  // (high, edge)
    std::vector<std::int32_t> next(start.begin(), start.end() - 1);
    for (int e = 0; e < edges; ++e) grouped[next[low[e]]++] = {high[e], e};
    for (int p = 0; p < points; ++p) {
        const auto from = grouped.begin() + start[p], to = grouped.begin() + start[p + 1];
        std::sort(from, to);
        for (auto g = from, head = from; g != to; ++g) {
            if (g->first != head->first) head = g;
            const int e = head->second;
            // Edges are numbered 3 * i + k here but stored as 4 * i + k, so the reader can split
            // them with a shift and a mask. For facets (1,2,3) and (3,2,4), edge 3 joins the same
            // points as edge 1 and stores 1, while edge 1 stores -1.
            t.first[static_cast<std::size_t>(g->second)] = g == head ? -1 : 4 * (e / 3) + e % 3;
        }
    }
}

struct Kept {
    int object = 0;
    SharedEdgeTable table;
};

std::vector<Kept>& KeptTables() {
    static std::vector<Kept> kept;
    return kept;
}

// The count is compared before the corner bytes, so memcmp stays inside the stored lists. Only
// corner numbers matter: moving points leaves a table valid.
bool MadeFor(const SharedEdgeTable& t, int first, int last) {
    const std::size_t count = static_cast<std::size_t>(last - first + 1);
    if (t.firstFacet != first || t.cornerA.size() != count) return false;
    const auto same = [&](const std::vector<std::int32_t>& kept, const PoolColumn<std::int32_t>& now) {
        return std::memcmp(kept.data(), now.data() + first, count * sizeof(std::int32_t)) == 0;
    };
    return same(t.cornerA, FacetCornerA) && same(t.cornerB, FacetCornerB) && same(t.cornerC, FacetCornerC);
}

// A kept table no object uses as it stands: its object is gone or has another count of facets.
bool Stale(const Kept& k) {
    // The object number is tested first, so that a number past ObjectCount is not used as an
    // index.
    return k.object > ObjectCount || ObjectFacetCount[k.object] != static_cast<int>(k.table.cornerA.size());
}

}  // namespace

void BuildSharedEdgeTable(SharedEdgeTable& t, int firstFacet, int lastFacet, int firstPoint, int lastPoint,
                          const std::int32_t* a, const std::int32_t* b, const std::int32_t* c) {
    const int facets = std::max(lastFacet - firstFacet + 1, 0), points = std::max(lastPoint - firstPoint + 1, 0);
    t.firstFacet = firstFacet;
    t.cornerA.assign(a, a + facets);
    t.cornerB.assign(b, b + facets);
    t.cornerC.assign(c, c + facets);
    t.first.assign(static_cast<std::size_t>(3 * facets), -1);
    t.drawn.assign(static_cast<std::size_t>(facets), 0);
    const auto outside = [&](std::int32_t p) { return p < firstPoint || p > lastPoint; };
    // With a corner outside the point range, first keeps its -1 entries and each edge counts as
    // its own first. The corners are already stored, so MadeFor accepts the table next time.
    for (int i = 0; i < facets; ++i)
        if (outside(a[i]) || outside(b[i]) || outside(c[i])) return;  // no edge taken as shared
    FirstOfEachEdge(t, facets, firstPoint, points, a, b, c);
}

// The pointer holds only until the next call, which may reuse the entry or move it as the list
// grows. The object's own entry is looked for first, then a stale one, then room for a new one;
// with four others in use the result is null.
SharedEdgeTable* SharedEdgesOfObject(int n) {
    const int first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    if (last - first + 1 < SmallestShared) return nullptr;
    std::vector<Kept>& kept = KeptTables();
    auto at = std::find_if(kept.begin(), kept.end(), [n](const Kept& k) { return k.object == n; });
    if (at == kept.end()) at = std::find_if(kept.begin(), kept.end(), Stale);
    if (at == kept.end()) {
        if (kept.size() >= TablesKept) return nullptr;
        at = kept.emplace(kept.end());
    }
    if (at->object != n || !MadeFor(at->table, first, last)) {
        at->object = n;
        BuildSharedEdgeTable(at->table, first, last, ObjectFirstPoint[n], ObjectLastPoint[n], FacetCornerA.data() + first,
                             FacetCornerB.data() + first, FacetCornerC.data() + first);
    }
    return &at->table;
}
