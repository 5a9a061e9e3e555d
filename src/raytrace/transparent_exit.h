#pragma once
// Where a refracted ray leaves the transparent solid it entered.
// Stand-in: the search from inside is not built yet; no exit is ever found, and the tracer
// continues the ray from its entry point.

// The ray from (ox, oy, oz) along (dx, dy, dz) inside object n. HitFound = 1 when an exit was
// found: (ox, oy, oz) is then the exit point, (nx, ny, nz) the normal there and HitDistance the
// inner path length.
void IntersectObjectFromInside(double dx, double dy, double dz, int n, double& ox, double& oy, double& oz,
                               double& nx, double& ny, double& nz);
