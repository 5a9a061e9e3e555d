#pragma once
// A colour layer of a seeded 8 x 8 picture on an object, tiled and filtered, for the tests that
// render the same scene on one thread and on several; and the layer taken off again, its picture
// released.
#include <cstdint>
#include <cstdlib>
#include <random>

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "shading/picture_blocks.h"
#include "shading/shading_tables.h"

// Object n gets a colour layer of a seeded 8 x 8 picture, its pixels `scale` units apart.
inline void SeededBitmapLayer(int n, unsigned seed, int scale) {
    std::mt19937 random(seed);
    constexpr int side = 8, bytes = side * side * 3;
    auto* data = static_cast<std::uint8_t*>(std::malloc(bytes));
    for (int i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(random());
    BitmapLayerRecord& layer = BitmapLayerTable(0, n);
    layer = BitmapLayerRecord{};
    layer.On = 1, layer.ScaleX = layer.ScaleY = scale, layer.TileOn = 1, layer.BilinearOn = 1;
    SurfaceRecordTable[n].BitmapLayerCount = 1;
    LoadedBitmapPixels(0, n) = AdoptPictureBlock(data, bytes);
    LoadedBitmapWidth(0, n) = side, LoadedBitmapHeight(0, n) = side;
}

// Object n's colour layer off and its picture released.
inline void DropSeededBitmapLayer(int n) {
    std::int32_t& handle = LoadedBitmapPixels(0, n);
    if (handle != 0) ReleasePictureBlock(handle), handle = 0;
    BitmapLayerTable(0, n).On = 0;
    SurfaceRecordTable[n].BitmapLayerCount = 0;
}
