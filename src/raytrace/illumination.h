#pragma once
// The lit colour of a shaded point: the sum over the lights and luminous objects of ambient,
// diffuse and highlight light, shadows, light maps, the photon maps' share and the material's
// own glow. Reads the point, normal and surface colour of the shared ray state and leaves the
// result in ResultColorR.. .
// Stand-in: the lighting is not built yet; the result is the surface colour.

// `transparent`: the point is drawn as a transparent surface (only its opaque share is lit);
// `lightMaps`: the light maps of spot and parallel lights take part.
void IlluminatePoint(bool transparent, bool lightMaps);
