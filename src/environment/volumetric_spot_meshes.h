#pragma once
// The cone meshes of spot lights with a volumetric beam, swapped in for a render.
// Stand-in: the cones are not built yet; the lights keep their meshes.

// Mode 0 gives every volumetric spot light its cone mesh; mode 1 restores the lights' meshes.
void PrepareVolumetricSpotMeshes(int mode);
