#pragma once
// The helix sweep: the whole profile swept along an elliptic helix of radii ShapeRadiusA (x)
// and ShapeRadiusB (z), SpringTurns turns of SpringStepsPerTurn rings each, falling HelixPitch
// per turn from half the height above the origin; the extrusion builder's spring mode.

// Writes every point of the newest object, ring by ring from ObjectFirstPoint on, and sets its
// point count, last point, box, centre and frame. The builder has registered the object,
// reserved its room and stored the template's box (so ObjectCenter is the template's centre);
// the facets are the builder's.
void PlaceProfileOnHelix();
