/*
 * Supplies a frame rate that can be divided by and resets one particle-system slot to its
 * defaults. The slot's name, description and end frame are copied from shared globals at the
 * moment of the call, so those must be set first.
 */
#include "animation/animation_settings.h"

#include <algorithm>

#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "model/scene_objects.h"

std::int32_t AnimationFrameRate() { return std::max<std::int32_t>(1, AnimFramesPerSecond); }

void InitParticleSystem(int slot) {
    // A slot outside either limit is ignored without a report, and so is any slot while the name
    // table is still empty.
    if (slot < 0 || slot >= ParticleSlots || slot >= static_cast<int>(ParticleSystemName.size())) return;
    const std::size_t n = static_cast<std::size_t>(slot);
    // Slot 0 and slot 1 both get the suffix 1, slot 2 gets 2.
    ParticleSystemName[n] = ParticleDefaultNameText + std::to_string(std::max(slot, 1));
    ParticleSystemText[n] = ParticleDefaultDescriptionText;
    if (n < ParticleRefObject.size()) ParticleRefObject[n] = 0;
    ParticleNo[n] = 1;
    ParticleNoVar[n] = 0;
    ParticleStartFrame[n] = 1;
    // This is a copy: changing AnimFrameCount later does not move the end frame of a slot already
    // filled.
    ParticleEndFrame[n] = AnimFrameCount;
    ParticleGenEveryNFrame[n] = ParticleGenEveryNFrameVar[n] = 0;
    ParticleGenOverNFrame[n] = ParticleGenOverNFrameVar[n] = 0;
    ParticleLifetime[n] = ParticleLifetimeVar[n] = 0;
    ParticleRandom[n] = 1;
    ParticleGenPosition[n] = ParticleGenRotate[n] = ParticleTriple{};
    ParticleGenScale[n] = 1;
    ParticleGenScaleVar[n] = 0;
    ParticleAlignToVVector[n] = 0;
    ParticleVVectorAxis[n] = 4;
    ParticleVVectorAngle[n] = 0;
    ParticleVVectorVelocity[n] = ParticleVVectorVelocityVar[n] = 0;
    ParticleRotation[n] = ParticleRotationVar[n] = ParticleTriple{};
    ParticleAddObjectMovement[n] = 0;
    ParticleAcceleration[n] = ParticleAccelerationVar[n] = 0;
    ParticleAVector[n] = 0;
    ParticleFriction[n] = 0;
    ParticleTurbulenceOn[n] = 0;
    ParticleTurbulenceStrength[n] = 0.25;
    ParticleWhirlwindOn[n] = ParticleWhirlwindOrientation[n] = 0;
    ParticleWhirlInnerVelocity[n] = ParticleWhirlOuterVelocity[n] = 15;
    ParticleWhirlInnerVelocityVar[n] = ParticleWhirlOuterVelocityVar[n] = 0;
    ParticleIntensityDecreaseOn[n] = 0;
    ParticleIntensityDecrease[n] = 0.01;
    ParticleIntensityDecreaseVar[n] = 0;
    ParticleIntensityPulseOn[n] = 0;
    ParticleCollisionTestOn[n] = ParticleCollisionTestMode[n] = 0;
    ParticleReflexion[n] = 1;
    ParticleReflexionVar[n] = 0;
}
