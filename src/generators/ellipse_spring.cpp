/*
 * Fills the work contour with an ellipse or builds a closed wire spring directly as a mesh,
 * without going through the profile. For the spring, CreateSpringObject reserves room, registers
 * the object's ranges, and then has the points written before the box is stored and the facets are
 * added. Both shapes take their radii from ShapeRadiusA and ShapeRadiusB and their step count from
 * SpringStepsPerTurn.
 */
#include "generators/ellipse_spring.h"

#include <cmath>
#include <cstdint>

#include "generators/builder_state.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_tools.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kSmoothAngle = 80.0f;

double Radians(double degrees) { return degrees * kPi / 180; }

// The turn of ring j: 360 j / S degrees rounded to a whole degree, modulo 360.
double RingTurn(std::int32_t j, int steps) { return Radians(std::fmod(std::nearbyint(360.0 * j / steps), 360.0)); }

// Bits in hidden mark edges not to be drawn: 2 for b-c, 4 for c-a.
void WriteFacet(std::int32_t f, std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t hidden) {
    FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
    FacetEdgeFlags[f] = hidden;
    FacetFlatFlag[f] = 0;
    FacetSelectionBits[f] = 0;
}

// Ring 0 is the wire's circle, ring j that circle turned by RingTurn(j) about the y axis on the
// ellipse a, b and lowered by j H / S; ring 0's z is flattened afterwards.
void WriteSpringPoints(int n, int wire, int steps, std::int32_t rings) {
    const double r = SpringWireRadius, a = ShapeRadiusA, b = ShapeRadiusB, h = HelixPitch;
    // Centres the spring on y = 0: one turn of pitch 50 runs from 25 down to -25.
    const double top = SpringTurns * h / 2;
    const std::int32_t first = ObjectFirstPoint[n];
    for (int i = 0; i < wire; ++i) {
        const double angle = Radians(360.0 / wire * i);
        const std::int32_t p = first + i;
        PointX[p] = a + r * std::cos(-angle);
        PointY[p] = top + r * std::sin(-angle);
        // A working value, not the final z: the later rings multiply it by the sine of their turn.
        // That is why ring 0 adds only its y to the box here.
        PointZ[p] = b + r * std::cos(angle);
        BoxMinY = std::fmin(BoxMinY, PointY[p]);
        BoxMaxY = std::fmax(BoxMaxY, PointY[p]);
    }
    for (std::int32_t j = 1; j <= rings; ++j) {
        // With 16 steps ring 1 turns 22 degrees (22.5 rounded to even), ring 3 turns 68, and ring
        // 16 is back at 0.
        const double phi = RingTurn(j, steps), c = std::cos(phi), s = std::sin(phi);
        for (int i = 0; i < wire; ++i) {
            const std::int32_t from = first + i, p = first + j * wire + i;
            PointX[p] = PointX[from] * c;
            PointY[p] = PointY[from] - j * h / steps;
            PointZ[p] = PointZ[from] * s;
            GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
        }
    }
    // Must follow the loop above, which still reads ring 0's unflattened z.
    for (int i = 0; i < wire; ++i) PointZ[first + i] = 0;
    for (std::int32_t p = first; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = 0;
}

// A fan cap on ring 0, the sides ring by ring, and the fan moved onto the last ring with the
// opposite winding.
void WriteSpringFacets(int n, int wire, std::int32_t rings) {
    // The number of points in front of the object, so c + 1 is its first point.
    const std::int32_t c = n == 1 ? 0 : ObjectLastPoint[n - 1];
    const std::int32_t start = ObjectFirstFacet[n];
    std::int32_t f = start;
    for (int l = 1; l <= wire - 2; ++l) WriteFacet(f++, c + 1, c + l + 1, c + l + 2, 0);
    for (std::int32_t p = 1; p <= rings; ++p)
        for (int m = 1; m <= wire; ++m) {
            // a and next lie on the upper ring, q and d on the lower one. The last wire point
            // wraps to the first of its ring, and both facets hide their shared diagonal q-next.
            const std::int32_t a = (p - 1) * wire + m, q = p * wire + m;
            const std::int32_t next = m < wire ? a + 1 : (p - 1) * wire + 1;
            const std::int32_t d = m < wire ? q + 1 : p * wire + 1;
            WriteFacet(f++, c + a, c + q, c + next, 2);
            WriteFacet(f++, c + q, c + d, c + next, 4);
        }
    // Adding e to a corner of the first fan moves it to the same wire point on the last ring. The
    // first fan must already be written, as its facets are read back here.
    const std::int32_t e = wire * rings;
    for (int l = 0; l < wire - 2; ++l) {
        const std::int32_t s = start + l;
        WriteFacet(f++, e + FacetCornerC[s], e + FacetCornerB[s], e + FacetCornerA[s], 0);
    }
    ObjectLastFacet[n] = f - 1;
    ObjectFacetCount[n] = f - start;
}

}  // namespace

void MakeEllipseProfile() {
    const int s = SpringStepsPerTurn;
    const double a = ShapeRadiusA, b = ShapeRadiusB, o = EllipseOffset;
    // A full ring leaves out the repeated start point, while the half includes both ends: 16
    // points give steps of 22.5 and 12 degrees. An offset of zero or less selects the half.
    const double step = o > 0 ? 360.0 / s : 180.0 / (s - 1);
    for (int k = 0; k < s; ++k) {
        const double t = Radians(90 - k * step);
        ProfileX[k + 1] = a * std::cos(t) + (o > 0 ? o : 0);
        ProfileY[k + 1] = b * std::sin(t);
        ProfileLineFlags[k + 1] = ProfileSplineFlags[k + 1] = 0;
    }
    ProfilePointCount = TemplatePointCount = s;
    ProfileRangeStart = 1;
    ProfileCurrentPoint = s;
}

void CreateSpringObject() {
    const int wire = SpringWireSegments, steps = SpringStepsPerTurn;
    const std::int32_t rings = std::int32_t(SpringTurns) * steps;
    const std::int32_t points = (rings + 1) * wire;
    // The facets come to 2 x points - 4, so twice the points is enough: 8 wire points and 16 rings
    // after the first give 136 points and 268 facets.
    if (ObjectCount >= MaxObjects || !EnsureMeshCapacity(points, 2 * points)) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        return;
    }
    const int n = ++ObjectCount;
    ObjectPointCount[n] = points;
    // The ranges are set first because the point and facet writers take their start and end from
    // them.
    ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + points - 1;
    ObjectRowCount[n] = rings;
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    ResetBoxAccumulators();
    WriteSpringPoints(n, wire, steps, rings);
    StoreObjectBoundingBox();
    WriteSpringFacets(n, wire, rings);
    ObjectTwoSided[n] = false;
    FinishBuiltObject();
    // A coarse spring, with at most 5 wire points and 5 steps, keeps its flat facets.
    if (wire > 5 || steps > 5) {
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = kSmoothAngle;
    }
}
