#pragma once
// New light objects and the background object.
// Stand-in: the light editor is not built yet; lights have no gizmo mesh and the background
// keeps the sky values of its slot.

// Light object ObjectCount + 1 of kind k (0 ambient, 1 parallel, 2 point, 3 spot) with its
// entry in LightList, a default name and the default light values; message 137 and nothing
// when the scene is full.
void CreateLightObject(int kind);
// Scales light n's gizmo to twice the larger of its light and halo radius.
void FitLightGizmoToHalo(int n);
// The background object "BACKGRND" (kind 333), made BackgroundObject.
void CreateBackgroundObject();
