#pragma once
// Tables that grow with the point and facet pools (model/scene_tables.h) but
// hold only derived or working values: the renderers and editors rebuild them,
// and a growth of the pools leaves them empty. With P and F the point and
// facet bounds and M the larger of the two. Most are pool columns (model/pool_column.h),
// which a growth clears by handing their pages back; the corner normals and the scratch
// tables, the flat colours and the work index stay vectors, as the renderers and editors that
// take them by reference expect.
#include <atomic>
#include <cstdint>
#include <vector>

#include "model/pool_column.h"

// Facets [0..F]: smoothed corner normals, bounding spheres, planes.
inline std::vector<double> FacetCornerNormalAX, FacetCornerNormalAY, FacetCornerNormalAZ;
inline std::vector<double> FacetCornerNormalBX, FacetCornerNormalBY, FacetCornerNormalBZ;
inline std::vector<double> FacetCornerNormalCX, FacetCornerNormalCY, FacetCornerNormalCZ;
// The count of writes to the nine corner normal tables (their values or their lengths) by
// anything but the facet preparation (render/facet_preparation.h), which knows what it wrote:
// every other writer calls MarkCornerNormalsWritten once it has written, so that the facet
// preparation's kept sharings, good only while the tables hold what it left there, let go.
inline std::atomic<std::uint64_t> CornerNormalWrites{0};
inline void MarkCornerNormalsWritten() { CornerNormalWrites.fetch_add(1, std::memory_order_relaxed); }
inline PoolColumn<double> FacetSphereRadius2, FacetSphereX, FacetSphereY, FacetSphereZ;
inline PoolColumn<double> FacetNormalX, FacetNormalY, FacetNormalZ, FacetPlaneD;
// Facets [0..F]: flat colours, the facet's object, renderer work.
inline std::vector<std::uint8_t> FacetFlatRed, FacetFlatGreen, FacetFlatBlue;
inline PoolColumn<std::int16_t> FacetObject;
inline PoolColumn<std::int32_t> ScanlineFacetTable;    // scan-line renderer, [0..F]
inline PoolColumn<std::int16_t> RaytraceFacetTable;    // ray tracer, [0..F]
inline PoolColumn<std::int32_t> VisibleFacetList;      // [0..3F]
inline PoolColumn<std::int16_t> ScanlineFacetEdges;    // scan-line renderer, [0..7F]
// Facets [0..F]: the ray tracer's cell groups of large meshes as facet numbers by position; the
// facet pool itself keeps its order. Object n's positions ObjectFirstFacet[n]..ObjectLastFacet[n]
// hold its facets group by group, group w at MeshSectorLists(n, w)..MeshSectorLists(n, w + 1) - 1:
//     for (k = MeshSectorLists(n, w); k < MeshSectorLists(n, w + 1); ++k) f = MeshSectorFacetOrder[k];
// Valid only for the objects the last cell-mask build indexed (viewport/cell_masks.h).
inline PoolColumn<std::int32_t> MeshSectorFacetOrder;

// Work tables [0..M]; they also serve as the copy buffers of a pool growth.
inline std::vector<std::uint8_t> MeshMarkByte, ScratchByteA;
inline std::vector<std::int32_t> ScratchIntA, ScratchIntB, ScratchIntC;
inline PoolColumn<std::uint64_t> FacetSectorMask;
inline PoolColumn<double> MeshWorkX, MeshWorkY, MeshWorkZ;
inline std::vector<std::int32_t> MeshWorkIndex;  // [0..max(M, 3F)]
