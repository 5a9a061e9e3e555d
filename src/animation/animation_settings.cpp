#include "animation/animation_settings.h"

#include <algorithm>

void InitParticleSystem(int slot) {
    if (slot < 0 || slot >= static_cast<int>(ParticleSystemName.size())) return;
    ParticleSystemName[slot] = ParticleDefaultNameText + std::to_string(std::max(slot, 1));
}
