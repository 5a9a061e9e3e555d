#pragma once
// Particles bouncing off reflector objects (visible in the current group, ParticleReflector set):
// the reflectors are made ready for the hit search before the copies of a frame move, and each
// copy of a colliding system casts rays from its old points to their new places.
#include "animation/particles/particle_motion.h"

// Mode 0 prepares every reflector for the ray tests; mode 1 brings stretched planes back.
void PrepareParticleReflectors(int mode);
// Tests the copy in hand: its tested points (mode 0 the box centre, mode 1 every mesh point) are
// left turned about P in place; on the nearest hit the copy stops 0.001 in front of the surface
// with its direction mirrored and its impact speed scaled by its reflexion.
void TestParticleCollision(ParticleCopyMove& m);
// Whether the system tests every mesh point of a copy (mode 1) rather than its box centre.
bool ParticleTestsEveryPoint(int system);
// Rays cast by the collision test since the program started (a count for tests and the bench).
inline long long ParticleCollisionRays = 0;
// Reflector preparations (mode 0) since the program started.
inline long long ParticleReflectorPreparations = 0;
