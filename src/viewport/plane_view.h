#pragma once
// The six plane views: projection of world points onto the screen, culling of objects, and the
// clipping of lines and polygons to the client rectangle or to the world limit.
//
// View types: 1 looks along +z (right +x, up +y, depth -z), 2 along -y (right +x, up +z, depth
// +y), 3 along -x (right +z, up +y, depth +x); 4, 5 and 6 are their opposites with the horizontal
// axis and the depth mirrored. A larger depth is nearer. The pan point (ViewPanX/Y/Z) lands on the
// slot's (ViewCenterX, ViewCenterY); Zoom is pixels per world unit; the depth is unscaled.
// Every routine works on CurrentViewType and the slot CurrentViewport (viewport_settings.h).
#include <cmath>
#include <cstdint>

#include <emmintrin.h>  // SSE2, part of every x86-64 processor

#include "model/pool_tables.h"

// Sets the two origins of the current view for slot n.
void ComputeViewOrigin(int n);
// World point to screen, unrounded. Another view type leaves the outputs as they were.
void ProjectToPlaneView(double x, double y, double z, double& sx, double& sy);
void ProjectToViewWithDepth(double x, double y, double z, double& sx, double& sy, double& depth);
// ViewWorldRect for CurrentViewport from its ViewRect tables.
void ComputeViewWorldRect();
// Culls every object and projects the points of those in view into ScratchIntA (x), ScratchIntB
// (y), ScratchIntC (depth, only while ShadedCameraDrawing) and MeshMarkByte (1 outside the client
// rectangle); ObjectFrustumCode is 16 for those drawn, 0 for the rest.
void ProjectPlaneViewPoints();
// The sign of the turn of the facet of projected points a, b, c (ScratchIntA, ScratchIntB), twice
// its signed area on the screen: 1 when it faces the viewer, -1 facing away, 0 edge-on. Exact for
// points projected to the ends of the int range: the differences take 33 bits, their products 66,
// worked out in 64 bits while every difference lies within +-2^31 and in 128 beyond.
inline int ProjectedTurnSign(int a, int b, int c) {
    const std::int64_t xa = ScratchIntA[a], xb = ScratchIntA[b], xc = ScratchIntA[c];
    const std::int64_t ya = ScratchIntB[a], yb = ScratchIntB[b], yc = ScratchIntB[c];
    const std::int64_t d[4] = {xb - xa, yc - yb, xc - xb, yb - ya};
    constexpr std::uint64_t Half = std::uint64_t{1} << 31;
    std::uint64_t spread = 0;
    for (const std::int64_t v : d) spread |= static_cast<std::uint64_t>(v) + Half;
    if (spread < 2 * Half) {  // each difference within -2^31..2^31 - 1: the turn within 2^63
        const std::int64_t turn = d[0] * d[1] - d[2] * d[3];
        return (turn > 0) - (turn < 0);
    }
    using Wide = __int128;
    const Wide turn = static_cast<Wide>(d[0]) * d[1] - static_cast<Wide>(d[2]) * d[3];
    return (turn > 0) - (turn < 0);
}
// Sets ObjectFrustumCode[n] to 16 when the object's box, widened by a world unit, meets the view.
void CullObjectToPlaneView(int n, int viewType);

// Clips the segment to coordinates within +-WorldLimit; false when nothing is left to draw.
bool ClipToWorldLimit(std::int64_t& x1, std::int64_t& y1, std::int64_t& x2, std::int64_t& y2);
// That clip, then a line with the pen of DrawDC (end point left out, as GDI lines are).
void DrawClippedWorldLine(int x1, int y1, int x2, int y2);
// Clip to the client rectangle 0..ClientWidth - 1, 0..ClientHeight - 1 of CurrentViewport. True
// when something is left; a line that misses diagonally is clamped onto the border. With depth,
// z follows the interpolated coordinate and is not clamped.
bool ClipLineToView(int& x1, int& y1, int& x2, int& y2);
bool ClipLineToViewWithDepth(int& x1, int& y1, int& z1, int& x2, int& y2, int& z2);
// Clips the triangle in PolyPointListA/B (right, bottom, left, top side in turn) and leaves the
// result there; the vertex count, 0 when fewer than 3 are left.
int ClipTriangleToView();
// The same with depth in PolyPointListC and, when ClipCarriesValues is set, the six values of
// ClipListX/Y/Z and ClipVertexValuesA carried along (linear in the edge parameter).
int ClipPolygonToViewWithDepth();

// v rounded to the nearest integer, halves to the even neighbour, limited to the 32-bit range.
std::int32_t RoundToInt(double v);
// The same, inline: within the 32-bit range the processor's own conversion rounds (to the
// nearest, halves to even: the rounding the program runs under throughout, and the one adding and
// taking away 1.5 x 2^52 gives), without a library call; other values go to RoundToInt.
inline std::int32_t RoundToIntInline(double v) {
    if (!(std::fabs(v) < 2147483647.0)) return RoundToInt(v);
    return _mm_cvtsd_si32(_mm_set_sd(v));
}
