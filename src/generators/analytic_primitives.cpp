#include "generators/analytic_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "environment/ground_plane.h"
#include "generators/builder_state.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/mesh_primitives.h"
#include "generators/profile_buffers.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "shell/tool_mode.h"
#include "ui/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool ObjectLimitReached() {
    if (ObjectCount < MaxObjects) return false;
    QueueOutOfMemoryMessage();
    return true;
}

// Lathes the profile as an object of the kind in a full turn of `steps` steps without caps,
// leaving the editor's angle and steps as they were. True when the object was added.
bool LatheAnalytic(std::int16_t kind, int steps) {
    const double angle = LatheAngle;
    const std::int16_t savedSteps = LatheSteps;
    LatheAngle = 360;
    LatheSteps = static_cast<std::int16_t>(steps);
    LatheMode = 1;
    CapFront = CapBack = 0;
    const int before = ObjectCount;
    NewObjectKind = kind;
    CreateLatheObject();
    NewObjectKind = 0;
    LatheAngle = angle;
    LatheSteps = savedSteps;
    return ObjectCount > before;
}

void MarkFlat(int first, int count) {
    for (int f = first; f < first + count; ++f) FacetFlatFlag[f] = 1;
}

}  // namespace

// The half circle (r cos t, r sin t) for t = 90, 60, ..., -90 degrees.
void CreateAnalyticSphere(double r) {
    if (ObjectLimitReached()) return;
    std::vector<ProfilePoint2> points;
    for (int t = 90; t >= -90; t -= 30) points.push_back({r * std::cos(t * kPi / 180), r * std::sin(t * kPi / 180)});
    WritePrimitiveContour(points, false);
    ProfileRangeStart = 1;
    ProfileCurrentPoint = ProfilePointCount;
    if (LatheAnalytic(KindSphere, 12)) ObjectRecordTable[ObjectCount].SmoothingAngle = 60;
}

// Point i = 1..16 at (r cos 22.5 i, -r sin 22.5 i): clockwise, ending at (r, 0).
void CreateAnalyticDisc(double r) {
    if (ObjectLimitReached()) return;
    const std::int16_t steps = ExtrudeSteps;
    const double twist = ExtrudeTwist;
    LatheMode = 0;
    ExtrudeSteps = 0;
    ExtrudeTwist = 0;
    CapFront = CapBack = 1;
    std::vector<ProfilePoint2> points;
    for (int i = 1; i <= 16; ++i)
        points.push_back({r * std::cos(22.5 * i * kPi / 180), -r * std::sin(22.5 * i * kPi / 180)});
    WritePrimitiveContour(points, false);
    NewObjectKind = KindDisc;
    CreateExtrudedObject();
    NewObjectKind = 0;
    ExtrudeSteps = steps;
    ExtrudeTwist = twist;
}

void CreateAnalyticCylinder(double r1, double r2, double h) {
    if (ObjectLimitReached()) return;
    const double k = std::nearbyint(h / 2);
    std::int16_t kind = KindTube;
    std::vector<ProfilePoint2> points;
    bool open = false;
    if (r2 == 0) {
        kind = KindClosedCylinder;
        points = {{0, k}, {r1, k}, {r1, -k}, {0, -k}};
    } else if (r1 == r2) {
        kind = KindOpenCylinder;
        points = {{r1, k}, {r1, -k}};
        open = true;
    } else {
        const double lo = std::min(r1, r2), hi = std::max(r1, r2);
        points = {{lo, k}, {hi, k}, {hi, -k}, {lo, -k}};
    }
    WritePrimitiveContour(points, open);
    if (!LatheAnalytic(kind, 16)) return;
    // The flat ends stay out of smoothing, so that the rim keeps its edge: the top and bottom
    // discs of a closed cylinder, the top and bottom rings of a tube.
    const int n = ObjectCount, f = ObjectFirstFacet[n], q = ObjectFacetCount[n] / 4;
    if (kind == KindClosedCylinder) {
        MarkFlat(f, q);
        MarkFlat(f + 3 * q, q);
    } else if (kind == KindTube) {
        MarkFlat(f, q);
        MarkFlat(f + 2 * q, q);
    }
}

void CreateGridPlane(int a, int b) {
    if (a < 2 || b < 2) return;
    const std::int64_t points = std::int64_t{a} * b, facets = 2 * std::int64_t{a - 1} * (b - 1);
    // The callers make the room; one that did not gets a refusal instead of an overrun.
    if (ObjectCount >= MaxObjects || ObjectLastPoint[ObjectCount] + points > PointPoolBound() ||
        ObjectLastFacet[ObjectCount] + facets > FacetPoolBound()) {
        QueueOutOfMemoryMessage();
        return;
    }
    const double d = static_cast<double>(FarDistance) / std::max(a - 1, b - 1);
    const double w = WorldLimit, y = GroundPlaneHeight;
    const int n = ++ObjectCount;
    NewObjectKind = KindPlane;
    ObjectTwoSided[n] = true;
    ObjectRowCount[n] = a - 1;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = static_cast<std::int32_t>(points);
    BoxMinX = BoxMinZ = -w;
    BoxMaxX = BoxMaxZ = w;
    BoxMinY = BoxMaxY = y;
    const int first = ObjectFirstPoint[n];
    int p = first;
    for (int i = 1; i <= a; ++i)
        for (int j = 1; j <= b; ++j, ++p) {
            PointX[p] = -w + (i - 1) * d;
            PointY[p] = y;
            PointZ[p] = -w + (j - 1) * d;
        }
    ObjectLastPoint[n] = first + static_cast<std::int32_t>(points) - 1;
    StoreObjectBoundingBox();

    // Two triangles a cell; a set bit hides an edge, so that only the outline shows.
    const int base = first - 1;
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    int f = ObjectFirstFacet[n];
    for (int r = 1; r <= a - 1; ++r)
        for (int c = 1; c <= b - 1; ++c) {
            const int A = (r - 1) * b + c, B = r * b + c, C = A + 1, D = B + 1;
            FacetCornerA[f] = base + A, FacetCornerB[f] = base + B, FacetCornerC[f] = base + C;
            FacetEdgeFlags[f] = static_cast<std::uint8_t>(7 & ~(r == 1 ? 4 : 0) & ~(c == 1 ? 1 : 0));
            FacetFlatFlag[f++] = 0;
            FacetCornerA[f] = base + B, FacetCornerB[f] = base + D, FacetCornerC[f] = base + C;
            FacetEdgeFlags[f] = static_cast<std::uint8_t>(7 & ~(r == a - 1 ? 1 : 0) & ~(c == b - 1 ? 2 : 0));
            FacetFlatFlag[f++] = 0;
        }
    ObjectFacetCount[n] = static_cast<std::int32_t>(facets);
    ObjectLastFacet[n] = f - 1;
    FinishNewObject();
    NewObjectKind = 0;
}
