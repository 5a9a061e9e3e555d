#pragma once
// The per-render switches and the per-pixel effect buffers that the renderers and the post
// effects fill beside the picture (ImageBuffer, render/render_window.h). Every buffer is indexed
// (column, row), the column varying fastest; w = ImageWidth, h = ImageHeight.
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

// Sparkle takes part in the render: SparkleOn and ObjectShineOn are on and the render is not the
// flat scan-line render (ShadeMode 1 with ShadeConstReal 0).
bool SparkleCounts();

// Mode 1 reserves the effect buffers the render's effects need, unless a quick preview or an
// autostereogram runs: DepthBuffer for sparkle, depth of field, lens effects or halos;
// DepthOfFieldRows for depth of field; SparkleBuffer for sparkle; GlowLayer for sparkle or lens
// effects (LightEffectsNeeded is raised only by the lens effects); ObjectIdBuffer for halos.
// It refuses (true, message 181 queued, nothing allocated) unless the free-memory estimate
// exceeds the bytes of those buffers plus the growth of the picture (none for an editor
// preview) by more than 2 MiB. Mode 0 releases what the flags say is allocated and clears the
// flags; other modes do nothing. Returns false otherwise.
bool AllocateRenderBuffers(int mode);

// View slot 0 stands for the render picture: the rectangle 0..ImageWidth - 1 by
// 0..ImageHeight - 1, centre (ImageWidth / 2, ImageHeight / 2) rounded down, client size
// ImageWidth x ImageHeight and ImageBuffer as its pixels; CurrentViewport becomes 0.
void SetUpRenderViewSlot();
