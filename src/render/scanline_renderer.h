#pragma once
// The scan-line renderer: the prepared scene in camera space drawn row by row into ImageBuffer
// and the effect buffers of view slot 0, each row finished and shown as soon as it is drawn.
// The caller has prepared the scene (PrepareSceneForRender), cleared ImageBuffer, set the effect
// buffers and their flags and the projection constants of view slot 0. Both run to the end or
// until CancelMark holds "Q"; a stop leaves the rows drawn so far and runs no post effect. The
// picture extents ObjectsTopRow..ObjectsRightColumn stay set for the post effects and drivers.

// Light per facet or per corner, colours interpolated along the rows.
void RenderScanlines();
// Every pixel shaded and lit.
void RenderScanlinesPerPixel();
