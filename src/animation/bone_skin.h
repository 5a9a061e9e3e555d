#pragma once
// Bones deforming their skins at a frame, inside the hierarchy pass (animation/hierarchy_pass.h).
//
// A mesh or patch surface that carries bones (bones and helper objects below it in the tree)
// is their skin: every bound point moves by the weighted sum, over its bones, of the motion
// each bone makes relative to the skin (a linear blend of rigid bone motions), and by the scale
// of each scaled bone. The pass first carries each bone's base frame with its skin's motion
// (where the bone would be had it not moved against the skin), then, once every object is
// placed, turns the bound points from there to each bone's present frame; after the scale step
// it scales the points of scaled bones about the bones' centres. All bones read the skin's
// points as the placement left them and the displacements, summed in MeshWorkX..Z with
// MeshMarkByte, are added only at the end.
//
// A bone chain below a row: the bones and helper objects of its subtree, walked through; any
// other object ends the walk into its own subtree, so bones below a second mesh belong to that
// mesh. A skin list entry that names no point of its skin (left stale by a later edit of the
// mesh or patch) moves nothing; a bone reached from one carrier but bound to another skin has
// no carried frame in this pass and moves nothing either.

// The four mark sets of AnimMarkBits [object, set], all cleared at the start of each pass.
enum AnimMarkSet {
    BoneChainMark = 0,   // bones and helper objects found below a carrier of bones
    SkinMovedMark = 1,   // skins whose bound bones were carried
    BoneScaledMark = 2,  // bone-chain objects scaled in this pass
    SkinScaledMark = 3,  // skins to deform by scaled bones
};

// Some skin is marked in SkinMovedMark; cleared before each pass.
inline bool SkinUpdatePending = false;

// Whether object n is marked in the set (false for an object outside the marks' table).
bool AnimMarked(int n, AnimMarkSet set);
void SetAnimMark(int n, AnimMarkSet set);
// Clears n in all four sets.
void ClearAnimMarks(int n);

// Called right after carrier n (CarriesBones set) was placed, with the rotation cache and the
// transform origin and target describing n's motion from its base: marks the bone chain below
// n in BoneChainMark and gives every bone of it that is bound to n and has a skin list its
// carried base frame in AnimBoneFrame (row 0 the centre, rows 1..3 the X, Y and Z axes),
// marking n in SkinMovedMark and setting SkinUpdatePending.
void CarryBoneRestFrames(int n);
// Moves the bound points of every skin marked in SkinMovedMark by the bones' turns from their
// carried frames to their present frames, weighted by the effective weights.
void DeformSkinsByBones();
// Scales the bound points of the skins marked in SkinScaledMark by the matrices that the scale
// step stored in ObjectAnimRotation for each scaled bone or helper object, about its centre.
void DeformSkinsByScaledBones();
// Adds the displacements that the cached scale matrix, about the transform origin carried to
// the target, gives the points of skin d bound to the bone at row r and to every bone of its
// chain below it, each with that bone's weights.
void AccumulateScaledBoneSkin(int r, int d);
