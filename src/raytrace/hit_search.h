#pragma once
// The nearest surface a ray meets. Camera rays test the facets that the image pass listed for
// the current row and the analytic objects whose screen rectangle holds the pixel; every other
// ray goes over the visible objects, trying first the object that the last ray of the same
// RayDepth hit, and narrows each mesh by its bounding sphere, its box and, from 40 facets, its
// 64 sector lists. Everything works on the shared ray state in camera space; nothing allocates.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/table.h"
#include "render/render_settings.h"

// ---- Lists the image pass builds for camera rays ----
// The current row's facets are RowFacetIndex [1..RowFacetCount]; ScratchIntA / ScratchIntB [f]
// the first and last column facet f can cover; RowColumnCoverage [x] 1 where a listed facet
// can cover column x. Camera rays go along the row from left to right: once a ray reached
// column x the facets ending left of x leave the list (RowFacetCount counts those left), and a
// ray is tried against the listed facets that span its column, in list order. Whoever puts a new
// list there sets RowFacetListNew, so that the first camera ray of the row sorts it by column.
inline thread_local std::int32_t RowFacetCount = 0;
inline thread_local std::vector<std::int32_t> RowFacetIndex;  // [0..RowFacetCount], entry 0 unused
inline thread_local bool RowFacetListNew = false;
// The row's column coverage: RowColumnCoverage on the thread that runs a render, a table of the
// thread's own on a worker that traces rows.
inline thread_local std::vector<std::uint8_t>* RowCoverage = &RowColumnCoverage;
// Analytic objects and meshes drawn as point spheres, tested one by one: entries 1..count.
inline std::vector<std::int16_t> RenderObjectList;
inline std::int16_t RenderObjectCount = 0;
// [object, 0..3]: row above, row below, column left and column right of the object's
// projected box; a pixel strictly inside may see the object.
inline Table<std::int16_t, 2> ObjectScreenRect;
// The sectors of the mesh being searched that the ray passes.
inline thread_local std::uint64_t RaySectorMask = 0;

// Camera ray through (RayScreenX, RayScreenY): sets RayDirX.. and the nearest hit.
void FindPrimaryHit();
// The index of the current row's facets by column that camera rays keep on each thread (made
// from RowFacetIndex when RowFacetListNew is set). A row that gives way to another row on its
// thread takes its index with it.
struct RowFacetColumns;
struct RowFacetColumnsDeleter {
    void operator()(RowFacetColumns* index) const;
};
using RowFacetColumnsPointer = std::unique_ptr<RowFacetColumns, RowFacetColumnsDeleter>;
// Swaps the thread's index with the one `kept` holds (an empty one made first when it holds none).
void SwapRowFacetColumns(RowFacetColumnsPointer& kept);
// Set, camera rays put every listed facet that spans their column and whose plane they meet in
// front of the hit so far through the facet tests, without first passing over those whose
// corners' directions from the camera lie clear of the ray's (the same hits, found slower).
inline bool PrimaryFacetBoxesOff = false;
// The camera slope boxes of one image pass, each made once as its facet is projected rather than
// again in every row the facet covers. StartPassFacetBoxes sizes the table to `facets` and
// forgets the boxes of any pass before; KeepPassFacetBox(f) makes f's box (facets apart may be
// kept side by side, on several threads); EndPassFacetBoxes forgets them all. A row's facet
// without a kept box has its box made in the row.
void StartPassFacetBoxes(std::size_t facets);
void KeepPassFacetBox(std::int32_t f);
void EndPassFacetBoxes();
// Ray from CurrentPointX.. along RayDirX..; HitObject names the object it leaves (0 none).
void FindNearestHit();
// Facet CurrentFacet of object n against the secondary ray; records a nearer hit, or counts
// the crossing while HitCountMode is set. A convex object's hit moves CurrentFacet to its last.
void IntersectCachedFacet(int n);
// The secondary-ray test of object n's kind; a ray never meets again a sphere, disc, closed
// cylinder or plane it leaves.
void IntersectAnalyticObject(int n);
// SurfaceNormalX.. := the corner normals of CurrentFacet mixed by ScratchRealB (B) and BaryW
// (C); a facet without corner normals keeps its plane normal.
void InterpolateFacetNormal();
// Fire objects crossed between the ray origin and its surface hit (no limit without a hit),
// into VolumeHitList [1..VolumeHitCount] by entry distance; true when there is one.
bool CollectVolumeHits(double ox, double oy, double oz, double distance, double px, double py, double pz,
                       bool found);

// The facet test shared with the search from inside a solid: the ray parameter of facet f's
// plane for the ray from (ox, oy, oz) along RayDirX.. into RayParam and its point into
// RayPointX..; SurfaceNormalX.. and SurfacePlaneD take the facet's plane. False when the ray
// runs parallel to the plane. FacetWeightsInside then decides whether the point lies on the
// facet, leaving BaryW (corner C) and ScratchRealB (corner B); `secondaryOrder` picks the
// coordinate order of the secondary rays for corner B.
bool FacetPlaneCrossing(std::int32_t f, double ox, double oy, double oz);
bool FacetWeightsInside(std::int32_t f, bool secondaryOrder);
