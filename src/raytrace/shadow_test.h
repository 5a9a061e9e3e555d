#pragma once
// Whether the light being handled reaches a point: the shadow ray from CurrentPointX.. towards
// the light (SunDirX.., ShadowRayX.., LightDistance, NearestHitMode, CurrentLight, RayDepth,
// HitObject) is tested against the scene; the results are InShadow, ShadowFiltered and the
// colour filters ShadowFilterCount / ShadowFilterColor of the transparent surfaces passed.
//
// The shadow-ray vector V = ShadowRayX.. is the unit direction for a parallel light
// (NearestHitMode 1: every occluder ahead counts) and the whole vector to the light otherwise,
// which then sits at parameter 1. The caller clears InShadow, ShadowFiltered and
// ShadowFilterCount first. At most 10 transparent surfaces filter the light; one more blocks it.
// The occluder that blocked a light last, per light and RayDepth (ShadowCacheObject /
// ShadowCacheFacet), is tried first. Nothing here allocates.
#include <cstdint>

#include "model/object_columns.h"

// While set, a facet blocks only when it faces the ray's origin (V . n < 0).
inline thread_local std::uint8_t ShadowBackfaceCull = 0;
// The shadow cache this thread uses: the columns ShadowCacheObject / ShadowCacheFacet on the
// thread that runs a render, copies of the thread's own on a worker that traces rows.
inline thread_local Table<std::int16_t, 2>* ShadowCacheObjects = &ShadowCacheObject;
inline thread_local Table<std::int32_t, 2>* ShadowCacheFacets = &ShadowCacheFacet;

// Tests the shadow ray, trying the occluder cached for this light and ray depth first.
void ShadowTest();
// The soft-shadow feelers of the current point towards the current point-like light: bounded
// shadow rays whose far ends lie within `spread` of the light's centre (lx, ly, lz). Until
// EndShadowFeelers, a bounded ray of ShadowTest (SunDirX.. its unit direction) from this point
// for this light and lit object that ends in that ball leaves out the objects that cast no
// shadow and the spheres that no ray from the point into the ball comes near (by far more than
// rounding): those would find nothing, so the rest are met in the same order with the same
// results. The list is made here once.
void BeginShadowFeelers(double lx, double ly, double lz, double spread);
void EndShadowFeelers();
// Tests facet `facet` of mesh `object` against the shadow ray.
void ShadowTestCachedFacet(std::int16_t object, std::int32_t facet);
// Hands an analytic object to the shadow routine of its kind.
void ShadowTestAnalyticObject(std::int16_t object);
// At an occluder's surface (RayPointX.., CrossingNormalX..): lets the light through a transparent
// surface as a filter, or records the occluder.
void ShadowTransmission(std::int16_t object, double distance);
// Marks the light blocked by `object` and caches it.
void RecordShadowOccluder(std::int16_t object);
// The light effects' visibility test of a light from the camera: as ShadowTest, without the cache.
void LightOccludedFromCamera();

// Whether `object` may let the shadow ray through: its material and the render are transparent,
// and it does not focus caustics while CausticShadowOn is set.
bool ShadowPassesThrough(std::int16_t object);
// A surface of `object` that the shadow ray crosses at (x, y, z) with the normal (nx, ny, nz):
// handed to ShadowTransmission at viewing distance `distance` when the object lets light through
// and fewer than 10 filters are stored, else the occluder is recorded. Once the light is
// blocked, further crossings change nothing.
void ShadowCrossing(std::int16_t object, double x, double y, double z, double nx, double ny, double nz,
                    double distance);
