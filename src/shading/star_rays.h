#pragma once
// Star rays: the spikes around a light or a sparkle, drawn into GlowLayer (render/render_buffers.h)
// rather than into the picture. A star is a fan of rays in the camera-space plane z = centre z;
// each ray is split into four shaded triangles, every triangle is clipped to the view pyramid,
// projected and scan-converted with soft ends, and a pixel only ever rises to the larger of its
// old and the new intensity. Intensities run 0 (dark) to 1 (full); up to 1.33 saturates at 255.
//
// The triangle being drawn stands in StarRayPoints (shading/shading_tables.h): slot 0 the
// centre, 1 the tip, 2 the current base point, 4 the first base point of a pass (it closes the
// star), 5..7 the inner points of the shading. The projected polygon goes to PolyPointListA
// (columns), PolyPointListB (rows), ScreenPolygonX (intensities, not columns here) and
// PolygonVertexCount, where the light editor's preview may also put one of its own.
#include <cstdint>

// Intensities of the corners handed to ClipProjectEffectTriangle, in the order a, b, c.
inline double EffectTriangleIntensity[3] = {0, 0, 0};
// The intensities carried by the clipper beside ClipListX..Z (entering a step) and
// ClipListX2..Z2 (written by it).
inline double ClipIntensity[9] = {}, ClipIntensity2[9] = {};

// A star of `count` rays, size / 2 long in camera space, around (x, y, z). With randomOn the
// shared generator is reseeded with `seed` and jitters every ray's angle, length and width.
// Pass 0 draws `count` rays from angle + 90 degrees; each of the `iterations` further passes
// falls between the rays before it with 0.94 of the last length, and from the third pass on the
// count doubles. A count of 0 draws nothing; no pass of more than 65536 rays is drawn.
void DrawStarRays(std::int16_t size, std::uint8_t count, std::uint8_t iterations, std::int16_t randomOn,
                  std::uint8_t seed, std::uint8_t widthPercent, std::int16_t angle, double x, double y, double z);
// The half ray between the centre, the tip and the base point, as four triangles filled by rows
// when steepness (|cos| of the ray's angle) is below 0.7071, else by columns.
void DrawStarRayHalf(double widthFactor, double steepness);
// Clips the triangle of StarRayPoints slots a, b, c (intensities EffectTriangleIntensity) against
// planes 1..5 of the view pyramid and projects it, each point limited to slot 0's view area;
// n is the vertex count, 0 when fewer than 3 survive a plane.
void ClipProjectEffectTriangle(int a, int b, int c, int& n);
// One clip step: the edge from vertex `from` to vertex `to` of the first lists against `plane`,
// appending to the second lists (ClipOutCount) with the intensity interpolated at a crossing.
void ClipEffectEdge(int plane, int from, int to);

// The ends of one row (or column) of the polygon and their intensities; a row that meets no edge
// has left = ImageWidth and right = -ImageWidth (ImageHeight for a column).
struct RaySpan {
    double left = 0, leftIntensity = 0;
    double right = 0, rightIntensity = 0;
};
RaySpan RowSpanOfPolygon(int y);
RaySpan ColumnSpanOfPolygon(int x);
// Scan-convert the polygon into GlowLayer by image rows or by image columns, then report
// progress unless LightEffectPreviewMode is set.
void FillRayPolygonByRows();
void FillRayPolygonByColumns();
