#pragma once
// What an emitter gives its photons: the energy each carries, random directions, and the
// direction map that, after a light's first 10000 attempts, skips directions that met nothing
// (or, while shooting caustics, nothing caustic).
#include <cstdint>

#include "model/seeded_random.h"
#include "model/table.h"

// The generator the photon pass draws from: the shared one, unless this thread shoots an
// emitter of its own beside others (each emitter starts it afresh, so it may be any one).
inline thread_local SeedableRandom* PhotonRandom = &SharedRandom;
inline double PhotonUnit() { return PhotonRandom->Unit(); }

// First hit per emission direction: 0 not seen, 1 nothing, 2 no caustics, 3 caustic-making
// (kept once set). [0..DirectionMapWidth - 1, 0..DirectionMapHeight - 1]
// These values belong to the emitter being shot, and each thread shoots its own.
inline thread_local Table<std::uint8_t, 2> PhotonDirectionMap;
inline thread_local std::int32_t DirectionMapWidth = 0, DirectionMapHeight = 0;
// The cell of the current emission; outside the grid when it has no entry.
inline thread_local std::int32_t DirectionCellX = -1, DirectionCellY = -1;
// The emitter is an area-light object, which has no direction map.
inline thread_local std::uint8_t EmitterIsAreaLight = 0;

// The unit direction of the current parallel or spot light, and the spot's cone: tan of its
// half angle (at most 89.9 degrees).
inline thread_local double CurrentLightDirX = 0, CurrentLightDirY = 0, CurrentLightDirZ = 1;
inline thread_local double SpotConeTangent = 0;

// PhotonGlobalEnergy and PhotonCausticEnergy of emitter n: e = 4 x (parallel: pi SceneRadius^2;
// point light or area-light object: 4 pi / 100 MaxDistance^2; spot: 2 pi / 100 MaxDistance
// (MaxDistance - MaxDistance cos(SpotAngle / 2))) / PhotonCount; caustic photons of a light that
// shoots extra ones carry e / CausticPhotonFactor; then the two corrections. A factor of 0 counts
// as 1, and an emitter without photons (PhotonCount 0 or below) gets energy 0.
void SetPhotonEnergies(int n, bool areaLight);
// The caustic factor as used: at least 1.
int UsedCausticFactor(int n);
// A random unit vector, uniform over all directions, into RayDirX..
void RandomUnitDirection();
// Two unit vectors perpendicular to the light direction D: U = (-Dz, 0, Dx) when |Dx| and |Dy|
// are both below 1/64, else (Dy, -Dx, 0); V = D x U.
void LightDiscFrame(double u[3], double v[3]);
// A spot photon's direction into RayDirX..: D + SpotConeTangent (a U + b V) normalised, (a, b)
// uniform over the unit disc.
void EmitSpotPhoton();
// A parallel photon: a point of the disc of SceneRadius about the scene centre across the light
// (left in CurrentPointX..), started 2 FarDistance behind it along D into `origin`; the
// direction is D and the direction-map cell follows the two draws.
void EmitParallelPhoton(double origin[3]);
// An area-light photon of object n: a point of one of its facets (each facet equally likely,
// whatever its area) into `origin`, the facet's unit normal into SurfaceNormalX.., and a
// cosine-weighted direction into RayDirX.. on the normal's side (either side when the object
// is two-sided).
void EmitAreaLightPhoton(int n, double origin[3]);
// True when the ray from `origin` along RayDirX.. can reach the bounding sphere of an object
// that focuses caustics (visible in the current group, taking part in the photon map, not a
// plane, not the emitter CurrentLight).
bool AimsAtCausticObject(const double origin[3]);
// Dimensions a cleared direction map of width x height.
void CreateDirectionMap(int width, int height);
// The cell of the ray direction (RayDirX..) of a point or spot light.
void DirectionCellOfRay();
// True when the current emission direction is worth a photon.
bool TestDirectionMap();
// Records the first hit (1..3) of the current emission direction.
void MarkDirectionMap(int value);
