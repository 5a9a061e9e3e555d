/*
 * Adds up the light that a ray picks up while passing through the cones of volumetric spotlights.
 * For each such light the ray is cut with the cone's facets, the stretch between the two crossings
 * is sampled for light and shadow, and the averages go into the VolumetricLight values together
 * with a mean distance and point. The work runs on the ray tracer's shared ray, hit and shadow
 * variables, so a caller must not expect their old contents afterwards.
 */
#include "shading/volumetric_spots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/hit_search.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/shadow_test.h"
#include "render/render_settings.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kSameCrossing = 0.01;  // crossings this close are one (an edge shared by two facets)

struct Crossing {
    double x, y, z, t;
};

bool IsVolumetricSpot(int n) {
    return LightOn[n] == 1 && LightKind[n] == 3 && LightRecordTable[n].Volumetric != 0;
}

// The angle in degrees between (x, y, z) of length `length` and the light's camera-space direction.
double AngleFromAxis(int light, double x, double y, double z, double length) {
    // Only the vector's own length is divided out, so the light direction must have unit length,
    // and callers must rule out a length of 0.
    const double dot = x * LightDirectionCamera(light, 0) + y * LightDirectionCamera(light, 1) +
                       z * LightDirectionCamera(light, 2);
    return std::fabs(SafeArcCos(dot / length)) * RadiansToDegrees;
}

// Whether the eye (the camera-space origin) lies inside the light's cone.
bool EyeInsideCone(int light) {
    const double x = -LightPosition(light, 0), y = -LightPosition(light, 1), z = -LightPosition(light, 2);
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return false;
    return AngleFromAxis(light, x, y, z, length) < SpotAngle[light] / 2;
}

// Walks the light's facets in counting mode; returns the number of distinct crossings found (at
// most two) with the first two in `a` and `b`.
int FindConeCrossings(int light, Crossing& a, Crossing& b) {
    // HitCount rising above `found` is the sign that the facet was hit. Crossings come in facet
    // order, not by distance, so the caller has to sort them.
    HitCount = 0;
    int found = 0;
    for (std::int32_t f = ObjectFirstFacet[light]; f <= ObjectLastFacet[light]; ++f) {
        CurrentFacet = f;
        IntersectCachedFacet(light);
        if (HitCount <= found) continue;
        if (HitCount == 1) {
            a = {RayPointX, RayPointY, RayPointZ, RayParam};
            found = 1;
        } else if (std::fabs(RayParam - a.t) > kSameCrossing) {
            b = {RayPointX, RayPointY, RayPointZ, RayParam};
            found = 2;
            break;
        } else {
            // Taking back the count lets a later facet still register as the second crossing: hits
            // at 5, 5.004 and 9 give 5 and 9.
            HitCount = 1;
        }
    }
    return found;
}

struct ConeLight {
    double r, g, b;
    double meanDistance;
};

// Samples the stretch entry..exit at its interior points, stopping at the ray's hit.
ConeLight SampleCone(std::int16_t light, const Crossing& entry, const Crossing& exit, double hitDistance) {
    // n points including both ends leave n - 2 samples. From t = 10 to 20 with n = 11 the samples
    // lie at 11 to 19; a hit at 14.5 stops after 14. The mean distance also counts the first t not
    // sampled, here (11 + 12 + 13 + 14 + 15) / 5 = 13. Adding a length to t requires a ray
    // direction of unit length.
    const int n = std::max<int>(VolumetricSpotlightIteration, 2);
    const double dx = (exit.x - entry.x) / (n - 1), dy = (exit.y - entry.y) / (n - 1),
                 dz = (exit.z - entry.z) / (n - 1);
    const double step = std::sqrt(dx * dx + dy * dy + dz * dz);
    CurrentPointX = entry.x + dx, CurrentPointY = entry.y + dy, CurrentPointZ = entry.z + dz;
    double t = entry.t + step, sum = t;
    ConeLight c{0, 0, 0, 0};
    int i = 0;
    while (i < n - 2 && t < hitDistance) {
        SpotLightAtPoint(light);
        c.r += LightColorR, c.g += LightColorG, c.b += LightColorB;
        CurrentPointX += dx, CurrentPointY += dy, CurrentPointZ += dz;
        t += step;
        sum += t;
        ++i;
    }
    c.meanDistance = sum / (i + 1);
    // The colour is averaged over the samples taken, so a higher iteration count refines the
    // result without brightening it.
    if (i > 1) c.r /= i, c.g /= i, c.b /= i;
    return c;
}

}  // namespace

// A ray enters and leaves a cone through walls facing opposite ways, and the search for crossings
// needs both.
void MarkVolumetricSpotsTwoSided() {
    for (int k = 1; k <= LightCount; ++k) {
        const std::int16_t light = LightList[k];
        if (IsVolumetricSpot(light) && !ObjectTwoSided[light]) ObjectTwoSided[light] = true;
    }
}

void AddVolumetricSpotLights(double hitDistance, double ox, double oy, double oz, double dx, double dy, double dz) {
    VolumetricLightFound = 0;
    HitCountMode = 255;
    VolumetricLightR = VolumetricLightG = VolumetricLightB = 0;
    VolumetricLightDistance = 0;
    int cones = 0;
    RayDirX = dx, RayDirY = dy, RayDirZ = dz;
    for (int k = 1; k <= LightCount; ++k) {
        const std::int16_t light = LightList[k];
        if (!IsVolumetricSpot(light)) continue;
        // The start point is set anew for each light because sampling the previous cone moved it.
        CurrentPointX = ox, CurrentPointY = oy, CurrentPointZ = oz;
        HitObject = light;
        Crossing entry{0, 0, 0, NoHitDistance}, exit{0, 0, 0, NoHitDistance};
        int crossings = FindConeCrossings(light, entry, exit);
        if (crossings == 1 && EyeInsideCone(light) && entry.t > kSameCrossing) {
            // The ray starts inside the cone and leaves it through its wall.
            exit = {ox, oy, oz, 0};
            HitCount = 2;
            crossings = 2;
        }
        if (crossings < 2) continue;
        if (exit.t < entry.t) std::swap(entry, exit);
        // A cone that begins at or behind the surface hit adds no light and does not count in the
        // mean distance.
        if (!(entry.t < hitDistance)) continue;
        VolumetricLightFound = 255;
        ++cones;
        const ConeLight c = SampleCone(light, entry, exit, hitDistance);
        VolumetricLightR += c.r, VolumetricLightG += c.g, VolumetricLightB += c.b;
        VolumetricLightDistance += c.meanDistance;
    }
    if ((VolumetricLightFound & 1) != 0) {
        // Colours of several cones add up, but their distances are averaged: means of 10 and 20
        // give 15. The flag also guarantees that `cones` is not 0.
        VolumetricLightDistance /= cones;
        VolumetricLightPointX = ox + VolumetricLightDistance * dx;
        VolumetricLightPointY = oy + VolumetricLightDistance * dy;
        VolumetricLightPointZ = oz + VolumetricLightDistance * dz;
    }
    HitCountMode = 0;
}

void SpotLightAtPoint(std::int16_t light) {
    InShadow = 0, ShadowFilterCount = 0, ShadowFiltered = 0;
    LightColorR = LightColorG = LightColorB = 0;
    const double vx = CurrentPointX - LightPosition(light, 0), vy = CurrentPointY - LightPosition(light, 1),
                 vz = CurrentPointZ - LightPosition(light, 2);
    const double r = std::sqrt(vx * vx + vy * vy + vz * vz);
    LightDistance = r;
    if (r == 0) return;
    const double psi = AngleFromAxis(light, vx, vy, vz, r);
    const double half = SpotAngle[light] / 2;
    if (!(half > psi)) return;

    const LightRecord& rec = LightRecordTable[light];
    const double range = rec.MaxDistance;
    if (!(range > 0)) return;  // a light without range lights no air
    // Mixes an inverse-square part with a linear fade to the range. For range 100 and r = 50 this
    // is 0.2 x 0.04 + 0.8 x 0.5 = 0.408; near the light the power flattens the peak, and at r =
    // 100 the remaining 0.002 falls below the cut-off.
    double a = 0.01 * (range / r) * (range / r);
    if (a > 1) a = std::pow(a, 0.15);
    a = 0.2 * a + 0.8 * (1 - r / range);
    if (!(a > 0.005)) return;
    a = std::min(a, 1.0);
    SpotFactor = a;

    if (ShadowOn != 0 && rec.NoShadow == 0) {
        ShadowRayX = -vx, ShadowRayY = -vy, ShadowRayZ = -vz;
        SunDirX = -vx / r, SunDirY = -vy / r, SunDirZ = -vz / r;
        NearestHitMode = 0;
        CausticShadowOn = 0;
        CurrentLight = light;
        ShadowTest();
    }
    if (InShadow == 0) {
        double scale = a < 1 ? a : 1;
        const double p = rec.SpotInterpolation;
        if (p > 0) {
            // The soft edge runs from the inner angle to the cone wall: with half = 30 and p = 0.5
            // it starts at 15 degrees, and psi = 20 keeps 1 - 5 / 15, about 0.67.
            const double inner = (1 - p) * half;
            if (inner < psi && half - inner != 0) scale *= 1 - (psi - inner) / (half - inner);
        }
        scale *= VolumetricSpotlightReflection;
        LightColorR = rec.ColorR * scale, LightColorG = rec.ColorG * scale, LightColorB = rec.ColorB * scale;
    }
    // Filter colours multiply, so two filters of 0.5 let 0.25 through; a point in full shadow
    // stays black.
    if ((ShadowFiltered & 1) != 0)
        for (int e = 1; e <= ShadowFilterCount; ++e) {
            LightColorR *= ShadowFilterColor(e, 0);
            LightColorG *= ShadowFilterColor(e, 1);
            LightColorB *= ShadowFilterColor(e, 2);
        }
}
