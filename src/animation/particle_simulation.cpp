/*
 * Passes MoveParticles' name and the current frame to the call record.
 */
#include "animation/particle_simulation.h"

#include "animation/track_services.h"
#include "model/call_record.h"

void MoveParticles() { RecordStandInCall("MoveParticles", CurrentFrame); }
