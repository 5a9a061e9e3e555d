#pragma once
// Where a refracted ray leaves the transparent solid it entered: the search runs over that one
// object only, from inside, for meshes and patch surfaces (their facets, whatever their facing;
// large ones by their box and sectors), meshes drawn as point spheres (the sphere of
// HitPointSphere), spheres, closed cylinders and tubes. Discs, planes, open cylinders and every
// other kind have no inside: nothing is found.

// The ray from (ox, oy, oz) along the unit (dx, dy, dz) inside object n. HitFound = 1 when an
// exit was found: (ox, oy, oz) is then the exit point, (nx, ny, nz) the normal there (not
// normalised; out of the material for the analytic kinds, the facet's own or smoothed normal for
// meshes) and HitDistance the inner path length. Otherwise the arguments are left as they were.
void IntersectObjectFromInside(double dx, double dy, double dz, int n, double& ox, double& oy, double& oz,
                               double& nx, double& ny, double& nz);
