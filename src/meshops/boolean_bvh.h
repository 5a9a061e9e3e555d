#pragma once
// A bounding-volume hierarchy over the facets of one mesh that answers the classification's three
// questions without visiting every facet: does some facet hold a point, does any facet but f
// cross a segment, and is some front facet seen from a point unblocked. Each answer equals the
// one a pass over all facets gives, because a node is skipped only when no facet below it can
// answer yes:
// - a facet's reach box holds every point its in-facet test can accept: its corners' box widened
//   by 0.00001 of its size (the barycentric slack), by 0.00001 (the centroid test) and along
//   every axis by tol / |n_d|, where n_d is the normal's component along the axis the in-facet
//   test drops and tol the plane tolerance (a point within the tolerance of the plane lies at
//   most that far along the dropped axis from the plane point the projection tests). Facets
//   whose test falls back on the dropped axis cannot be boxed so; they are tested every time.
// - a node holds no front facet for a point c when the interval bound of n . (G - c) over its
//   boxes of normals and centroids is positive; and no visible one when a facet that blocked an
//   earlier segment from c casts a shadow over its whole box of centroids: every corner of the
//   box lies beyond that facet's plane, well inside the pyramid from c through it, the crossing
//   well within the segment (the region is convex, so its corners decide).
// The planes (FacetNormalX..FacetPlaneD) must be computed before it is built.
#include <cstdint>
#include <vector>

struct FacetHierarchy {
    struct Node {
        double reachLo[3], reachHi[3];        // the union of the facets' reach boxes
        double centroidLo[3], centroidHi[3];  // the box of the facets' centroids
        double normalLo[3], normalHi[3];      // the box of the facets' (unnormalised) normals
        std::int32_t first = 0, count = 0;    // a leaf's facets in `facets`; count 0 for an inner node
        std::int32_t span = 0;                // the facets below the node: `facets` from `first` on
        std::int32_t right = 0;               // an inner node's second child; the first follows it
    };
    int object = 0;
    std::int32_t firstFacet = 0, lastFacet = -1;
    double pointLo[3] = {0, 0, 0}, pointHi[3] = {0, 0, 0};  // the box of the mesh's points
    std::vector<Node> nodes;
    std::vector<std::int32_t> facets;
    std::vector<std::int32_t> position;     // where each facet (by facet - firstFacet) is in `facets`
    std::vector<std::int32_t> loose;        // facets without a reach box, tested by every query
    std::vector<std::uint8_t> isLoose;      // by facet - firstFacet
};

// Builds the hierarchy over the facets of `other`.
void BuildFacetHierarchy(FacetHierarchy& h, int other);
// Whether some facet holds (c): its centroid within 0.00001 on each axis, or c in its plane and
// inside it.
bool HierarchyHoldsPoint(const FacetHierarchy& h, const double c[3]);
// Whether some facet but f crosses the segment from c to c + d; gives the first one found in
// `blocker` when asked.
bool HierarchySegmentBlocked(const FacetHierarchy& h, std::int32_t f, const double c[3], const double d[3],
                             std::int32_t* blocker = nullptr);
// Whether some front facet (c before its plane, beyond the tolerance) is seen from c with no other
// facet crossing the segment to its centroid. Nearer nodes are searched first.
bool HierarchyVisibleFrontFacet(const FacetHierarchy& h, const double c[3]);
