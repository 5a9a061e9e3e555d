#pragma once
// The bones and their skins: which mesh or patch owns a bone in the object tree, the upkeep of
// the bones' skin lists (the blocks themselves are model/skin_lists.h) and the weights, summed
// across bones and computed from a bone's envelope. The deformation services that every editor
// brackets its changes with are in meshops/deform_pipeline.h.
//
// Every routine that reads a list passes over an entry that names no point of its skin (an
// offset outside the skin's points, a column or row outside the patch): such an entry, left by
// a damaged file or an edit that renumbered the skin, touches nothing and is dropped by the next
// BuildSkinList of its bone.
#include <cstdint>

#include "meshops/deform_pipeline.h"
#include "model/skin_lists.h"
#include "tools/selection_box.h"  // SelectionExists

// ---- Binding ----
// The tree row of the mesh or patch owning the bone at `row`, looking up through bones and
// helper objects; 0 when the first other ancestor is no mesh or patch, or there is none.
int BoneOwnerPosition(int row);
// The object owning bone b, 0 none.
int SkinOwnerOfBone(int b);
// The first bone among the children of o's row, looking into helper objects; 0 none.
int FirstBoneBelow(int o);
// Recomputes CarriesBones of every object and locks the joints of the owners of bones.
void MarkSkinnedObjects();
// Binds every bone to its current owner, freeing the list of a bone whose owner changed.
void RebindBoneSkins();
// Object n is being deleted (before the objects above it move down): frees its own skin list
// when it is a bone, unbinds the bones bound to it and frees their lists when it carries bones,
// and lowers every bone's skin object number above n.
void UnbindBonesOfDeletedObject(int n);

// ---- Lists ----
// The pool index of the skin point an entry of a list on `skin` names; -1 when it names none.
int32_t SkinEntryPoint(int skin, const SkinListEntry& e);
// Replaces bone's list by one entry per point of skin marked in MeshMarkByte, in point order,
// with the assigned weights of SkinPointWeights while SkinPointWeightsOn. count is the number of
// marked points; the list holds only the entries actually written.
void BuildSkinList(int skin, int bone, int32_t count);
// Frees the lists of every bone bound to skin (their SkinObject stays).
void FreeSkinListsOfObject(int skin);
// Recomputes the effective weights of every list bound to skin: where the assigned weights on a
// point sum to more than 32767 they are scaled down to that sum; elsewhere they equal the
// assigned ones.
void SumSkinWeights(int skin);
// Keeps the lists of a patch valid after a column or row was inserted in front (du or dv +1) or
// the first one removed (-1); entries that fall outside the patch are dropped.
void RemapSkinPoints(int patch, int du, int dv);

// ---- Weights ----
// The weight 0..1 the falloff curve of the bone gives at distance d from its axis: 1 up to
// BoneRadius1, 0 beyond BoneRadius2.
double BoneFalloffWeight(int bone, double d);
