/*
 * Answers questions about the particle systems' reference objects by scanning ParticleRefObject
 * from slot 1, stopping at ParticleSystemCount or the table's end, whichever comes first.
 */
#include "animation/particle_sources.h"

#include <algorithm>

#include "animation/track_services.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

std::int16_t IsParticleSourceObject(std::int32_t object) {
    const int last = std::min<int>(ParticleSystemCount, static_cast<int>(ParticleRefObject.size()) - 1);
    for (int k = 1; k <= last; ++k)
        if (ParticleRefObject[k] == object) return -1;
    return 0;
}

bool ParticleSourceAtOrAfterRow(int r) {
    // Only the lowest bit counts: -1 is on, 2 is off.
    if (!(ParticlesActive & 1)) return false;
    const int last = std::min<int>(ParticleSystemCount, static_cast<int>(ParticleRefObject.size()) - 1);
    // A system without a reference object has row 0, within the first subtree: then every
    // object is evaluated.
    const int firstSubtreeEnd = LastRowOfSubtree(0);
    for (int k = 1; k <= last; ++k) {
        const int ref = ParticleRefObject[k];
        // A reference outside 1..ObjectCount is never looked up but takes row 0.
        const int row = ref > 0 && ref <= ObjectCount ? TreeRowOfObject(ref) : 0;
        if (row >= r || row <= firstSubtreeEnd) return true;
    }
    return false;
}
