/*
 * Builds solid shapes by computing a short contour of radius and height, which CreateLatheObject
 * turns about the axis, or for the box an outline that CreateExtrudedObject gives depth. Both
 * builders are called without arguments, so their input travels through shared globals:
 * WritePrimitiveContour fills the profile arrays, and LatheContour or CreateBox sets the step,
 * angle, depth and twist values. Those values are saved before the build and put back after it.
 * The contour, LatheMode and the cap flags are not put back here. Each Create function tests the
 * object limit before it writes to any of this.
 */
#include "generators/mesh_primitives.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using P2 = ProfilePoint2;

double Cos(double degrees) { return std::cos(degrees * kPi / 180); }
double Sin(double degrees) { return std::sin(degrees * kPi / 180); }

// Queues the message itself, so callers simply return when this is true.
bool ObjectLimitReached() {
    if (ObjectCount < MaxObjects) return false;
    QueueOutOfMemoryMessage();
    return true;
}

// Runs one build as a generator: the name offered, nothing drawn into the profile window, and
// the name box over the generator's dialog.
template <class Build>
void BuildAsGenerator(const std::string& name, Build build) {
    NewObjectName = name;
    GeneratorBuild = 1;
    build();
    // Both globals are cleared after the build so that the next object is not offered this name.
    GeneratorBuild = 0;
    NewObjectName.clear();
}

// The common sequence of the lathed primitives: a full turn in `steps` steps, no caps.
void LatheContour(const std::vector<P2>& points, bool open, int steps, const std::string& name, bool rangeSet) {
    const double angle = LatheAngle;
    const std::int16_t savedSteps = LatheSteps;
    LatheAngle = 360;
    LatheSteps = static_cast<std::int16_t>(steps);
    LatheMode = 1;
    CapFront = CapBack = 0;
    WritePrimitiveContour(points, open);
    // Marks the whole contour as the range, 1 to the last point. It has to follow
    // WritePrimitiveContour, which sets ProfilePointCount.
    if (rangeSet) {
        ProfileRangeStart = 1;
        ProfileCurrentPoint = ProfilePointCount;
    }
    BuildAsGenerator(name, CreateLatheObject);
    LatheAngle = angle;
    LatheSteps = savedSteps;
}

}  // namespace

void WritePrimitiveContour(const std::vector<ProfilePoint2>& points, bool open) {
    const int p = static_cast<int>(points.size());
    // The profile arrays count from 1 and the vector from 0; entry 0 of the arrays is left alone.
    for (int k = 1; k <= p; ++k) {
        ProfileX[k] = points[k - 1].x, ProfileY[k] = points[k - 1].y;
        ProfileLineFlags[k] = ProfileSplineFlags[k] = 0;
    }
    ProfilePointCount = TemplatePointCount = p;
    // The single contour sits at index 0, so both contour numbers are 0 even though one contour
    // exists.
    ContourCount = CurrentContour = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = static_cast<std::int16_t>(p);
    ContourOpen = open ? 1 : 0;
}

// Point i = 0..n - 1 at t = 90 - 180 i / (n - 1) degrees: (a cos t, b sin t).
void CreateSphereOrEllipsoid(double a, double b, double c, int n) {
    if (ObjectLimitReached()) return;
    std::vector<P2> points;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts a point on both poles, so n must be at least 2. With n = 5 the
        // angles are 90, 45, 0, -45 and -90.
        const double t = 90 - i * 180.0 / (n - 1);
        points.push_back({a * Cos(t), b * Sin(t)});
    }
    const bool sphere = a == b && b == c;
    // Turning the contour gives the same radius a in x and z, so z is scaled to reach c: a = 100
    // and c = 50 give 0.5. The scale is switched off again after the build.
    if (!sphere) {
        LatheDepthScaleOn = 1;
        LatheDepthScale = c / a;
    }
    LatheContour(points, false, 2 * n, sphere ? "Sphere" : "Ellipsoid", true);
    LatheDepthScaleOn = 0;
}

// Point i = 0..p - 1 at t = 360 i / p degrees: (R + r cos t, r sin t).
void CreateTorus(double ringRadius, double tubeRadius, int n) {
    if (ObjectLimitReached()) return;
    // For n = 12 this gives 6 points, for n = 4 the lower limit 3 and for n = 100 the upper limit
    // 30.
    const int p = static_cast<int>(std::nearbyint(std::max(3.0, std::min(30.0, n / 2.0))));
    std::vector<P2> points;
    // Stops one step short of 360 degrees: the contour is closed, so a repeated first point would
    // add an edge of no length.
    for (int i = 0; i < p; ++i) {
        const double t = i * 360.0 / p;
        points.push_back({ringRadius + tubeRadius * Cos(t), tubeRadius * Sin(t)});
    }
    LatheContour(points, false, n, "Torus", true);
}

// (0, h/2), then for t = 90 - 180 i / (n - 1): (r2 + (r1 - r2)(1 - cos t), (h/2) sin t), then (0, -h/2).
void CreateHyperboloid(double r1, double r2, double h, int n) {
    if (ObjectLimitReached()) return;
    // The larger radius has to be at the rims or the side would bulge outwards. With 100 and 40
    // the curve starts at 40 + 60 * 1 = 100 and narrows to 40 at mid height.
    if (r1 < r2) std::swap(r1, r2);
    std::vector<P2> points = {{0, h / 2}};
    for (int i = 0; i < n; ++i) {
        const double t = 90 - i * 180.0 / (n - 1);
        points.push_back({r2 + (r1 - r2) * (1 - Cos(t)), h / 2 * Sin(t)});
    }
    points.push_back({0, -h / 2});
    LatheContour(points, false, 2 * n, "Hyperboloid", true);
}

// Rounding halves to even makes h = 1 (0.5) count as flat, while h = 3 (1.5) rounds to 2 and
// builds a height of 4.
bool HeightMakesSolid(double h) { return std::nearbyint(h / 2) != 0; }

void CreateCylinderOrCone(double r1, double r2, double h, int n) {
    if (ObjectLimitReached()) return;
    if (!HeightMakesSolid(h)) {
        QueueNoSolidMessage(NoSolidFlatHeight);
        return;
    }
    const double k = std::nearbyint(h / 2);
    std::vector<P2> points;
    bool open = false;
    switch (PrimitiveDialogKind) {
        case PrimitiveCone:
            // The tip has radius 0.01 instead of 0, which keeps it apart from the axis point at
            // the same height.
            points = {{0, k}, {0.01, k}, {r1, -k}, {0, -k}};
            break;
        case PrimitiveTruncatedCone:
            points = {{0, k}, {r1, k}, {r2, -k}, {0, -k}};
            break;
        case PrimitiveOpenCylinder:
            // Equal radii leave no wall thickness, so the shape is one open line. Otherwise the
            // contour is a rectangle between the two radii, given in either order.
            if (r1 == r2) {
                points = {{r1, k}, {r1, -k}};
                open = true;
            } else {
                const double lo = std::min(r1, r2), hi = std::max(r1, r2);
                points = {{lo, k}, {hi, k}, {hi, -k}, {lo, -k}};
            }
            break;
        default:
            points = {{0, k}, {r1, k}, {r1, -k}, {0, -k}};
            break;
    }
    const bool cylinder =
        PrimitiveDialogKind == PrimitiveClosedCylinder || PrimitiveDialogKind == PrimitiveOpenCylinder;
    LatheContour(points, open, n, cylinder ? "Cylinder" : "Cone", false);
}

void CreateBox(double w, double h, double d) {
    if (ObjectLimitReached()) return;
    const std::int16_t steps = ExtrudeSteps;
    const double depth = ExtrudeDepth, twist = ExtrudeTwist;
    LatheMode = 0;
    // One untwisted step makes the four side walls, and the caps supply the front and back faces.
    ExtrudeSteps = 1;
    ExtrudeTwist = 0;
    ExtrudeDepth = d;
    CapFront = CapBack = 1;
    WritePrimitiveContour({{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}}, false);
    BuildAsGenerator("Box", CreateExtrudedObject);
    ExtrudeSteps = steps;
    ExtrudeDepth = depth;
    ExtrudeTwist = twist;
}
