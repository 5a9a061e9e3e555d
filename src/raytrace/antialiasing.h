#pragma once
// Anti-aliasing inside the ray-traced pixel loop: the fast mode traces a checkerboard and fills
// the pixels between from their traced neighbours; the adaptive mode supersamples pixels whose
// colour differs from the row above or from the left neighbour by more than AntialiasThreshold.

// Fast mode, after the pixel at CurrentColumn, CurrentRow whose colour is in PixelColorR.. has
// been traced (`traced`) or filled with the background: spreads its object id to the skipped
// neighbours, fills the skipped pixels that now have all their neighbours, and advances
// CurrentColumn by the skipped column (not at the last two columns of the view).
void InterpolateSkippedPixels(bool traced);
// Adaptive mode, after the pixel just traced (PixelColorR..): compares it with the row cache and
// the previous pixel and supersamples where they differ; then caches its colour.
void AdaptiveAntialiasPixel();
// Supersamples pixel (x, y), whose present colour is in ResultColorR..: (AntialiasDepth + 1)^2
// samples on a regular grid from the pixel's corner, the present one included; leaves the mean
// in ResultColorR.., writes it into the picture and averages the depth and sparkle buffers too.
void SupersamplePixel(int x, int y);
