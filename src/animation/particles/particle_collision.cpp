/*
 * Bounces moving particle copies off the objects marked as reflectors, using the ray tracer's
 * nearest-hit search. PrepareParticleReflectors(0) must run first to list the reflectors and build
 * the boxes, masks, spheres and planes for the search; a call with another mode ends the pass.
 * TestParticleCollision then sends rays from a copy's old point places to their new ones, keeps
 * the nearest hit and changes the copy's move to stop there. Rays and results travel through
 * shared globals such as RayDirX, HitDistance and CurrentPointX, so one test has to finish before
 * the next begins.
 */
#include "animation/particles/particle_collision.h"

#include <cmath>
#include <cstdint>

#include "animation/particle_tables.h"
#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/hit_search.h"
#include "raytrace/ray_state.h"
#include "raytrace/trace_ray.h"
#include "render/facet_preparation.h"
#include "viewport/camera_space.h"
#include "viewport/cell_masks.h"

namespace {

// Stands above any real distance, so the first hit found is taken.
constexpr double kNoHitYet = 999999999;
constexpr double kStandOff = 0.001;

bool IsReflector(int n) { return ObjectVisible(ObjectGroup, n) == 1 && ObjectRecordTable[n].ParticleReflector != 0; }

bool IsSurfaceMesh(int n) { return ObjectKind[n] == KindMesh || ObjectKind[n] == KindPatch; }

// The mesh's box grown by e on every side as its oriented box.
void GrowReflectorBox(int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    // Points drawn as spheres reach beyond the point box by their radius, so that is added to the
    // margin of 1.
    const double e = r.PointsAsSpheres ? r.PointSphereRadius + 1.0 : 1.0;
    const double x0 = ObjectBox(0, n) - e, x1 = ObjectBox(1, n) + e, y0 = ObjectBox(2, n) - e, y1 = ObjectBox(3, n) + e,
                 z0 = ObjectBox(4, n) - e, z1 = ObjectBox(5, n) + e;
    // Row 0 is a corner, rows 1 to 3 the edge vectors from it, with y running downwards. A box of
    // 0..10 on each axis with e = 1 gives corner (-1, 11, -1) and edges (0, -12, 0), (12, 0, 0),
    // (0, 0, 12).
    const double rows[4][3] = {{x0, y1, z0}, {0, y0 - y1, 0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, k, a) = rows[k][a];
}

void StoreFacetPlanes(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        if (f < 1) continue;
        FetchFacetVertices(f);
        // Copied at once, because the next fetch reuses the same Surface globals.
        FacetNormalX[f] = SurfaceNormalX, FacetNormalY[f] = SurfaceNormalY, FacetNormalZ[f] = SurfaceNormalZ;
        FacetPlaneD[f] = SurfacePlaneD;
    }
    ComputeObjectFacetSpheres(n);
}

// The nearest hit over the tested points of one copy.
struct NearestReflectorHit {
    double distance = kNoHitYet;
    bool found = false;
    double length = 0;
    double normal[3] = {}, direction[3] = {}, target[3] = {}, point[3] = {};
};

// One tested point X: turned about P in place, then a ray from its old place to its target.
void TestParticlePoint(const ParticleCopyMove& m, std::int32_t i, NearestReflectorHit& hit) {
    const double X[3] = {PointX[i], PointY[i], PointZ[i]};
    double T[3] = {X[0] - m.P[0], X[1] - m.P[1], X[2] - m.P[2]};
    RotateVectorByCache(T[0], T[1], T[2]);
    // Stored before the zero-length return, so the point is turned even when it has no path to
    // test. It now holds its offset from P, without Q added.
    PointX[i] = T[0], PointY[i] = T[1], PointZ[i] = T[2];
    const double E[3] = {T[0] + m.Q[0], T[1] + m.Q[1], T[2] + m.Q[2]};
    double dir[3] = {E[0] - X[0], E[1] - X[1], E[2] - X[2]};
    const double L = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (L == 0) return;
    for (double& c : dir) c /= L;
    RayDirX = dir[0], RayDirY = dir[1], RayDirZ = dir[2];
    // The search begins with the length of the point's own path as the distance.
    HitDistance = L;
    HitObject = 0;
    RayDepth = 0;
    CurrentPointX = X[0], CurrentPointY = X[1], CurrentPointZ = X[2];
    ++ParticleCollisionRays;
    FindNearestHit();
    // Strictly nearer, so on a tie the earlier point's hit stays.
    if (HitFound != 1 || !(HitDistance < hit.distance)) return;
    hit.found = true;
    hit.distance = HitDistance;
    hit.length = L;
    const double normal[3] = {SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ};
    const double point[3] = {CurrentPointX, CurrentPointY, CurrentPointZ};
    for (int k = 0; k < 3; ++k) {
        hit.normal[k] = normal[k];
        hit.direction[k] = dir[k];
        hit.target[k] = E[k];
        // Pulled back a little along the ray, so the copy stops just before the surface and not on
        // it.
        hit.point[k] = point[k] - kStandOff * dir[k];
    }
}

}  // namespace

bool ParticleTestsEveryPoint(int system) { return ParticleCollisionTestMode[static_cast<std::size_t>(system)] == 1; }

void PrepareParticleReflectors(int mode) {
    if (mode != 0) {
        // Planes were transformed with 0 during preparation; this is the matching call with 1, so
        // the reflector marks must not change between the two.
        for (int n = 1; n <= ObjectCount; ++n)
            if (IsReflector(n) && ObjectKind[n] == KindPlane) TransformObjectPoints(n, 1);
        ParticleReflectorsListed = 0;
        ParticleReflectorList.clear();
        return;
    }
    ++ParticleReflectorPreparations;
    // The rays of the frame's copies look only at these objects.
    ParticleReflectorList.clear();
    for (int n = 1; n <= ObjectCount; ++n)
        if (IsReflector(n)) ParticleReflectorList.push_back(n);
    ParticleReflectorsListed = 1;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!IsReflector(n)) continue;
        if (ObjectKind[n] == KindPlane)
            TransformObjectPoints(n, 0);
        else if (IsSurfaceMesh(n))
            GrowReflectorBox(n);
        // Comes after the growing, so a mesh hands its enlarged box to the corners.
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, k, a) = ObjectOrientedBox(n, k, a);
    }
    for (int n = 1; n <= ObjectCount; ++n) {
        // Cell masks are built from 40 facets upwards.
        if (!IsReflector(n) || ObjectFacetCount[n] <= 39) continue;
        if (ObjectRecordTable[n].PointsAsSpheres)
            BuildSphereCellMasks(n);
        else if (IsSurfaceMesh(n))
            BuildFacetCellMasks(n);
    }
    for (int n = 1; n <= ObjectCount; ++n)
        if (IsReflector(n)) ComputeObjectBoundingSphere(n, ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2));
    for (int n = 1; n <= ObjectCount; ++n)
        if (IsReflector(n)) StoreFacetPlanes(n);
    for (int n = 1; n <= ObjectCount; ++n)
        if (IsReflector(n) && !IsSurfaceMesh(n)) PrepareAnalyticObject(n);
}

void TestParticleCollision(ParticleCopyMove& m) {
    ParticleHitFlag = 255;
    NearestReflectorHit hit;
    if (ParticleTestsEveryPoint(m.system)) {
        for (std::int32_t i = m.firstPoint; i <= m.lastPoint; ++i) TestParticlePoint(m, i, hit);
    } else {
        TestParticlePoint(m, m.state + 9, hit);
    }
    if (hit.found) {
        double n[3] = {hit.normal[0], hit.normal[1], hit.normal[2]};
        NormalizeVector(n[0], n[1], n[2]);
        double d[3] = {hit.direction[0], hit.direction[1], hit.direction[2]};
        ReflectDirection(n[0], n[1], n[2], d[0], d[1], d[2]);
        NormalizeVector(d[0], d[1], d[2]);
        const std::int32_t slot5 = m.state + 5;
        PointX[slot5] = d[0], PointY[slot5] = d[1], PointZ[slot5] = d[2];
        // The hitting point would have landed on target, so this shift puts it on the stand-off
        // point and moves the whole copy alike. With target x 10 and point x 6.999, Q[0] falls by
        // 3.001.
        for (int k = 0; k < 3; ++k) m.Q[k] += hit.point[k] - hit.target[k];
        if (hit.length != 0) {
            const double s1 = PointY[m.state] / m.coord;
            // Takes the value reached at the moment of impact: s0 = 2, s1 = 4 and a hit at 3 of 10
            // give 2.6. A reflexion of 0.5 leaves 1.3, scaled back by coord.
            const double impact = m.s0 + hit.distance / hit.length * (s1 - m.s0);
            PointY[m.state] = impact * m.reflexion * m.coord;
        }
    }
    ParticleHitFlag = 0;
}
