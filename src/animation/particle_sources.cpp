#include "animation/particle_sources.h"

#include <algorithm>

#include "animation/track_services.h"

std::int16_t IsParticleSourceObject(std::int32_t object) {
    const int last = std::min<int>(ParticleSystemCount, static_cast<int>(ParticleRefObject.size()) - 1);
    for (int k = 1; k <= last; ++k)
        if (ParticleRefObject[k] == object) return -1;
    return 0;
}
