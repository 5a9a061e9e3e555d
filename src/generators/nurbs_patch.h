#pragma once
// Control points and tessellation of patch surfaces.

#include <cstdint>

// Pool index of control point (u, v), u = 1..Columns, v = 1..Rows, of patch
// surface n.
int32_t NurbsControlPointIndex(int32_t n, int32_t u, int32_t v);
// Whether pool point p is one of the control points of patch surface n (every point of the
// surface when its resolution is 0).
bool IsNurbsControlPoint(int32_t n, int32_t p);
// The column u and row v (from 1) of pool point p of patch surface n when it is one of its
// control points; false (u and v untouched) otherwise.
bool NurbsControlPointOfIndex(int32_t n, int32_t p, int32_t& u, int32_t& v);
// Recomputes the in-between points of patch surface n from its control points,
// in the rest pool when rest is true.
// Stand-in: records its call (model/call_record.h); lacks the subdivision.
void TessellateNurbsPatch(int32_t n, bool rest);
