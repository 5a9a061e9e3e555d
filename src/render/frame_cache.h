#pragma once
// The frame cache: the file of whole rendered frames that playback and the savers read
// (FrameCacheFile is in render/render_settings.h).
// Stand-in: writing and reading the cache are not built yet; only its counts are here.
#include <cstdint>

inline std::int32_t FrameCacheFrameCount = 0;  // frames in the cache
inline std::int32_t FrameCachePassCount = 0;   // frames written in this render; its parity names the field
