#pragma once
// The move of the particle objects from one rendered frame or sub-frame to the next: every copy
// counts down its lifetime, fades or pulses, takes the forces of its system, spins, moves and may
// bounce off a reflector; dead copies leave their object in one downward pass over the pools.
// MoveParticles itself is declared with the other frame steps in animation/particle_simulation.h.
#include <cstdint>

#include "model/matrix.h"

// The working values of the copy being moved.
struct ParticleCopyMove {
    int system = 0, source = 0, object = 0;
    std::int32_t firstPoint = 0, lastPoint = 0;  // the copy's mesh points, at their old places
    std::int32_t state = 0;                      // its state point 0, at its old place
    std::int32_t removedPoints = 0;              // points removed before it in this call
    double coord = 1;                            // CoordMapping, at least 0.001
    double fps = 25;
    double P[3] = {}, Q[3] = {}, D[3] = {}, d[3] = {};
    double s = 0, s0 = 0, fr = 0, a = 0, reflexion = 0;
    Matrix3 R;
};

// CoordMapping as the motion divides by it: a value below 0.001 (or none) counts as 0.001.
double ParticleCoordMapping();

void ApplyParticleAcceleration(ParticleCopyMove& m);
void ApplyParticleFriction(ParticleCopyMove& m);
void ApplyParticleTurbulence(ParticleCopyMove& m, double strength);
void ApplyParticleWhirlwind(ParticleCopyMove& m);
// Moves the copy's points to their new places (lowered by the removed points), its box centre,
// position and axes; runs the collision test first when the system asks for it.
void PlaceParticleCopy(ParticleCopyMove& m);
