#pragma once
// One frame of the particle systems during an animation render: new particles, their movement,
// the sources' motion, and the removal of live particles afterwards.
// Stand-in: the simulation is not built yet; the frame steps make no particles and only record
// their call with CurrentFrame (model/call_record.h); DeleteParticle drops the entry but lacks
// the removal of the particle's object.
#include <cstdint>
#include <vector>

#include "animation/particle_tables.h"

// Per system, the run state of a render: the next frame that generates particles and the
// number generated so far.
inline std::vector<std::int32_t> ParticleNextFrame = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleGenCount = std::vector<std::int32_t>(ParticleSlots);

void GenerateParticles();
void MoveParticles();
void AddSourceMovementToParticles();
void StoreParticleSourceFrames();
// Removes live particle n (1..LiveParticleCount).
void DeleteParticle(int n);
