/*
 * Decides whether a linear map leaves an object true to its kind by mapping its three axes and
 * measuring the results. Both public tests run KeepsShape, which settles meshes, patches, planes
 * and kinds past the last geometric one by kind alone and checks the rest by dot products and
 * lengths. The matrix test reads the rotation cache and the scale test the ScaleFactor values, so
 * callers set those first.
 */
#include "tools/analytic_shape.h"

#include <cmath>

#include "model/matrix.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "tools/tool_settings.h"

namespace {

constexpr double Tolerance = 1e-9;

struct Axis {
    double x, y, z;
};

double Dot(const Axis& a, const Axis& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Axis& a) { return std::sqrt(Dot(a, a)); }
bool Same(double a, double b) { return std::fabs(a - b) <= Tolerance; }

// How an axis is mapped: by the cached matrix, or by the scale factors along the world axes.
enum class Map { Cache, WorldFactors };

// Object n's axis (0 X, 1 Y, 2 Z) made unit and mapped.
Axis MappedAxis(int n, int axis, Map map) {
    Axis v{};
    double* c[3] = {&v.x, &v.y, &v.z};
    // Frame points 2 * axis and 2 * axis + 1 are the two ends of an axis: Y runs from point 2 to
    // point 3.
    for (int i = 0; i < 3; ++i) *c[i] = ObjectFrame(n, 2 * axis + 1, i) - ObjectFrame(n, 2 * axis, i);
    NormalizeVector(v.x, v.y, v.z);
    if (map == Map::Cache) {
        RotateVectorByCache(v.x, v.y, v.z);
    } else {
        v.x *= ScaleFactorX;
        v.y *= ScaleFactorY;
        v.z *= ScaleFactorZ;
    }
    return v;
}

bool KeepsShape(int n, Map map) {
    const int kind = ObjectKind[n];
    if (kind == KindMesh || kind == KindPatch) return true;
    if (kind == KindPlane || kind > KindLastGeometric) return false;
    const Axis x = MappedAxis(n, 0, map), y = MappedAxis(n, 1, map), z = MappedAxis(n, 2, map);
    if (std::fabs(Dot(x, y)) > Tolerance || std::fabs(Dot(x, z)) > Tolerance || std::fabs(Dot(z, y)) > Tolerance)
        return false;
    // With axes along the world's, factors 2, 1, 2 give lengths 2, 1, 2: a cylinder passes, a
    // sphere and a disc fail.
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

}  // namespace

bool KeepsAnalyticShapeUnderMatrix(int n) { return KeepsShape(n, Map::Cache); }

bool KeepsAnalyticShapeUnderScale(int n) { return KeepsShape(n, Map::WorldFactors); }
