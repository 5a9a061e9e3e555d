#pragma once
// Splitting two meshes along the lines where their facets cross: both are cut in work copies,
// and only when both passes are done and the pools have room are the copies written back.
// New points are not shared between neighbouring pieces; the weld merges them.
#include <cstdint>
#include <functional>
#include <vector>

struct SplitVec {
    double x = 0, y = 0, z = 0;
};

// The unnormalised normal n = (p1 - p0) x (p2 - p1) and d = n . p0 of a triangle.
struct TrianglePlaneValues {
    SplitVec n;
    double d = 0;
};
TrianglePlaneValues TrianglePlane(const SplitVec& p0, const SplitVec& p1, const SplitVec& p2);

// Whether the segment from o to o + u passes through the triangle t0, t1, t2 (plane `plane`)
// strictly inside it: touching at a vertex, along an edge or at an end of the segment is none.
bool SegmentCrossesTriangle(const SplitVec& o, const SplitVec& u, const SplitVec& t0, const SplitVec& t1,
                            const SplitVec& t2, const TrianglePlaneValues& plane);

// The line where two planes meet: through x0 along l. False when the planes are (nearly)
// parallel or the facets too small to give a sound direction.
struct SplitLine {
    SplitVec x0, l;
};
bool PlaneIntersectionLine(const TrianglePlaneValues& a, const TrianglePlaneValues& b, SplitLine& line);

// One mesh's work copy: points and facets numbered from 1 (entry 0 unused); corners are local
// point numbers. A cut facet is marked gone and its pieces are appended with higher numbers, so
// the facets that remain, in increasing number, stand in the order of a list from which cut
// facets are removed and to which pieces are appended.
// Where a cut met an edge within 0.00002 of its end and so passed through that corner instead.
struct SplitAdoption {
    SplitVec crossing, corner;
};

struct SplitWorkMesh {
    std::vector<SplitVec> points{SplitVec{}};
    // The crossings the cuts so far took to corners.
    std::vector<SplitAdoption> adopted;
    std::vector<std::int32_t> a{0}, b{0}, c{0};
    std::vector<std::uint8_t> flat{0}, edges{0}, gone{1};
    std::int32_t removed = 0;
    void AddFacet(std::int32_t p0, std::int32_t p1, std::int32_t p2, std::uint8_t flatFlag, std::uint8_t edgeFlags);
    std::int32_t FacetSlots() const { return static_cast<std::int32_t>(a.size()) - 1; }
    std::int32_t FacetCount() const { return FacetSlots() - removed; }
    std::int32_t PointCount() const { return static_cast<std::int32_t>(points.size()) - 1; }
};

// Cuts work facet i of `mesh` where the plane `cutter` passes through it. An edge whose ends lie
// on opposite sides is cut where it meets the plane, unless the crossing lies within 0.00002 of
// an end (the cut then passes through that corner, and the crossing is kept in `mesh.adopted`).
// Gives true, with the facet marked gone and its pieces and new points appended, when the plane
// cuts two edges, or one edge (the facet is then cut from there to the opposite corner).
// Because each edge is decided from its own ends alone, the pieces that share an edge take the
// same decision there, and two cuts that meet in a point on an edge meet in one point.
bool SplitWorkFacetByPlane(SplitWorkMesh& mesh, std::int32_t i, const TrianglePlaneValues& cutter);
// The same along a line in the facet's plane (the plane through it upright on the facet).
bool SplitWorkFacet(SplitWorkMesh& mesh, std::int32_t i, const SplitLine& line);

// The triangle of one facet with its plane.
struct SplitTriangle {
    SplitVec p[3];
    TrianglePlaneValues plane;
};
// One pass: each triangle of `cutters` in turn cuts the work facets of `cut` that stand at its
// turn (pieces made meanwhile wait for the next triangle). `cuttersAreFirst` tells whose plane
// comes first in the line. With `indexed`, only facets whose boxes meet the cutter's are tested,
// found through a grid; otherwise every facet is. `progressPoint` (may be empty) is called after
// each cutter k and ends the pass when it gives false.
bool CutWorkMesh(const std::vector<SplitTriangle>& cutters, SplitWorkMesh& cut, bool cuttersAreFirst, bool indexed,
                 const std::function<bool(std::size_t k)>& progressPoint = {});

// Gives `mesh` the corners the other mesh's cuts passed through in place of the crossings
// `adopted`, so that the two cut lines meet there in one point: each of its points from `first`
// on that the weld would merge with such a crossing moves onto the corner, and a piece with an
// edge through the crossing is cut there, from a new point on the corner to the opposite corner.
// Its own points before `first` never move.
void TakeOverAdoptedCorners(SplitWorkMesh& mesh, std::int32_t first, const std::vector<SplitAdoption>& adopted);

// Bends `mesh`'s seam through the other mesh's seam points beside it: an edge of a piece between
// two of its points from `first` on, each of which the weld would merge with a point of `other`,
// that passes within the weld's reach of a point of `other` from `otherFirst` on, off it by more
// than rounding and farther than 0.00002 from its ends along it, while the other mesh joins that
// point to one of the edge's ends, is cut there, from a copy of the point to the opposite corner,
// in every piece that holds it, unless that would leave a piece thinner than the weld's reach.
// The two seams then run through the same points where one took a corner near the crossing and
// the other ran straight past it.
void MeetAtSeamPoints(SplitWorkMesh& mesh, std::int32_t first, const SplitWorkMesh& other, std::int32_t otherFirst);

// Cuts the facets of meshes a and b along their intersection: message 236 when nothing crosses,
// 137 when the pools cannot grow, nothing after Cancel; otherwise both meshes are written back
// and BooleanSplitDone is set. The form is hidden and its owner enabled on each of the first
// three ways out.
void SplitTwoMeshes(int a, int b);

// The number of triangle pairs the last split tested (for the benchmark).
inline std::int64_t SplitPairsTested = 0;
