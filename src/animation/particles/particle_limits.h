#pragma once
// The ranges of a particle system's values, as its editor lets the user set them: every value
// read from a file or a scene block is brought into them, so that no later step meets a count
// that overflows, an axis that names none or a seed beyond the generator's state.

// Brings every value of system slot s into its range: counts and frames rounded into their
// limits, variations below their values, reals into their intervals (a value that is no number
// takes the lower limit), choices into their entries and switches to 0 or 1. True when some
// value changed.
bool ClampParticleSystem(int s);
