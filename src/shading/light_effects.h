#pragma once
// The lens effects of the lights over a finished picture of either renderer, drawn straight into
// ImageBuffer: for every light the camera can see, a glow (a bright core and a soft halo), star
// rays, a ring and a row of lens-flare spots along the line from the light through the
// picture's centre. Glow, rings and stars go through GlowLayer; the spots are added directly.
// A light hidden from the eye (by objects, or a spot light seen from outside its cone) keeps
// only a glow that it shows behind objects; transparent occluders and fog tint the effect
// colours. The drawing stops after the current row, spot or light once CancelMark is "Q".
#include <cstdint>

// Draws the effects of every light that is on, not ambient, and has a glow, star, ring or spots;
// called once per finished picture.
void DrawLightEffects();
// After the visibility test: when it passed transparent occluders (ShadowFiltered), the light
// and halo colour bytes (EffectColorR.., EffectHaloColorR..) are filtered through each of them.
void PrepareFlareColors();
// Glow, ring and the star rays already in GlowLayer, in the square around the light's image
// point (sx, sy) that holds the largest of them; starPixels is the star's size in pixels.
void DrawGlowAndRing(std::int16_t light, int sx, int sy, int starPixels);
// The light's lens-flare spots on the line from its mirror point through (sx, sy) and the
// picture's centre; the same seed gives the same spots.
void DrawLensFlareSpots(std::int16_t light, int sx, int sy);
// One spot of radius r about (cx, cy), reaching 2r, with size factor sizeFactor: small spots
// (below 0.2) white and at full strength, rainbow or plain grey rings for the others.
void DrawFlareSpot(std::int16_t light, int cx, int cy, int r, double sizeFactor);
// The effects of one light for the light editor's preview, while LightEffectPreviewMode is set:
// glow and ring about the pixel (sx, sy), the star about (ox, oy) from the projection centre
// (y up), the spots through the picture's centre; every size times `scale` pixels, no
// occlusion, fog or progress. Draws into ImageBuffer and GlowLayer as a render does.
void DrawLightEffectsAtScale(std::int16_t light, int sx, int sy, double ox, double oy, double scale);
