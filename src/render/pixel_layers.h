#pragma once
// The transparent points of each pixel column of the row the scan-line renderer fills: up to
// nine layers a column (PixelLayerCount), each with its object, camera-space point, its own lit
// colour, the surface colour that filters the light from behind, and its transparency. The layer
// tables are indexed [column 0..MaxImageSize, layer 0..PixelLayerLast], the column varying
// fastest; PixelLayerObject, PixelLayerDepth, PixelLayerColor and PixelLayerCount sit beside the
// row buffers in render/render_settings.h. Only the count is reset per row; fields of layers
// beyond it are stale and never read.
#include <cstdint>

#include "model/table.h"
#include "render/render_settings.h"

// Like the row buffers, one set per thread that fills rows.
inline thread_local Table<double, 2> PixelLayerX, PixelLayerY;      // camera-space x and y of the layer's point
inline thread_local Table<std::uint8_t, 3> PixelLayerSurfaceColor;  // [.., .., 0..2] surface colour x 255
inline thread_local Table<std::uint8_t, 2> PixelLayerTransparency;  // x 255: 0 opaque .. 255 clear
inline thread_local std::uint8_t PixelLayered = 0;  // 255: the last point offered was stored, 0: it was not

// Dimensions the layer tables above for columns 0..MaxImageSize.
void DimPixelLayerTables();

// A thread that fills rows beside the one that started the program: its row buffers (the
// colours, depths, layer counts and a column coverage of its own, which RowCoverage then points
// at) and layer tables dimensioned for columns 0..MaxImageSize with PixelLayerLast layers, empty.
void DimRowBuffersOfThread();

// Offers the current point (CurrentPointX..Z of HitObject, colour bytes PixelRed..Blue, surface
// colour SurfaceColorR..B, transparency from HitTransparency under HitTransparencyMapOn, else the
// material's) as a transparent layer of column ColumnWork. A full column drops its farthest layer
// for a nearer point, or drops the point; a point within a depth of 1 of a layer of the same
// object is not stored. A stored point turns the column coverage (RowCoverage) 0 into 2 and 1 into 3.
void ResolvePixelLayers();

// Resolves column c of row r once the row is finished (its coverage 2 or 3): the opaque
// point of the row buffers joins the layers as one more entry (object 0) under coverage 3, the
// entries are ordered nearest first (equal depths in stored order), and the colour is
// blended from the farthest entry in front of the opaque point (or from the background, or black,
// under coverage 2) to the nearest: colour x surface x transparency + the layer's own light, with
// the render's fog between entries. Leaves the bytes in PixelRed..Blue; writes ObjectIdBuffer
// (the nearest layer's object; an opaque point nearest keeps its own) and DepthBuffer (the
// nearest entry's distance) when they are needed.
void ResolvePixelColumn(int c, int r);
