#pragma once
// The geometry block of a geometric object (points, facets, bones and skin lists, boxes,
// frames, joints, switches, area light, deformer, patch size, references, texts, material),
// and the reader of everything in a project file after its header.

// Writes the geometry block of object n (mode as for WriteSceneObject).
void WriteGeometryBlock(int mode, int n);
// Reads the rest of the file to ">EOF": every object block, the settings and particle
// systems. Objects are created from ObjectCount + 1 on in file order.
void ReadObjectList();
