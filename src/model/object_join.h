#pragma once
// The mesh part of joining two meshes into one: b's points and facets are appended to a and b is
// deleted (the join command around it is meshops/mesh_join.h).

// Appends mesh b to mesh a and deletes b. a is lowered by one when b had the lower number,
// since deleting b renumbers a; the caller reads the joined object's number from it.
void AppendObjectMesh(int& a, int b);
