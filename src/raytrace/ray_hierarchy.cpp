// Building, keeping and freeing the meshes' hierarchies (see ray_hierarchy.h): a binned
// surface-area split of each mesh's facet boxes, and the check that lets an animation keep the
// hierarchy of a mesh that did not move.
#include "raytrace/ray_hierarchy.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"
#include "tools/tool_services.h"

namespace {

std::vector<MeshHierarchy> Hierarchies;  // by object number

constexpr int Bins = 16;
constexpr int SmallLeaf = 4;   // so few facets always make a leaf
constexpr int MaxLeaf = 8;     // a leaf of more facets is split whatever the surface areas say
constexpr int LeafLimit = 15;  // what a node's count bits hold
// From this depth on nodes are halved by count, which bounds the depth of the tree (and the
// walks' stacks) whatever the facets look like.
constexpr int HalvingDepth = 48;
// The surface-area cost: a box test against a facet test.
constexpr double NodeCost = 1.0, FacetCost = 0.6;
constexpr std::uint32_t RankLimit = (1u << 28) - 1;
// Coordinates from this size on (and those that are no number) make a box of the whole space.
constexpr double FarCoordinate = 1e37;

// ---- Boxes ----

struct Box {
    double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    void Add(const double* p) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    void Add(const Box& b) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
    }
    bool Empty() const { return !(lo[0] <= hi[0]); }
    double Area() const {
        if (Empty()) return 0;
        const double x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
        return 2 * (x * y + y * z + z * x);
    }
    double LargestSide() const { return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}); }
    double LargestMagnitude() const {
        double m = 0;
        for (int a = 0; a < 3; ++a) m = std::max({m, std::fabs(lo[a]), std::fabs(hi[a])});
        return m;
    }
};

// Outward to a float: the value is first moved by two float steps' worth, which the rounding to
// the nearest float cannot undo.
float RoundDown(double v) { return static_cast<float>(v - std::fabs(v) * 0x1p-22); }
float RoundUp(double v) { return static_cast<float>(v + std::fabs(v) * 0x1p-22); }

// The frame's camera transform, the identity unless CameraMatrix is a rotation.
HierarchyFrame FrameTransform() {
    HierarchyFrame frame;
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = CameraMatrix(i + 1, j + 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double dot = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
            if (!(std::fabs(dot - (i == j ? 1.0 : 0.0)) < 1e-9)) return frame;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) frame.m[i][j] = m[i][j];
    frame.c[0] = CameraPositionX, frame.c[1] = CameraPositionY, frame.c[2] = CameraPositionZ;
    return frame;
}

// Facet boxes of one mesh in the frame's world space, and the largest camera-space coordinate
// met on the way.
struct FacetBoxes {
    const HierarchyFrame& frame;
    double largestCamera = 0;

    void WorldPoint(std::int32_t p, double* w) {
        const double q[3] = {PointX[p], PointY[p], PointZ[p]};
        largestCamera = std::max({largestCamera, std::fabs(q[0]), std::fabs(q[1]), std::fabs(q[2])});
        for (int i = 0; i < 3; ++i)
            w[i] = frame.m[i][0] * q[0] + frame.m[i][1] * q[1] + frame.m[i][2] * q[2] + frame.c[i];
    }

    // The corners widened by 1e-6 of the facet's largest side: the facet tests accept points up
    // to 1e-7 of a corner weight outside the facet. A facet with a corner that is no finite point
    // within FarCoordinate gets the whole space, so that it is always tried.
    Box Core(std::int32_t f) {
        Box b;
        double w[3];
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
            WorldPoint(p, w);
            for (int a = 0; a < 3; ++a)
                if (!(std::fabs(w[a]) < FarCoordinate)) return WholeSpace();
            b.Add(w);
        }
        const double pad = 1e-6 * b.LargestSide();
        for (int a = 0; a < 3; ++a) b.lo[a] -= pad, b.hi[a] += pad;
        return b;
    }

    static Box WholeSpace() {
        Box b;
        constexpr double Largest = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) b.lo[a] = -Largest, b.hi[a] = Largest;
        return b;
    }
};

// A facet or node box as stored: widened by a margin that outlasts the rounding of points moved
// to camera space and back between frames, and rounded outwards to floats.
struct FloatBox {
    float lo[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    float hi[3] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    void Add(const FloatBox& b) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
    }
    void Add(const float* p) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    double Area() const {
        if (!(lo[0] <= hi[0])) return 0;
        const double x = double(hi[0]) - lo[0], y = double(hi[1]) - lo[1], z = double(hi[2]) - lo[2];
        return 2 * (x * y + y * z + z * x);
    }
};

FloatBox StoredBox(const Box& b) {
    FloatBox f;
    if (b.LargestMagnitude() >= FarCoordinate) {
        for (int a = 0; a < 3; ++a)
            f.lo[a] = -std::numeric_limits<float>::max(), f.hi[a] = std::numeric_limits<float>::max();
        return f;
    }
    const double margin = 1e-9 * (b.LargestMagnitude() + 1);
    for (int a = 0; a < 3; ++a) f.lo[a] = RoundDown(b.lo[a] - margin), f.hi[a] = RoundUp(b.hi[a] + margin);
    return f;
}

// ---- The binned surface-area build ----

struct Bin {
    FloatBox box;
    std::int32_t count = 0;
};

struct Task {
    std::uint32_t node;
    std::int32_t begin, end;
    int depth;
    FloatBox centres;
};

// One facet while building: its stored box and its offset in the mesh. The build moves these
// records themselves, so that every pass over a node reads memory in order. A facet is binned by
// the centre of its box, kept doubled (lo + hi) as are the centre bounds of a task.
struct Prim {
    FloatBox box;
    std::int32_t offset;

    float Centre(int a) const { return box.lo[a] + box.hi[a]; }
    void AddCentreTo(FloatBox& b) const {
        for (int a = 0; a < 3; ++a) {
            const float c = Centre(a);
            b.lo[a] = std::min(b.lo[a], c), b.hi[a] = std::max(b.hi[a], c);
        }
    }
};

class Builder {
public:
    Builder(MeshHierarchy& h, int n, FacetBoxes& boxes) : h_(h), first_(ObjectFirstFacet[n]) {
        const std::int32_t count = ObjectLastFacet[n] - first_ + 1;
        prims_.resize(static_cast<std::size_t>(count));
        FloatBox all, centres;
        for (std::int32_t i = 0; i < count; ++i) {
            Prim& p = prims_[i];
            p.box = StoredBox(boxes.Core(first_ + i));
            p.offset = i;
            all.Add(p.box);
            p.AddCentreTo(centres);
        }
        h_.nodes.clear();
        h_.records.clear();
        h_.nodes.reserve(static_cast<std::size_t>(count));
        h_.records.reserve(static_cast<std::size_t>(count));
        h_.nodes.push_back({});
        SetBox(0, all);
        tasks_.push_back({0, 0, count, 0, centres});
    }

    void Run() {
        while (!tasks_.empty()) {
            const Task t = tasks_.back();
            tasks_.pop_back();
            Split(t);
        }
    }

private:
    void SetBox(std::uint32_t node, const FloatBox& b) {
        std::copy(b.lo, b.lo + 3, h_.nodes[node].lo);
        std::copy(b.hi, b.hi + 3, h_.nodes[node].hi);
    }

    FloatBox NodeBox(std::uint32_t node) const {
        FloatBox b;
        std::copy(h_.nodes[node].lo, h_.nodes[node].lo + 3, b.lo);
        std::copy(h_.nodes[node].hi, h_.nodes[node].hi + 3, b.hi);
        return b;
    }

    void MakeLeaf(const Task& t) {
        RayNode& node = h_.nodes[t.node];
        node.link = static_cast<std::uint32_t>(h_.records.size());
        node.countRank = static_cast<std::uint32_t>(t.end - t.begin);
        for (std::int32_t k = t.begin; k < t.end; ++k) h_.records.push_back({first_ + prims_[k].offset, 0});
    }

    void MakeChildren(const Task& t, std::int32_t middle, const FloatBox* boxes, const FloatBox* centres) {
        const auto left = static_cast<std::uint32_t>(h_.nodes.size());
        h_.nodes.push_back({});
        h_.nodes.push_back({});
        h_.nodes[t.node].link = left;
        h_.nodes[t.node].countRank = 0;
        SetBox(left, boxes[0]);
        SetBox(left + 1, boxes[1]);
        tasks_.push_back({left + 1, middle, t.end, t.depth + 1, centres[1]});
        tasks_.push_back({left, t.begin, middle, t.depth + 1, centres[0]});
    }

    // Halves the facets by count along the widest spread of their centres.
    void Halve(const Task& t) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (t.centres.hi[a] - t.centres.lo[a] > t.centres.hi[axis] - t.centres.lo[axis]) axis = a;
        const std::int32_t middle = t.begin + (t.end - t.begin) / 2;
        std::nth_element(prims_.begin() + t.begin, prims_.begin() + middle, prims_.begin() + t.end,
                         [&](const Prim& a, const Prim& b) { return a.Centre(axis) < b.Centre(axis); });
        FloatBox boxes[2], centres[2];
        for (std::int32_t k = t.begin; k < t.end; ++k) {
            const int side = k < middle ? 0 : 1;
            boxes[side].Add(prims_[k].box);
            prims_[k].AddCentreTo(centres[side]);
        }
        MakeChildren(t, middle, boxes, centres);
    }

    // The cheapest cut of the facets into two nodes by the surface-area heuristic, from 16 bins
    // of their centres along the axis over which the centres spread most; a small node whose
    // facets cost less to test than any cut becomes a leaf.
    void Split(const Task& t) {
        const std::int32_t n = t.end - t.begin;
        if (n <= SmallLeaf) return MakeLeaf(t);
        if (t.depth >= HalvingDepth) return n <= LeafLimit ? MakeLeaf(t) : Halve(t);
        int a = 0;
        for (int k = 1; k < 3; ++k)
            if (double(t.centres.hi[k]) - t.centres.lo[k] > double(t.centres.hi[a]) - t.centres.lo[a]) a = k;
        const double lo = t.centres.lo[a], extent = double(t.centres.hi[a]) - lo;
        if (!(extent > 0)) return n <= LeafLimit ? MakeLeaf(t) : Halve(t);
        const double scale = Bins / extent;
        std::array<Bin, Bins> bins;
        // Neighbouring facets mostly share a bin: a run of them is gathered before its bin.
        int run = -1;
        Bin gathered;
        for (std::int32_t k = t.begin; k < t.end; ++k) {
            const Prim& p = prims_[k];
            const int b = BinOf(p.Centre(a), lo, scale);
            if (b != run) {
                if (run >= 0) bins[run].box.Add(gathered.box), bins[run].count += gathered.count;
                run = b, gathered.box = p.box, gathered.count = 1;
            } else {
                gathered.box.Add(p.box), ++gathered.count;
            }
        }
        bins[run].box.Add(gathered.box), bins[run].count += gathered.count;
        // The summed areas times counts of both sides of each cut between two bins.
        std::array<double, Bins> rightCost{};
        FloatBox right;
        std::int32_t rightCount = 0;
        for (int b = Bins - 1; b > 0; --b) {
            right.Add(bins[b].box);
            rightCount += bins[b].count;
            rightCost[b] = right.Area() * rightCount;
        }
        double best = std::numeric_limits<double>::infinity();
        int cut = -1;
        FloatBox left;
        std::int32_t leftCount = 0;
        for (int b = 0; b < Bins - 1; ++b) {
            left.Add(bins[b].box);
            leftCount += bins[b].count;
            if (leftCount == 0 || leftCount == n) continue;
            const double cost = left.Area() * leftCount + rightCost[b + 1];
            if (cost < best) best = cost, cut = b;
        }
        if (cut < 0) return n <= LeafLimit ? MakeLeaf(t) : Halve(t);
        const double area = NodeBox(t.node).Area();
        const double splitCost = area > 0 ? NodeCost + FacetCost * best / area : NodeCost + FacetCost * n;
        if (n <= MaxLeaf && FacetCost * n <= splitCost) return MakeLeaf(t);
        // Partition, gathering each side's centres on the way.
        FloatBox centres[2];
        std::int32_t i = t.begin, j = t.end - 1;
        while (i <= j) {
            if (BinOf(prims_[i].Centre(a), lo, scale) <= cut) {
                prims_[i++].AddCentreTo(centres[0]);
            } else {
                std::swap(prims_[i], prims_[j]);
                prims_[j--].AddCentreTo(centres[1]);
            }
        }
        FloatBox boxes[2];
        for (int b = 0; b < Bins; ++b) boxes[b <= cut ? 0 : 1].Add(bins[b].box);
        MakeChildren(t, i, boxes, centres);
    }

    static int BinOf(float c, double lo, double scale) {
        const double x = (c - lo) * scale;
        if (!(x > 0)) return 0;
        return x < Bins - 1 ? static_cast<int>(x) : Bins - 1;
    }

    MeshHierarchy& h_;
    std::int32_t first_;
    std::vector<Prim> prims_;
    std::vector<Task> tasks_;
};

// ---- Keeping a hierarchy from the frame before ----

// Every leaf's facets still lie in its box, and none has drawn away from the box's sides by
// more than a small share of the leaf: the mesh neither moved nor changed shape.
bool StillFits(const MeshHierarchy& h, FacetBoxes& boxes) {
    for (const RayNode& node : h.nodes) {
        if (node.Count() == 0) continue;
        Box b;
        for (int k = 0; k < node.Count(); ++k) b.Add(boxes.Core(h.records[node.link + k].facet));
        const double slack = 1e-4 * b.LargestSide() + 1e-6 * (b.LargestMagnitude() + 1);
        for (int a = 0; a < 3; ++a) {
            if (!(b.lo[a] >= node.lo[a] && b.hi[a] <= node.hi[a])) return false;
            if (b.lo[a] - node.lo[a] > slack || node.hi[a] - b.hi[a] > slack) return false;
        }
    }
    return true;
}

// The ranks of this frame: the positions in the mesh's cell groups, or facet number order
// when the groups do not cover the mesh.
void RefreshRanks(MeshHierarchy& h, int n, std::vector<std::int32_t>& rankOf) {
    const std::int32_t first = h.firstFacet, last = h.lastFacet;
    const std::int32_t count = last - first + 1;
    rankOf.assign(static_cast<std::size_t>(count), -1);
    bool grouped = MeshSectorLists.Upper(0) >= n && MeshSectorLists(n, 0) == first &&
                   MeshSectorLists(n, 65) == last + 1 && MeshSectorFacetOrder.size() > static_cast<std::size_t>(last);
    if (grouped) {
        for (std::int32_t k = first; k <= last; ++k) {
            const std::int32_t f = MeshSectorFacetOrder[k];
            if (f < first || f > last || rankOf[f - first] >= 0) {
                grouped = false;
                break;
            }
            rankOf[f - first] = k - first;
        }
    }
    if (!grouped)
        for (std::int32_t i = 0; i < count; ++i) rankOf[i] = i;
    for (RayFacetRecord& r : h.records) r.rank = rankOf[r.facet - first];
    // Leaves in rank order; each node's lowest rank from its children (which follow it).
    for (std::size_t i = h.nodes.size(); i-- > 0;) {
        RayNode& node = h.nodes[i];
        std::uint32_t lowest = 0;
        if (node.Count() > 0) {
            RayFacetRecord* r = h.records.data() + node.link;
            std::sort(r, r + node.Count(),
                      [](const RayFacetRecord& a, const RayFacetRecord& b) { return a.rank < b.rank; });
            lowest = static_cast<std::uint32_t>(r[0].rank);
        } else {
            lowest = std::min(h.nodes[node.link].countRank, h.nodes[node.link + 1].countRank) >> 4;
        }
        node.countRank = (node.countRank & 15u) | (std::min(lowest, RankLimit) << 4);
    }
}

bool RaysBeyondCamera() { return ShadeMode == 2 && QuickRenderMode == 0 && AutostereoRender == 0 && SomeRayEffectOn(); }

bool TakesHierarchy(int n) {
    if (ObjectVisible(ObjectGroup, n) != 1) return false;
    if ((ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch) || ObjectRecordTable[n].PointsAsSpheres != 0)
        return false;
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    if (ObjectFacetCount[n] < HierarchyFacetMinimum || first < 1 || last - first + 1 < HierarchyFacetMinimum)
        return false;
    if (static_cast<std::size_t>(last) >= FacetCornerA.size()) return false;
    const auto points = static_cast<std::int32_t>(PointX.size());
    for (std::int32_t f = first; f <= last; ++f)
        for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            if (p < 0 || p >= points) return false;
    return true;
}

std::uint64_t BytesOf(const MeshHierarchy& h) {
    return h.nodes.size() * sizeof(RayNode) + h.records.size() * sizeof(RayFacetRecord);
}

}  // namespace

void PrepareRayHierarchies() {
    const auto start = std::chrono::steady_clock::now();
    RayHierarchyFacets = RayHierarchyBytes = RayHierarchyBuiltNow = 0;
    for (MeshHierarchy& h : Hierarchies) h.inUse = false;
    if (RayHierarchyOff || !RaysBeyondCamera() || ObjectCount < 1) {
        RayHierarchyBuildSeconds = 0;
        return;
    }
    RayHierarchyFrame = FrameTransform();
    FacetBoxes boxes{RayHierarchyFrame};
    std::vector<std::int32_t> rankOf;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!TakesHierarchy(n)) continue;
        if (Hierarchies.size() <= static_cast<std::size_t>(n)) Hierarchies.resize(static_cast<std::size_t>(n) + 1);
        MeshHierarchy& h = Hierarchies[static_cast<std::size_t>(n)];
        const bool same = h.object == n && h.firstFacet == ObjectFirstFacet[n] && h.lastFacet == ObjectLastFacet[n] &&
                          !h.nodes.empty();
        if (!same || !StillFits(h, boxes)) {
            h.object = n;
            h.firstFacet = ObjectFirstFacet[n];
            h.lastFacet = ObjectLastFacet[n];
            Builder(h, n, boxes).Run();
            ++h.builds;
            ++RayHierarchyBuiltNow;
        }
        RefreshRanks(h, n, rankOf);
        h.inUse = true;
        RayHierarchyFacets += static_cast<std::uint64_t>(h.lastFacet - h.firstFacet + 1);
        RayHierarchyBytes += BytesOf(h);
    }
    // Hierarchies of meshes that are gone or changed their facets are not kept.
    if (Hierarchies.size() > static_cast<std::size_t>(ObjectCount) + 1)
        Hierarchies.resize(static_cast<std::size_t>(ObjectCount) + 1);
    for (std::size_t n = 1; n < Hierarchies.size(); ++n) {
        MeshHierarchy& h = Hierarchies[n];
        if (!h.inUse && !h.nodes.empty() &&
            (h.firstFacet != ObjectFirstFacet[n] || h.lastFacet != ObjectLastFacet[n]))
            h = MeshHierarchy{};
    }
    const double c =
        std::fabs(RayHierarchyFrame.c[0]) + std::fabs(RayHierarchyFrame.c[1]) + std::fabs(RayHierarchyFrame.c[2]);
    RayHierarchyFrame.scale = boxes.largestCamera + c;
    RayHierarchyBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EndRayHierarchyFrame() {
    for (MeshHierarchy& h : Hierarchies) h.inUse = false;
}

void ReleaseRayHierarchies() {
    std::vector<MeshHierarchy>().swap(Hierarchies);
    RayHierarchyFacets = RayHierarchyBytes = 0;
}

const MeshHierarchy* HierarchyOf(int n) {
    if (RayHierarchyOff || n < 1 || static_cast<std::size_t>(n) >= Hierarchies.size()) return nullptr;
    const MeshHierarchy& h = Hierarchies[static_cast<std::size_t>(n)];
    return h.inUse ? &h : nullptr;
}
