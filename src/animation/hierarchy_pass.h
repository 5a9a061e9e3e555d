#pragma once
// The hierarchy pass: brings every positioned object to CurrentFrame along the object tree.
//
// Position and rotation keys are stored against an object's reference frame. At every frame the
// pass rebuilds each reference frame from its base and carries it with the motion of every
// ancestor, so a child follows its parents and its own keys add its own motion in the turned
// frame. Then it rebuilds each object's frame, points and oriented box from its animation base,
// lets bones deform their skins, and applies the scale keys to whole subtrees. Everything is
// rebuilt from the bases, so the same frame always gives the same scene.
//
// Skipped in a pass (keeping frames and points of the evaluation before): an object that is
// not render-relevant while an animation renders (AnimationRenderActive), and one that is not
// marked in ObjectDirty while a tool evaluates (ToolEvaluation).

// Whether object n is skipped in this pass.
bool SkippedInPass(int n);

// The pass, at a CurrentFrame above 0, after SkinUpdatePending was cleared:
// 1. every reference frame not skipped back to its base; the mark sets cleared;
// 2. in tree order every object but the background and ambient and parallel lights placed from
//    its keys, its descendants' reference frames carried with it, and the bones below a carrier
//    given their carried frames;
// 3. the skins deformed by their bones;
// 4. AnimLinkVectorA = the reference frame's centre and AnimLinkVectorB = the frame's centre of
//    every object;
// 5. in tree order every object whose scale key differs from its rest scale scaled along its
//    own axes about its centre, with its subtree; a rest or keyed length of 1e-9 or less on any
//    axis leaves it unscaled;
// 6. the skins deformed by scaled bones.
void EvaluateObjectHierarchy();

// Rewrites object n's frame, points and oriented box (analytic kinds 1..6) from its base: a
// point p goes to R (p - origin) + target (R cached). An angle below 1e-9 makes it a pure
// translation by target - origin, exact to the bit. Lights, the camera and the background have
// their frame turned but their drawn points only translated. Sets ObjectDirty (n).
void ApplyAnimatedPlacement(int n, double angle);
// Carries the reference frame of every object below row r by MatchMatrix from the transform
// origin to the target (not render-relevant objects excepted while an animation renders).
void CarryDescendantReferenceFrames(int r);
// Applies the cached scale matrix S to object n at row r and its subtree about n's centre:
// where the object keeps its analytic shape under S (tools/analytic_shape.h) its points (and
// oriented box) are scaled, otherwise it is only carried with its centre; n's frame axes are
// scaled, a descendant's frame and reference frame move with its centre. Sets ObjectDirty of
// every object of the subtree.
void ApplyAnimatedScale(int r, int n);
// Object n's box, centre and, for meshes, patch surfaces, lights, the camera and the
// background, its oriented box from its present points; the camera position follows the centre.
void RefreshMovedObjectBounds(int n);
