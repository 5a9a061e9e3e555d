#pragma once
// The scan-line renderer: the prepared scene in camera space drawn row by row into ImageBuffer
// and the effect buffers of view slot 0, each row finished and shown as soon as it is drawn.
// Stand-in: the renderer is not built yet; the picture stays as it was cleared.

// Light per facet or per corner, colours interpolated along the rows.
void RenderScanlines();
// Every pixel shaded and lit.
void RenderScanlinesPerPixel();
