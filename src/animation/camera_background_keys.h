#pragma once
// The keyed values of the camera and the background (track 3) at the current frame.

// The camera's focal length CameraFocus at CurrentFrame, moved linearly over the key span
// earlier..later of camera n's track 3.
void InterpolateCameraKeys(int n, int earlier, int later);

// The background's keyed sky at CurrentFrame from the key span earlier..later of background n's
// track 3: the colour-range angle (the shorter turn), the fog, haze, atmosphere, sun distortion,
// precipitation, rainbow and star-field reals (linear), PrecipitationCount (whole numbers from
// the earlier key's value rounded), the colour range BackgroundColorMap and the cloud layers
// 0..CloudLayerLast. The fog colour and density of older files (components 0..2 and 9) change
// nothing.
//
// The colour range: each key's map has its entry count (clamped to 1..30) in the first entry's
// position byte; the result has the larger count m. A map with fewer entries lends its last
// entry to the missing ones, and the first entry stands at position 0. Every position and
// colour byte moves by the whole-number rule. Then entries that have come to the same position
// as the entry after them are dropped in favour of that later entry, the following entries
// closing up and the count falling by one; bytes behind the final count are left as they lie.
// So maps whose positions rise give the earlier key's map at f = 0 and the later key's at f = 1,
// counts included.
void InterpolateBackgroundKeys(int n, int earlier, int later);
