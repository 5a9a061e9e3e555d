#pragma once
// Two shapes of the profile editor's ellipse and spring dialog: the ellipse that fills the work
// contour, and the wire spring wound on an elliptic helix, built as a new mesh object.

// Replaces the work contour by SpringStepsPerTurn points of the ellipse of radii ShapeRadiusA
// (x) and ShapeRadiusB (y), from the top clockwise: a full ring about (EllipseOffset, 0), or,
// with EllipseOffset 0, the half from the top through (a, 0) to the bottom against the axis.
// The points are corners, the last one current.
void MakeEllipseProfile();

// A wire of SpringWireSegments points round a circle of radius SpringWireRadius, swept in
// SpringTurns turns of SpringStepsPerTurn rings round the y axis on the ellipse of radii
// ShapeRadiusA (x) and ShapeRadiusB (z), falling HelixPitch per turn from half the height above
// the origin to half below it; both ends capped. One new object, or none with message 137 when
// the object limit or the free memory is reached.
void CreateSpringObject();
