#pragma once
// What the rest of the program asks of the animation's key tracks: which tracks an object may
// key, emptying an object's tracks, moving them when an object is deleted, copying one key,
// making room for the keys a change is about to record, and each object's animation base (its
// modelling state at frame 0). (The particle systems' reference objects are in
// model/scene_objects.h.)
#include <cstdint>
#include <vector>

inline int32_t CurrentFrame = 0;
inline uint8_t ParticlesActive = 0;  // bit 0: the current render generates particles
inline uint8_t KeyCapacityOk = 0;    // the last key-room request succeeded

// Masks of tracks: bit t stands for track t (0 position, 1 rotation, 2 scale, 3 the kind's own
// values, 4 on/off, 5 deformation, 6 material).
inline constexpr int32_t RestKeyTracks = 111;  // every track but on/off
inline constexpr int32_t AllTracks = 127;

// Whether track t (0..6) may hold keys for object n; false for any other t.
bool IsTrackAllowed(int n, int t);
// Gives object n seven empty tracks holding only their rest key (key 0 at frame 0, no ease,
// on, no spline) with n's present state in every track it may key, and in the position,
// rotation and scale tracks of fire lamps and planes too. Makes room in the key tables first
// unless a project file is being read (its reader sized them for the whole file).
void ResetObjectTracks(int n);
// Object n is being deleted (before the objects above it move down): the tracks of objects
// n + 1..ObjectCount move down one slot, ascending; particle copies have no keys and are skipped
// while the render generates particles.
void MoveTracksOfDeletedObject(int n);
// Copies the ease values and the values of track t from key slot `from` of object `source` to
// slot `to` of object `target` (not the frame). Track 3 copies what the target's kind keeps.
void CopyKeyData(int source, int target, int from, int to, int t);

// The room checks run before SetKeyAtCurrentFrame: they grow the key tables where a track of
// the mask (or of ForceTracks) will get a new key at CurrentFrame and has reached its
// second-last slot. KeyCapacityOk is left false, with message 157 queued, when the tables
// cannot grow; the caller then records nothing.
void EnsureKeyRoomForObject(int n, int32_t mask);
// The same for object n and, by the key options, its subtree (not for the camera) or its whole
// hierarchy.
void EnsureKeyRoomForHierarchy(int n, int32_t mask);
// The same for every object a change of the selection keys: the selected objects, the hidden
// objects below a selected ancestor, and with ForceTrackTree the rest of their hierarchies.
// Objects below a selected ancestor count only with `followers`, ForceTrackChildren or
// ForceTrackTree. Succeeds at once while points or facets are selected.
void EnsureKeyRoomForSelection(int32_t mask, bool followers);
// A hidden object below a selected ancestor that moves with it (not the background and the
// lights without a place, which do not move): it counts with the selection's keys.
bool FollowsSelectedAncestor(int n);

// Moves CurrentFrame by delta and evaluates the animation there; 0 evaluates again. A frame
// below 0 or above 9999 is refused (nothing changes); a frame beyond AnimFrameCount lengthens
// the animation (AnimFrameCount and AnimEndFrame). In animation/frame_navigation.cpp.
void StepFrame(int delta);
// Stores object n's present geometry (its rest points, oriented box and centre when deformed)
// and its frames as its animation base, and the camera's angles; nothing for the background
// and ambient or parallel lights.
void StoreAnimationBase(int n);
// StoreAnimationBase of every object.
void StoreAllAnimationBases();
// Brings object n back to its animation base: points, oriented box, centre, frames, its box
// from the points, and for the camera its angles and position; nothing for the background and
// ambient or parallel lights.
void RestoreAnimationBase(int n);
