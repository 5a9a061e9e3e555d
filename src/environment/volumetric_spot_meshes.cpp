#include "environment/volumetric_spot_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "environment/gizmo_profile.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kConeLength = 100000;
constexpr double kWidestCone = 179.9;

void SetPoint(std::int32_t p, double x, double y, double z) { PointX[p] = x, PointY[p] = y, PointZ[p] = z; }

void SetFacet(std::int32_t f, std::int32_t a, std::int32_t b, std::int32_t c) {
    FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
}

bool IsVolumetricSpot(int n) { return LightOn[n] == 1 && LightKind[n] == 3 && LightRecordTable[n].Volumetric != 0; }

// A light that carries its cone: its mesh range and the flags its gizmo's facets had.
struct SwappedSpot {
    int object = 0;
    std::int32_t firstPoint = 0, pointCount = 0, firstFacet = 0;
    std::vector<std::uint8_t> edgeFlags, flatFlags;
};

// The lights the last build gave their cones, until the gizmos are built back. The build and
// the restore go by this record, not by the settings, so that a light whose settings changed
// during the render, or a render that was stopped, still gets its gizmo back.
std::vector<SwappedSpot> SwappedSpots;
bool ConesBuilt = false;

SwappedSpot Remember(int n) {
    SwappedSpot s{n, ObjectFirstPoint[n], ObjectPointCount[n], ObjectFirstFacet[n], {}, {}};
    const std::int32_t facets = ObjectFacetCount[n];
    s.edgeFlags.assign(FacetEdgeFlags.begin() + s.firstFacet, FacetEdgeFlags.begin() + s.firstFacet + facets);
    s.flatFlags.assign(FacetFlatFlag.begin() + s.firstFacet, FacetFlatFlag.begin() + s.firstFacet + facets);
    return s;
}

// The light still owns the mesh range it had when its cone was built.
bool StillOwnsRange(const SwappedSpot& s) {
    const int n = s.object;
    return n >= 1 && n <= ObjectCount && ObjectFirstPoint[n] == s.firstPoint && ObjectPointCount[n] == s.pointCount &&
           ObjectFirstFacet[n] == s.firstFacet && ObjectFacetCount[n] == static_cast<std::int32_t>(s.edgeFlags.size());
}

void BuildCones() {
    if (ConesBuilt) return;  // the cones stand until the gizmos are built back
    if (ShadeMode != 2 || VolumetricSpotlightOn == 0 || (AutostereoRender & 1) != 0) return;
    SwappedSpots.clear();
    for (int k = 1; k <= LightCount; ++k) {
        const int n = LightList[k];
        if (!IsVolumetricSpot(n) || !HasLightGizmoRange(n)) continue;
        SwappedSpots.push_back(Remember(n));
        BuildSpotConeMesh(n);
    }
    ConesBuilt = true;
}

void RestoreGizmos() {
    for (const SwappedSpot& s : SwappedSpots) {
        if (!StillOwnsRange(s)) continue;
        RestoreSpotGizmoMesh(s.object);
        std::copy(s.edgeFlags.begin(), s.edgeFlags.end(), FacetEdgeFlags.begin() + s.firstFacet);
        std::copy(s.flatFlags.begin(), s.flatFlags.end(), FacetFlatFlag.begin() + s.firstFacet);
    }
    SwappedSpots.clear();
    ConesBuilt = false;
}

}  // namespace

void PrepareVolumetricSpotMeshes(int mode) {
    if (mode == 0)
        BuildCones();
    else
        RestoreGizmos();
}

void BuildSpotConeMesh(int n) {
    if (!HasLightGizmoRange(n)) return;
    const std::int32_t count = ObjectPointCount[n], p = ObjectFirstPoint[n], f0 = ObjectFirstFacet[n];
    const double angle = std::min(SpotAngle[n], kWidestCone);
    const double radius = kConeLength * std::tan(angle / 2 * DegreesToRadians);

    // In the light's own frame, the axis along x.
    SetPoint(p, 0, 0, 0);
    SetPoint(p + 1, kConeLength, 0, 0);
    const std::int32_t ring = count - 2;
    const double step = 2 * std::numbers::pi / ring;
    for (std::int32_t i = 0; i < ring; ++i)
        SetPoint(p + 2 + i, kConeLength, radius * std::sin(i * step), radius * std::cos(i * step));

    std::int32_t f = f0;
    for (std::int32_t q = p + 3; q <= p + count - 1; ++q) {
        SetFacet(f++, q - 1, q, p);
        SetFacet(f++, q, q - 1, p + 1);
    }
    SetFacet(f++, p + count - 1, p + 2, p);
    SetFacet(f++, p + 2, p + count - 1, p + 1);
    for (std::int32_t g = f0; g < f; ++g) FacetEdgeFlags[g] = 0, FacetFlatFlag[g] = 0;

    Matrix3 aboutY, aboutZ, turn;
    BuildAxisRotationMatrix(2, LightDirectionAngle2[n] * DegreesToRadians, aboutY);
    BuildAxisRotationMatrix(3, -LightDirectionAngle1[n] * DegreesToRadians, aboutZ);
    MultiplyMatrix3(aboutY, aboutZ, turn);
    const double cx = ObjectCenter(n, 0), cy = ObjectCenter(n, 1), cz = ObjectCenter(n, 2);
    for (std::int32_t q = p; q <= ObjectLastPoint[n]; ++q) {
        const double x = PointX[q], y = PointY[q], z = PointZ[q];
        SetPoint(q, turn(1, 1) * x + turn(1, 2) * y + turn(1, 3) * z + cx,
                 turn(2, 1) * x + turn(2, 2) * y + turn(2, 3) * z + cy,
                 turn(3, 1) * x + turn(3, 2) * y + turn(3, 3) * z + cz);
    }
}

void RestoreSpotGizmoMesh(int n) {
    const LightRecord& light = LightRecordTable[n];
    LayLightGizmoBox(n, std::max(light.HaloRadius, light.Radius));
}
