#pragma once
// What every intersection test writes when it takes a hit (a candidate strictly nearer than
// HitDistance): the distance, the point and the normal as found (not normalised), and the
// object: HitObject for a camera ray; NearestHitObject and the hit cache of the ray's index for a
// secondary ray. HitFacing and anything particular to a kind are left to the caller.
#include <cstdint>

#include "raytrace/ray_state.h"

inline void RecordHitPoint(double t, double px, double py, double pz, double nx, double ny, double nz) {
    HitFound = 1;
    HitDistance = t;
    HitPointX = px, HitPointY = py, HitPointZ = pz;
    HitNormalX = nx, HitNormalY = ny, HitNormalZ = nz;
}

inline void RecordCameraHit(int n, double t, double px, double py, double pz, double nx, double ny, double nz) {
    RecordHitPoint(t, px, py, pz, nx, ny, nz);
    HitObject = static_cast<std::int16_t>(n);
}

inline void RecordSecondaryHit(int n, double t, double px, double py, double pz, double nx, double ny, double nz) {
    RecordHitPoint(t, px, py, pz, nx, ny, nz);
    NearestHitObject = static_cast<std::int16_t>(n);
    if (RayDepth >= 0 && RayDepth <= RayIndexLast) HitCacheObject[RayDepth] = static_cast<std::int16_t>(n);
    HitCacheRefreshed = 255;
}
