#pragma once
// Copying one object's material onto another, and the material references: an object whose
// reference (TexturePattern column 0) names another object holds a full copy of that object's
// material, brought in step by SyncReferencedMaterials.

// Gives object `to` every material column of object `from` (the columns with the material role
// of the column registry) and makes `to` refer to `from`. An area light never gleams: its
// GleamOn and Gleaming become 0. The texture frames keep their offset from the object's centre
// in the modelling state, their axes are copied. Unless `from` is slot 0, the material track
// (track 6) of `to` becomes a copy of the track of `from`.
void CopyMaterial(int to, int from);

// One ascending pass over objects 1..ObjectCount: each object that refers to another object
// gets that object's material of the moment. A reference to the object itself or to a number
// outside 1..ObjectCount (only a damaged file makes one) is skipped.
void SyncReferencedMaterials();
