#pragma once
// Anti-aliasing inside the ray-traced pixel loop: the fast checkerboard mode and the adaptive
// mode that supersamples pixels differing from their neighbours.
// Stand-in: neither mode is built yet; every pixel keeps its one traced sample.

// Fast mode: fills the skipped neighbours of the pixel at CurrentColumn, CurrentRow.
void InterpolateSkippedPixels();
// Adaptive mode: compares the pixel just traced (PixelColorR..) with its neighbours and
// supersamples where they differ.
void AdaptiveAntialiasPixel();
