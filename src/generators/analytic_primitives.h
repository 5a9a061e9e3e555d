#pragma once
// The analytic primitives, whose meshes only approximate the exact shapes the ray tracer meets
// by kind, the world-wide grid plane and the helper star that other objects hang from.
// Each adds at most one object and leaves the editor's lathe and extrusion values as it found
// them; all but the grid plane refuse with message 137 at the object limit.

// A sphere of radius r (kind 1): a 7-point half circle turned in 12 steps, smoothing angle 60.
void CreateAnalyticSphere(double r);
// A flat disc of radius r (kind 2) at z = 0: 16 rim points closed by one two-sided cap.
void CreateAnalyticDisc(double r);
// Height h rounded to an even whole number, turned in 16 steps: a closed cylinder of radius r1
// (kind 3) when r2 is 0, an open one (kind 4) when r1 = r2, else a tube between the two radii
// (kind 6). The flat ends are kept out of smoothing.
void CreateAnalyticCylinder(double r1, double r2, double h);
// A grid of a x b points (a along x, b along z) at GroundPlaneHeight whose longer side spans
// -WorldLimit..+WorldLimit (kind 5); only its outline is drawn in wireframe. The caller makes
// room for the points and facets; at the object limit, or when the pools lack that room, it
// queues message 137 and adds nothing.
void CreateGridPlane(int a, int b);
// The helper object: a small star of three perpendicular squares, in the helper colours,
// selected alone with an undo step; the viewports are repainted.
void CreateHelperObject();
