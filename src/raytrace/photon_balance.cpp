/*
 * Orders a photon map into an implicit kd-tree and derives from it what the searches read.
 * BalanceRange picks the widest axis of a range, sorts the range by it, makes the middle record
 * the node and recurses into both sides. Once the outermost call is done, MakePhotonPoints copies
 * the positions and works out the bounding box and the reach of each node. CausticPhase decides
 * which map all of this touches, so it has to be set beforehand and stay unchanged until the work
 * is finished.
 */
#include "raytrace/photon_balance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "raytrace/photon_progress.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"

namespace {

float Coordinate(const PhotonRecord& p, std::uint8_t axis) {
    return axis == 1 ? p.PositionX : axis == 2 ? p.PositionY : p.PositionZ;
}

// The axis of the largest extent of the records' bounding box; ties keep the earlier axis.
std::uint8_t SplitAxis(const std::vector<PhotonRecord>& map, std::int32_t first, std::int32_t last) {
    // Record first is read before the loop, so the range must hold at least one record.
    float lo[3] = {map[first].PositionX, map[first].PositionY, map[first].PositionZ};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (std::int32_t i = first + 1; i <= last; ++i) {
        const float c[3] = {map[i].PositionX, map[i].PositionY, map[i].PositionZ};
        for (int a = 0; a < 3; ++a) {
            if (c[a] < lo[a])
                lo[a] = c[a];
            else if (c[a] > hi[a])
                hi[a] = c[a];
        }
    }
    // Starting below zero lets x win even when all records coincide and every extent is 0. Extents
    // of 4, 9 and 9 give axis 2 (y), since z is not strictly larger.
    double best = -2e13;
    std::uint8_t axis = 0;
    for (int a = 0; a < 3; ++a) {
        const double extent = static_cast<double>(hi[a]) - lo[a];
        if (extent > best) best = extent, axis = static_cast<std::uint8_t>(1 << a);
    }
    return axis;
}

// The share of SceneRadius to gather within: the fewer photons a map holds, the wider the search.
// For example, 20000 photons with a pool of 400 give 0.25 x 400 / 200 = 0.5.
double GatherRadiusFactor(std::int32_t count, std::int32_t pool) {
    double f = count <= 10000 ? 0.33 : count <= 25000 ? 0.25 : count <= 50000 ? 0.2 : count <= 75000 ? 0.15
             : count <= 250000 ? 0.1 : 0.05;
    if (pool > 100) f = std::min(1.0, pool / 200.0 * f);
    return f;
}

}  // namespace

// Only bit 0 of CausticPhase counts, and the variable is thread-local, so a choice made on one
// thread does not reach another.
std::vector<PhotonRecord>& SelectedPhotonMap() { return (CausticPhase & 1) ? CausticPhotonMap : GlobalPhotonMap; }

std::int32_t SelectedPhotonCount() { return (CausticPhase & 1) ? CausticPhotonCount : GlobalPhotonCount; }

namespace {

void BalanceRange(int depth, std::int32_t start, std::int32_t count, std::uint8_t parentAxis) {
    if (depth > BalanceProgressDepth) {
        BalanceProgressDepth = depth;
        SetPhotonProgressValue(depth);
    }
    // Tested on every call, so a cancel unwinds the whole recursion; ranges not yet reached keep
    // the flags they had.
    if (CancelMark == "Q") return;
    std::vector<PhotonRecord>& map = SelectedPhotonMap();
    if (count <= 2) {
        if (count >= 1) map[start].Flags = 0;
        if (count == 2) map[start + 1].Flags = 0;
        return;
    }
    const std::int32_t last = start + count - 1;
    const std::uint8_t axis = SplitAxis(map, start, last);
    // A slice of a range sorted by this axis is still sorted. Only the direct parent's axis can be
    // relied on, as a sort by another axis in between destroys the older order.
    if (axis != parentAxis) {
        PhotonSortAxis = axis;
        SortPhotonRange(start, last);
    }
    const std::int32_t half = count / 2;
    // Written after the sort, which moves whole records, flags included. With 10 records the node
    // is start + 5, leaving 5 on its left and 4 on its right.
    map[start + half].Flags = axis;
    BalanceRange(depth + 1, start, half, axis);
    BalanceRange(depth + 1, start + half + 1, count - half - 1, axis);
}

// The reaches (photon_records.h) of the range start..start + count - 1 and of the ranges within it:
// the largest distance from the node's point, rounded up to a float.
void MakeRangeReaches(const PhotonPoint* points, float* reaches, std::int32_t start, std::int32_t count) {
    // Leaves keep the 0 that MakePhotonPoints assigned.
    if (count <= 2) return;
    // Must halve exactly as BalanceRange does, or the reaches would belong to other nodes.
    const std::int32_t half = count / 2, node = start + half;
    const PhotonPoint& c = points[node];
    double farthest = 0;
    for (std::int32_t i = start; i < start + count; ++i) {
        const double dx = double{points[i].PositionX} - c.PositionX, dy = double{points[i].PositionY} - c.PositionY;
        const double dz = double{points[i].PositionZ} - c.PositionZ;
        farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    float reach = static_cast<float>(farthest);
    // The conversion to float may round down, and a reach that is too short would let a walk pass
    // over a range with photons outside its marked ball.
    if (reach < farthest) reach = std::nextafter(reach, std::numeric_limits<float>::infinity());
    reaches[node] = reach;
    MakeRangeReaches(points, reaches, start, half);
    MakeRangeReaches(points, reaches, node + 1, count - half - 1);
}

}  // namespace

void BalancePhotonMap(int depth, std::int32_t start, std::int32_t count, std::uint8_t parentAxis) {
    BalanceRange(depth, start, count, parentAxis);
    // Nested ranges are balanced through BalanceRange, so the points are made once, after all
    // records have settled. They start at record 0, hence start + count.
    if (depth == 0) MakePhotonPoints(start + std::max(count, 0));
}

void MakePhotonPoints(std::int32_t count) {
    const std::vector<PhotonRecord>& map = SelectedPhotonMap();
    std::vector<PhotonPoint>& points = (CausticPhase & 1) ? CausticPhotonPoints : GlobalPhotonPoints;
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), map.size());
    points.resize(n);
    constexpr float Huge = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first point sets both faces on each axis. An empty map
    // leaves it that way, and BoxBeyondRadius then finds infinite gaps.
    PhotonBox box{Huge, Huge, Huge, -Huge, -Huge, -Huge};
    for (std::size_t i = 0; i < n; ++i) {
        const PhotonPoint& q = points[i] = PointOfRecord(map[i]);
        box.MinX = std::min(box.MinX, q.PositionX), box.MaxX = std::max(box.MaxX, q.PositionX);
        box.MinY = std::min(box.MinY, q.PositionY), box.MaxY = std::max(box.MaxY, q.PositionY);
        box.MinZ = std::min(box.MinZ, q.PositionZ), box.MaxZ = std::max(box.MaxZ, q.PositionZ);
    }
    ((CausticPhase & 1) ? CausticPhotonBox : GlobalPhotonBox) = box;
    std::vector<float>& reaches = (CausticPhase & 1) ? CausticPhotonReaches : GlobalPhotonReaches;
    reaches.assign(n, 0.0f);
    // Needs the points filled in above, since the reaches are distances between them.
    MakeRangeReaches(points.data(), reaches.data(), 0, static_cast<std::int32_t>(n));
    // A new number keeps lists gathered over the former points from matching. Zero stands for no
    // points in the covers, so a counter that wraps moves on to 1.
    if (++PhotonPointsMade == 0) PhotonPointsMade = 1;
}

std::int32_t PartitionPhotons(std::int32_t first, std::int32_t last) {
    std::vector<PhotonRecord>& map = SelectedPhotonMap();
    const std::uint8_t axis = PhotonSortAxis;
    // The downward scan needs no bound of its own: it stops at record first at the latest, whose
    // coordinate equals this value.
    const float v = Coordinate(map[first], axis);
    std::int32_t i = first, k = last;
    for (;;) {
        while (i < last && Coordinate(map[i], axis) <= v) ++i;
        while (Coordinate(map[k], axis) > v) --k;
        // Only k moves after a swap; the record now at i is not greater and is passed by the next
        // scan. Coordinates 5, 7, 3, 8 become 5, 3, 7, 8, and the final swap gives 3, 5, 7, 8 with
        // 1 returned for first = 0.
        if (i < k) std::swap(map[i], map[k]), --k;
        if (i >= k) break;
    }
    std::swap(map[first], map[k]);
    return k;
}

void SortPhotonRange(std::int32_t first, std::int32_t last) {
    // Deferring the larger part keeps at most two entries per halving of the range: far below
    // the stack's 101 entries for any map that fits in memory.
    if (SortStack.size() < 101) SortStack.resize(101);
    std::size_t top = 0;
    SortStack[top++] = first;
    SortStack[top++] = last;
    while (top > 0) {
        // Popped in the reverse order of the pushes: last, then first.
        last = SortStack[--top];
        first = SortStack[--top];
        while (first < last) {
            const std::int32_t pivot = PartitionPhotons(first, last);
            // The loop goes on with the smaller part at once. A deferred part may hold a single
            // record, which the inner loop drops when it is popped.
            if (last - pivot < pivot - first) {
                SortStack[top++] = first;
                SortStack[top++] = pivot - 1;
                first = pivot + 1;
            } else {
                SortStack[top++] = pivot + 1;
                SortStack[top++] = last;
                last = pivot - 1;
            }
        }
    }
}

// Both counts, both pool numbers and SceneRadius must be final before this runs, as nothing here
// follows later changes.
void ComputeGatherRadii() {
    GlobalGatherRadius = SceneRadius * GatherRadiusFactor(GlobalPhotonCount, PhotonMapPoolNo);
    CausticGatherRadius = SceneRadius * GatherRadiusFactor(CausticPhotonCount, CausticPhotonMapPoolNo);
}
