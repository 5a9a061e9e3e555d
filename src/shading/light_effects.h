#pragma once
// The lens effects of the lights over a finished picture: glows, rings, star rays, lens flares.
// Stand-in: the effects are not drawn yet; the picture stays as rendered.

// Draws the effects of every light; called once per finished picture.
void DrawLightEffects();
