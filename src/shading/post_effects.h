#pragma once
// The effects laid over a finished picture of either renderer, in place in ImageBuffer
// (render/render_window.h), from the buffers the renderer filled beside it
// (render/render_buffers.h): halos around the outlines of objects whose material has one, the
// depth-of-field blur, and small four-ray stars on the brightest highlights. Each works inside the
// rectangle the objects cover (ObjectsTopRow..), shows the rows it changed when they belong to the
// current video field, keeps the program answering and stops when CancelMark is "Q"; rows already
// changed stay changed. Byte results round to the nearest integer, halves to even.

// Halos: every pixel of a haloed object that borders another object or the background lying at
// its depth or behind spreads the halo colour over the square of the halo's radius (fading
// linearly with the rounded distance; over the object itself only with Overlay, at 3/4), never
// over what lies in front of it. Fog at the pixel tints and dims the halo. Every row of the
// current field is redrawn at the end, also after a stop.
void ApplyObjectHalos();
// Depth of field: each pixel is blurred by how far its image distance lies from the camera's
// (CameraZoom), for the lens F = round(1 / (1 / DepthOfFocus + 1 / CameraZoom)) and the amount
// F / DepthOfFocusRange, with the smallest of the four kernels the amount needs; a kernel cut by
// the picture border is made up by scaling. Blurred rows wait in DepthOfFieldRows and go back four
// rows late, so the blur reads only unblurred pixels. With DepthOfFocus, CameraZoom, their
// reciprocal sum or DepthOfFocusRange 0 the picture is left as it is.
void ApplyDepthOfField();
// Sparkle: a pixel whose SparkleBuffer value lies above round(SparkleThreshold x 255) gets a
// four-ray star in half its own colour, sized by SparkleHeight and drawn at its depth; sparkles
// within the star's reach to the right and below are dropped.
void ApplySparkle();
// Adds the star held in GlowLayer within s / 2 pixels of (x, y) to the picture, tinted with
// EffectColorR.. (shading/effect_colors.h): each channel gains round(colour x glow / 255), at
// most up to 255. Nothing once a stop was asked for.
void AddGlowLayer(int x, int y, int s);
