#pragma once
// Particle generation during an animation render: each generation step of a system appends one
// particle object, m copies of the reference mesh placed, turned and scaled at random, each
// followed by the ten points of its motion state, and five trailer points behind the last copy.
// Every draw comes from the system's own generator (NextParticleRandom) in a fixed order, so a
// render repeats exactly for the same seeds. GenerateParticles itself is declared with the other
// frame steps in animation/particle_simulation.h.
#include <cstdint>

// Points of one copy's motion state and of the trailer behind the copies.
inline constexpr int ParticleStatePoints = 10;
inline constexpr int ParticleTrailerPointCount = 5;

// The axes and centre of the reference object's frame that one generation step places its copies
// by, and the bookkeeping of the copies written so far.
struct ParticleStepFrame {
    double centre[3] = {};
    double axis[3][3] = {};    // X, Y, Z, unit length
    double direction[3] = {};  // of the copy being built
    double pivot[3] = {};
    double boxCentre[3] = {};
    std::int32_t longestLifetime = -1;
    std::int32_t longestIndex = 0;
};

// Makes at most one particle object for system s (nothing for an unusable reference object, at
// the object limit, when the pools cannot grow, or for a drawn count below 1).
void GenerateParticleStep(int s);
// Writes the m copies of system s into particle object p (a plain copy of the reference object).
void BuildParticleCopies(int s, int p, int m, ParticleStepFrame& frame);
// The start direction of a copy: the chosen axis of the reference object, turned at random by up
// to the system's angle; left in frame.direction.
void DrawParticleDirection(int s, ParticleStepFrame& frame);
// The ten state points of a copy from point `index` on; index moves past them.
void WriteParticleStateSlot(int s, int p, std::int32_t& index, ParticleStepFrame& frame);
// Centre, box and oriented box of particle object p from the box accumulators.
void SetParticleObjectBounds(int p);
// x rounded to the nearest whole number, halves to the even neighbour, kept within 32 bits.
std::int32_t NearestWhole(double x);
