#pragma once
// The per-render switches and the per-pixel effect buffers that the renderers and the post
// effects fill beside the picture (ImageBuffer, render/render_window.h). Every buffer is indexed
// (column, row), the column varying fastest; w = ImageWidth, h = ImageHeight.
// Stand-in: AllocateRenderBuffers, which sizes the buffers for the effects a render uses, is
// not built yet; tests dimension the buffers themselves.
#include <cstdint>

#include "model/table.h"
#include "render/render_settings.h"

// ---- Per-render switches (0 or 255) ----
inline std::uint8_t ImageViewPass = 0;     // the camera pass projects into view slot 0, the picture
inline std::uint8_t PreviewDepthOn = 0;    // a shaded quick preview keeps the depth of every point
inline std::uint8_t PhotonMapsBuilt = 0;   // photon maps exist for this render
inline std::uint8_t AnimationNotSaved = 0; // an animation rendered to files waits in the frame cache

// ---- Effect buffers and the flags set while each is allocated ----
// DepthBufferNeeded and LightEffectsNeeded are in render/render_settings.h.
inline Table<std::int32_t, 2> DepthBuffer;        // [w - 1, h - 1] distance along the ray
inline Table<std::uint8_t, 3> DepthOfFieldRows;   // [w - 1, 0..4, 0..2] five rows of colour
inline Table<std::uint8_t, 2> SparkleBuffer;      // [w - 1, h - 1] sparkle strength x 255
inline Table<std::uint8_t, 2> GlowLayer;          // [w - 1, h - 1] glow strength 0..255
inline Table<std::int16_t, 2> ObjectIdBuffer;     // [w - 1, h - 1] object of the nearest surface
inline std::uint8_t DepthOfFieldRowsNeeded = 0;
inline std::uint8_t SparkleBufferNeeded = 0;
inline std::uint8_t ObjectIdBufferNeeded = 0;

// Mode 1 checks memory and allocates the buffers the render's effects need (true when refused
// for lack of memory, message 181 queued); mode 0 releases them; other modes do nothing.
bool AllocateRenderBuffers(int mode);
