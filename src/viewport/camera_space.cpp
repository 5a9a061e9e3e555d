// Moving the scene between world and camera space, the stretching of planes, and the bounding
// volumes the ray tracer takes from each object's camera-space box.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/viewport_layout.h"
#include "environment/sky_tables.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/bound_tests.h"
#include "raytrace/photon_records.h"
#include "raytrace/ray_hierarchy.h"
#include "raytrace/ray_hierarchy_team.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/row_workers.h"
#include "tools/camera_services.h"
#include "viewport/camera_space.h"
#include "viewport/cell_masks.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_settings.h"

namespace {

bool VisibleInGroup(int n) { return (ObjectVisible(ObjectGroup, n) & 1) != 0; }

int CurrentShading() {
    const int v = CurrentViewport;
    return v >= 0 && v < static_cast<int>(ViewportRecordTable.size()) ? ViewportRecordTable[v].Shading : 0;
}

// The cached rotation R and the camera position C, read once; a run of points moved with one
// copy keeps them in registers.
struct CachedFrame {
    double r11 = RotationCache11, r12 = RotationCache12, r13 = RotationCache13;
    double r21 = RotationCache21, r22 = RotationCache22, r23 = RotationCache23;
    double r31 = RotationCache31, r32 = RotationCache32, r33 = RotationCache33;
    double cx = CameraPositionX, cy = CameraPositionY, cz = CameraPositionZ;

    // To camera space: q = R (p - C).
    void ToCamera(double& x, double& y, double& z) const {
        const double dx = x - cx, dy = y - cy, dz = z - cz;
        x = r11 * dx + r12 * dy + r13 * dz;
        y = r21 * dx + r22 * dy + r23 * dz;
        z = r31 * dx + r32 * dy + r33 * dz;
    }
    // Back to world space with R' in the cache: p = R' q + C.
    void ToWorld(double& x, double& y, double& z) const {
        const double qx = x, qy = y, qz = z;
        x = r11 * qx + r12 * qy + r13 * qz + cx;
        y = r21 * qx + r22 * qy + r23 * qz + cy;
        z = r31 * qx + r32 * qy + r33 * qz + cz;
    }
};

void ToCamera(double& x, double& y, double& z) { CachedFrame().ToCamera(x, y, z); }
void ToWorld(double& x, double& y, double& z) { CachedFrame().ToWorld(x, y, z); }

using PointMove = void (*)(double&, double&, double&);

void MoveTableRow(Table<double, 2>& t, int n, PointMove move) { move(t(n, 0), t(n, 1), t(n, 2)); }

void MoveFrame(int n, PointMove move) {
    for (int k = 0; k <= 6; ++k) move(ObjectFrame(n, k, 0), ObjectFrame(n, k, 1), ObjectFrame(n, k, 2));
}

// The object's point range, cut to the pool.
void PointRange(int n, int& first, int& last) {
    first = std::max(ObjectFirstPoint[n], 1);
    last = std::min(ObjectLastPoint[n], static_cast<int>(PointX.size()) - 1);
}

// Which way a run of pool points moves.
enum class Toward { Camera, World };

// Points first..last of three separate columns through `move` (a CachedFrame member), in
// locals: the stores then make nothing be read again, and two points can go in one step.
template <void (CachedFrame::*move)(double&, double&, double&) const>
void MoveColumns(const CachedFrame& frame, double* __restrict px, double* __restrict py, double* __restrict pz,
                 int first, int last) {
    for (int p = first; p <= last; ++p) {
        double x = px[p], y = py[p], z = pz[p];
        (frame.*move)(x, y, z);
        px[p] = x, py[p] = y, pz[p] = z;
    }
}

// Runs of points from this many on move on the render threads.
constexpr std::int64_t ThreadedPoints = 32768;

// Points first..last of the pool (already cut to it) into camera or world space; a long run in
// pieces on the render threads, each point moved as alone.
void MovePointRun(int first, int last, Toward toward) {
    const CachedFrame frame;
    const auto move = [&frame, toward](int from, int to) {
        if (toward == Toward::Camera)
            MoveColumns<&CachedFrame::ToCamera>(frame, PointX.data(), PointY.data(), PointZ.data(), from, to);
        else
            MoveColumns<&CachedFrame::ToWorld>(frame, PointX.data(), PointY.data(), PointZ.data(), from, to);
    };
    const std::int64_t count = std::int64_t{last} - first + 1;
    const int threads = count >= ThreadedPoints ? RenderThreadCount() : 1;
    if (threads <= 1) return move(first, last);
    const KeptTeamLease team(threads);
    const EvenRuns runs = team->RunsOver(count);
    team->Run(runs.pieces, [&](int k) {
        move(static_cast<int>(first + runs.Cut(k)), static_cast<int>(first + runs.Cut(k + 1) - 1));
    });
}

void MoveAllPoints(int n, Toward toward) {
    int first = 0, last = 0;
    PointRange(n, first, last);
    MovePointRun(first, last, toward);
}

bool IsParticleCopy(int n) { return (ParticlesActive & 1) != 0 && ParticleCopyFlag[n] != 0; }

// A count from the trailer as a whole number, or -1 when it makes no sense.
long TrailerCount(double v) {
    if (!std::isfinite(v) || v < 0 || v > 1e9) return -1;
    return std::lround(v);
}

// Particle copies: from the first point on, each copy's own points move and its extra points
// are skipped; the trailer (from ObjectLastPoint - 4 on) and anything past it never move.
void MoveParticleCopyPoints(int n, Toward toward) {
    int first = 0, last = 0;
    PointRange(n, first, last);
    const int trailer = ObjectLastPoint[n] - 4;
    if (trailer < first || trailer > last) return;
    const long copies = TrailerCount(PointX[trailer]);
    const long perCopy = TrailerCount(PointY[trailer]);
    const long own = perCopy - ParticleSlotExtraPoints;
    if (copies <= 0 || perCopy <= 0 || own <= 0) return;
    long start = first;
    for (long c = 0; c < copies && start < trailer; ++c, start += perCopy)
        MovePointRun(static_cast<int>(start), static_cast<int>(std::min(start + own, long{trailer}) - 1), toward);
}

void MoveNeededPoints(int n, Toward toward) {
    if (!ObjectPointsNeeded(n)) return;
    if (IsParticleCopy(n))
        MoveParticleCopyPoints(n, toward);
    else
        MoveAllPoints(n, toward);
}

void CacheMatrix(const Matrix3& m) {
    RotationCache11 = m(1, 1), RotationCache12 = m(1, 2), RotationCache13 = m(1, 3);
    RotationCache21 = m(2, 1), RotationCache22 = m(2, 2), RotationCache23 = m(2, 3);
    RotationCache31 = m(3, 1), RotationCache32 = m(3, 2), RotationCache33 = m(3, 3);
}

// With no box edge in view the object may still surround the camera: the view axis, the ray
// from the origin along +z, must then cross its camera-space box.
void TestCameraInside(int i) {
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    IntersectFlagA = 0;
    if (ObjectKind[i] == KindPlane) {
        BoundSphereHit = 1;
        IntersectFlagB = 255;
    } else {
        RayHitsBoundingSphere(i, 0, 0, 1);
    }
    if (BoundSphereHit != 1) return;
    MeshSectorsOn = 0;
    IntersectFlagC = 0;
    IntersectMeshFacets(i, 0, 0, 1);
    MeshSectorsOn = 255;
    if (IntersectFlagA == 1) ObjectFrustumCode[i] = 16;
}

void ObjectToCameraSpace(int i) {
    if (ObjectKind[i] == KindPlane) TransformObjectPoints(i, 0);
    if (ViewportAnimationPass) {
        ObjectFrustumCode[i] = 16;
    } else {
        MoveTableRow(ObjectCenter, i, ToCamera);
        if ((DepthBufferNeeded && LightEffectsNeeded) || AutostereoRender || ObjectFrustumCode[i] == 0 ||
            (ShadeMode == 2 && !QuickRenderMode))
            ComputeObjectBoundingSphere(i, ObjectCenter(i, 0), ObjectCenter(i, 1), ObjectCenter(i, 2));
        if (ObjectFrustumCode[i] == 0) TestCameraInside(i);
    }
    if (QuickRenderMode && CurrentShading() < 2)
        TransformWirePointsToCamera(i);
    else
        TransformObjectToCamera(i);
}

// The lights' camera-space positions and directions; a volumetric spot's cone mesh moves too.
void LightsToCameraSpace() {
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (LightOn[L] != 1 || LightKind[L] == 0) continue;
        double x = 0, y = 0, z = 0;
        if (LightKind[L] == 1) {
            const double d = -(SunDistance * CameraZoom);
            x = d * LightDirectionVector(L, 0), y = d * LightDirectionVector(L, 1), z = d * LightDirectionVector(L, 2);
        } else {
            x = ObjectCenter(L, 0) - CameraPositionX, y = ObjectCenter(L, 1) - CameraPositionY;
            z = ObjectCenter(L, 2) - CameraPositionZ;
        }
        RotateVectorByCache(x, y, z);
        LightPosition(L, 0) = x, LightPosition(L, 1) = y, LightPosition(L, 2) = z;
        if (LightKind[L] == 1 || LightKind[L] == 3) {
            double dx = LightDirectionVector(L, 0), dy = LightDirectionVector(L, 1), dz = LightDirectionVector(L, 2);
            RotateVectorByCache(dx, dy, dz);
            LightDirectionCamera(L, 0) = dx, LightDirectionCamera(L, 1) = dy, LightDirectionCamera(L, 2) = dz;
        }
        if (!QuickRenderMode && ShadeMode == 2 && LightKind[L] == 3 && LightRecordTable[L].Volumetric &&
            VolumetricSpotlightOn)
            MoveAllPoints(L, Toward::Camera);
    }
}

// A turned packed component (unit vector x 32767) back to 16 bits: rounded half to even and
// kept to +-32767, which only a vector longer than a unit one can leave.
std::int16_t PackedComponent(double v) {
    const double r = std::nearbyint(v);
    if (!(r > -32767)) return r != r ? 0 : -32767;
    return static_cast<std::int16_t>(r < 32767 ? r : 32767);
}

void TurnPackedVector(std::int16_t& x, std::int16_t& y, std::int16_t& z) {
    double a = x, b = y, c = z;
    RotateVectorByCache(a, b, c);
    x = PackedComponent(a), y = PackedComponent(b), z = PackedComponent(c);
}

// Positions by `move` (in double precision, stored back as floats); normals and directions
// turned by the cached rotation alone.
void MovePhotons(std::vector<PhotonRecord>& map, std::int32_t count, PointMove move) {
    const auto n = std::min<std::int64_t>(count, static_cast<std::int64_t>(map.size()));
    for (std::int64_t i = 0; i < n; ++i) {
        PhotonRecord& p = map[static_cast<std::size_t>(i)];
        double x = p.PositionX, y = p.PositionY, z = p.PositionZ;
        move(x, y, z);
        p.PositionX = static_cast<float>(x), p.PositionY = static_cast<float>(y), p.PositionZ = static_cast<float>(z);
        TurnPackedVector(p.NormalX, p.NormalY, p.NormalZ);
        TurnPackedVector(p.DirectionX, p.DirectionY, p.DirectionZ);
    }
}

// a + b kept to the 32-bit range, where the projection puts far points.
std::int32_t Within32(std::int64_t a, std::int64_t b) {
    const std::int64_t v = a + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

FacetScreenBox FacetScreenExtent(std::int32_t facet) {
    const std::int32_t corners[3] = {FacetCornerA[facet], FacetCornerB[facet], FacetCornerC[facet]};
    const double focal = FocalFactor;
    const std::int64_t centreX = ProjCenterX, centreY = ProjCenterY;
    std::int32_t column[3], row[3];
    for (int k = 0; k < 3; ++k) {
        const std::int32_t q = corners[k];
        const double s = focal / PointZ[q];
        column[k] = Within32(RoundToIntInline(PointX[q] * s), centreX);
        row[k] = Within32(centreY, -std::int64_t{RoundToIntInline(PointY[q] * s)});
    }
    return {static_cast<std::int16_t>(std::min({row[0], row[1], row[2]})),
            static_cast<std::int16_t>(std::max({row[0], row[1], row[2]})),
            static_cast<std::int16_t>(std::min({column[0], column[1], column[2]})),
            static_cast<std::int16_t>(std::max({column[0], column[1], column[2]}))};
}

bool ObjectPointsNeeded(int n) {
    if (ObjectFrustumCode[n] != 0) return true;
    if (ObjectRecordTable[n].AreaLight) return !(QuickRenderMode && CurrentShading() < 3);
    return ShadeMode == 2 && !AutostereoRender && !QuickRenderMode &&
           (PhotonMapOn != 0 || ShadowOn == 1 || ReflectionOn == 1 || TransparentOn == 1);
}

void TransformObjectToCamera(int n) {
    MoveNeededPoints(n, Toward::Camera);
    MoveFrame(n, ToCamera);
    if (ObjectDeformed[n]) MoveTableRow(ObjectRestCenter, n, ToCamera);
}

void TransformWirePointsToCamera(int n) {
    if (ObjectFrustumCode[n] != 0) MoveAllPoints(n, Toward::Camera);
}

void TransformSceneToCamera() {
    CopyMatrix3(CurrentRotation, CameraMatrix);
    InvertMatrix3(CameraMatrix);
    if (ObjectCount < 1) return;
    NearestHitMode = 1;
    BuildCellMasks();
    for (int i = 1; i <= ObjectCount; ++i)
        if (VisibleInGroup(i)) ObjectToCameraSpace(i);
    NearestHitMode = 0;
    if (AutostereoRender || (QuickRenderMode && CurrentShading() < 3)) return;
    LightsToCameraSpace();
}

void TransformSceneToWorld() {
    EndRayHierarchyFrame();
    CacheMatrix(CameraMatrix);
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!VisibleInGroup(n)) continue;
        MoveNeededPoints(n, Toward::World);
        MoveFrame(n, ToWorld);
        MoveTableRow(ObjectCenter, n, ToWorld);
        if (ObjectDeformed[n]) MoveTableRow(ObjectRestCenter, n, ToWorld);
        if (ObjectKind[n] == KindPlane) TransformObjectPoints(n, 1);
    }
    CacheRotationMatrix();
}

void TransformWireframeSceneToWorld() {
    CacheMatrix(CameraMatrix);
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!VisibleInGroup(n)) continue;
        if (ObjectFrustumCode[n] != 0) MoveAllPoints(n, Toward::World);
        if (!ViewportAnimationPass) MoveTableRow(ObjectCenter, n, ToWorld);
        if (ObjectKind[n] == KindPlane) TransformObjectPoints(n, 1);
    }
    CacheRotationMatrix();
}

void TransformObjectPoints(int n, int mode) {
    if (ObjectKind[n] != KindPlane) return;
    int first = 0, last = 0;
    PointRange(n, first, last);
    if (first > last) return;
    const double ax = std::fabs(PointX[first]), bound = WorldLimit + 10.0;
    double factor = 0, e = 0;
    if (mode == 0) {
        const double xmax = ObjectBox(1, n);
        // A plane without x extent would get infinite points that the way back cannot repair.
        if (!(ax < bound) || ShadedCameraDrawing || !(xmax > 0)) return;
        factor = StretchedPlaneHalfSize / xmax;
        e = StretchedPlaneHalfSize;
    } else {
        if (!(ax > bound)) return;
        factor = WorldLimit / StretchedPlaneHalfSize;
        e = WorldLimit;
    }
    for (int p = first; p <= last; ++p) PointX[p] *= factor, PointZ[p] *= factor;
    const double y0 = PointY[first];
    const double box[6] = {-e, e, y0, y0, -e, e};
    for (int k = 0; k < 6; ++k) ObjectBox(k, n) = box[k];
    const double rows[4][3] = {{-e, y0, e}, {0, 0, -2 * e}, {2 * e, 0, 0}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, r, a) = rows[r][a];
}

void ComputeObjectBoundingSphere(int n, double cx, double cy, double cz) {
    double A[3], e[3][3];
    for (int a = 0; a < 3; ++a) {
        A[a] = ObjectBoxCorners(n, 0, a);
        for (int k = 0; k < 3; ++k) e[k][a] = ObjectBoxCorners(n, k + 1, a);
    }
    if (ObjectKind[n] != KindPlane) {
        const double dx = cx - A[0], dy = cy - A[1], dz = cz - A[2];
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz) + 1;
        ObjectBoundRadius2[n] = std::nearbyint(r * r);
    }
    auto cross = [](const double* u, const double* v, double* w) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    double N[3][3];
    cross(e[0], e[1], N[0]);
    cross(e[1], e[2], N[1]);
    cross(e[2], e[0], N[2]);
    for (int k = 0; k < 3; ++k) {
        BoxPlaneNormalX(n, k) = N[k][0], BoxPlaneNormalY(n, k) = N[k][1], BoxPlaneNormalZ(n, k) = N[k][2];
        BoxPlaneD(n, k) = dot(N[k], A);
    }
    // The far face of each pair: N0 through A + e3, N1 through A + e1, N2 through A + e2.
    const int farEdge[3] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
        const double p[3] = {A[0] + e[farEdge[k]][0], A[1] + e[farEdge[k]][1], A[2] + e[farEdge[k]][2]};
        BoxPlaneD(n, k + 3) = dot(N[k], p);
    }
    const int kind = ObjectKind[n];
    if ((kind != KindMesh && kind != KindPatch) || ObjectFacetCount[n] < 40) return;
    // Three slicing planes per face pair, at a quarter, half and three quarters along its edge.
    for (int k = 0; k < 9; ++k) {
        const int pair = k / 3, edge = farEdge[pair];
        const double t = (k % 3 + 1) / 4.0;
        double p[3];
        for (int a = 0; a < 3; ++a) p[a] = A[a] + t * e[edge][a];
        for (int a = 0; a < 3; ++a) SectorPlanes(n, k, a) = p[a];
        SectorPlanes(n, k, 3) = dot(N[pair], p);
    }
}

void TransformPhotonsToCamera() {
    MovePhotons(GlobalPhotonMap, GlobalPhotonCount, ToCamera);
    MovePhotons(CausticPhotonMap, CausticPhotonCount, ToCamera);
}

void TransformPhotonsToWorld() {
    CacheMatrix(CameraMatrix);
    MovePhotons(GlobalPhotonMap, GlobalPhotonCount, ToWorld);
    MovePhotons(CausticPhotonMap, CausticPhotonCount, ToWorld);
    CacheRotationMatrix();
}
