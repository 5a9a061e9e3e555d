/*
 * Lays out a patch surface as a mesh: its sizes, the place of its control points, its in-between
 * points and its facets. The sizes from NurbsMeshCounts are shared by the soundness check, the
 * tessellation and the facet writer, so all three agree on one layout. Tessellation fills the
 * control columns along V first and then every mesh row along U, because the second pass reads
 * what the first wrote. Facets depend only on the record and the object's first indices, not on
 * positions, so moving a control point calls for a new tessellation but no new facets.
 */
#include "generators/nurbs_patch.h"

#include <vector>

#include "model/capacity.h"
#include "model/catmull_rom.h"
#include "model/nurbs_record.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

using Column = PoolColumn<double>;

// Writes the s in-between points of one span: P1 at index i1 of the column set, P0, P2, P3 at
// i0, i2, i3; the k-th point goes to out + (k - 1) x stride.
void WriteSpan(Column* const set[3], std::int64_t i0, std::int64_t i1, std::int64_t i2, std::int64_t i3,
               std::int64_t out, std::int64_t stride, int s) {
    // The span is cut into s + 1 equal parts and its two ends are left out: s = 3 gives t = 0.25,
    // 0.5 and 0.75.
    const double step = 1.0 / (s + 1);
    double t = 0;
    for (int k = 1; k <= s; ++k) {
        t += step;
        const double t2 = t * t, t3 = t2 * t;
        for (int axis = 0; axis < 3; ++axis) {
            Column& c = *set[axis];
            // Input and output share one column, but the callers aim the output between the
            // control points or control columns, so the four inputs stay unchanged while k runs.
            c[out + (k - 1) * stride] = CatmullRomSegment(t, t2, t3, c[i0], c[i1], c[i2], c[i3]);
        }
    }
}

}  // namespace

NurbsCounts NurbsMeshCounts(std::int64_t columns, std::int64_t rows, std::int64_t s, bool closed) {
    NurbsCounts c;
    // An open direction has one span fewer than control points: 4 rows with s = 2 give 4 + 2 x 3 =
    // 10.
    c.q = rows + s * (rows - 1);
    // A closed patch has as many spans as columns: 4 columns with s = 2 give 12 mesh columns,
    // against 10 when open.
    c.p = closed ? columns * (s + 1) : columns + s * (columns - 1);
    c.points = c.p * c.q;
    // Two facets per grid cell: an open 10 x 10 mesh has 2 x 9 x 9 = 162, a closed 12 x 10 mesh 2
    // x 12 x 9 = 216.
    c.facets = closed ? 2 * c.p * (c.q - 1) : 2 * (c.p - 1) * (c.q - 1);
    return c;
}

// Closed counts as set only when it is exactly 1; any other value gives an open patch.
NurbsCounts NurbsMeshCounts(const NurbsRecord& r) {
    return NurbsMeshCounts(r.Columns, r.Rows, r.Resolution, r.Closed == 1);
}

// Needs u and v inside the record's grid. With s = 2 and 4 rows, (2, 3) lies 1 x 3 x 10 + 2 x 3 =
// 36 points after the first.
int32_t NurbsControlPointIndex(int32_t n, int32_t u, int32_t v) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    int32_t s = rec.Resolution;
    int32_t rows = rec.Rows;
    return ObjectFirstPoint[n] + (u - 1) * (s + 1) * ((rows - 1) * s + rows) + (v - 1) * (s + 1);
}

bool IsNurbsControlPoint(int32_t n, int32_t p) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    const int64_t s = rec.Resolution;
    // Without in-between points there is nothing to tell apart, so p must already be known to
    // belong to the patch.
    if (s == 0) return true;
    // Each column of control points spans (s + 1) C points, C = V + s (V - 1); inside it the
    // control points stand every s + 1 points.
    const int64_t rows = rec.Rows, k = static_cast<int64_t>(p) - ObjectFirstPoint[n];
    const int64_t column = (s + 1) * (rows + s * (rows - 1));
    if (k < 0 || column <= 0) return false;
    const int64_t u = k / column, r = k % column;
    // The row test also rejects the in-between mesh columns. With s = 2 and 4 rows a column spans
    // 30 points: offset 12 divides by 3, but 12 / 3 = 4 is no row.
    return u < rec.Columns && r % (s + 1) == 0 && r / (s + 1) < rows;
}

// The inverse of NurbsControlPointIndex: with s = 2 and 4 rows, offset 36 gives column 36 / 30 = 1
// and rest 6, hence (2, 3).
bool NurbsControlPointOfIndex(int32_t n, int32_t p, int32_t& u, int32_t& v) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    const int64_t s = rec.Resolution, rows = rec.Rows, k = static_cast<int64_t>(p) - ObjectFirstPoint[n];
    const int64_t column = (s + 1) * (rows + s * (rows - 1));
    if (k < 0 || column <= 0) return false;
    const int64_t cu = k / column, r = k % column;
    if (cu >= rec.Columns || r % (s + 1) != 0 || r / (s + 1) >= rows) return false;
    u = static_cast<int32_t>(cu + 1);
    v = static_cast<int32_t>(r / (s + 1) + 1);
    return true;
}

bool NurbsPatchIsSound(int32_t n) {
    // Tested first, because everything below indexes tables with n.
    if (n < 1 || n > ObjectCount || n >= static_cast<int32_t>(NurbsRecordTable.size())) return false;
    const NurbsRecord& r = NurbsRecordTable[n];
    const bool closed = r.Closed == 1;
    // With two columns a closed patch without in-between points would fold back onto itself, so
    // closing takes three.
    if (r.Columns < (closed ? 3 : 2) || r.Rows < 2) return false;
    const NurbsCounts c = NurbsMeshCounts(r);
    const int64_t firstPoint = ObjectFirstPoint[n], firstFacet = ObjectFirstFacet[n];
    return firstPoint >= 1 && firstFacet >= 1 && ObjectPointCount[n] == c.points &&
           ObjectLastPoint[n] == firstPoint + c.points - 1 && ObjectLastPoint[n] <= PointPoolBound() &&
           ObjectFacetCount[n] == c.facets && ObjectLastFacet[n] == firstFacet + c.facets - 1 &&
           ObjectLastFacet[n] <= FacetPoolBound();
}

void TessellateNurbsPatch(int32_t n, bool rest) {
    if (!NurbsPatchIsSound(n)) return;
    const NurbsRecord& r = NurbsRecordTable[n];
    const int s = r.Resolution, U = r.Columns, V = r.Rows;
    if (s == 0) return;
    Column* const set[3] = {rest ? &RestPointX : &PointX, rest ? &RestPointY : &PointY, rest ? &RestPointZ : &PointZ};
    const NurbsCounts c = NurbsMeshCounts(r);
    const int64_t first = ObjectFirstPoint[n], q = c.q, step = s + 1;
    // Along V, in the control columns: the ends repeat their end control point.
    for (int u = 1; u <= U; ++u) {
        const int64_t column = first + (u - 1) * step * q;
        // Pool index of control point v in this column. With V = 2 the only span reads points 1,
        // 1, 2, 2.
        auto at = [&](int v) { return column + (v - 1) * step; };
        for (int v = 1; v <= V - 1; ++v)
            WriteSpan(set, at(v == 1 ? 1 : v - 1), at(v), at(v + 1), at(v + 2 > V ? V : v + 2), at(v) + 1, 1, s);
    }
    // Along U, through every mesh row, from the points of the control columns; a closed patch
    // wraps around.
    auto columnOf = [&](int u) {
        // Adding U keeps the remainder from going negative: with U = 4, column 0 becomes 4, 5
        // becomes 1 and 6 becomes 2.
        if (r.Closed == 1)
            u = (u - 1 + U) % U + 1;
        else
            u = u < 1 ? 1 : (u > U ? U : u);
        return first + (u - 1) * step * q;
    };
    const int spans = r.Closed == 1 ? U : U - 1;
    for (int64_t b = 0; b < q; ++b)
        for (int u = 1; u <= spans; ++u)
            WriteSpan(set, columnOf(u - 1) + b, columnOf(u) + b, columnOf(u + 1) + b, columnOf(u + 2) + b,
                      first + ((u - 1) * step + 1) * q + b, q, s);
}

void WriteNurbsFacets(int32_t n) {
    const NurbsRecord& r = NurbsRecordTable[n];
    const bool closed = r.Closed == 1;
    const NurbsCounts c = NurbsMeshCounts(r);
    const int64_t first = ObjectFirstPoint[n], strips = closed ? c.p : c.p - 1;
    int64_t f = ObjectFirstFacet[n];
    for (int64_t a = 0; a < strips; ++a) {
        // The remainder matters only in the last strip of a closed patch, where it joins mesh
        // column p - 1 to column 0.
        const int64_t next = (a + 1) % c.p;
        const bool lastStrip = a == strips - 1;
        for (int64_t b = 0; b + 1 < c.q; ++b, f += 2) {
            const auto A = static_cast<int32_t>(first + a * c.q + b), B = static_cast<int32_t>(first + next * c.q + b);
            const int32_t C = A + 1, D = B + 1;
            const bool lastQuad = b == c.q - 2;
            FacetCornerA[f] = A, FacetCornerB[f] = B, FacetCornerC[f] = C;
            FacetEdgeFlags[f] = 2;  // the diagonal B-C hidden
            // A set bit hides an edge: 1 the first, 2 the second, 4 the third. Inside the grid
            // this facet hides all three, since the neighbouring quads draw D-C and B-D as their
            // own A-B and C-A.
            FacetCornerA[f + 1] = B, FacetCornerB[f + 1] = D, FacetCornerC[f + 1] = C;
            // D-C shows at the far V border, B-D in the last strip.
            FacetEdgeFlags[f + 1] = static_cast<std::uint8_t>(7 & ~(lastQuad ? 2 : 0) & ~(lastStrip ? 1 : 0));
            FacetFlatFlag[f] = FacetFlatFlag[f + 1] = 0;
        }
    }
}
