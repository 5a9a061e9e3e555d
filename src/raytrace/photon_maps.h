#pragma once
// The global and caustic photon maps shot from the lights before a ray-traced picture.
// Stand-in: photon shooting is not built yet; no map is built and nothing is gathered.

// Shoots and stores the photons of every light that emits them (CancelMark "Q" when stopped).
void BuildPhotonMaps();
// Frees both photon maps and the gathering tables after a picture.
void ReleasePhotonMaps();
