#pragma once
// The bones tool's editing of skin points: binding the selected points of ToolSkinObject to
// the current bone, painting weights onto them, binding by the bone's envelope, and the marks
// and selections that show which points a bone holds. The work arrays and the tool state they
// read are in meshops/mesh_edit_settings.h; "the group" is the current object group.

// Selects the current bone's points of the skin (skin mode) and loads their assigned weights
// into SkinPointWeights (-1 for the others); clears every sub-selection first.
void LoadBonePointsAsSelection();
// Before assigning from a rubber band: a newly selected point takes CurrentSkinWeight, a point
// no longer selected gets -1.
void SyncNewPointWeights();
// Paint mode, at the release after the weight changed: the selected points get
// CurrentSkinWeight and the bone's list is rebuilt with an undo step.
void ApplyWeightToSelection();
// After a rubber band in paint mode: deselects the selected skin points the current bone does
// not hold.
void KeepOnlyBonePointsSelected();
// Binds the skin points selected in the group to the current bone (no point frees its list),
// with an undo step. A bone bound to another skin loses its list.
void AssignSelectedSkinPoints();
// Marks for the viewports the skin points bound to the skeleton's bones (only the current
// bone's in paint mode) and counts the bound points; in paint mode a single selected bound
// point gives its weight to CurrentSkinWeight.
void MarkBoundSkinPoints();
// Button 24: the skin points inside the current bone's envelope (the capsule of radius
// BoneRadius2 around it, measured on the rest shape of deformed objects) are bound to it with
// their falloff weights (assign mode), or the selected ones inside take those weights (paint
// mode).
void AssignPointsByEnvelope();
