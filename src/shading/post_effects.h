#pragma once
// Post effects over a finished picture that read the per-pixel buffers: object halos, depth of
// field and sparkle.
// Stand-in: the effects are not built yet; the picture stays as rendered.

void ApplyObjectHalos();
void ApplyDepthOfField();
void ApplySparkle();
