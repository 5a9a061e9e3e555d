#pragma once
// The deformation pipeline: every object may carry a deformer (bend, twist, curve along one of
// its own axes) that acts on it and on everything below it in the object tree. The current
// point pool shows the deformed shape; the rest copy beside it keeps the undeformed one.
//
// Every editor that changes points, facets or the set of objects brackets its change:
// RestoreUndeformedPoints, the change, ObjectDirty set for every object, ApplyAllDeformations,
// MarkDeformedObjects. Moves, turns and scales of whole objects change the rest copy together
// with the current points, mark only the objects they changed dirty and call
// ApplyAllDeformations.
#include <cstdint>

inline uint8_t ShowDeformations = 0;  // deformed objects are shown deformed

// True when object n's deformer bends, twists or curves (any value off neutral by over 1e-9).
bool HasActiveDeformer(int n);
// Re-deforms every hierarchy that carries an active deformer and holds a dirty object. Does
// nothing while ShowDeformations is off; leaves ObjectDirty as it is.
void ApplyAllDeformations();
// Restores (or first stores) the rest copy of the hierarchy of the topmost active deformer at or
// above n and deforms it again from the top, outer deformers first.
void DeformHierarchy(int n);
// Deforms the objects of tree rows firstRow..lastRow with object n's deformer, in n's own frame.
void DeformObject(int n, int firstRow, int lastRow);
// Moves an object that is not a mesh or patch by d: its points, its box and oriented-box corner
// (unless ViewportAnimationPass) and, for the camera, the camera position.
void ShiftAnalyticObject(int o, const double d[3]);
// Sets ObjectDeformed inside the subtree of every active deformer; clears ObjectDeformed and
// RestCopyStored of every other object.
void MarkDeformedObjects();
// With deformations shown, puts the rest geometry of every deformed object back and clears
// both flags of every object.
void RestoreUndeformedPoints();
// Restores n's geometry from its rest copy when one is stored, else stores it.
void SwapRestPoints(int n);
