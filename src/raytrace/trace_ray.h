#pragma once
// The colour seen along one ray: the nearest hit, the fire volumes the ray crosses, the shading
// and lighting of the surface, one reflected and one transparency ray followed recursively,
// fog along the segment and the light of volumetric spot cones. The result goes to
// ResultColorR.. (at most 1 per channel).

// Largest number of reflection rays and of transparency rays per camera sample: the tables
// indexed by RayDepth hold 51 entries.
inline constexpr int MaxRayDepthPerKind = 25;

// A ray from (ox, oy, oz) along the unit (dx, dy, dz) with its weight in the pixel and the
// distance travelled from the camera. With RayDepth -1 it is the camera ray of (RayScreenX,
// RayScreenY) and the direction is ignored. `volumeWalk` continues the walk through
// VolumeHitList after position `listPosition`. HitFound = 1 when the ray gave a colour.
void TraceRay(double ox, double oy, double oz, double dx, double dy, double dz, double weight, double travelled,
              bool volumeWalk, int listPosition);

// The flame of the fire object of VolumeHitList entry `position` along its stretch: the colour
// in ResultColorR.., white in SurfaceColorR..; returns the transparency left (1: invisible).
double ShadeFireVolume(int position);

// Bends d at the shading normal n with the index ratio (entered / left); g is the geometric
// normal that tells the side. Returns false on total internal reflection, d unchanged.
bool RefractDirection(double ratio, double nx, double ny, double nz, double& dx, double& dy, double& dz,
                      double gx, double gy, double gz);
// Mirrors d at the unit normal n and normalises it.
void ReflectDirection(double nx, double ny, double nz, double& dx, double& dy, double& dz);

// The reflection r of a transparent surface, stronger at grazing angles: with the normal-incidence
// reflectance f0 and c = |d . N|, F = f0 + (1 - f0)(1 - c), and with a = transparency x mean
// surface colour (the share that would pass), r (F a + 1 - a).
inline double GrazingReflection(double r, double f0, double c, double a) {
    const double f = f0 + (1 - f0) * (1 - c);
    return (f * a + (1 - a)) * r;
}

// ReflectionDepth and TransparentDepth as the tracer uses them: limited to 1..25.
int ReflectionDepthLimit();
int TransparentDepthLimit();
