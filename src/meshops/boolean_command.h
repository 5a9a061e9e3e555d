#pragma once
// The join and boolean commands 220..225 as the menus reach them: the pair of selected meshes
// in tree order, the question before the change, the progress form, the chain of mesh steps
// (meshops/mesh_join.h) and the undo step, or after Cancel the last recorded scene reloaded.
// 220 join, 221 union, 222 first minus second, 223 second minus first, 224 intersection,
// 225 split along the intersection.

// The two objects selected in the current group, in tree order, ordered for the command: 223
// exchanges them; 220, 221, 224 and 225 put the current object first when it is the second.
// False without a message unless exactly two are selected; false with message 170 as soon as
// one of them is not a plain mesh (another kind, a bone or a helper object).
bool PickBooleanPair(int command, int& first, int& second);
// Asks whether to go on, naming the object that receives the result; true for the first button.
// An open render window gives way to the box first.
bool ConfirmBooleanCommand(int first);
// Runs command 220..225 on the two selected meshes.
void RunBooleanCommand(int command);
