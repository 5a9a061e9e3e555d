#pragma once
// Which objects the particle systems copy.
#include <cstdint>

// -1 when the object is the reference object of one of the particle systems
// 1..ParticleSystemCount, else 0.
std::int16_t IsParticleSourceObject(std::int32_t object);
// True when the current render generates particles (ParticlesActive) and the reference object of
// some particle system 1..ParticleSystemCount sits at tree row r or later, or within the subtree
// of row 0 (a system without a reference object counts as row 0, so every row answers true).
bool ParticleSourceAtOrAfterRow(int r);
