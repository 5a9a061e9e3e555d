#pragma once
// What the scene model's edits ask of the animation: emptying an object's tracks, moving the
// tracks when an object is deleted, which tracks an object may key and evaluating the animation
// at the current frame (the particle systems' reference objects are in model/scene_objects.h).
// Stand-in: StepFrame only brings back the animation base at frame 0; lacks key interpolation.
#include <cstdint>
#include <vector>

inline int32_t CurrentFrame = 0;
inline uint8_t ParticlesActive = 0;  // bit 0: the current render generates particles
inline uint8_t KeyCapacityOk = 0;    // the last key-room request succeeded

// Gives object n seven empty tracks holding only their rest key (key 0 at frame 0, no ease,
// on, no spline) with n's present state in every track it may key, and in the position,
// rotation and scale tracks of fire lamps and planes too. Makes room in the key tables first
// unless a project file is being read (its reader sized them for the whole file).
void ResetObjectTracks(int n);
// Makes sure object n has room for one more key in each track of the mask (bit t: track t) and
// sets KeyCapacityOk; a refusal queues the memory message and clears it.
// Stand-in part: only the object's own tracks; lacks its children and hierarchy, which the key
// options add.
void EnsureKeyRoomForHierarchy(int n, int32_t mask);
// Object n is being deleted (before the objects above it move down): the tracks of objects
// n + 1..ObjectCount move down one slot, ascending; particle copies have no keys and are skipped
// while the render generates particles.
void MoveTracksOfDeletedObject(int n);
// Whether track t (0..6) may hold keys for object n.
bool IsTrackAllowed(int n, int t);
// Moves CurrentFrame by delta and evaluates the animation there; 0 evaluates again.
void StepFrame(int delta);
// Stores object n's current geometry (its rest points when deformed), oriented box, centre
// and frames as its animation base; nothing for the background and ambient or parallel lights.
void StoreAnimationBase(int n);
// StoreAnimationBase of every object.
void StoreAllAnimationBases();
