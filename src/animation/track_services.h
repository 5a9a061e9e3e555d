#pragma once
// What the scene model asks of the animation: emptying an object's tracks, evaluating the
// animation at the current frame, and the particle systems' reference objects.
// Stand-in: StepFrame only brings back the animation base at frame 0; key interpolation
// belongs to the animation subsystem.
#include <cstdint>
#include <vector>

inline int32_t CurrentFrame = 0;
inline int16_t ParticleSystemCount = 0;
inline std::vector<int16_t> ParticleRefObject = std::vector<int16_t>(100);  // [1..ParticleSystemCount]
inline uint8_t ParticlesActive = 0;  // bit 0: the current render generates particles
inline uint8_t KeyCapacityOk = 0;    // the last key-room request succeeded

// Makes room in the key tables for object n, empties its seven tracks and stores its
// current position as key 0.
void ResetObjectTracks(int n);
// Makes sure object n has room for one more key in each track of the mask (bit t: track t) and
// sets KeyCapacityOk; a refusal queues the memory message and clears it.
// Stand-in part: only the object's own tracks; lacks its children and hierarchy, which the key
// options add.
void EnsureKeyRoomForHierarchy(int n, int32_t mask);
// Moves CurrentFrame by delta and evaluates the animation there; 0 evaluates again.
void StepFrame(int delta);
// Stores object n's current geometry (its rest points when deformed), oriented box, centre
// and frames as its animation base; nothing for the background and ambient or parallel lights.
void StoreAnimationBase(int n);
// StoreAnimationBase of every object.
void StoreAllAnimationBases();
