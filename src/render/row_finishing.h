#pragma once
// Turning the scan-line renderer's finished rows into picture pixels: whole rows of background
// above and below the rows the facets reach, and each rendered row from its row buffers (the
// background where nothing covers a column, the opaque colour with fog and depth, the blend of
// the pixel layers). ImageBuffer holds ImageWidth pixels a row, 3 bytes (red, green, blue) each.
// The background is shown while RenderFlags element 0 is set; fog is active while
// GroundFogActive or AtmosphericFogActive is.
#include <cstdint>

// Starts the row state for row r: ScanlineRow = r, no column written yet (RowLeftColumn =
// ImageWidth, RowRightColumn = 1) and RowTouched clear. The row buffers are the renderer's.
void StartScanlineRow(int r);

// Pixel (c, r) of ImageBuffer takes the background seen through it (BackgroundColorAt, with the
// render's fog), each channel x 255 rounded.
void WriteBackgroundPixel(int c, int r);

// DepthBuffer(c, r) = the distance rounded, at most FarDistance - 1; pixels outside the buffer
// are left alone.
void StoreDepth(int c, int r, double distance);

// Writes rows first..last with the background, in increasing order, showing and reporting each
// row; stops after a row once CancelMark holds "Q". Nothing when last < first.
void FillScanlineBackgroundRows(int first, int last);

// Writes row r of ImageBuffer (and of DepthBuffer and ObjectIdBuffer where they are needed)
// from the row buffers and the row state. Neither shows the row nor reports progress.
void PostProcessScanline(int r);
