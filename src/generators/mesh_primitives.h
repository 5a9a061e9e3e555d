#pragma once
// The mesh primitives: each writes one contour into the profile work buffers and hands it to
// the lathe builder (sphere, ellipsoid, torus, hyperboloid, cylinders and cones) or to the
// extrusion builder (box). Each adds at most one object, refuses with message 137 at the object
// limit, and leaves the editor's lathe and extrusion values as it found them.
#include <cstdint>
#include <vector>

// Menu command of the cylinder shape, set by the primitive dialog: 124 closed cylinder,
// 125 open cylinder, 127 cone, 128 truncated cone.
inline constexpr std::int16_t PrimitiveClosedCylinder = 124;
inline constexpr std::int16_t PrimitiveOpenCylinder = 125;
inline constexpr std::int16_t PrimitiveCone = 127;
inline constexpr std::int16_t PrimitiveTruncatedCone = 128;
inline std::int16_t PrimitiveDialogKind = PrimitiveClosedCylinder;

// Radii a (x), b (y) and c (z), n profile points from pole to pole, turned in 2n steps:
// "Sphere" when the three radii agree, else "Ellipsoid" (z scaled by c / a).
void CreateSphereOrEllipsoid(double a, double b, double c, int n);
// Ring radius R, tube radius r, n steps; the tube's circle has round(max(3, min(30, n / 2)))
// points.
void CreateTorus(double ringRadius, double tubeRadius, int n);
// Radii r1 (top and bottom) and r2 (waist; the larger is taken as r1), height h, n points on the
// curved side, turned in 2n steps.
void CreateHyperboloid(double r1, double r2, double h, int n);
// Whether height h, halved and rounded to a whole number, leaves the cylinders and cones a height.
bool HeightMakesSolid(double h);
// The shape of PrimitiveDialogKind with radii r1 (top, or the tube's inner and outer radius),
// r2 and height h rounded to an even whole number, turned in n steps. A height that rounds to 0
// builds nothing and queues message 147.
void CreateCylinderOrCone(double r1, double r2, double h, int n);
// A box w wide (x), h high (y) and d deep (z) about the origin.
void CreateBox(double w, double h, double d);

// A point of a primitive's contour: x the radius (or width), y the height.
struct ProfilePoint2 {
    double x, y;
};
// Writes the points as the profile's one contour (open or closed), with their counts.
void WritePrimitiveContour(const std::vector<ProfilePoint2>& points, bool open);
