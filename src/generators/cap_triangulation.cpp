/*
 * Cuts the merged profile polygon into triangles and writes them as the facets of an object's
 * front or back cap. TriangulateProfileCap numbers the polygon's points in PolyPointListA and
 * hands a callback to ClipProfileEars, which finds one ear at a time; the callback maps the
 * corners to template points, marks the hidden edges and appends a facet at CurrentFacetIndex. The
 * clipping eats up ProfileX and ProfileY, so the work contour has to be loaded again before
 * another cap is made.
 */
#include "generators/cap_triangulation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_staging.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_settings.h"

namespace {

bool IsFrontSide(int side) { return (side & 1) != 0; }

// Works on doubled areas: cross is positive only for a strict clockwise corner, so collinear
// points never form an ear. For a (0,0), b (0,10), c (10,10) it is 100.
bool IsEar(int a, int b, int c, int n, double tolerance) {
    const double abx = ProfileX[a] - ProfileX[b], aby = ProfileY[a] - ProfileY[b];
    const double acx = ProfileX[c] - ProfileX[b], acy = ProfileY[c] - ProfileY[b];
    const double cross = abx * acy - acx * aby;
    if (!(cross > 0)) return false;
    for (int k = c + 1; k <= n; ++k) {
        const double vx = ProfileX[k] - ProfileX[b], vy = ProfileY[k] - ProfileY[b];
        // r and t are the point's weights towards a and c, scaled by cross. Both must be above
        // zero, so a point on a-b or b-c, or a bridge's duplicate of a corner, does not block the
        // ear; one on the line a-c does.
        const double r = vx * acy - vy * acx;
        const double t = vy * abx - vx * aby;
        if (r > 0 && t > 0 && r + t <= cross + tolerance) return false;
    }
    return true;
}

// Closes the gap at a 1-based position by shifting the entries up to n. The vector keeps its size
// and the caller lowers n.
template <class T>
void DeleteAt(std::vector<T>& v, int at, int n) {
    std::copy(v.begin() + at + 1, v.begin() + n + 1, v.begin() + at);
}

// Whether the drawing of the cap's diagonals and the bridges into the profile window is wanted.
bool DrawsFeedback() { return !(GeneratorBuild || TextPartsBuild || BulkCreation || NewObjectKind != 0); }

// Hidden-edge bits of a cap facet: bit `bc` for edge b-c, `ca` for c-a and 4 for a-b.
std::uint8_t CapEdgeFlags(int a, int b, int c, int ia, int ib, int ic, int bc, int ca) {
    std::uint8_t flags = 0;
    if (IsCapEdgeHidden(b, c, ib, ic)) flags |= bc;
    if (IsCapEdgeHidden(c, a, ic, ia)) flags |= ca;
    if (IsCapEdgeHidden(a, b, ia, ib)) flags |= 4;
    return flags;
}

}  // namespace

int ClipProfileEars(int n, double tolerance, bool positions, const std::function<bool(int, int, int)>& onEar) {
    n = std::min(n, static_cast<int>(std::min(ProfileX.size(), ProfileY.size())) - 1);
    if (positions) n = std::min(n, static_cast<int>(PolyPointListA.size()) - 1);
    int ears = 0;
    while (n >= 3) {
        int a = 1, b = 2, c = 3;
        while (!IsEar(a, b, c, n, tolerance)) {
            if (c >= n) return ears;  // no ear left: the rest stays open
            ++a, ++b, ++c;
        }
        // Called before the deletion, while a, b and c still index the polygon. A refused ear is
        // neither removed nor counted.
        if (onEar && !onEar(a, b, c)) return ears;
        DeleteAt(ProfileX, b, n);
        DeleteAt(ProfileY, b, n);
        if (positions) DeleteAt(PolyPointListA, b, n);
        --n;
        ++ears;
    }
    return ears;
}

void TriangulateProfileCap(int side) {
    const bool front = IsFrontSide(side);
    const int n = std::min<int>(ProfilePointCount, static_cast<int>(PolyPointListA.size()) - 1);
    // Each entry keeps its point's original position through the deletions, which is how
    // IsCapEdgeHidden tells contour edges from diagonals.
    for (int k = 1; k <= n; ++k) PolyPointListA[k] = k;
    CapFacetCount = 0;
    // The back cap uses the last row: with 4 template points and 2 row gaps its points start after
    // the first 8.
    const std::int32_t base =
        NewObjectPointBase + (front ? 0 : TemplateCopyCounts.TemplatePointCount * ObjectRowCount[ObjectCount]);
    const bool draw = front && DrawsFeedback();
    ClipProfileEars(n, 0.0001, true, [&](int a, int b, int c) {
        // A full facet pool stops the whole walk, not just this facet.
        if (CurrentFacetIndex < 1 || CurrentFacetIndex > FacetPoolBound()) return false;
        const int ia = CapPointTemplateIndex(side, a);
        const int ib = CapPointTemplateIndex(side, b);
        const int ic = CapPointTemplateIndex(side, c);
        if (ia == 0 || ib == 0 || ic == 0) return true;  // not a point of the profile: no facet
        const std::int32_t f = CurrentFacetIndex;
        if (front) {
            // Edge bit 1 belongs to corners A-B, 2 to B-C and 4 to C-A. The back cap swaps the
            // winding, so the bits of b-c and c-a change places as well.
            FacetCornerA[f] = ib + base, FacetCornerB[f] = ic + base, FacetCornerC[f] = ia + base;
            FacetEdgeFlags[f] = CapEdgeFlags(a, b, c, ia, ib, ic, 1, 2);
        } else {
            FacetCornerA[f] = ia + base, FacetCornerB[f] = ic + base, FacetCornerC[f] = ib + base;
            FacetEdgeFlags[f] = CapEdgeFlags(a, b, c, ia, ib, ic, 2, 1);
        }
        FacetFlatFlag[f] = 0;
        ++CurrentFacetIndex;
        ++CapFacetCount;
        if (draw)
            DrawProfileLine(ObjectGridColorR, ObjectGridColorG, ObjectGridColorB, ProfileX[a], -ProfileY[a],
                            ProfileX[c], -ProfileY[c]);
        return true;
    });
}

int CapPointTemplateIndex(int side, int k) {
    const bool bevel = (IsFrontSide(side) ? ExtrudeBevelFront : ExtrudeBevelBack) != 0 && !BevelCapFailed;
    const double x = ProfileX[k], y = ProfileY[k];
    if (bevel) {
        // Exact comparison works as long as the work points are unchanged copies of the saved
        // ones. Points doubled by a bridge resolve to the same first index, so their facets share
        // one mesh point.
        const int last = std::min(TemplateCopyCounts.TemplatePointCount, BevelProfilePoints.Upper(0));
        for (int i = 1; i <= last; ++i)
            if (BevelProfilePoints(i, 0) == x && BevelProfilePoints(i, 1) == y) return i;
        return 0;
    }
    const int last = std::min(TemplateCopyCounts.TemplatePointCount, static_cast<int>(TemplateCopyX.size()) - 1);
    for (int i = 1; i <= last; ++i)
        if (TemplateCopyX[i] == x && TemplateCopyY[i] == y) return i;
    return 0;
}

bool IsCapEdgeHidden(int i, int j, int ti, int tj) {
    // With 6 points, positions 2 and 3 differ by 1 and positions 1 and 6 by 5, the closing edge;
    // both are contour edges, while 2 and 4 form a diagonal. ProfilePointCount stays at the full
    // count during clipping.
    const int d = std::abs(PolyPointListA[j] - PolyPointListA[i]);
    if (d != 1 && d != ProfilePointCount - 1) return true;  // a diagonal
    if (ContourCount > 0) {
        const int last = std::min<int>(ContourCount, static_cast<int>(TemplateCopyContourFirst.size()) - 1);
        for (int c = 0; c <= last; ++c) {
            const int first = TemplateCopyContourFirst[c], end = TemplateCopyContourLast[c];
            const bool hasI = ti >= first && ti <= end, hasJ = tj >= first && tj <= end;
            if (hasI && !hasJ) return true;  // a bridge between two contours
        }
    }
    return false;
}
