#include "environment/volumetric_spot_meshes.h"

void PrepareVolumetricSpotMeshes(int) {}
