#pragma once
// The ray being traced and its hit, shared by the hit search, the shading of a
// point and the lighting instead of being passed as arguments. Every thread
// has its own (the rows of a picture are traced on several; ray_thread_state.h
// hands a worker the values the render set up); on one thread one ray owns
// them at a time, and a routine that needs a value after a recursive call keeps
// it in its own locals. Positions and directions are in camera space while a
// picture renders. Flags hold 0 or 255 and are tested on their lowest bit.
//
// Protocol of one traced ray: the caller sets the origin (and, for a secondary
// ray, the direction); the hit search sets HitDistance = NoHitDistance,
// HitFound = 0 and NearestHitMode = 1 and lets the intersection tests lower
// HitDistance and fill HitPoint*, HitNormal*, HitFacing, the hit object and
// ShadedFacet; on a hit it copies the point into CurrentPoint*, the object
// into HitObject and the (possibly reversed) normal into SurfaceNormal*.
// Lifetimes: per image pass the volume values, PhotonMapsActive and the hit
// cache; per camera sample RayDepth (-1), the screen position, the ray counts
// and the Pixel* values; everything else per ray or per shadow test.
// Nobody saves these around a recursive call: a caller keeps what it needs
// afterwards in its own locals.
#include <cstdint>
#include <vector>

#include "model/facet_fetch.h"  // SurfaceNormalX..Z

// ---- The ray ----
// Origin of the ray (0, 0, 0 for a camera ray); once a hit is found, the hit
// point that shading and lighting treat.
inline thread_local double CurrentPointX = 0, CurrentPointY = 0, CurrentPointZ = 0;
// Unit direction, so a ray parameter is a distance. A camera ray looks along
// (RayScreenX - ProjCenterX, ProjCenterY - RayScreenY, FocalFactor), normalised.
inline thread_local double RayDirX = 0, RayDirY = 0, RayDirZ = 1;
// Number of the current ray within one camera sample: -1 before the camera
// ray, 0 for the camera ray once its hit search is done, then +1 for every
// further ray of the same sample (reflection, transparency, volume
// continuation). Never decreased within a sample, so it is the order in which
// rays are traced, not their nesting. The photon pass counts the surfaces the
// current photon met in it instead. Indexes the tables by ray below (0..50).
inline thread_local std::int16_t RayDepth = -1;
// Screen column and row of the camera sample (sub-pixel while supersampling).
inline thread_local double RayScreenX = 0, RayScreenY = 0;
// The ray is a reflection: a screen-based background is black for it, and the sky has no stars.
inline thread_local std::uint8_t ReflectedRayActive = 0;
// Index ratio handed to the refraction of a direction: the surface's density
// when the ray enters, 1 / density while it travels inside.
inline thread_local double RefractionRatio = 1;
// 1 while the nearest hit is searched, and for shadow rays without a far end
// (parallel lights); 0 for shadow rays that end at the light (at parameter 1
// of the shadow-ray vector).
inline thread_local std::int16_t NearestHitMode = 0;
// Modes of the hit search: photon shooting; the particle collision test
// (HitDistance then arrives preset to the step length); counting crossings for
// the volumetric spot lights, into HitCount.
inline thread_local std::uint8_t PhotonPassActive = 0;
inline thread_local std::uint8_t ParticleHitFlag = 0;
// The reflectors of the current particle frame, listed by the particle code while
// ParticleReflectorsListed is set: the hit search in the particle mode then walks this list
// instead of every object (the particle objects behind the scene are never reflectors).
inline thread_local std::vector<std::int32_t> ParticleReflectorList;
inline thread_local std::uint8_t ParticleReflectorsListed = 0;
inline thread_local std::uint8_t HitCountMode = 0;
inline thread_local std::int32_t HitCount = 0;

// ---- Its hit ----
constexpr double NoHitDistance = 2e13;
// Distance to the nearest hit found so far; NoHitDistance means none. A
// candidate replaces it only when strictly nearer.
inline thread_local double HitDistance = NoHitDistance;
inline thread_local std::int16_t HitFound = 0;      // 1 when the ray hit something
// Object hit. On entry to the hit search: the object the ray leaves (0 = none).
inline thread_local std::int16_t HitObject = 0;
// Object of the nearest hit while a secondary search runs; the search copies
// it to HitObject at its end.
inline thread_local std::int16_t NearestHitObject = 0;
inline thread_local std::int32_t ShadedFacet = 0;   // facet hit on a mesh or patch surface (pool index)
inline thread_local std::int32_t CurrentFacet = 0;  // cursor of the facet loops, not the hit facet
// Nearest hit point so far, and the normal there as the test produced it, not
// normalised (a facet's AB x AC, a sphere's hit point minus centre).
inline thread_local double HitPointX = 0, HitPointY = 0, HitPointZ = 0;
inline thread_local double HitNormalX = 0, HitNormalY = 0, HitNormalZ = 0;
// Kept with the nearest hit: above 0 when the surface there faces away from the ray.
inline thread_local double HitFacing = 0;
// Normal used for shading, SurfaceNormalX..Z (model/facet_fetch.h): the hit normal, reversed on
// the back of a two-sided surface; perturbed by the shading, normalised by the tracer and the
// lighting.
// +1 when the normal is used as found, -1 when it was reversed.
inline thread_local double HitSide = 1;
// Barycentric weights of corners C and B of the hit facet; the shading
// overwrites them.
inline thread_local double BaryW = 0, ScratchRealB = 0;
// For a mesh drawn as point spheres: the point (pool index) whose sphere was hit.
inline thread_local std::int32_t HitPointSphere = 0;
// The candidate being tested: its ray parameter (also the parameter the
// viewport's line clipper leaves) and its point; the shadow routines leave a
// crossing point here.
inline thread_local double RayParam = 0;
inline thread_local double RayPointX = 0, RayPointY = 0, RayPointZ = 0;
// Box and sphere pre-tests of an object (set by bound_tests, cleared by callers):
// A = 1: the object's facets (or points) are to be tested;
// B = 255: the origin lies inside the bounding sphere or the ray leaves the
//   object: every box face counts and no distance limit applies;
// C = 255: box crossings at or beyond HitDistance are ignored (hit searches);
// BoundSphereHit = 1: the bounding-sphere test passed.
inline thread_local std::int16_t IntersectFlagA = 0;
inline thread_local std::uint8_t IntersectFlagB = 0;
inline thread_local std::uint8_t IntersectFlagC = 0;
inline thread_local std::int16_t BoundSphereHit = 0;
inline thread_local double CameraRelX = 0, CameraRelY = 0, CameraRelZ = 0;  // work vector of the tests
// Set by every test that records a hit and writes the hit cache below.
inline thread_local std::uint8_t HitCacheRefreshed = 0;

// ---- What the shading leaves for the tracer and the lighting ----
inline thread_local double SurfaceColorR = 0, SurfaceColorG = 0, SurfaceColorB = 0;  // 0..1
inline thread_local double HitTransparency = 0;  // valid while HitTransparencyMapOn
inline thread_local std::uint8_t HitTransparencyMapOn = 0;
inline thread_local std::uint8_t HitTransparencyOff = 0;  // a bitmap layer switches transparency off
inline thread_local double HitReflectionMapValue = 0;  // valid while HitReflectionMapOn
inline thread_local std::uint8_t HitReflectionMapOn = 0;
inline thread_local std::uint8_t HitGlowOn = 0;
inline thread_local double HitGlowFactor = 0;
// A near-white third landscape layer covers the point; its coverage in HitLandscapeShine.
inline thread_local std::uint8_t HitLandscapeLayersOn = 0;
inline thread_local double HitLandscapeShine = 0;
inline thread_local std::uint8_t HitRoughnessOn = 0;  // the material's roughness applies here
inline thread_local std::uint8_t HitWavesOn = 0;      // the material's water waves apply here

// (TexelSampleFlag, the bitmap-cover result, lives with the shading in shading/shading_state.h.)
inline thread_local double HitSparkle = 0;  // sum of the highlight strengths at the hit
// While the ray tracer runs: the current hit is on a transparent surface (the
// lighting's first argument). The scan-line renderer uses it for its own pass.
inline thread_local std::uint8_t ScanlineShadowPass = 0;

// The colour the lighting, the background or the tracer returns (0..1 per
// channel at most); the scan-line renderer's fog blends into it.
inline thread_local double ResultColorR = 0, ResultColorG = 0, ResultColorB = 0;
// Unit geometric normal at the hit (before bumps), reversed on the inner side
// of a transparent solid; set only while PhotonMapsActive.
inline thread_local double GatherNormalX = 0, GatherNormalY = 0, GatherNormalZ = 0;

// ---- The light being handled by the lighting or the fog's light ----
inline thread_local std::int16_t CurrentLight = 0;
// The light's colour at the point (through its light map where it has one).
inline thread_local double LightColorR = 0, LightColorG = 0, LightColorB = 0;
inline thread_local double SunDirX = 0, SunDirY = 0, SunDirZ = 0;  // unit, from the point towards the light
inline thread_local double LightDistance = 0;
inline thread_local double SpotFactor = 0;  // distance and cone weight of the light at the point

// ---- The shadow ray being tested ----
// The unit direction for a parallel light; the whole vector from the point to
// the light for a point-like light, which then lies at parameter 1.
inline thread_local double ShadowRayX = 0, ShadowRayY = 0, ShadowRayZ = 0;
// Results of one shadow ray: blocked; passed transparent occluders; their
// number (at most 10) with their colour filters in ShadowFilterColor
// [0..10, 0..2] (raytrace_settings.h).
inline thread_local std::int16_t InShadow = 0;
inline thread_local std::uint8_t ShadowFiltered = 0;
inline thread_local std::int16_t ShadowFilterCount = 0;
// Objects focusing caustics block shadow rays fully for the current light;
// during the photon pass: the caustic map is being shot.
inline thread_local std::uint8_t CausticShadowOn = 0;
// Normal at a shadow crossing (with RayPointX..), for the shadow transmission.
inline thread_local double CrossingNormalX = 0, CrossingNormalY = 0, CrossingNormalZ = 0;

// ---- Tables by ray index (RayDepth 0..50) ----
// 51 entries: at most 25 reflection and 25 transparency rays follow one camera ray.
constexpr int RayIndexLast = 50;
// Object and facet (for a mesh) hit by the ray of this index at an earlier
// sample, tried first. Cleared at the start of every image and photon pass.
inline thread_local std::int16_t HitCacheObject[RayIndexLast + 1] = {};
inline thread_local std::int32_t HitCacheFacet[RayIndexLast + 1] = {};
// The shadow cache, per light object and index, is ShadowCacheObject /
// ShadowCacheFacet in model/object_columns.h.

// ---- Fire (volume) objects along a ray ----
// Set for the whole image pass when a visible closed cylinder is a fire
// object; every traced ray then collects its volume crossings.
inline thread_local std::uint8_t VolumeObjectsPresent = 0;
inline thread_local std::int16_t VolumeHitCount = 0;  // fire objects crossed by the current ray
// One crossed fire object, or (the entry after the last one) the solid hit
// behind them: Object is then that object or -1, Entry* its point and
// distance, Exit* its normal.
struct VolumeHitRecord {
    std::int32_t Object = 0;
    double EntryX = 0, EntryY = 0, EntryZ = 0;
    double EntryDistance = 0;  // 0 when the ray starts inside
    double ExitX = 0, ExitY = 0, ExitZ = 0;
    double ExitDistance = 0;
};
// Entries 1..VolumeHitCount + 1, by ascending entry distance; sized by the
// image pass to (visible fire objects + 1) entries past entry 0 and released
// at its end.
inline thread_local std::vector<VolumeHitRecord> VolumeHitList;

// ---- Values of the image pass ----
inline thread_local std::int16_t CurrentRow = 0, CurrentColumn = 0;  // pixel being traced or filled
// Distance to the first surface of the camera ray, at most FarDistance - 1;
// FarDistance when the ray meets nothing (reset before every camera sample).
inline thread_local double PixelDepth = 0;
inline thread_local std::int16_t PixelObjectId = 0;  // object of that surface (0: none)
inline thread_local double PixelSparkle = 0;         // its HitSparkle
// Reflection and transparency rays spawned so far for the current camera
// sample, against ReflectionDepth and TransparentDepth.
inline thread_local std::int16_t ReflectionCount = 0;
inline thread_local std::int16_t TransparencyCount = 0;
inline thread_local std::uint8_t PhotonMapsActive = 0;     // the photon maps are gathered during lighting
inline thread_local std::uint8_t SupersamplingActive = 0;  // adaptive anti-aliasing compares and supersamples
inline thread_local std::uint8_t IdOnlyRow = 0;            // a row of the other video field: object ids only
// Reuse of photon irradiance between the sub-samples of one pixel.
inline thread_local std::uint8_t IrradianceStoreOn = 0, IrradianceReuseOn = 0, IrradianceStored = 0;
