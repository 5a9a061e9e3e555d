#include "animation/particle_simulation.h"

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/call_record.h"

void GenerateParticles() { RecordStandInCall("GenerateParticles", CurrentFrame); }
void MoveParticles() { RecordStandInCall("MoveParticles", CurrentFrame); }
void AddSourceMovementToParticles() { RecordStandInCall("AddSourceMovementToParticles", CurrentFrame); }
void StoreParticleSourceFrames() { RecordStandInCall("StoreParticleSourceFrames", CurrentFrame); }

void DeleteParticle(int n) {
    RecordStandInCall("DeleteParticle", n);
    if (n < 1 || n > LiveParticleCount) return;
    if (LiveParticle.Upper(0) >= LiveParticleCount)
        for (int i = n; i < LiveParticleCount; ++i)
            for (int c = 0; c <= 2; ++c) LiveParticle(i, c) = LiveParticle(i + 1, c);
    --LiveParticleCount;
}
