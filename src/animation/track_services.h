#pragma once
// What the scene model asks of the animation: emptying an object's tracks, which tracks an
// object may key, evaluating the animation at the current frame, and the particle systems'
// reference objects.
// Stand-in: StepFrame only brings back the animation base at frame 0; lacks key interpolation.
#include <cstdint>
#include <vector>

inline int32_t CurrentFrame = 0;
inline int16_t ParticleSystemCount = 0;
inline std::vector<int16_t> ParticleRefObject = std::vector<int16_t>(100);  // [1..ParticleSystemCount]
inline uint8_t ParticlesActive = 0;  // bit 0: the current render generates particles

// Gives object n seven empty tracks holding only their rest key (key 0 at frame 0, no ease,
// on, no spline) with n's present state in every track it may key, and in the position,
// rotation and scale tracks of fire lamps and planes too. Makes room in the key tables first
// unless a project file is being read (its reader sized them for the whole file).
void ResetObjectTracks(int n);
// Whether track t (0..6) may hold keys for object n.
bool IsTrackAllowed(int n, int t);
// Moves CurrentFrame by delta and evaluates the animation there; 0 evaluates again.
void StepFrame(int delta);
// Stores object n's current geometry (its rest points when deformed), oriented box, centre
// and frames as its animation base; nothing for the background and ambient or parallel lights.
void StoreAnimationBase(int n);
// StoreAnimationBase of every object.
void StoreAllAnimationBases();
