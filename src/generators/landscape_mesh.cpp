/*
 * Turns the height field into a new object at the end of the shared point and facet pools, gives
 * it a material and, on request, cuts it into parts. BuildLandscapeObject checks sizes and room,
 * raises ObjectCount, and the helpers then write into that newest object. Triangles refer to
 * points by pool number; points that no kept triangle uses stay marked in MeshMarkByte and are
 * squeezed out before the bounding box is stored. The build rewrites the global landscape box on
 * the way, so the box is saved first and restored at the end.
 */
#include "generators/landscape_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "animation/track_services.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "generators/lathe_builder.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "ui/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint8_t kBelowClip = 1, kAboveLimit = 2;

struct LandscapeBox {
    double v[6];
    static LandscapeBox Save() {
        return {{LandscapeMinX, LandscapeMaxX, LandscapeMinY, LandscapeMaxY, LandscapeMinZ, LandscapeMaxZ}};
    }
    void Restore() const {
        LandscapeMinX = v[0], LandscapeMaxX = v[1], LandscapeMinY = v[2];
        LandscapeMaxY = v[3], LandscapeMinZ = v[4], LandscapeMaxZ = v[5];
    }
};

// An inside-out box: the first WidenLandscapeBox sets both ends of each axis, so no old extent
// survives.
void ResetLandscapeBox() {
    LandscapeMinX = LandscapeMinY = LandscapeMinZ = FarDistance;
    LandscapeMaxX = LandscapeMaxY = LandscapeMaxZ = -FarDistance;
}

void WidenLandscapeBox(double x, double y, double z) {
    LandscapeMinX = std::min(LandscapeMinX, x), LandscapeMaxX = std::max(LandscapeMaxX, x);
    LandscapeMinY = std::min(LandscapeMinY, y), LandscapeMaxY = std::max(LandscapeMaxY, y);
    LandscapeMinZ = std::min(LandscapeMinZ, z), LandscapeMaxZ = std::max(LandscapeMaxZ, z);
}

double H(int i, int j) { return LandscapeHeights(i, j); }

// The pedestal needs four points on a side: its walls are scaled by W / (W - 2 dx) and
// D / (D - 2 dz), which divides by zero at three points and mirrors the landscape at two.
bool FlatPedestal() { return LandscapePedestal != 0 && LandscapeGridX >= 4 && LandscapeGridZ >= 4; }

// The interpolation limit of the build, from the landscape box as it stood at its start.
struct BuildValues {
    // The limit height must be worked out before the build, because the pedestal and the planet
    // both change the landscape box it is derived from.
    bool clip = false, limit = false, pedestal = false;
    double limitHeight = 0;
};

// ---- The flat landscape ----

void WriteFlatPoints(int n) {
    // Points run along i first, then j, from x = -W/2 and z = D/2, so point (i, j) has local
    // number (j - 1) * nx + i: with nx 4, point (2, 3) is number 10. BuildPedestal and
    // WriteFlatTriangles compute point numbers from this order.
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const double W = LandscapeWidth, D = LandscapeDepth, dx = LandscapeGridDX, dz = LandscapeGridDZ;
    std::int32_t p = ObjectFirstPoint[n];
    for (int j = 1; j <= nz; ++j)
        for (int i = 1; i <= nx; ++i, ++p) {
            PointX[p] = -W / 2 + (i - 1) * dx;
            PointY[p] = H(i, j);
            PointZ[p] = D / 2 - (j - 1) * dz;
            PointSelectionBits[p] = 0;
        }
    ObjectPointCount[n] = nx * nz;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + nx * nz - 1;
}

// The outer ring drops to the base height directly below the second ring, then everything is
// stretched so that the walls stand at the full width and depth.
void BuildPedestal(int n) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const double W = LandscapeWidth, D = LandscapeDepth, dx = LandscapeGridDX, dz = LandscapeGridDZ;
    // Taken before the loop below widens the box down to it. Heights from 0 to 10 give a base of
    // -5; a level landscape has no height span, so a quarter of the shorter side keeps the
    // pedestal from having no thickness.
    const double base = LandscapeMinY != LandscapeMaxY ? LandscapeMinY - (LandscapeMaxY - LandscapeMinY) / 2
                                                       : LandscapeMinY - std::min(W, D) / 4;
    const std::int32_t first = ObjectFirstPoint[n];
    for (int j = 1; j <= nz; ++j)
        for (int i = 1; i <= nx; ++i) {
            if (i != 1 && i != nx && j != 1 && j != nz) continue;
            const std::int32_t p = first + (j - 1) * nx + i - 1;
            // Row 1 lies at z = D/2, so inward is minus here and plus for the last row. A corner
            // point takes a step on both axes.
            if (j == 1) PointZ[p] -= dz;
            if (j == nz) PointZ[p] += dz;
            if (i == 1) PointX[p] += dx;
            if (i == nx) PointX[p] -= dx;
            PointY[p] = base;
        }
    // With W 90 and dx 30, the first two columns stand at -45 and -15; the ring step puts both at
    // -15, and the factor 90 / 30 = 3 moves both to -45, an upright wall at full width.
    const double sx = W / (W - 2 * dx), sz = D / (D - 2 * dz);
    for (std::int32_t p = first; p <= ObjectLastPoint[n]; ++p) {
        PointX[p] *= sx;
        PointZ[p] *= sz;
        WidenLandscapeBox(PointX[p], PointY[p], PointZ[p]);
    }
}

// Edge flags of the cell's first triangle (A, B, C): the diagonal hidden, and on grids of 100
// points or more only every (n div 100 + 1)-th grid line shown.
std::uint8_t FirstTriangleFlags(int i, int j) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    std::uint8_t e = 2;
    if (nx >= 100 && i > 1 && i % (nx / 100 + 1) != 0) e |= 4;
    if (nz >= 100 && j > 1 && j % (nz / 100 + 1) != 0) e |= 1;
    return e;
}

// Edge flags of the second triangle (B, D, C): its grid edges are drawn by the neighbouring
// cells except along the last row and column and, with the pedestal, beside the skipped
// corner cells of the last row.
std::uint8_t SecondTriangleFlags(int i, int j, bool pedestal) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    // The bits here are 1 for B-D, 2 for D-C and 4 for the diagonal C-B. The value 4 therefore
    // shows D-C, which the skipped corner cell below would otherwise have drawn as its own top
    // edge.
    if (pedestal && j == nz - 2 && (i == 1 || i == nx - 1)) return 4;
    const bool lastRow = j + 1 == nz, lastColumn = i + 1 == nx;
    if (lastRow && lastColumn) return 4;
    if (lastRow) return 5;
    if (lastColumn) return 6;
    return 7;
}

// Writes two triangles a cell and drops those wholly below the clip height. Clipping looks at
// PointY, which for the pedestal's outer ring is already the base height, while the interpolation
// limit looks at the original grid heights. With marks on, all points must enter marked 1; each
// kept triangle clears its corners, and what stays marked is unused.
void WriteFlatTriangles(int n, const BuildValues& v, bool marks) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const std::int32_t base = ObjectFirstPoint[n] - 1;  // global number of local point 0
    std::int32_t f = ObjectFirstFacet[n];
    auto clipped = [&](std::int32_t p) { return v.clip && PointY[p] < LandscapeClipHeight; };
    auto add = [&](std::int32_t a, std::int32_t b, std::int32_t c, double ha, double hb, double hc,
                   std::uint8_t flags) {
        const bool ca = clipped(a), cb = clipped(b), cc = clipped(c);
        if (ca && cb && cc) return;
        FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
        // A triangle that straddles the clip height shows all its edges, since the neighbour that
        // would have drawn a shared edge may be dropped.
        FacetEdgeFlags[f] = ca || cb || cc ? 0 : flags;
        FacetFlatFlag[f] = v.limit && ha > v.limitHeight && hb > v.limitHeight && hc > v.limitHeight ? 1 : 0;
        FacetSelectionBits[f] = 0;
        if (marks) MeshMarkByte[a] = MeshMarkByte[b] = MeshMarkByte[c] = 0;
        ++f;
    };
    for (int j = 1; j < nz; ++j)
        for (int i = 1; i < nx; ++i) {
            // BuildPedestal moves the three outer points of a corner cell to one spot, so both of
            // its triangles would have no area. The corner point itself then stays marked and is
            // removed later.
            if (v.pedestal && (i == 1 || i == nx - 1) && (j == 1 || j == nz - 1)) continue;
            const std::int32_t A = base + (j - 1) * nx + i, B = A + 1, C = A + nx, D = C + 1;
            const double hA = H(i, j), hB = H(i + 1, j), hC = H(i, j + 1), hD = H(i + 1, j + 1);
            add(A, B, C, hA, hB, hC, FirstTriangleFlags(i, j));
            add(B, D, C, hB, hD, hC, SecondTriangleFlags(i, j, v.pedestal));
        }
    ObjectFacetCount[n] = f - ObjectFirstFacet[n];
    ObjectLastFacet[n] = f - 1;
}

void BuildFlatLandscape(int n, const BuildValues& v) {
    WriteFlatPoints(n);
    if (v.pedestal) BuildPedestal(n);
    // Only clipping and the pedestal can leave points without a triangle; otherwise the marking is
    // skipped, and CompleteLandscape skips the removal under the same condition.
    const bool marks = v.clip || v.pedestal;
    if (marks)
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) MeshMarkByte[p] = 1;
    WriteFlatTriangles(n, v, marks);
    if (ObjectFacetCount[n] != 0) ObjectRowCount[n] = LandscapeGridX - 1;
}

// ---- The planet ----

// Pushes every point out by its blended height and marks it; the welded point order is column
// by column, the poles only in the first.
void DisplacePlanetPoints(int n, const BuildValues& v) {
    // Relies on the point order that BuildPlanetSphere leaves after welding. With nx 5 and nz 4
    // there are four columns: the first has 4 points, the other three 2 each, 10 in all. The skip
    // of the poles must not advance p, or later heights would land on the wrong points.
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const double R = LandscapePlanetRadius;
    ResetLandscapeBox();
    const double top = LandscapeRowMean(1), bottom = LandscapeRowMean(nz);
    std::int32_t p = ObjectFirstPoint[n];
    for (int i = 1; i <= nx - 1; ++i)
        for (int j = 1; j <= nz; ++j) {
            if (i >= 2 && (j == 1 || j == nz)) continue;
            const double h = PlanetBlendedHeight(i, j, top, bottom);
            std::uint8_t mark = 0;
            if (v.clip && h < LandscapeClipHeight) mark |= kBelowClip;
            if (v.limit && h > v.limitHeight) mark |= kAboveLimit;
            MeshMarkByte[p] = mark;
            // Scaling from the centre moves a point along its own radius: with R 100 and h 5 the
            // factor is 1.05 and the point ends 105 from the centre.
            const double s = (R + h) / R;
            PointX[p] *= s, PointY[p] *= s, PointZ[p] *= s;
            WidenLandscapeBox(PointX[p], PointY[p], PointZ[p]);
            ++p;
        }
}

// The three marks are combined with a bitwise and, so a triangle turns flat only when all its
// corners lie above the limit. The bit is then cleared at every point, because
// RemoveUnusedLandscapePoints takes any nonzero mark as a point to remove.
void FlattenAboveLimit(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (MeshMarkByte[FacetCornerA[f]] & MeshMarkByte[FacetCornerB[f]] & MeshMarkByte[FacetCornerC[f]] & kAboveLimit)
            FacetFlatFlag[f] = 1;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) MeshMarkByte[p] &= ~kAboveLimit;
}

// Drops the triangles wholly below the clip height, keeping the order; a kept triangle with a
// corner below shows all its edges. The corners of kept triangles lose their marks.
void CompactClippedPlanet(int n) {
    // The write position never passes the read position, so the facets can be moved down in place.
    std::int32_t to = ObjectFirstFacet[n];
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const bool a = MeshMarkByte[FacetCornerA[f]] & kBelowClip, b = MeshMarkByte[FacetCornerB[f]] & kBelowClip,
                   c = MeshMarkByte[FacetCornerC[f]] & kBelowClip;
        if (a && b && c) continue;
        FacetCornerA[to] = FacetCornerA[f], FacetCornerB[to] = FacetCornerB[f], FacetCornerC[to] = FacetCornerC[f];
        FacetFlatFlag[to] = FacetFlatFlag[f];
        FacetEdgeFlags[to] = a || b || c ? 0 : FacetEdgeFlags[f];
        FacetSelectionBits[to] = 0;
        ++to;
    }
    // A second pass, because clearing marks during the first would make a later triangle that
    // shares a corner look as if it reached above the clip height.
    for (std::int32_t f = ObjectFirstFacet[n]; f < to; ++f)
        MeshMarkByte[FacetCornerA[f]] = MeshMarkByte[FacetCornerB[f]] = MeshMarkByte[FacetCornerC[f]] = 0;
    ObjectFacetCount[n] = to - ObjectFirstFacet[n];
    ObjectLastFacet[n] = to - 1;
}

// The limit step comes before clipping: clipping carries the flat flags along as it moves facets,
// and it clears the marks of kept corners that the limit step reads.
void BuildPlanet(int n, const BuildValues& v) {
    BuildPlanetSphere();
    DisplacePlanetPoints(n, v);
    if (v.limit) FlattenAboveLimit(n);
    if (v.clip) CompactClippedPlanet(n);
}

// ---- Completion ----

void SetLandscapeMaterial(int n) {
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 60;
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.Shininess = 0.01f;
    s.Reflection = 0;
    s.BumpSource = 4;
    s.NoiseBsplineOn = 0;
    s.NoiseIterations = 5;
    s.ColorMapRepeat = 0;
    TextureColorMap[n] = LandscapeColorMap;
    TextureOn[n] = 1;
    TexturePattern(n, 1) = 5;  // gradient
    TexturePattern(n, 2) = 1;  // with noise
    TextureParams(n, 3) = 0.94;
    TextureParams(n, 4) = 0.1;
    // Uses the box that CompleteLandscape has just copied from the landscape: a bottom of 0 gives
    // the top height itself, and a box from -10 to 10 gives 20.1.
    TextureParams(n, 7) = BoxMaxY - 1.01 * BoxMinY;
    TextureParams(n, 9) = 0;
    TextureScale[n] = 1;
}

// The flat split's extra point goes to the middle of the kept part at the landscape's bottom,
// which the part's box then reaches down to.
void SettleExtraPoint(int n) {
    // Expects the extra point still to be the last one of part n after the split. Rows 2 and 3 of
    // the object box are its lowest and highest y; when the part already reaches the bottom, only
    // the point has to move.
    const std::int32_t p = ObjectLastPoint[n];
    PointX[p] = ObjectCenter(n, 0);
    PointY[p] = LandscapeMinY;
    PointZ[p] = ObjectCenter(n, 2);
    if (ObjectBox(2, n) == LandscapeMinY) return;
    ObjectBox(2, n) = LandscapeMinY;
    ObjectCenter(n, 1) = (ObjectBox(2, n) + ObjectBox(3, n)) / 2;
    // The box's corner lies at its top, so the first edge reaching down is all that changes.
    ObjectOrientedBox(n, 1, 1) = ObjectBox(2, n) - ObjectBox(3, n);
}

void MakeParts(int n) {
    if (LandscapeFormation == 1) {
        SplitPlanetIntoParts(n);
        return;
    }
    // One more point, used by no triangle; it starts as a copy of the first.
    const std::int32_t p = ++ObjectLastPoint[n];
    ++ObjectPointCount[n];
    const std::int32_t q = ObjectFirstPoint[n];
    PointX[p] = PointX[q], PointY[p] = PointY[q], PointZ[p] = PointZ[q];
    PointSelectionBits[p] = 0;
    SplitLandscapeIntoParts(n);
    SettleExtraPoint(n);
}

void CompleteLandscape(int n, const BuildValues& v) {
    const bool flat = LandscapeFormation != 1;
    // Comes before the box is copied, since the removal shrinks the landscape box to the points
    // kept.
    if (v.clip || (flat && v.pedestal)) RemoveUnusedLandscapePoints();
    BoxMinX = LandscapeMinX, BoxMaxX = LandscapeMaxX, BoxMinY = LandscapeMinY;
    BoxMaxY = LandscapeMaxY, BoxMinZ = LandscapeMinZ, BoxMaxZ = LandscapeMaxZ;
    StoreObjectBoundingBox();

    const std::int16_t kind = NewObjectKind;
    NewObjectKind = KindMesh;
    NewObjectName = flat ? "LANDSCAPE" : "PLANET";
    FinishNewObject();
    NewObjectName.clear();
    NewObjectKind = kind;

    SetLandscapeMaterial(n);
    SelectSingleObject(n);
    if (LandscapeDivision > 0) MakeParts(n);
    // The parts follow n in the object list, so this reaches them as well.
    for (int m = n; m <= ObjectCount; ++m) {
        ObjectTwoSided[m] = false;  // landscapes are shaded from the front only
        ResetObjectTracks(m);
    }
}

bool RoomForBuild() {
    // 64-bit values keep the products from overflowing. A 100 x 100 grid asks for 10001 points and
    // 19602 facets.
    const std::int64_t nx = LandscapeGridX, nz = LandscapeGridZ;
    const std::int64_t usedP = ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0;
    const std::int64_t usedF = ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0;
    return ObjectCount < MaxObjects && usedP + nx * nz + 1 <= PointPoolBound() &&
           usedF + 2 * (nx - 1) * (nz - 1) <= FacetPoolBound();
}

}  // namespace

// Writes a full column of points for each turn, poles included; the pole triangles use column 0's
// pole alone, so WeldLatheAxisPoints must follow to merge the repeated ones.
void BuildPlanetLathe(int rows) {
    const int n = ObjectCount;
    const int c = LandscapeGridX - 1;
    const std::int32_t first = ObjectFirstPoint[n];
    ObjectRowCount[n] = c;
    std::int32_t p = first;
    for (int q = 0; q < c; ++q) {
        const double a = q * 360.0 / c * kPi / 180, cs = std::cos(a), sn = std::sin(a);
        for (int k = 1; k <= rows; ++k, ++p) {
            PointX[p] = ProfileX[k] * cs;
            PointY[p] = ProfileY[k];
            PointZ[p] = ProfileX[k] * sn;
            PointSelectionBits[p] = 0;
        }
    }
    ObjectPointCount[n] = c * rows;
    ObjectLastPoint[n] = first + c * rows - 1;

    const std::int32_t base = first - 1;  // local number 1 is the north pole of column 0
    auto at = [&](int q, int k) { return base + q * rows + k; };
    std::int32_t f = ObjectFirstFacet[n];
    auto add = [&](std::int32_t a, std::int32_t b, std::int32_t cc, std::uint8_t flags) {
        FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = cc;
        FacetEdgeFlags[f] = flags;
        FacetFlatFlag[f] = 0;
        FacetSelectionBits[f] = 0;
        ++f;
    };
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    for (int k = 1; k < rows; ++k) {
        const bool onAxis = std::fabs(ProfileX[k]) < 0.0002, nextOnAxis = std::fabs(ProfileX[k + 1]) < 0.0002;
        if (std::fabs(ProfileX[k]) < 0.0001 && std::fabs(ProfileX[k + 1]) < 0.0001) continue;
        for (int q = 0; q < c; ++q) {
            // The last column joins back to column 0, so the sphere closes without a doubled seam.
            const int q2 = q + 1 < c ? q + 1 : 0;
            if (onAxis) {
                add(at(0, k), at(q2, k + 1), at(q, k + 1), 0);
            } else if (nextOnAxis) {
                add(at(q, k), at(q2, k), at(0, k + 1), 0);
            } else {
                std::uint8_t e = 2;
                if (nx >= 100 && q % (nx / 100 + 1) != 0) e |= 4;
                if (nz >= 100 && k % (nz / 100 + 1) != 0) e |= 1;
                add(at(q, k), at(q2, k), at(q, k + 1), e);
                add(at(q2, k), at(q2, k + 1), at(q, k + 1), 7);
            }
        }
    }
    ObjectFacetCount[n] = f - ObjectFirstFacet[n];
    ObjectLastFacet[n] = f - 1;
}

void BuildPlanetSphere() {
    const int n = ObjectCount;
    const int nz = LandscapeGridZ;
    const double R = LandscapePlanetRadius;
    for (int k = 1; k <= nz; ++k) {
        // Runs from 90 to -90 degrees: nz 5 gives 90, 45, 0, -45 and -90. One row would divide by
        // zero.
        const double a = (90 - (k - 1) * 180.0 / (nz - 1)) * kPi / 180;
        ProfileX[k] = R * std::cos(a);
        ProfileY[k] = R * std::sin(a);
    }
    ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    BuildPlanetLathe(nz);
    WeldLatheAxisPoints();
}

void RemoveUnusedLandscapePoints() {
    const int n = ObjectCount;
    ResetLandscapeBox();
    std::int32_t removed = 0;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        if (MeshMarkByte[p]) {
            ++removed;
        } else {
            const std::int32_t to = p - removed;
            PointX[to] = PointX[p], PointY[to] = PointY[p], PointZ[to] = PointZ[p];
            PointSelectionBits[to] = PointSelectionBits[p];
            WidenLandscapeBox(PointX[to], PointY[to], PointZ[to]);
        }
        // Holds the number of points removed so far, which is how far a corner number must drop.
        // With points 5 to 9 and 6 and 8 marked, corner 9 becomes 7. No remaining triangle may use
        // a marked point.
        MeshWorkIndex[p] = removed;
    }
    ObjectPointCount[n] -= removed;
    ObjectLastPoint[n] -= removed;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        FacetCornerA[f] -= MeshWorkIndex[FacetCornerA[f]];
        FacetCornerB[f] -= MeshWorkIndex[FacetCornerB[f]];
        FacetCornerC[f] -= MeshWorkIndex[FacetCornerC[f]];
    }
}

bool PlanetGridHasVolume() { return LandscapeGridX >= 4 && LandscapeGridZ >= 3; }

void BuildLandscapeObject() {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    if (nx < 2 || nz < 2 || LandscapeHeights.Empty() || LandscapeHeights.Upper(0) < nx ||
        LandscapeHeights.Upper(1) < nz)
        return;
    if (LandscapeFormation == 1 && !PlanetGridHasVolume()) return;
    if (!RoomForBuild()) {
        QueueOutOfMemoryMessage();
        return;
    }
    const bool planet = LandscapeFormation == 1;
    // The profile is filled from index 1 to nz, so each buffer needs at least nz + 1 entries.
    if (planet && (!(LandscapePlanetRadius > 0) || static_cast<int>(ProfileX.size()) <= nz ||
                   static_cast<int>(ProfileY.size()) <= nz))
        return;
    const LandscapeBox saved = LandscapeBox::Save();
    BuildValues v;
    v.clip = LandscapeClip != 0;
    v.limit = LandscapeLimitInterpolHeight != 0;
    v.pedestal = !planet && FlatPedestal();
    // A fraction of the height span: heights from 10 to 50 with 0.25 give 20.
    v.limitHeight = LandscapeMinY + (LandscapeMaxY - LandscapeMinY) * LandscapeInterpolHeight;

    const int old = ObjectCount;
    const int n = ++ObjectCount;
    if (planet) {
        BuildPlanet(n, v);
    } else {
        ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
        ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
        BuildFlatLandscape(n, v);
    }
    // Lowering the count is enough to discard the object, as its points and facets lie past the
    // last used ones.
    if (ObjectFacetCount[n] == 0) {
        ObjectCount = old;
        EnsureMeshCapacity(0, 0);
        saved.Restore();
        return;
    }
    CompleteLandscape(n, v);
    if (LandscapeDivision > 0 || v.clip || LandscapePedestal) EnsureMeshCapacity(0, 0);
    saved.Restore();
}
