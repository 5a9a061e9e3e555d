#pragma once
// A bounding-volume hierarchy over the facets of one mesh that answers the classification's two
// questions without visiting every facet: does some facet hold a point, and how many times does a
// ray from a point leave the mesh (less the times it enters). Each answer equals the one a pass
// over all facets gives, because a node is skipped only when no facet below it can answer:
// - a facet's reach box holds every point its in-facet test can accept: its corners' box widened
//   by 0.00001 of its size (the barycentric slack), by 0.00001 (the centroid test) and along
//   every axis by tol / |n_d|, where n_d is the normal's component along the axis the in-facet
//   test drops and tol the plane tolerance (a point within the tolerance of the plane lies at
//   most that far along the dropped axis from the plane point the projection tests). Facets
//   whose test falls back on the dropped axis cannot be boxed so; they are tested every time.
// - a ray can cross only the facets whose corners' box it meets.
// The planes (FacetNormalX..FacetPlaneD) must be computed before it is built.
#include <cstdint>
#include <vector>

struct FacetHierarchy {
    struct Node {
        double reachLo[3], reachHi[3];        // the union of the facets' reach boxes
        double cornerLo[3], cornerHi[3];      // the box of the facets' corners, a little widened
        double centroidLo[3], centroidHi[3];  // the box of the facets' centroids
        std::int32_t first = 0, count = 0;    // a leaf's facets in `facets`; count 0 for an inner node
        std::int32_t right = 0;               // an inner node's second child; the first follows it
    };
    int object = 0;
    std::int32_t firstFacet = 0, lastFacet = -1;
    double pointLo[3] = {0, 0, 0}, pointHi[3] = {0, 0, 0};  // the box of the mesh's points
    std::vector<Node> nodes;
    std::vector<std::int32_t> facets;
    std::vector<std::int32_t> loose;        // facets without a reach box, tested by every hold query
    std::vector<std::uint8_t> isLoose;      // by facet - firstFacet
};

// Builds the hierarchy over the facets of `other`.
void BuildFacetHierarchy(FacetHierarchy& h, int other);
// Whether some facet holds (c): its centroid within 0.00001 on each axis, or c in its plane and
// inside it. With `facing`, only a facet whose plane runs along the plane of that normal counts
// (FacetAlongPlane).
bool HierarchyHoldsPoint(const FacetHierarchy& h, const double c[3], const double* facing = nullptr);
// Adds up the crossings of the ray from c along d (FacetRayCrossing): +1 where it leaves through a
// facet's front, -1 where it enters through one. Gives false, with `winding` incomplete, as soon as
// a crossing is unsure, so that the caller tries another direction; with `skipUnsure` such a
// crossing counts as none and the count goes on.
bool HierarchyRayWinding(const FacetHierarchy& h, const double c[3], const double d[3], int& winding,
                         bool skipUnsure = false);
