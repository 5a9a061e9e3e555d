#pragma once
// Animation and particle-system state that start-up sets.
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

// Animation frames run 1..LastAnimationFrame; frame 0 is modelling, and keys lie within the same
// range, the rest key at frame 0.
inline constexpr std::int32_t LastAnimationFrame = 9999;

inline std::int32_t RememberedFrame = 0;
inline std::int32_t AnimFramesPerSecond = 0;
// The frame rate as every division by it takes it: AnimFramesPerSecond, at least 1 (a scene
// file may hold 0 or less).
std::int32_t AnimationFrameRate();
inline std::int32_t AnimStartFrame = 0;
inline std::int32_t AnimEndFrame = 0;
inline std::int16_t AnimFrameCount = 0;
inline std::int32_t AnimEditorFirstFrame = 0;
inline std::int32_t AnimRangeAnchorFrame = 0;
inline std::int16_t AnimUndoCapacity = 0;
inline std::vector<std::string> AnimUndoFile;  // [0..AnimUndoCapacity]
inline std::vector<double> SplineControlX, SplineControlY, SplineControlZ;  // [0..3]

// Particle systems, slots 0..ParticleSystemCapacity.
inline std::int16_t ParticleSystemCapacity = 0;
inline std::vector<std::string> ParticleSystemName;  // [0..99]
inline std::vector<std::int32_t> ParticleSeed;       // [0..99]
inline Table<std::int32_t, 2> LiveParticle;          // [0..5000, 0..2]
inline std::int32_t LiveParticleCount = 0;
inline std::int16_t ParticleSlotExtraPoints = 0;
inline std::int16_t ParticleTrailerPoints = 0;
inline std::string ParticleDefaultNameText;         // language section 46, line 1
inline std::string ParticleDefaultDescriptionText;  // language section 46, line 2

// Fills particle-system slot `slot` with the defaults of a new system: the default name text
// followed by the slot number (at least 1), the default description, no reference object, one
// particle from frame 1 to AnimFrameCount, and the values of animation/particle_tables.h.
void InitParticleSystem(int slot);
