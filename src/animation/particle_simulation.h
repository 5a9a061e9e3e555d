#pragma once
// One frame of the particle systems during an animation render, in the order the render driver
// calls them: the reference objects' movement handed to their particles, the particles moved,
// new particles made, the reference objects' frames stored; and the removal of a particle object.
// GenerateParticles is built in animation/particles/particle_generation.cpp, MoveParticles in
// animation/particles/particle_motion.cpp, the bookkeeping in
// animation/particles/particle_bookkeeping.cpp.
#include <cstdint>
#include <vector>

#include "animation/particle_tables.h"

// Per system, the run state of a render: the frame of its next generation step (-1 for none)
// and the further frames on which the current step generates again.
inline std::vector<std::int32_t> ParticleNextFrame = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleGenCount = std::vector<std::int32_t>(ParticleSlots);

// Decides for every system whether it generates at CurrentFrame and makes its step.
void GenerateParticles();
void MoveParticles();
// Writes trailer points 1..4 of every particle object whose system follows its reference
// object: the reference's offset and the columns of its turn and scale since the stored frame.
void AddSourceMovementToParticles();
// Stores the frame (centre and axis vectors) of every system's reference object.
void StoreParticleSourceFrames();
// Deletes the particle object of LiveParticle row n (1..LiveParticleCount) with its tree row and
// the row; the later rows move up, their objects' numbers and loaded pictures down by one.
void DeleteParticle(int n);
// Deletes the particle objects of every LiveParticle row r with rows[r] set, as DeleteParticle
// would row by row, moving the pools and the later objects down once.
void DeleteParticleRows(const std::vector<std::uint8_t>& rows);
