#pragma once
// Byte copies (0..255) of the viewport colours (ViewportColors, shell/shell_state.h) that the
// drawing reads. The background colour's copy is ViewportBackgroundRed .. Blue
// (viewport/viewport_draw.h).
// Stand-in: derives the background only; the grid and facet copies come with the settings file.

// Derives the byte copies from ViewportColors: each component x 255, rounded half up and kept
// within 0..255.
void DeriveViewportColorBytes();
