#pragma once
// The flicker of lamps placed in fire objects.
// Stand-in: the lamps do not flicker yet; nothing is moved or dimmed.

// Mode 1 moves and dims the fire lamps for the frame; mode 0 puts them back exactly.
void FlickerFireLamps(int mode);
