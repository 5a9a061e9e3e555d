#pragma once
// What the scene model asks of the mesh operations: bones and their skin lists, the
// deformations shown in the views.
// Stand-in: skin weights are not summed and deformations are not recomputed until the
// bones tool and the deformer exist.
#include <cstdint>
#include <vector>

inline uint8_t ShowDeformations = 0;  // deformed objects are shown deformed
inline int32_t SelectionExists = 0;   // 1 when some object is selected

// A bone's skin list: per skinned point its offset and its weight (32767 = 1.0), 8 bytes a
// point. Lists are kept by handle; handle 0 is no list.
struct SkinListEntry {
    int32_t pointOffset;
    int32_t weight;
};
// Allocates a zero-filled list of `points` entries; returns its handle, 0 when memory is short.
int32_t AllocateSkinList(int32_t points);
// The entries of a list; nullptr for handle 0 or a freed handle.
std::vector<SkinListEntry>* SkinListData(int32_t handle);

// Frees bone n's skin list and sets its SkinListHandle and SkinPointCount to 0.
void FreeSkinList(int n);
// Frees the skin lists of every object of the scene.
void FreeAllSkinLists();
// Recomputes CarriesBones of every object: a mesh carries bones when bone rows hang below it.
void MarkSkinnedObjects();
// Sums the weights of the bones bound to each point of skin object n.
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
