#pragma once
// The animation's on/off track (track 4) at the current frame, applied around a render: what it
// switches off is hidden for the render (geometric objects, lights through LightOn, the
// background through RenderFlags[0]) and shown again afterwards. ObjectVisibleSaved marks the
// geometric objects the pass hid.

// Mode 0 hides what the on/off keys switch off at CurrentFrame; mode 1 shows it again; other
// modes do nothing. Helper objects, and particle copies while particles are generated, are
// left alone. An object whose track holds no key counts as on.
void ApplyOnOffKeys(int mode);
// Whether object n is on at CurrentFrame by the key of its on/off track in effect there.
bool OnAtCurrentFrame(int n);
