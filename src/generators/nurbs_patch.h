#pragma once
// Patch surfaces (kind 7): a grid of U x V control points through which a Catmull-Rom surface
// is interpolated, s in-between points per span, and kept as an ordinary mesh. Mesh point
// (a, b), a = 0..p - 1 along U and b = 0..q - 1 along V, is the object's point a q + b; control
// point (u, v) is mesh point ((u - 1)(s + 1), (v - 1)(s + 1)). A closed patch wraps along U:
// its last s mesh columns lead from control column U back to column 1.
#include <cstdint>

struct NurbsRecord;

// The mesh sizes of a patch: p mesh columns along U, q mesh points along V, its point and
// facet counts (64-bit, so that a damaged record's counts cannot wrap).
struct NurbsCounts {
    std::int64_t p = 0, q = 0, points = 0, facets = 0;
};
NurbsCounts NurbsMeshCounts(std::int64_t columns, std::int64_t rows, std::int64_t s, bool closed);
NurbsCounts NurbsMeshCounts(const NurbsRecord& record);

// Pool index of control point (u, v), u = 1..Columns, v = 1..Rows, of patch surface n.
int32_t NurbsControlPointIndex(int32_t n, int32_t u, int32_t v);
// Whether pool point p is one of the control points of patch surface n (every point of the
// surface when its resolution is 0).
bool IsNurbsControlPoint(int32_t n, int32_t p);
// The column u and row v (from 1) of pool point p of patch surface n when it is one of its
// control points; false (u and v untouched) otherwise.
bool NurbsControlPointOfIndex(int32_t n, int32_t p, int32_t& u, int32_t& v);

// Whether object n's patch record fits the object: U and V at least 2 (U at least 3 when
// closed) and its point and facet ranges exactly the counts the record gives, inside the
// pools. A record read from a damaged file may not; nothing reshapes such a patch.
bool NurbsPatchIsSound(int32_t n);
// Recomputes the in-between points of patch surface n from its control points, in the rest
// pool when rest is true; control points are read, never written. Does nothing when s is 0 or
// the patch is not sound.
void TessellateNurbsPatch(int32_t n, bool rest);
// Writes the facets of patch n from its ObjectFirstFacet, strip by strip, corners counted from
// its ObjectFirstPoint, with edge flags that show every grid line and no diagonal. The caller
// has set the record and the facet range.
void WriteNurbsFacets(int32_t n);
