#pragma once
// Shared state of the viewport drawing: the values start-up sets, the drawing pass's state, the
// plane-view origin and world rectangle, the own rasteriser's raster state, and the polygon and
// clipping lists that the fills and the clipping routines share.
#include <cstdint>
#include <vector>

#include "model/table.h"

namespace plat {
class Dc;
}

// Half the render image's width and height divided by the focal factor: the
// slopes of the view pyramid.
inline double ViewHalfWidthRatio = 0, ViewHalfHeightRatio = 0;
// The camera's lens as the views project with it (zoom x 0.01 x focus, before the window size).
inline double FocalFactor = 0;
// The image point of the view axis: a pixel (x, y) looks along
// (x - ProjCenterX, ProjCenterY - y, FocalFactor) in camera space.
inline std::int16_t ProjCenterX = 0, ProjCenterY = 0;
inline std::int16_t GridOn = 0;
inline double GridStep = 0;
inline std::int16_t FacetObjectColor = 0;  // facets drawn in the object colour

// ---- The drawing pass ----
inline std::int32_t CurrentViewport = 0;     // slot being drawn (0: the camera pass's area)
inline std::int16_t CurrentViewType = 0;     // its view type; every plane projection reads it
inline std::uint8_t ShadedCameraDrawing = 0;  // 255 while a shaded pass projects (depths too)
inline std::uint8_t DimHiddenOverlay = 0;     // 255: depth-tested lines draw hidden pixels dimmed
inline std::uint8_t BoxesWhilePanning = 0;    // the view tool pans with boxes
inline std::uint8_t SuppressViewOverlay = 0;  // the tool overlays are left out
inline double NormalLength = 15;              // facet normals, world units
// Key paths: 0 none, 1 the selected objects', else every animated object's; children's too when set.
inline std::int16_t DrawPathMode = 0, DrawPathChildren = 0;
inline int LastGLError = 0;
inline plat::Dc* DrawDC = nullptr;  // where the GDI parts of a drawing go: the window's DC or the GL bitmap's

// ---- Plane views ----
// Screen coordinate of world coordinate 0 on each axis; only the current view's two axes are set.
inline double ViewOriginX = 0, ViewOriginY = 0, ViewOriginZ = 0;
// World rectangle shown: minimum and maximum of the horizontal, then of the vertical axis.
inline double ViewWorldRect[4] = {0, 0, 0, 0};

// ---- Raster state of the own rasteriser ----
inline std::uint8_t RasterColor[3] = {0, 0, 0};  // red, green, blue
inline double RasterTransparency = 0;            // weight of the old pixel; start of a blended line
inline double RasterTransparencyTo = 0;          // end of a blended line
inline double RasterShadeFrom[3] = {0, 0, 0};    // 0..255 scale; start of a blended line or Gouraud span
inline double RasterShadeTo[3] = {0, 0, 0};
inline std::int16_t RasterLineStyle = 1;  // 1 solid, 2 dashed (3 drawn, 3 skipped)
inline std::uint8_t StippleOn = 0;        // the depth fills draw through the stipple masks
inline std::int16_t StippleLevel = 0;     // 0 every pixel, 1..5 a mask, other values no pixel
inline constexpr std::int32_t FarDepth = -2147483647;  // 0x80000001, the cleared depth

// ---- Polygon and clipping lists ----
// One set per thread that draws polygons (a render draws its rows on several); DimViewportWorkTables
// sizes the calling thread's.
inline thread_local std::vector<std::int32_t> PolyPointListA, PolyPointListB, PolyPointListC;  // x, y, depth [0..1599]
inline thread_local std::vector<double> ScreenPolygonX, ScreenPolygonY, ScreenPolygonZ;  // Gouraud colours [0..7]
inline thread_local std::int16_t ClipPointCount = 0;  // vertices of the polygon being clipped
inline thread_local std::int16_t ClipOutCount = 0;    // vertices written by the last clipping step
inline thread_local std::int32_t ClipOutX[16] = {}, ClipOutY[16] = {}, ClipOutDepth[16] = {};
inline thread_local std::uint8_t ClipCarriesValues = 0;  // every clipped vertex carries six values
inline thread_local std::vector<double> ClipListX, ClipListY, ClipListZ;     // carried values [0..8]
inline thread_local std::vector<double> ClipListX2, ClipListY2, ClipListZ2;  // their output lists [0..8]
inline thread_local Table<double, 2> ClipVertexValuesA;                      // [0..8, 0..2]
inline thread_local Table<double, 2> ClipVertexValuesB;                      // output [0..8, 0..2]
