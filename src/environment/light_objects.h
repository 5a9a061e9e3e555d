#pragma once
// New light objects and the background object.
// Stand-in: the light and background editors are not built yet; lights have no gizmo mesh,
// and the cloud tables of the sky are not rebuilt.

// Light object ObjectCount + 1 of kind k (0 ambient, 1 parallel, 2 point, 3 spot) with its
// entry in LightList, a default name and the default light values; message 137 and nothing
// when the scene is full.
void CreateLightObject(int kind);
// Scales light n's gizmo to twice the larger of its light and halo radius.
void FitLightGizmoToHalo(int n);
// Cloud layer k with its default values (one preset for layer 0, another for added layers).
void SetDefaultCloudLayer(int k);
// The background object "BACKGRND" (kind 333), made BackgroundObject, with the default sky:
// a sky with clouds, one cloud layer, the atmosphere on.
void CreateBackgroundObject();
