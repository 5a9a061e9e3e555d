#pragma once
// Recording keys at the current frame and bringing the scene to it.

#include <cstdint>

// Records object n's present state as keys at CurrentFrame in the tracks of trackMask and of
// ForceTracks that n may key: a key at the frame is captured again, otherwise one is inserted
// in frame order (later keys move up one slot). At frame 0 this rewrites the rest keys.
// explicitKey is true for the object the user changed and false for one keyed along with it (a
// child, the rest of a hierarchy); only an explicit rotation captures an existing rotation key
// again. While the light or material editor records its own track, forced tracks are left
// alone. A full track has the tables grown first and is skipped when they cannot grow.
void SetKeyAtCurrentFrame(int32_t n, int32_t trackMask, bool explicitKey);
// The slot of the first key of track t of object row r whose frame is not below CurrentFrame,
// or the last key when all lie before it.
int FindKeySlot(int r, int t);
// Whether a change with this mask leaves track t alone: the light editor (mask 8) and the
// material editor (mask 64) key only their own track while they are open.
bool EditorVetoesTrack(int32_t trackMask, int t);
// Brings the scene to CurrentFrame, in this order: SkinUpdatePending cleared; with
// ShowDeformations the deformed objects released (a tool's evaluation releases only the dirty
// ones and keeps ObjectDirty); above frame 0 the hierarchy pass; unless a tool evaluates, every
// object in tree order back to its animation base at frame 0 and its joint-angle, light/camera/
// background, deformer and material tracks interpolated (while an animation renders, objects
// that are not render-relevant keep their values); above frame 0 the boxes of the dirty objects
// refreshed, light gizmos fitted and derived angles refreshed; at frame 0 every object marked
// dirty; the deformations applied; and an animated focus distance set to the focus object's
// distance from the camera, rounded. Defined in animation_evaluation.cpp.
void EvaluateAnimation();
// While CurrentFrame is not 0, maps the move (x, y, z) of object n through the inverse of its
// ancestors' animated scales: for each ancestor, from the parent up, whose scale key at the
// frame differs from its rest lengths (all of them above 1e-9), the vector is scaled along the
// ancestor's present axes by rest length / present length. A top-level object's move, and any
// move at frame 0, stays as it is.
void ApplyParentScales(int n, double& x, double& y, double& z);
