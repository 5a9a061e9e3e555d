#pragma once
// The star layer: one byte per pixel and channel, drawn before each picture
// and read wherever the sky is shown (shading/star_field.h draws it).
#include <cstdint>

#include "model/table.h"
#include "shading/render_bitmaps.h"

inline Table<std::uint8_t, 2> BackgroundImageR, BackgroundImageG, BackgroundImageB;  // [column, row]
// The star field is drawn in this render.
inline std::uint8_t& StarFieldBusy = BitmapLoadError[2];
