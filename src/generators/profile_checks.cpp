/*
 * Prepares a profile of one outer contour and its holes for capping, and tests it for crossing
 * edges. The winding check and the bridging both use the work contour as scratch space:
 * FixContourWindings loads one contour at a time and reloads the current one at the end, while
 * BridgeContourHoles copies the whole template there, so that the contour ranges index both tables
 * alike. Bridging repeats a search and a merge until no hole is left. BuildAllowed carries a
 * failed bridging or crossing test to the caller.
 */
#include "generators/profile_checks.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "generators/builder_state.h"
#include "generators/cap_triangulation.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "ui/draw_primitives.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_settings.h"

namespace {

// Highest point index that both the template and the work contour hold.
int PointBound() { return static_cast<int>(std::min(TemplateX.size(), ProfileX.size())) - 1; }

// Points keep their index, so ContourFirstPoint and ContourLastPoint are valid for the copy too.
void CopyTemplateToWorkContour(int count) {
    for (int p = 1; p <= count; ++p) {
        ProfileX[p] = TemplateX[p];
        ProfileY[p] = TemplateY[p];
    }
}

// Kinds and steps travel with their points. An empty or one-point range is left as it is.
void ReverseTemplateRange(int first, int last) {
    for (int i = first, j = last; i < j; ++i, --j) {
        std::swap(TemplateX[i], TemplateX[j]);
        std::swap(TemplateY[i], TemplateY[j]);
        std::swap(TemplateLineFlags[i], TemplateLineFlags[j]);
        std::swap(TemplateSplineFlags[i], TemplateSplineFlags[j]);
    }
}

// Both bounds are excluded.
bool Inside(double v, double lo, double hi) { return v > lo && v < hi; }

struct Bridge {
    int g = 0;  // point of contour 0
    int j = 0;  // hole
    int b = 0;  // point of the hole
};

// Whether another point of contour 0 than g has exactly g's coordinates: g is already the end
// of a bridge.
bool IsBridgeEnd(int g) {
    // Exact comparison is enough, because MergeHole duplicates the bridge ends by copying their
    // coordinates unchanged.
    for (int k = ContourFirstPoint[0]; k <= ContourLastPoint[0]; ++k)
        if (k != g && ProfileX[k] == ProfileX[g] && ProfileY[k] == ProfileY[g]) return true;
    return false;
}

// The first free bridge in search order: the points of contour 0, then the holes, then their
// points.
bool FindBridge(int h, Bridge& found) {
    // The first unblocked pair wins, not the shortest one, so the order of the loops decides the
    // resulting polygon.
    for (int g = ContourFirstPoint[0]; g <= ContourLastPoint[0]; ++g) {
        if (IsBridgeEnd(g)) continue;
        for (int j = 1; j <= h; ++j)
            for (int b = ContourFirstPoint[j]; b <= ContourLastPoint[j]; ++b)
                if (!IsBridgeBlocked(h, ProfileX[g], ProfileY[g], ProfileX[b], ProfileY[b])) {
                    found = {g, j, b};
                    return true;
                }
    }
    return false;
}

void DrawBridge(const Bridge& br) {
    // The bridge is drawn as feedback for an interactive build; the other kinds of build skip it.
    if (!DrawDC || GeneratorBuild || TextPartsBuild || BulkCreation || NewObjectKind != 0) return;
    DrawLineRGB(*DrawDC, 0, ObjectGridColorR, ObjectGridColorG, ObjectGridColorB,
                RoundToInt30(ProfileX[br.g]) + ProfileOriginX, RoundToInt30(-ProfileY[br.g]) + ProfileOriginY,
                RoundToInt30(ProfileX[br.b]) + ProfileOriginX, RoundToInt30(-ProfileY[br.b]) + ProfileOriginY);
}

// Joins hole j into contour 0 through the bridge, writing the template from the work contour
// (which holds the template as it was), and updates the ranges of holes 1..h.
void MergeHole(const Bridge& br, int h) {
    // Example: outer contour 1..4, hole 5..7, bridge from g = 2 to b = 6. The new contour 0 takes
    // the old points 1, 2, 6, 7, 5, 6, 2, 3, 4: out to the hole, once round it, and back. That is
    // 4 + 3 + 2 = 9 points.
    const int j = br.j;
    const int lastOuter = ContourLastPoint[0];
    const int holeFirst = ContourFirstPoint[j], holeLast = ContourLastPoint[j];
    const int holeSize = holeLast - holeFirst + 1;
    // Points up to g stay in place, so writing starts right behind it.
    int w = br.g + 1;
    auto put = [&w](int from) {
        TemplateX[w] = ProfileX[from];
        TemplateY[w] = ProfileY[from];
        ++w;
    };
    for (int i = 0; i < holeSize; ++i) put(br.b + i > holeLast ? br.b + i - holeSize : br.b + i);
    put(br.b);  // the way back
    put(br.g);
    for (int p = br.g + 1; p <= lastOuter; ++p) put(p);
    for (int m = 1; m <= h; ++m)
        if (m != j)
            for (int p = ContourFirstPoint[m]; p <= ContourLastPoint[m]; ++p) put(p);

    ContourLastPoint[0] = static_cast<std::int16_t>(ContourLastPoint[0] + holeSize + 2);
    for (int m = 1; m <= h; ++m) {
        // Holes before j move up by the whole inserted run. Those after j already had the hole's
        // points in front of them and move only by the two repeated bridge ends.
        const int shift = m < j ? holeSize + 2 : 2;
        ContourFirstPoint[m] = static_cast<std::int16_t>(ContourFirstPoint[m] + shift);
        ContourLastPoint[m] = static_cast<std::int16_t>(ContourLastPoint[m] + shift);
    }
    // Closes the gap in the range tables. Entry h is left over afterwards, which is why the caller
    // lowers its hole count.
    for (int m = j; m < h; ++m) {
        ContourFirstPoint[m] = ContourFirstPoint[m + 1];
        ContourLastPoint[m] = ContourLastPoint[m + 1];
    }
    TemplatePointCount += 2;
    // The next search and merge read the work contour, so it must match the merged template again.
    CopyTemplateToWorkContour(TemplatePointCount);
}

}  // namespace

bool IsContourWindingOk(int n) { return ClipProfileEars(n, 0, false, nullptr) == n - 2; }

void FixContourWindings() {
    ContourWindingChanged = 0;
    const int last = std::min<int>(ContourCount, static_cast<int>(ContourFirstPoint.size()) - 1);
    for (int c = 0; c <= last; ++c) {
        const int first = ContourFirstPoint[c], end = std::min(static_cast<int>(ContourLastPoint[c]), PointBound());
        int n = 0;
        for (int p = first; p <= end; ++p) {
            ++n;
            ProfileX[n] = TemplateX[p];
            ProfileY[n] = TemplateY[p];
        }
        const bool ok = IsContourWindingOk(n);
        // The outer contour is reversed when the test fails, a hole when it succeeds, since holes
        // must wind the other way.
        if (ok == (c > 0)) {
            ReverseTemplateRange(first, end);
            ContourWindingChanged = 1;
        }
    }
    // The loop used the work buffers as scratch, so the edited contour is loaded again.
    LoadWorkContour(false);
}

bool IsBridgeBlocked(int h, double px, double py, double qx, double qy) {
    // Solves for the crossing of the two lines. Example: bridge (0,0)-(4,0) and edge (2,-1)-(2,3)
    // give den = 16, s = 4 / 16 = 0.25 and t = 8 / 16 = 0.5, so the bridge is blocked.
    const double dx = qx - px, dy = qy - py;
    bool crossingLineSeen = false;
    for (int c = 0; c <= h; ++c) {
        const int first = ContourFirstPoint[c], last = ContourLastPoint[c];
        for (int e = first; e <= last; ++e) {
            const int f = e < last ? e + 1 : first;
            const double ex = ProfileX[f] - ProfileX[e], ey = ProfileY[f] - ProfileY[e];
            const double den = dx * ey - dy * ex;
            if (den == 0) continue;  // parallel
            crossingLineSeen = true;
            const double wx = ProfileX[e] - px, wy = ProfileY[e] - py;
            const double s = (wx * dy - wy * dx) / den;  // along the edge
            const double t = (wx * ey - wy * ex) / den;  // along the bridge
            const bool tIn = Inside(t, 0.0001, 0.9999), sIn = Inside(s, 0.0001, 0.9999);
            // A corner lying exactly on the bridge blocks it, as does a bridge end inside an edge.
            // Edges that merely share an end point with the bridge have both s and t at an end and
            // do not block it.
            if (tIn && (sIn || s == 0 || s == 1)) return true;
            if (sIn && (t == 0 || t == 1)) return true;
        }
    }
    return !crossingLineSeen;
}

bool BridgeContourHoles() {
    const int bound = PointBound();
    TemplatePointCount = std::min(TemplatePointCount, bound);
    CopyTemplateToWorkContour(TemplatePointCount);
    // ContourCount itself is not lowered here; h alone tracks the holes still open.
    int h = std::min<int>(ContourCount, static_cast<int>(ContourFirstPoint.size()) - 1);
    while (h > 0) {
        Bridge br;
        // Each merge makes the template two points longer, so the room is checked before
        // searching.
        if (TemplatePointCount + 2 > bound || !FindBridge(h, br)) {
            BuildAllowed = 0;
            return false;
        }
        DrawBridge(br);
        MergeHole(br, h);
        --h;
    }
    ProfilePointCount = TemplatePointCount;
    return true;
}

void CheckProfileCrossings() {
    BuildAllowed = 1;
    const int n = std::min(ProfilePointCount, PointBound());
    // The edge from the last point back to the first exists only in a closed contour.
    const int lastJ = ContourOpen == 1 ? n - 1 : n;
    bool crossingLineSeen = false;
    for (int i = 1; i <= n - 1; ++i) {
        const double d1x = ProfileX[i + 1] - ProfileX[i], d1y = ProfileY[i + 1] - ProfileY[i];
        for (int j = i + 1; j <= lastJ; ++j) {
            const int k = j < n ? j + 1 : 1;
            const double d2x = ProfileX[k] - ProfileX[j], d2y = ProfileY[k] - ProfileY[j];
            const double den = d1x * d2y - d1y * d2x;
            if (den == 0) continue;
            crossingLineSeen = true;
            const double wx = ProfileX[j] - ProfileX[i], wy = ProfileY[j] - ProfileY[i];
            const double s = (wx * d1y - wy * d1x) / den;
            const double t = (wx * d2y - wy * d2x) / den;
            // Neighbouring edges meet at s or t of 0 or 1, which the margins exclude, so a shared
            // corner is not taken for a crossing.
            if (Inside(s, 0.00001, 0.99999) && Inside(t, 0.00001, 0.99999)) {
                BuildAllowed = 0;
                return;
            }
        }
    }
    // Also reached with fewer than two points, where no pair of edges is compared.
    if (!crossingLineSeen) BuildAllowed = 0;
}
