#pragma once
// Viewport drawing values and work tables that start-up sets.
// Stand-in: the viewport drawing is not built yet.
#include <cstdint>
#include <vector>

#include "model/table.h"

// Half the render image's width and height divided by the focal factor: the
// slopes of the view pyramid.
inline double ViewHalfWidthRatio = 0, ViewHalfHeightRatio = 0;
// The camera's lens as the views project with it (zoom x 0.01 x focus, before the window size).
inline double FocalFactor = 0;
inline std::int16_t GridOn = 0;
inline double GridStep = 0;
inline std::int16_t FacetObjectColor = 0;  // facets drawn in the object colour
inline std::int16_t StippleLevel = 0;      // transparency level of the own rasteriser; 0 solid

inline std::vector<std::int32_t> PolyPointListA, PolyPointListB;       // [0..1599]
inline std::vector<double> ScreenPolygonX, ScreenPolygonY, ScreenPolygonZ;  // [0..7]
inline std::vector<double> ClipListX, ClipListY, ClipListZ;            // [0..8]
inline std::vector<double> ClipListX2, ClipListY2, ClipListZ2;         // [0..8]
inline Table<double, 2> ClipVertexValuesA;                             // [0..6, 0..2]
