#pragma once
// Joining two meshes into one: b's points and facets are appended to a, b is deleted and
// the user names the joined object.

// Joins mesh b into mesh a, makes the result current, updates its bounds and
// deformations and opens the rename box.
void CombineObjects(int a, int b);
// The mesh part of the join. a is lowered by one when b had the lower number, since
// deleting b renumbers a; the caller reads the joined object's number from it.
void AppendObjectMesh(int& a, int b);
// The box in which the user names joined object n; it ends with a name that is not empty.
void RenameJoinedObject(int n);
