/*
 * Gives photons their energy, start point and direction, and keeps a grid of first hits that tells
 * which directions are worth shooting. The emitters draw random numbers through PhotonUnit and
 * leave their direction in RayDirX, RayDirY and RayDirZ. A point or spot light's direction has to
 * be set before DirectionCellOfRay turns it into a grid cell, whereas EmitParallelPhoton sets the
 * cell itself. TestDirectionMap and MarkDirectionMap then work on that current cell, so each must
 * run before the next emission replaces it.
 */
#include "raytrace/photon_emission.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "model/vector.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_maps.h"
#include "raytrace/ray_state.h"
#include "render/scene_preparation.h"
#include "ui/vector_angles.h"

namespace {

// The -1, -1 that CreateDirectionMap leaves as current cell counts as outside.
bool CellInGrid(int x, int y) { return x >= 0 && y >= 0 && x < DirectionMapWidth && y < DirectionMapHeight; }

// Whether a cell's first hit leaves its directions worth a photon: anything but nothing met, and
// while caustics are shot, anything but a surface that makes none.
bool WorthAPhoton(int firstHit) { return firstHit != 1 && ((CausticPhase & 1) == 0 || firstHit != 2); }

// The neighbourhood of a cell off the grid's edges, read along its rows without wrapping.
bool InnerNeighbourhoodWorthAPhoton(int cx, int cy) {
    // Plain pointer steps replace the wrapped lookups here, which holds only for cells at least
    // one away from every edge; TestDirectionMap checks that.
    const std::uint8_t* corner = &PhotonDirectionMap(cx - 1, cy - 1);
    const std::size_t across = PhotonDirectionMap.Stride(0), down = PhotonDirectionMap.Stride(1);
    for (std::size_t dy = 0; dy < 3; ++dy)
        for (std::size_t dx = 0; dx < 3; ++dx)
            if (WorthAPhoton(corner[dy * down + dx * across])) return true;
    return false;
}

}  // namespace

int UsedCausticFactor(int n) {
    const int f = LightRecordTable[n].CausticPhotonFactor;
    return f < 1 ? 1 : f;
}

void SetPhotonEnergies(int n, bool areaLight) {
    LightRecord& l = LightRecordTable[n];
    float* work = l.PhotonWork;
    // Returning here also keeps the divisions by the count below from meeting zero.
    if (l.PhotonCount <= 0) {
        work[PhotonGlobalEnergy] = work[PhotonCausticEnergy] = 0;
        return;
    }
    const double count = l.PhotonCount, range = l.MaxDistance;
    // An area light does not look up LightKind; its kind 2 leads to the last branch, shared with
    // point lights.
    const int kind = areaLight ? 2 : LightKind[n];
    double e = 0;
    if (kind == 1)
        e = std::numbers::pi * SceneRadius * SceneRadius / count;
    else if (kind == 3)
        e = 0.06283185307179587 * range * (range - range * std::cos(SpotAngle[n] / 2 * std::numbers::pi / 180)) / count;
    else
        e = 0.12566370614359174 * range * range / count;
    e *= 4;
    double caustic = e;
    // The extra caustic photons share the energy between them: with e = 10 and a factor of 5 each
    // carries 2.
    if ((CausticShadowOn & 1) && l.CausticPhotons != 0) caustic = e / UsedCausticFactor(n);
    work[PhotonGlobalEnergy] = static_cast<float>(e * l.PhotonEnergyCorrection);
    work[PhotonCausticEnergy] = static_cast<float>(caustic * l.CausticEnergyCorrection);
}

void RandomUnitDirection() {
    double x, y, z, l2;
    // Points of the cube outside the unit ball are drawn again, since normalising them would crowd
    // directions towards the cube's corners. A point at the very centre has no direction and is
    // redrawn too.
    do {
        x = 2 * PhotonUnit() - 1;
        y = 2 * PhotonUnit() - 1;
        z = 2 * PhotonUnit() - 1;
        l2 = x * x + y * y + z * z;
    } while (l2 > 1 || l2 == 0);
    const double l = std::sqrt(l2);
    RayDirX = x / l, RayDirY = y / l, RayDirZ = z / l;
}

void CreateDirectionMap(int width, int height) {
    DirectionMapWidth = width, DirectionMapHeight = height;
    PhotonDirectionMap.Dim(width - 1, height - 1);
    // No cell is current yet: until one is set, TestDirectionMap answers true and MarkDirectionMap
    // records nothing.
    DirectionCellX = DirectionCellY = -1;
}

void DirectionCellOfRay() {
    const double elevation = SignedAngleOfVector(std::sqrt(RayDirX * RayDirX + RayDirZ * RayDirZ), RayDirY);
    const double azimuth = SignedAngleOfVector(-RayDirZ, RayDirX);
    // Angle 0 falls on the middle cell. With a width of 100, azimuth pi gives 49.5 + 50 = 99.5 and
    // so column 99, the last one; scaling by the full width would give 100, off the grid.
    DirectionCellX = static_cast<int>(std::floor(azimuth * (DirectionMapWidth - 1) / (2 * std::numbers::pi) + DirectionMapWidth / 2));
    DirectionCellY = static_cast<int>(std::floor(-elevation * DirectionMapHeight / std::numbers::pi + DirectionMapHeight / 2));
}

// A direction is skipped only when its cell and all eight neighbours are known to be worthless, so
// a narrow object beside an empty cell still gets photons. Cells not seen yet count as worth a
// photon.
bool TestDirectionMap() {
    const int cx = DirectionCellX, cy = DirectionCellY;
    if (!CellInGrid(cx, cy)) return true;
    if (cx >= 1 && cy >= 1 && cx < DirectionMapWidth - 1 && cy < DirectionMapHeight - 1)
        return InnerNeighbourhoodWorthAPhoton(cx, cy);
    // At an edge the neighbourhood wraps around the grid.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // Adding the width before the remainder keeps the number from going negative: column 0
            // with dx = -1 becomes 99 in a grid 100 wide.
            const int x = (cx + dx + DirectionMapWidth) % DirectionMapWidth;
            const int y = (cy + dy + DirectionMapHeight) % DirectionMapHeight;
            if (WorthAPhoton(PhotonDirectionMap(x, y))) return true;
        }
    }
    return false;
}

void MarkDirectionMap(int value) {
    if ((EmitterIsAreaLight & 1) || !CellInGrid(DirectionCellX, DirectionCellY)) return;
    std::uint8_t& cell = PhotonDirectionMap(DirectionCellX, DirectionCellY);
    // A 3 stays, so a later ray through the same cell that meets something else cannot close a
    // direction known to lead to a caustic-making surface.
    if (cell != 3) cell = static_cast<std::uint8_t>(value);
}

void LightDiscFrame(double u[3], double v[3]) {
    // Near the z axis the vector (dy, -dx, 0) would shrink towards zero length, so another
    // perpendicular is taken there. For D = (0, 0, 1) this gives u = (-1, 0, 0) and v = (0, -1,
    // 0).
    const double dx = CurrentLightDirX, dy = CurrentLightDirY, dz = CurrentLightDirZ;
    if (std::fabs(dx) < 0.015625 && std::fabs(dy) < 0.015625)
        u[0] = -dz, u[1] = 0, u[2] = dx;
    else
        u[0] = dy, u[1] = -dx, u[2] = 0;
    NormalizeVector(u[0], u[1], u[2]);
    v[0] = dy * u[2] - dz * u[1], v[1] = dz * u[0] - dx * u[2], v[2] = dx * u[1] - dy * u[0];
    NormalizeVector(v[0], v[1], v[2]);
}

void EmitSpotPhoton() {
    double u[3], v[3], w[3];
    LightDiscFrame(u, v);
    // As u and v are perpendicular unit vectors, the squared length of w is a x a + b x b, and the
    // loop keeps only draws inside the unit disc.
    do {
        const double a = 1 - 2 * PhotonUnit(), b = 1 - 2 * PhotonUnit();
        for (int i = 0; i < 3; ++i) w[i] = a * u[i] + b * v[i];
    } while (w[0] * w[0] + w[1] * w[1] + w[2] * w[2] > 1);
    // The light direction has length 1, so an offset of at most the tangent stays within the cone.
    // A half angle of 45 degrees has tangent 1, and a w of length 1 then leans exactly 45 degrees.
    RayDirX = CurrentLightDirX + SpotConeTangent * w[0];
    RayDirY = CurrentLightDirY + SpotConeTangent * w[1];
    RayDirZ = CurrentLightDirZ + SpotConeTangent * w[2];
    NormalizeVector(RayDirX, RayDirY, RayDirZ);
}

void EmitParallelPhoton(double origin[3]) {
    double u[3], v[3];
    LightDiscFrame(u, v);
    double u1, u2, a, b;
    do {
        // The raw draws are kept because all photons of a parallel light share one direction: the
        // grid cell has to come from the place on the disc instead. With a width of 100, u1 = 0.25
        // gives 24.75, rounded to column 25.
        u1 = PhotonUnit(), u2 = PhotonUnit();
        a = 2 * u1 - 1, b = 2 * u2 - 1;
    } while (std::sqrt(a * a + b * b) > 1);
    CurrentPointX = SceneCenterX + SceneRadius * (a * u[0] + b * v[0]);
    CurrentPointY = SceneCenterY + SceneRadius * (a * u[1] + b * v[1]);
    CurrentPointZ = SceneCenterZ + SceneRadius * (a * u[2] + b * v[2]);
    DirectionCellX = static_cast<int>(std::nearbyint((DirectionMapWidth - 1) * u1));
    DirectionCellY = static_cast<int>(std::nearbyint((DirectionMapHeight - 1) * u2));
    const double back = 2.0 * FarDistance;
    origin[0] = CurrentPointX - back * CurrentLightDirX;
    origin[1] = CurrentPointY - back * CurrentLightDirY;
    origin[2] = CurrentPointZ - back * CurrentLightDirZ;
    RayDirX = CurrentLightDirX, RayDirY = CurrentLightDirY, RayDirZ = CurrentLightDirZ;
}

void EmitAreaLightPhoton(int n, double origin[3]) {
    const int facets = std::max(1, static_cast<int>(ObjectFacetCount[n]));
    const int f = ObjectFirstFacet[n] + static_cast<int>(PhotonRandom->Below(static_cast<std::uint32_t>(facets)));
    double s, t;
    // Pairs with s + t above 1 lie in the other half of the parallelogram, outside the facet, and
    // are drawn again.
    do {
        s = PhotonUnit(), t = PhotonUnit();
    } while (s + t > 1);
    const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    origin[0] = PointX[a] + s * (PointX[b] - PointX[a]) + t * (PointX[c] - PointX[a]);
    origin[1] = PointY[a] + s * (PointY[b] - PointY[a]) + t * (PointY[c] - PointY[a]);
    origin[2] = PointZ[a] + s * (PointZ[b] - PointZ[a]) + t * (PointZ[c] - PointZ[a]);
    SurfaceNormalX = FacetNormalX[f], SurfaceNormalY = FacetNormalY[f], SurfaceNormalZ = FacetNormalZ[f];
    NormalizeVector(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
    const bool twoSided = ObjectRecordTable[n].AreaLightTwoSided != 0;
    for (;;) {
        RandomUnitDirection();
        double cosine = RayDirX * SurfaceNormalX + RayDirY * SurfaceNormalY + RayDirZ * SurfaceNormalZ;
        if (cosine < 0) {
            // A one-sided light mirrors the direction to the normal's side; a two-sided one keeps
            // it, and only the cosine changes sign for the test below.
            if (!twoSided) RayDirX = -RayDirX, RayDirY = -RayDirY, RayDirZ = -RayDirZ;
            cosine = -cosine;
        }
        // Accepting a uniform direction with a probability equal to its cosine gives the cosine
        // weighting: one at 60 degrees from the normal passes half the time.
        if (PhotonUnit() < cosine) return;
    }
}

bool AimsAtCausticObject(const double origin[3]) {
    for (int o = 1; o <= ObjectCount; ++o) {
        const ObjectRecord& r = ObjectRecordTable[o];
        if (r.CausticFocus == 0 || r.NoPhotonMap != 0 || (ObjectVisible(ObjectGroup, o) & 1) == 0) continue;
        if (ObjectKind[o] == 5 || o == CurrentLight) continue;
        const double dx = ObjectCenter(o, 0) - origin[0], dy = ObjectCenter(o, 1) - origin[1], dz = ObjectCenter(o, 2) - origin[2];
        const double l2 = dx * dx + dy * dy + dz * dz, r2 = ObjectBoundRadius2[o];
        if (l2 <= r2) return true;
        // How far along the ray the sphere's centre lies, which holds only while the ray direction
        // has length 1.
        const double t = dx * RayDirX + dy * RayDirY + dz * RayDirZ;
        // The centre must lie ahead, and l2 - t * t is its squared distance from the ray. For an
        // offset of (3, 4, 0) and a ray along x, that is 25 - 9 = 16, so a squared radius of 20 is
        // hit.
        if (t > 0 && l2 - t * t < r2) return true;
    }
    return false;
}
