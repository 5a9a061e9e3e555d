#pragma once
// A bounding-volume hierarchy over the facets of each large mesh, for the rays that do not start
// at the camera: reflection and transparency rays, photons, the way out of a transparent solid
// and every shadow ray. It only narrows which facets are tried; each facet is still tried by the
// hit search's and the shadow test's own facet tests, so the answers stay those of a loop over
// every facet.
//
// Space: the hierarchy lies in world space, so that a frame whose camera moves keeps it. Its
// boxes are taken from the camera-space points turned back by the frame's camera transform,
// p = M q + C (M = CameraMatrix, C the camera position), which is also how a ray is turned:
// origin M o + C, direction M d, the ray parameter unchanged. Without a rotation in CameraMatrix
// (a scene set up in camera space by hand) M is the identity and C the origin.
//
// Boxes: a leaf's box holds its facets' corners widened by 1e-6 of each facet's size (the facet
// tests take points up to 1e-7 of a weight outside a facet), stored as floats rounded outwards;
// a ray's origin is widened per ray by a margin for the rounding of the camera transform. A box
// test may therefore let through a facet the ray misses, never drop one it meets.
//
// Ranks: each facet carries its place in the order the sector walk of the hit search tries the
// facets of its mesh (the cell groups of MeshSectorFacetOrder, or facet number order when the
// mesh has no groups). Where two facets answer alike (equal distances, the first facet of a
// convex mesh, the first occluder of a shadow ray) the lower rank wins, as in that walk.
//
// Life: PrepareRayHierarchies (scene preparation) builds one for each visible mesh of
// HierarchyFacetMinimum facets or more whenever a ray-traced render casts rays other than
// camera rays; a hierarchy kept from the frame before (or the still before) is reused unless its
// mesh moved or changed, which a check of every leaf's facets against its box finds (a frame
// whose camera, mesh points and facets are bit for bit those the last build or check saw needs
// no check). The build,
// the check and the ranks run on RenderThreadCount() threads, and the tree is the same node for
// node whatever their number.
// EndRayHierarchyFrame puts them aside when the scene goes back to world space; they stay for the
// next frame or still render, which frees those of meshes that no longer take one, and
// ReleaseRayHierarchies frees them all.
#include <cstdint>
#include <vector>

#include "platform/sys/memory.h"

// Tests only: while set no hierarchy is built or used, and every search walks the sector lists.
inline bool RayHierarchyOff = false;
// Tests only: while set a build cuts the facets themselves by their surface areas, leaves priced,
// rather than runs of them along a curve, for a tree of the full cost to measure others by.
inline bool RayHierarchyFacetCuts = false;
// Tests only: while set the facets' boxes are worked in two-double lanes even on a processor
// with AVX, whose four-double lanes give the same boxes.
inline bool RayHierarchyNarrowLanes = false;

// Meshes of this many facets or more get a hierarchy (the size from which meshes have sector
// lists, and so ranks).
constexpr int HierarchyFacetMinimum = 40;

// One node, 32 bytes. An inner node's children are nodes link and link + 1; a leaf holds
// records link .. link + count - 1, sorted by rank. minRank is the lowest rank under the node.
struct RayNode {
    float lo[3], hi[3];
    std::uint32_t link;
    std::uint32_t countRank;  // count in the low 4 bits (0 for an inner node), minRank above

    int Count() const { return static_cast<int>(countRank & 15u); }
    std::int32_t MinRank() const { return static_cast<std::int32_t>(countRank >> 4); }
};
static_assert(sizeof(RayNode) == 32);

struct RayFacetRecord {
    std::int32_t facet;
    std::int32_t rank;
};

using RayNodeTable = plat::UnsetVector<RayNode>;
using RayRecordTable = plat::UnsetVector<RayFacetRecord>;

struct MeshHierarchy {
    int object = 0;
    // What the hierarchy was built over; a change means a new build.
    std::int32_t firstFacet = 0, lastFacet = -1;
    // Node 0 is the root. A build sets every element it makes room for.
    RayNodeTable nodes;
    RayRecordTable records;
    // The records hold ranks taken from this walk order (the mesh's cell groups; empty when
    // they were facet number order); a build ranks its leaves as it makes them.
    std::vector<std::int32_t> rankedOrder;
    bool ranked = false;
    std::uint32_t builds = 0;  // how often it was built since it was first made
    bool inUse = false;        // built or checked for the frame being rendered
    // What the last build or check saw: the frame's camera transform, the camera-space points of
    // the mesh's own range (from firstPoint) and its facets' corners, with the largest
    // camera-space coordinate of those corners. A frame that finds all of them the same, bit for
    // bit, keeps the tree without the check, which could only find every facet in its box again.
    // Not valid when nothing was seen or a corner lay outside the range.
    struct Inputs {
        double m[3][3] = {}, c[3] = {};
        std::int32_t firstPoint = 0;
        std::vector<double> x, y, z;
        std::vector<std::int32_t> cornerA, cornerB, cornerC;
        double largest = 0;
        bool valid = false;
    } seen;
};

// Figures of the last PrepareRayHierarchies, for measuring.
inline double RayHierarchyBuildSeconds = 0;     // building and checking
inline std::uint64_t RayHierarchyFacets = 0;    // facets under hierarchies in use
inline std::uint64_t RayHierarchyBytes = 0;     // their nodes and records
inline std::uint64_t RayHierarchyBuiltNow = 0;  // hierarchies built afresh (not kept)

void PrepareRayHierarchies();
// The frame is over (the scene is back in world space): the hierarchies are kept for the next
// frame's check but no longer used.
void EndRayHierarchyFrame();
void ReleaseRayHierarchies();
// The hierarchy of object n for the frame being rendered, or nullptr (switched off, a small
// mesh, or none built).
const MeshHierarchy* HierarchyOf(int n);

// The camera transform of the frame: world = M camera + C.
struct HierarchyFrame {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double c[3] = {0, 0, 0};
    double scale = 0;  // the largest camera-space coordinate of a mesh with a hierarchy, plus |C|
};
inline HierarchyFrame RayHierarchyFrame;
