#include "shading/fog_light.h"

#include <algorithm>
#include <cmath>

#include "environment/active_lights.h"
#include "environment/sky_values.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/light_projection.h"
#include "raytrace/ray_state.h"
#include "render/program_random.h"
#include "render/render_settings.h"
#include "render/sky_frame.h"
#include "shading/fog.h"
#include "ui/vector_angles.h"

namespace {

constexpr double NearLimit = 1e-9;          // a light this close to the sample is skipped
constexpr double WeightFloor = 0.005;       // lights weighing no more add nothing
constexpr double Saturated = 0.999;         // the light loop stops when every channel reaches it
constexpr int LuminousSampleLimit = 200;    // points of a luminous object sampled at most

struct Light {
    double r = 0, g = 0, b = 0;
};

struct Sample {
    double x, y, z;          // the fog sample point
    double gx, gy, gz;       // outward direction
    bool hasDirection;
    double d;                // density
};

// Cosine between the outward direction and the unit vector (ux, uy, uz) to the light.
double FacingCosine(const Sample& s, double ux, double uy, double uz) {
    if (!s.hasDirection) return 0.5;
    return (s.gx * ux + s.gy * uy + s.gz * uz) / FogDirectionLength;
}

void UseRecordColour(std::int16_t light) {
    const LightRecord& rec = LightRecordTable[light];
    LightColorR = rec.ColorR;
    LightColorG = rec.ColorG;
    LightColorB = rec.ColorB;
}

// The colour of a parallel or spot light at the sample: through its light map
// when that is on and textures are rendered. False when the map leaves the
// sample (nearly) dark.
bool ChooseMappedColour(std::int16_t light, const Sample& s) {
    if ((BitmapLayerTable(0, light).On != 0) && ObjectTextureOn != 0) {
        LightProjectionColor(light, s.x, s.y, s.z);
        return !(LightColorR < 0.001 && LightColorG < 0.001 && LightColorB < 0.001);
    }
    UseRecordColour(light);
    return true;
}

// Distance weight of a light of range `range` at distance r: the inverse-square
// term a = 0.01 (range / r)^2, softened to a^0.15 above 1, mixed with the linear
// fall-off 1 - r / range in the shares `square` and 1 - `square`.
double DistanceWeight(double range, double r, double square) {
    double a = 0.01 * (range / r) * (range / r);
    if (a > 1) a = std::pow(a, 0.15);
    return square * a + (1 - square) * (1 - r / range);
}

void AddParallel(std::int16_t light, const Sample& s, Light& L) {
    SunDirX = -LightDirectionCamera(light, 0);
    SunDirY = -LightDirectionCamera(light, 1);
    SunDirZ = -LightDirectionCamera(light, 2);
    const double cosine = FacingCosine(s, SunDirX, SunDirY, SunDirZ);
    if (!ChooseMappedColour(light, s)) return;
    AddFogLightScatter(1, cosine, s.d, L.r, L.g, L.b);
}

// A point light, or one point of a luminous object (no light map for either).
void AddPointLike(double px, double py, double pz, std::int32_t range, const Sample& s, double& R, double& G,
                  double& B) {
    // A light without range lights nothing; its weight would divide by 0.
    if (range == 0) return;
    const double vx = px - s.x, vy = py - s.y, vz = pz - s.z;
    const double r = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (r <= NearLimit) return;
    LightDistance = r;
    double alpha = DistanceWeight(range, r, 0.7);
    if (!(alpha > WeightFloor)) return;
    alpha = std::min(alpha, 1.0);
    SpotFactor = alpha;
    SunDirX = vx / r, SunDirY = vy / r, SunDirZ = vz / r;
    AddFogLightScatter(alpha, FacingCosine(s, SunDirX, SunDirY, SunDirZ), s.d, R, G, B);
}

void AddSpot(std::int16_t light, const Sample& s, Light& L) {
    const std::int32_t range = LightRecordTable[light].MaxDistance;
    if (range == 0) return;
    const double vx = s.x - LightPosition(light, 0), vy = s.y - LightPosition(light, 1),
                 vz = s.z - LightPosition(light, 2);
    const double r = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (r <= NearLimit) return;
    LightDistance = r;
    const double along = (vx * LightDirectionCamera(light, 0) + vy * LightDirectionCamera(light, 1) +
                          vz * LightDirectionCamera(light, 2)) / r;
    const double psi = std::fabs(SafeArcCos(along)) * RadiansToDegrees;
    const double half = SpotAngle[light] / 2;
    if (!(psi < half)) return;
    double alpha = DistanceWeight(range, r, 0.2);
    if (!(alpha > WeightFloor)) return;
    alpha = std::min(alpha, 1.0);
    // The soft edge: the weight falls linearly from the inner angle to the cone's edge.
    const double soft = LightRecordTable[light].SpotInterpolation;
    if (soft > 0) {
        const double inner = (1 - soft) * half;
        if (inner < psi && half - inner != 0) alpha *= 1 - (psi - inner) / (half - inner);
    }
    if (!(alpha > WeightFloor)) return;
    SpotFactor = alpha;
    SunDirX = -vx / r, SunDirY = -vy / r, SunDirZ = -vz / r;
    const double cosine = FacingCosine(s, SunDirX, SunDirY, SunDirZ);
    if (!ChooseMappedColour(light, s)) return;
    AddFogLightScatter(alpha, cosine, s.d, L.r, L.g, L.b);
}

bool AllAtLeast(const Light& L, double v) { return L.r >= v && L.g >= v && L.b >= v; }

// The lights of LightList that are on; false when the sample saturated.
bool AddLights(const Sample& s, Light& L) {
    for (int i = 1; i <= LightCount; ++i) {
        const std::int16_t light = LightList[i];
        if (LightOn[light] == 0) continue;
        CurrentLight = light;
        switch (LightKind[light]) {
        case 0: {
            const LightRecord& rec = LightRecordTable[light];
            L.r += rec.ColorR * HazeColorR * s.d;
            L.g += rec.ColorG * HazeColorG * s.d;
            L.b += rec.ColorB * HazeColorB * s.d;
            break;
        }
        case 1:
            AddParallel(light, s, L);
            break;
        case 2:
            UseRecordColour(light);
            AddPointLike(LightPosition(light, 0), LightPosition(light, 1), LightPosition(light, 2),
                         LightRecordTable[light].MaxDistance, s, L.r, L.g, L.b);
            break;
        case 3:
            AddSpot(light, s, L);
            break;
        default:
            break;
        }
        if (AllAtLeast(L, Saturated)) return false;
    }
    return true;
}

// Each luminous object adds the mean over its points (at most 200 of them,
// drawn at random from a larger object).
void AddLuminousObjects(const Sample& s, Light& L) {
    for (int i = 1; i <= LuminousObjectCount; ++i) {
        const std::int16_t object = LuminousObjectList[i];
        const std::int32_t count = ObjectPointCount[object];
        if (count <= 1) continue;
        CurrentLight = object;
        UseRecordColour(object);
        const std::int32_t range = LightRecordTable[object].MaxDistance;
        const std::int32_t first = ObjectFirstPoint[object];
        const int samples = std::min(count, LuminousSampleLimit);
        Light sum;
        for (int k = 0; k < samples; ++k) {
            const std::int32_t p =
                first + (count > LuminousSampleLimit ? static_cast<std::int32_t>(LuminousPointBelow(count)) : k);
            AddPointLike(PointX[p], PointY[p], PointZ[p], range, s, sum.r, sum.g, sum.b);
        }
        L.r += sum.r / samples;
        L.g += sum.g / samples;
        L.b += sum.b / samples;
        if (AllAtLeast(L, 1)) return;
    }
}

}  // namespace

void AddFogLightScatter(double alpha, double cosine, double d, double& R, double& G, double& B) {
    double lit = FogLitShare * d;
    if (cosine > 0) lit += GroundFogDiffusion * d * cosine;
    const double flat = FogFlatShare * d;
    R += alpha * LightColorR * (HazeColorR * lit + flat);
    G += alpha * LightColorG * (HazeColorG * lit + flat);
    B += alpha * LightColorB * (HazeColorB * lit + flat);
}

void ShadeFogSample(double d, double gx, double gy, double gz, double& R, double& G, double& B,
                    bool hasDirection) {
    R = G = B = 0;
    FogDirectionLength = hasDirection ? std::sqrt(gx * gx + gy * gy + gz * gz) : 1;
    if (FogDirectionLength == 0) return;
    const Sample s{FogSamplePointX, FogSamplePointY, FogSamplePointZ, gx, gy, gz, hasDirection, d};
    Light L;
    if (AddLights(s, L)) AddLuminousObjects(s, L);
    R = std::min(L.r, 1.0);
    G = std::min(L.g, 1.0);
    B = std::min(L.b, 1.0);
}
