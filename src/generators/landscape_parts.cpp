// Cutting a built landscape or planet into parts: the points of each tile or box become the
// point selection, and the detach moves the triangles wholly inside it into a new object.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "generators/landscape_mesh.h"
#include "generators/landscape_state.h"
#include "meshops/facet_detach.h"
#include "model/capacity.h"
#include "model/object_naming.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/tool_state.h"
#include "ui/messages.h"

namespace {

// An axis-aligned region; a point belongs to it when it lies strictly inside.
struct Region {
    double x0, x1, y0, y1, z0, z1;
    bool HoldsXZ(std::int32_t p) const { return x0 < PointX[p] && PointX[p] < x1 && z0 < PointZ[p] && PointZ[p] < z1; }
    bool Holds(std::int32_t p) const { return HoldsXZ(p) && y0 < PointY[p] && PointY[p] < y1; }
};

// One cut: the selection level at points, the object's points of the region selected in the
// current group, and the detach run with room made beforehand and no name box.
class PartCutter {
public:
    explicit PartCutter(int n) : n_(n), level_(SelectionLevel) { SelectionLevel = 1; }
    ~PartCutter() { SelectionLevel = level_; }

    // Room made beforehand for about what the parts will carry, so that the pools need not grow
    // cut by cut; where it cannot be had, each cut still asks for its own.
    static void Reserve(std::int64_t points) {
        const std::int64_t used = ObjectLastPoint[ObjectCount];
        if (used + points <= PointPoolBound() || points > INT32_MAX) return;
        EnsureMeshCapacity(static_cast<std::int32_t>(points), 0);
    }

    // Cuts once with the current point selection of object n; names and places a new part.
    // Returns false, with one message queued, once the object limit or the room stops the
    // cutting.
    bool Cut() {
        if (ObjectCount > MaxObjects - 1) {
            QueueOutOfMemoryMessage();
            return false;
        }
        const std::uint8_t bit = GroupBit();
        // Room for the points this part takes before the landscape gives any back.
        const std::int32_t carried = CarriedPoints(bit);
        if (std::int64_t{ObjectLastPoint[ObjectCount]} + carried > PointPoolBound() &&
            !EnsureMeshCapacity(carried, 0)) {
            QueueOutOfMemoryMessage();
            return false;
        }
        ObjectSubSelectionBits[n_] |= bit;
        HasSubSelection = 1;
        const int before = ObjectCount;
        const std::uint8_t skipNaming = SkipObjectNaming, skipRoom = DetachSkipsCapacityRequests;
        SkipObjectNaming = DetachSkipsCapacityRequests = 1;
        DetachSelectedFacets();
        SkipObjectNaming = skipNaming;
        DetachSkipsCapacityRequests = skipRoom;
        if (ObjectCount > before) {
            const int m = ObjectCount;
            ObjectName[m] = UniqueObjectName(ObjectName[n_] + "_" + std::to_string(next_++));
            TreeRowState[TreeRowOfObject(m)].depth = 1;
        }
        return !DetachRefused;
    }

    // The parts made: the landscape's row open, every part selected in the current group.
    void Finish() {
        if (next_ == 2) return;
        TreeRowState[TreeRowOfObject(n_)].fold = 1;
        for (int m = n_ + 1; m <= ObjectCount; ++m) ObjectSelected(ObjectGroup, m) = 1;
    }

    static std::uint8_t GroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }

private:
    // The points of n that the detach carries: the corners of the triangles whose three corners
    // are selected.
    std::int32_t CarriedPoints(std::uint8_t bit) const {
        auto selected = [bit](std::int32_t p) { return (PointSelectionBits[p] & bit) != 0; };
        for (std::int32_t p = ObjectFirstPoint[n_]; p <= ObjectLastPoint[n_]; ++p) MeshMarkByte[p] = 0;
        for (std::int32_t f = ObjectFirstFacet[n_]; f <= ObjectLastFacet[n_]; ++f)
            if (selected(FacetCornerA[f]) && selected(FacetCornerB[f]) && selected(FacetCornerC[f]))
                MeshMarkByte[FacetCornerA[f]] = MeshMarkByte[FacetCornerB[f]] = MeshMarkByte[FacetCornerC[f]] = 1;
        std::int32_t count = 0;
        for (std::int32_t p = ObjectFirstPoint[n_]; p <= ObjectLastPoint[n_]; ++p) count += MeshMarkByte[p];
        return count;
    }

    int n_;
    std::int16_t level_;
    int next_ = 2;
};

// The tile holding the highest point: tiles by rows of z, then x; points in order; the first
// point higher than all before wins.
int HighestTile(int n, const Region* tiles, int count, std::int32_t last, std::int32_t& highest) {
    int best = -1;
    highest = ObjectFirstPoint[n];
    for (int t = 0; t < count; ++t)
        for (std::int32_t p = ObjectFirstPoint[n]; p <= last; ++p)
            if (tiles[t].HoldsXZ(p) && (best < 0 || PointY[p] > PointY[highest])) best = t, highest = p;
    return best;
}

// The points of object n up to `last` that a region holds.
template <class Holds>
std::int64_t CountHeld(int n, std::int32_t last, Holds holds) {
    std::int64_t count = 0;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= last; ++p)
        if (holds(p)) ++count;
    return count;
}

}  // namespace

void SplitLandscapeIntoParts(int n) {
    PartCutter cutter(n);
    const int t = std::clamp(LandscapeDivision, 0, 4) + 1;
    const double x0 = ObjectBox(0, n), z0 = ObjectBox(4, n);
    const double w = (ObjectBox(1, n) - x0) / t, d = (ObjectBox(5, n) - z0) / t;
    const double hx = LandscapeGridDX / 2, hz = LandscapeGridDZ / 2;
    Region tiles[25];
    for (int c = 0; c < t; ++c)
        for (int a = 0; a < t; ++a)
            tiles[c * t + a] = {x0 + a * w - hx, x0 + (a + 1) * w + hx, 0, 0, z0 + c * d - hz, z0 + (c + 1) * d + hz};
    const std::int32_t extra = ObjectLastPoint[n];  // the point no triangle uses
    std::int32_t highest = 0;
    const int kept = HighestTile(n, tiles, t * t, extra - 1, highest);
    // About the points of the tiles that become parts.
    std::int64_t carried = 0;
    for (int k = 0; k < t * t; ++k)
        if (k != kept) carried += CountHeld(n, extra - 1, [&](std::int32_t p) { return tiles[k].HoldsXZ(p); });
    PartCutter::Reserve(carried);
    PointX[extra] = PointX[highest], PointY[extra] = PointY[highest], PointZ[extra] = PointZ[highest];

    const std::uint8_t bit = PartCutter::GroupBit();
    for (int k = 0; k < t * t; ++k) {
        if (k == kept) continue;
        // The tile's points alone; the extra point never.
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            PointSelectionBits[p] = static_cast<std::uint8_t>(p != ObjectLastPoint[n] && tiles[k].HoldsXZ(p)
                                                                  ? PointSelectionBits[p] | bit
                                                                  : PointSelectionBits[p] & ~bit);
        if (!cutter.Cut()) break;
    }
    cutter.Finish();
}

void SplitPlanetIntoParts(int n) {
    PartCutter cutter(n);
    static constexpr int kBoxes[5][3] = {{1, 1, 1}, {2, 2, 1}, {2, 2, 2}, {3, 3, 2}, {3, 3, 3}};  // x, z, y
    const int* b = kBoxes[std::clamp(LandscapeDivision, 0, 4)];
    const double lo[3] = {ObjectBox(0, n), ObjectBox(4, n), ObjectBox(2, n)};
    const double hi[3] = {ObjectBox(1, n), ObjectBox(5, n), ObjectBox(3, n)};
    double size[3];
    for (int a = 0; a < 3; ++a) size[a] = (hi[a] - lo[a]) / b[a];
    auto from = [&](int a, int k) { return lo[a] + k * size[a] - 0.01 * size[a]; };
    auto to = [&](int a, int k) { return lo[a] + (k + 1) * size[a] + 0.01 * size[a]; };
    auto box = [&](int x, int y, int z) {
        return Region{from(0, x), to(0, x), from(2, y), to(2, y), from(1, z), to(1, z)};
    };
    // About the points of the boxes that become parts.
    std::int64_t carried = 0;
    for (int y = 0; y < b[2]; ++y)
        for (int z = 0; z < b[1]; ++z)
            for (int x = 0; x < b[0]; ++x)
                if (x != 0 || y != 0 || z != 0) {
                    const Region r = box(x, y, z);
                    carried += CountHeld(n, ObjectLastPoint[n], [&](std::int32_t p) { return r.Holds(p); });
                }
    PartCutter::Reserve(carried);
    const std::uint8_t bit = PartCutter::GroupBit();
    for (int y = 0; y < b[2]; ++y)
        for (int z = 0; z < b[1]; ++z)
            for (int x = 0; x < b[0]; ++x) {
                if (x == 0 && y == 0 && z == 0) continue;
                const Region r = box(x, y, z);
                for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
                    if (r.Holds(p)) PointSelectionBits[p] |= bit;
                if (!cutter.Cut()) {
                    cutter.Finish();
                    return;
                }
            }
    cutter.Finish();
}
