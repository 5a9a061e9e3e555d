#pragma once
// The flicker of lamps placed in fire objects: for a full render each fire lamp is moved within
// the fire's extent and dimmed by the fire's noise at the frame, and put back afterwards. While
// a lamp is moved, its own position and colour wait in its rows of LightDirectionVector and
// LightDirectionCamera, which a point light does not use otherwise.

// Mode 1 moves and dims the fire lamps for the frame at CurrentFrame; mode 0 puts them back
// exactly; other modes do nothing. Nothing between the two may change which lamps take part.
void FlickerFireLamps(int mode);
