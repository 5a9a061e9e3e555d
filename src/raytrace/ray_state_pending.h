/*
 * Holds ray, hit and image-pass values as inline variables, so that all sources including this
 * header share one definition of each, and declares the object tests and picture passes whose
 * bodies are in ray_state_pending.cpp. The functions return no hit of their own: apart from the
 * bool of CrossFireVolume, results can only travel through shared variables like these.
 */
#pragma once
// TEMPORARY: ray and hit values the shared ray state does not hold yet; removed when it does.
#include <cstdint>
#include <vector>

#include "raytrace/bound_tests.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/ray_state.h"
#include "viewport/camera_lines.h"

// Starts at -1, one below the first valid index of a table by ray.
inline std::int16_t RayDepth = -1;
inline double RefractionRatio = 1;
inline std::uint8_t PhotonPassActive = 0, ParticleHitFlag = 0, HitCountMode = 0;
inline std::int32_t HitCount = 0;
inline std::int16_t NearestHitObject = 0;
inline std::int32_t CurrentFacet = 0;
inline double HitPointX = 0, HitPointY = 0, HitPointZ = 0;
inline double HitNormalX = 0, HitNormalY = 0, HitNormalZ = 0;
inline double HitFacing = 0;
inline double HitSide = 1;
inline std::int32_t HitPointSphere = 0;

inline double RayPointX = 0, RayPointY = 0, RayPointZ = 0;
inline std::uint8_t HitCacheRefreshed = 0;
inline double HitSparkle = 0;
inline std::uint8_t ScanlineShadowPass = 0;
inline double GatherNormalX = 0, GatherNormalY = 0, GatherNormalZ = 0;
// The parentheses matter: they make 51 zero entries, indices 0..50, where braces would make a
// single entry of value 51.
inline std::vector<std::int32_t> HitCacheFacet = std::vector<std::int32_t>(51);

// No member has an initialiser, so a plain local record starts undefined; entries added by
// resizing VolumeHitList are zeroed.
struct VolumeHitRecord {
    std::int32_t Object;
    double EntryX, EntryY, EntryZ;
    double EntryDistance;
    double ExitX, ExitY, ExitZ;
    double ExitDistance;
};
inline std::uint8_t VolumeObjectsPresent = 0;
inline std::int16_t VolumeHitCount = 0;
inline std::vector<VolumeHitRecord> VolumeHitList;

inline std::int16_t CurrentRow = 0, CurrentColumn = 0;
inline double PixelDepth = 0;
inline std::int16_t PixelObjectId = 0;
inline double PixelSparkle = 0;
inline std::int16_t ReflectionCount = 0, TransparencyCount = 0;
inline std::uint8_t PhotonMapsActive = 0, SupersamplingActive = 0, IdOnlyRow = 0;

void PrepareAnalyticObject(int n);
void IntersectSpherePrimary(int n);
void IntersectDiscPrimary(int n);
void IntersectCylinderPrimary(int n);
void IntersectPlanePrimary(int n);
void IntersectSphereSecondary(int n);
void IntersectDiscSecondary(int n);
void IntersectCylinderSecondary(int n);
void IntersectPlaneSecondary(int n);
void IntersectPointSpheresPrimary(int n);
void IntersectMeshObject(int n);
bool CrossFireVolume(int n, int entry, double sx, double sy, double sz, double limit, double ex, double ey,
                     double ez, int clip);

void ApplyObjectHalos();
void ApplyDepthOfField();
void ApplySparkle();
