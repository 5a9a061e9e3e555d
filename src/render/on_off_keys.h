#pragma once
// The animation's on/off track at the current frame, applied around a render.
// Stand-in: the on/off track is not read yet; nothing is switched.

// Mode 0 hides what the on/off keys switch off at CurrentFrame; mode 1 shows it again.
void ApplyOnOffKeys(int mode);
