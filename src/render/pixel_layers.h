#pragma once
// The transparent points of each pixel column of the row the scan-line renderer fills: up to
// nine layers a column (PixelLayerCount), each with its object, camera-space point, its own lit
// colour, the surface colour that filters the light from behind, and its transparency. The layer
// tables are indexed [column 0..MaxImageSize, layer 0..PixelLayerLast], the column varying
// fastest; PixelLayerObject, PixelLayerDepth, PixelLayerColor and PixelLayerCount sit beside the
// row buffers in render/render_settings.h. Only the count is reset per row; fields of layers
// beyond it are stale and never read.
// Stand-in: adding a layer is built; the column resolve that blends a finished row's layers
// comes with the scan-line renderer.
#include <cstdint>

#include "model/table.h"
#include "render/render_settings.h"

inline Table<double, 2> PixelLayerX, PixelLayerY;        // camera-space x and y of the layer's point
inline Table<std::uint8_t, 3> PixelLayerSurfaceColor;   // [.., .., 0..2] surface colour x 255
inline Table<std::uint8_t, 2> PixelLayerTransparency;   // x 255: 0 opaque .. 255 clear
inline std::uint8_t PixelLayered = 0;  // 255: the last point offered was stored, 0: it was not

// Dimensions the layer tables above for columns 0..MaxImageSize.
void DimPixelLayerTables();

// Offers the current point (CurrentPointX..Z of HitObject, colour bytes PixelRed..Blue, surface
// colour SurfaceColorR..B, transparency from HitTransparency under HitTransparencyMapOn, else the
// material's) as a transparent layer of column ColumnWork. A full column drops its farthest layer
// for a nearer point, or drops the point; a point within a depth of 1 of a layer of the same
// object is not stored. A stored point turns RowColumnCoverage 0 into 2 and 1 into 3.
void ResolvePixelLayers();
