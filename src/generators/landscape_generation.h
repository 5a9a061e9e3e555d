#pragma once
// The height field of the landscape editor from its parameters: value-noise terrain with the
// dune and peak profiles, mapped onto the ground level..height range, the plateau cap, craters,
// the flat border and pedestal rings, terraces and cracks, and the planet radius.

// Replaces every height, the grid spacing, the box, the planet radius and the landscape's noise
// row; clears LandscapeEdited. Allocates nothing.
void GenerateLandscapeHeights();

// Grid point (i, j) is held at height 0: the outer ring with the flat border or the pedestal,
// the second ring with both.
bool LandscapePointForcedFlat(int i, int j);
