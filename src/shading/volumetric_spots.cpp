#include "shading/volumetric_spots.h"

void AddVolumetricSpotLights(double, double, double, double, double, double, double) {
    VolumetricLightFound = 0;
    VolumetricLightR = VolumetricLightG = VolumetricLightB = 0;
}
