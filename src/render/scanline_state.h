#pragma once
// The scan-line renderer's state: the row being filled with what its spans wrote, the normal the
// per-pixel shading puts back, and the per-call tables of the projected facets (their screen
// polygons one after another, and where each facet's polygon starts).
#include <cstdint>
#include <vector>

// The row state belongs to the thread that fills the row: each has its own.
inline thread_local std::int16_t ScanlineRow = 0;  // the image row being filled
// The leftmost and rightmost column a span wrote on the row, and whether any facet of the active
// list covers the row (render/row_finishing.h starts them per row).
inline thread_local std::int32_t RowLeftColumn = 0, RowRightColumn = 0;
inline thread_local std::uint8_t RowTouched = 0;
// The normal the point being shaded had before ShadePoint (the facet's, facing the camera when
// its object is two-sided, or the one interpolated at the column); the per-pixel shading restores
// SurfaceNormalX..Z from it after shading may have bent them.
inline thread_local double SavedNormalX = 0, SavedNormalY = 0, SavedNormalZ = 0;
inline thread_local std::uint8_t ScanlineTransparentPoint = 0;  // 255: the point being lit is drawn transparent

// Screen polygons of the facets projected by the current render, x then y per vertex, in list
// order; the store grows with the polygons actually kept (clipped polygons have up to eight
// vertices). ProjectedVertexOffset [facet] is where a facet's polygon starts.
inline std::vector<std::int32_t> ProjectedVertexStore;
inline std::vector<std::int32_t> ProjectedVertexOffset;
// Head of the active facet list (ScratchIntC links it on) of a render on one thread; -1 when it
// is empty. A render on several threads keeps one list per thread instead.
inline std::int32_t ActiveFacetHead = -1;

// Called for every facet the row walk visits, with the facet and the row (on the thread that
// walks the row); null normally. Lets a check see which facets each row costs.
inline void (*ScanlineFacetVisitHook)(std::int32_t facet, int row) = nullptr;
