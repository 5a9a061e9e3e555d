#pragma once
// The scan-line renderer's state that its span fillers read.
// Stand-in: the scan-line renderer is not built yet; only the values the plane span fillers
// share with it are declared.
#include <cstdint>

inline std::int16_t ScanlineRow = 0;  // the image row being filled
// The facet's normal as the renderer set it before the span (facing the camera); the per-pixel
// filler restores SurfaceNormalX..Z from it after shading may have bent them.
inline double SavedNormalX = 0, SavedNormalY = 0, SavedNormalZ = 0;
inline std::uint8_t ScanlineTransparentPoint = 0;  // 255: the point being lit is drawn transparent
