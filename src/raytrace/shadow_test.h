#pragma once
// Whether the light being handled reaches a point: the shadow ray from CurrentPointX.. towards
// the light (SunDirX.., ShadowRayX.., LightDistance, NearestHitMode, CurrentLight, RayDepth,
// HitObject) is tested against the scene; the results are InShadow, ShadowFiltered and the
// colour filters ShadowFilterCount / ShadowFilterColor of the transparent surfaces passed.
// Stand-in: the shadow tests are not built yet; no light is ever blocked or filtered.
#include <cstdint>

// Tests the shadow ray, trying the occluder cached for this light and ray depth first.
void ShadowTest();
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
