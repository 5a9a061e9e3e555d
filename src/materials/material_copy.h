#pragma once
// Copying one object's material onto another.
// Stand-in: copies the material columns slot for slot; lacks the texture frames kept at their
// offset from the destination's centre, the material track and the material references.

// Gives object `to` every material column of object `from`: colours, surface, colour map,
// texture switches, pattern and parameters, halo, waves, landscape and bitmap layers and the
// anchor texts.
void CopyMaterial(int to, int from);
