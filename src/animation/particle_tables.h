/*
 * Keeps the particle systems' settings as parallel columns, so one system is the same index in
 * every table rather than one record. The tables are inline variables: all source files that
 * include the header share one copy. Each starts with ParticleSlots entries, numbers at zero and
 * texts empty. Copying, moving or clearing a system therefore means touching every column at the
 * same index.
 */
#pragma once
// The particle systems of the scene: slot n (1..ParticleSystemCount) across the tables below,
// each named after its key in the particle-system block; a "Var" table holds the variation of
// the value before it. Slot 0 is the editor's scratch system. ParticleSystemName is in
// animation_settings.h, ParticleSystemCount and ParticleRefObject in model/scene_objects.h.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Also sizes ParticleNextFrame and ParticleGenCount in particle_simulation.h.
// StoreParticleSourceFrames caps its loop at ParticleSlots - 1, so a system count of 120 would
// still visit only 1 to 99.
inline constexpr int ParticleSlots = 100;  // slots 0..99
using ParticleTriple = std::array<double, 3>;

inline std::vector<std::string> ParticleSystemText = std::vector<std::string>(ParticleSlots);
// Whole numbers here are signed 32-bit, so a fraction assigned to them is lost.
inline std::vector<std::int32_t> ParticleNo = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleNoVar = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleStartFrame = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleEndFrame = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleGenEveryNFrame = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleGenEveryNFrameVar = std::vector<std::int32_t>(ParticleSlots);
// These two are 16-bit, unlike the generation columns before them: values above 32767 do not fit.
inline std::vector<std::int16_t> ParticleGenOverNFrame = std::vector<std::int16_t>(ParticleSlots);
inline std::vector<std::int16_t> ParticleGenOverNFrameVar = std::vector<std::int16_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleLifetime = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<std::int32_t> ParticleLifetimeVar = std::vector<std::int32_t>(ParticleSlots);
inline std::vector<double> ParticleRandom = std::vector<double>(ParticleSlots);
// Each entry is three doubles side by side, reached as [n][k] with k from 0 to 2.
inline std::vector<ParticleTriple> ParticleGenPosition = std::vector<ParticleTriple>(ParticleSlots);
inline std::vector<ParticleTriple> ParticleGenRotate = std::vector<ParticleTriple>(ParticleSlots);
inline std::vector<double> ParticleGenScale = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleGenScaleVar = std::vector<double>(ParticleSlots);
// The byte columns are unsigned, so a -1 stored here reads back as 255; test switches against
// zero, not against -1.
inline std::vector<std::uint8_t> ParticleAlignToVVector = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleVVectorAxis = std::vector<std::uint8_t>(ParticleSlots);
// Held as a 16-bit whole number, while the rotations are doubles.
inline std::vector<std::int16_t> ParticleVVectorAngle = std::vector<std::int16_t>(ParticleSlots);
inline std::vector<double> ParticleVVectorVelocity = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleVVectorVelocityVar = std::vector<double>(ParticleSlots);
inline std::vector<ParticleTriple> ParticleRotation = std::vector<ParticleTriple>(ParticleSlots);
inline std::vector<ParticleTriple> ParticleRotationVar = std::vector<ParticleTriple>(ParticleSlots);
// AddSourceMovementToParticles reads this for each live particle through its system number. Zero
// leaves the particle's trailer points as they are; any other value has the reference object's
// movement written there.
inline std::vector<std::uint8_t> ParticleAddObjectMovement = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<double> ParticleAcceleration = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleAccelerationVar = std::vector<double>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleAVector = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<double> ParticleFriction = std::vector<double>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleTurbulenceOn = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<double> ParticleTurbulenceStrength = std::vector<double>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleWhirlwindOn = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleWhirlwindOrientation = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<double> ParticleWhirlInnerVelocity = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleWhirlInnerVelocityVar = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleWhirlOuterVelocity = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleWhirlOuterVelocityVar = std::vector<double>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleIntensityDecreaseOn = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<double> ParticleIntensityDecrease = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleIntensityDecreaseVar = std::vector<double>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleIntensityPulseOn = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<std::uint8_t> ParticleCollisionTestOn = std::vector<std::uint8_t>(ParticleSlots);
// Value 1 sends a ray from every point between a copy's firstPoint and lastPoint; any other value
// tests a single point. ParticleTestsEveryPoint makes that choice.
inline std::vector<std::uint8_t> ParticleCollisionTestMode = std::vector<std::uint8_t>(ParticleSlots);
inline std::vector<double> ParticleReflexion = std::vector<double>(ParticleSlots);
inline std::vector<double> ParticleReflexionVar = std::vector<double>(ParticleSlots);
