#pragma once
// The keyed values of a light (track 3) at the current frame.

// Brings light n's keyed values to CurrentFrame from the key span earlier..later of its track 3:
// its colour and halo colour (key bytes / 255, not rounded back to bytes), range, global scale,
// halo, star, ring and spots sizes, star angle (the shorter turn, in whole degrees), light
// radius, star width, lens-flare and spot intensity; a parallel light also its two direction
// angles (the shorter turn) with its direction vector rebuilt, a spot light its spot angle.
// Ambient lights and lamps keep their angles. Every other light value is left alone.
void InterpolateLightKeys(int n, int earlier, int later);
