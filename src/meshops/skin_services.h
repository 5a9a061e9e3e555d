#pragma once
// The bones and the deformations shown in the views, as the scene model's edits reach them (the
// skin lists themselves are in model/skin_lists.h).
// Stand-in: skin weights are not summed and deformations are not recomputed until the
// bones tool and the deformer exist.
#include <cstdint>

inline uint8_t ShowDeformations = 0;  // deformed objects are shown deformed
inline int32_t SelectionExists = 0;   // 1 when some object is selected

// Recomputes CarriesBones of every object: a mesh carries bones when bone rows hang below it.
void MarkSkinnedObjects();
// Object n is being deleted (before the objects above it move down): frees its own skin list
// when it is a bone, unbinds the bones bound to it and frees their lists when it carries bones,
// and lowers every bone's skin object number above n.
void UnbindBonesOfDeletedObject(int n);
// Sums the weights of the bones bound to each point of skin object n. Stand-in: records its
// call.
void SumSkinWeights(int n);
// With deformations shown, puts every deformed object back to its rest geometry.
void RestoreUndeformedPoints();
// Re-deforms the hierarchies holding an object marked in ObjectDirty.
void ApplyAllDeformations();
// Marks the deformed objects.
void MarkDeformedObjects();
// Binds the bones again to the meshes above them after the hierarchy changed. Stand-in: records
// its call.
void RebindBoneSkins();
