#include "tools/analytic_shape.h"

#include <cmath>

#include "model/matrix.h"
#include "model/scene_tables.h"
#include "model/vector.h"

namespace {

constexpr double Tolerance = 1e-9;

struct Axis {
    double x, y, z;
};

double Dot(const Axis& a, const Axis& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Axis& a) { return std::sqrt(Dot(a, a)); }
bool Same(double a, double b) { return std::fabs(a - b) <= Tolerance; }

// Object n's axis (0 X, 1 Y, 2 Z) made unit and mapped by the cached matrix.
Axis MappedAxis(int n, int axis) {
    Axis v{};
    double* c[3] = {&v.x, &v.y, &v.z};
    for (int i = 0; i < 3; ++i) *c[i] = ObjectFrame(n, 2 * axis + 1, i) - ObjectFrame(n, 2 * axis, i);
    NormalizeVector(v.x, v.y, v.z);
    RotateVectorByCache(v.x, v.y, v.z);
    return v;
}

}  // namespace

bool KeepsAnalyticShapeUnderMatrix(int n) {
    const int kind = ObjectKind[n];
    if (kind == KindMesh || kind == KindPatch) return true;
    if (kind == KindPlane || kind > KindLastGeometric) return false;
    const Axis x = MappedAxis(n, 0), y = MappedAxis(n, 1), z = MappedAxis(n, 2);
    if (std::fabs(Dot(x, y)) > Tolerance || std::fabs(Dot(x, z)) > Tolerance || std::fabs(Dot(z, y)) > Tolerance)
        return false;
    const double lx = Length(x), ly = Length(y), lz = Length(z);
    switch (kind) {
        case KindSphere:
            return Same(ly, lz) && Same(lx, ly);
        case KindDisc:
            return Same(lx, ly);
        case KindClosedCylinder:
        case KindOpenCylinder:
        case KindTube:
            return Same(lx, lz);
        default:
            return false;
    }
}
