#include "raytrace/photon_maps.h"

#include "raytrace/photon_records.h"

void BuildPhotonMaps() {}

void ReleasePhotonMaps() {
    GlobalPhotonMap = {};
    CausticPhotonMap = {};
    GlobalPhotonCount = 0;
    CausticPhotonCount = 0;
}

void GatherPhotons(double&, double&, double&) {}
