#include "raytrace/photon_maps.h"

void BuildPhotonMaps() {}
