#include "generators/helix_sweep.h"

#include <cmath>
#include <cstdint>

#include "generators/builder_state.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// round(degrees) mod 360 in radians; the remainder keeps the sign of a negative angle.
double WholeDegrees(double degrees) { return std::fmod(std::nearbyint(degrees), 360.0) * kPi / 180; }

}  // namespace

// With the template point (tx, ty) relative to the centre (cx, cy), f = PathScale, τ0 =
// ExtrudeTwist, S steps per turn, T turns and pitch H, ring j = 1..TS places
//     (u, v) = (tx - cx, ty - cy) (1 - j (1 - f) / TS), turned by τj = round(τ0 j) mod 360,
//     x = (u + a) cos φj, y = TH/2 + v - (j - 1) H/S, z = (u + b) sin φj, φj = round(360 j / S) mod 360;
// ring 0 lies flat at (u + a, TH/2 + v, 0), and rings 0 and 1 share their height.
void PlaceProfileOnHelix() {
    const int n = ObjectCount;
    const int turns = SpringTurns, steps = SpringStepsPerTurn;
    const std::int32_t rings = turns * steps;
    const double h = HelixPitch, a = ShapeRadiusA, b = ShapeRadiusB;
    const double cx = ObjectCenter(n, 0), cy = ObjectCenter(n, 1);
    const double top = turns * h / 2;
    const std::int32_t first = ObjectFirstPoint[n];
    std::int32_t p = first;
    auto put = [&p](double x, double y, double z) {
        PointX[p] = x, PointY[p] = y, PointZ[p] = z;
        PointSelectionBits[p] = 0;
        ++p;
    };
    for (int k = 1; k <= TemplatePointCount; ++k) put(TemplateX[k] - cx + a, TemplateY[k] - cy + top, 0);
    ResetBoxAccumulators();
    for (std::int32_t j = 1; j <= rings; ++j) {
        const double phi = WholeDegrees(double(j) * 360 / steps);
        const double tau = WholeDegrees(ExtrudeTwist * j);
        const double cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(tau), st = std::sin(tau);
        for (int k = 1; k <= TemplatePointCount; ++k) {
            double u = TemplateX[k] - cx, v = TemplateY[k] - cy;
            if (PathScale != 1) {
                u -= j * (u - PathScale * u) / rings;
                v -= j * (v - PathScale * v) / rings;
            }
            if (ExtrudeTwist != 0) {
                const double tu = u * ct + v * st;
                v = -u * st + v * ct;
                u = tu;
            }
            const double x = (u + a) * cp, y = top + v - (j - 1) * h / steps, z = (u + b) * sp;
            put(x, y, z);
            GrowBoxAccumulators(x, y, z);
        }
    }
    ObjectPointCount[n] = p - first;
    ObjectLastPoint[n] = p - 1;
    StoreObjectBoundingBox();
}
