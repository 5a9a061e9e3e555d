#pragma once
// The global and caustic photon maps shot from the lights before a ray-traced picture, and
// the photon light gathered from them at a lit point.

// Entries of a light record's PhotonWork: the energy one photon of the light carries in each
// map (set by the photon pass); then, in the gathering work of PhotonGatherWork, what gathering
// leaves for the lighting of the current point (a weight and a colour per map).
enum PhotonWorkEntry {
    PhotonGlobalEnergy = 0,
    PhotonCausticEnergy = 1,
    PhotonGlobalWeight = 2,
    PhotonGlobalR = 3,
    PhotonGlobalG = 4,
    PhotonGlobalB = 5,
    PhotonCausticWeight = 6,
    PhotonCausticR = 7,
    PhotonCausticG = 8,
    PhotonCausticB = 9,
};

// The gathering work of emitter `light` (entries PhotonGlobalWeight..PhotonCausticB; the
// entries below are not used): every thread gathers into its own, as rows are traced side by
// side while the light records are read only.
float* PhotonGatherWork(int light);

// Shoots and stores the photons of every light that emits them under the progress form
// (CancelMark "Q" when stopped or out of memory: nothing is balanced then), balances both maps
// and sets the gather radii. With no geometric object taking part the maps stay empty and no
// form is shown. Maps kept from the previous frame (PhotonMapsBuilt) are only re-balanced.
void BuildPhotonMaps();
// Frees both photon maps and the gathering tables after a picture.
void ReleasePhotonMaps();
// The photon light at the current point: with PhotonMapIllumination added to the caller's
// diffuse sum (wdR, wdG, wdB), otherwise left per light in its PhotonGatherWork entries. Within one
// pixel's samples (IrradianceStoreOn / IrradianceReuseOn) a nearby estimate on the same object
// is reused. Needs the tables of CreatePhotonGatherTables and balanced maps.
void GatherPhotons(double& wdR, double& wdG, double& wdB);
