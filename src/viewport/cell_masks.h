#pragma once
// The ray tracer's coarse index of large meshes. An object's box, enlarged by 1 on every side (by
// the sphere radius + 1 for objects drawn as point spheres), is cut into 4 x 4 x 4 cells, counted
// from the corner (xmin, ymax, zmin): ix along +x, iy down from the top in y, iz along +z, and
// numbered ix + 4 iy + 16 iz (CellNumber). Built before the points move into camera space, so
// every position and box here is a world-space one.
//
// What a build leaves, for object n:
//   FacetSectorMask[f]  the cells facet f touches (bit w = cell w), indexed by the facet itself;
//                       for point-sphere objects by the point.
//   MeshSectorMask[n]   the union of its facets' (or points') masks.
//   MeshMarkByte[f]     the facet's group: its cell when all three corners share one, else 64.
//   MeshSectorLists(n, w), w = 0..65, and MeshSectorFacetOrder (model/pool_tables.h): the object's
//                       facets grouped by cell without moving them in the facet pool. Positions
//                       ObjectFirstFacet[n]..ObjectLastFacet[n] of MeshSectorFacetOrder hold the
//                       object's facet numbers, cell 0's group first, ..., cell 63's, then group
//                       64 (facets touching several cells), each group in increasing facet order.
//                       Group w occupies positions MeshSectorLists(n, w)..MeshSectorLists(n, w+1)-1;
//                       entry 65 is ObjectLastFacet[n] + 1. A reader walks a group as
//                           for (k = MeshSectorLists(n, w); k < MeshSectorLists(n, w + 1); ++k) {
//                               f = MeshSectorFacetOrder[k];   // facet number in the pool
//                               ... FacetCornerA[f], FacetSectorMask[f] ...
//                           }
// A particle copy of the current render keeps every facet in group 64 (entries 0..64 are its first
// facet) in pool order. Objects the build skips keep whatever their tables held before.

// Builds the index of every visible object of 40 facets or more when the ray tracer renders a
// full picture: point-sphere objects always, meshes and patch surfaces only when shadows,
// reflection, transparency or photons are on and no autostereogram is rendered.
void BuildCellMasks();
// Masks, union and facet groups of mesh or patch surface n.
void BuildFacetCellMasks(int n);
// Masks per point and their union for object n drawn as point spheres.
void BuildSphereCellMasks(int n);
// A mesh of 16,384 facets or more keeps what its index was built from and what the build left;
// a later build from the same box, points and corners, bit for bit, writes the kept index back
// rather than marking again. Forgets every kept index (their memory stays for the indexes kept
// next); the next build of each marks afresh.
void ForgetCellMasks();
// Sets bit 0..63 in FacetSectorMask[entry].
void SetFacetCellBit(int entry, int bit);
