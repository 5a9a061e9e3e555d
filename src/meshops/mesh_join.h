#pragma once
// Joining two meshes and the boolean operations on them, as commands: the join with its rename
// box, and the wrappers that run the boolean steps (meshops/boolean_ops.h) and join the parts
// left. The mesh part of the join is the scene model's (model/object_join.h).

// Joins mesh b into mesh a, makes the result current, updates its bounds and
// deformations and opens the rename box.
void CombineObjects(int a, int b);
// The box in which the user names joined object n; it ends with a name that is not empty.
void RenameJoinedObject(int n);

// Joins mesh b into mesh a and welds their coincident points.
void JoinObjects(int a, int b);
// Splits meshes a and b along their intersection.
void SplitObjectsAtIntersection(int a, int b);
// The boolean operations on meshes a and b; each step is skipped once the progress form's
// Cancel was pressed, and the parts left are joined when no mesh disappeared.
void BooleanUnion(int a, int b);
void BooleanDifference(int a, int b);
void BooleanIntersection(int a, int b);
