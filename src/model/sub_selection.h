#pragma once
// The sub-selection of the scene: the points and facets selected inside objects (their bits in
// PointSelectionBits, FacetSelectionBits and ObjectSubSelectionBits, one bit per object group),
// the summary flag and the point or facet picked last, which creating, copying and deleting
// objects forget.
#include <cstdint>

inline int32_t LastPickedPoint = 0;
inline int32_t LastPickedFacet = 0;
inline int16_t HasSubSelection = 0;  // some object has selected points or facets

// Clears n's point and facet selection bits in every group and its sub-selection summary.
void ClearObjectSubSelection(int n);
// The same in the current object group only.
void ClearObjectSubSelectionInGroup(int n);
// Deselects objects 1..n-1 in the current group and clears their points and facets of the group,
// forgets the sub-selection flag and the last picks, then selects n and makes it current. Objects
// above n keep their selection and their point and facet bits.
void SelectSingleObject(int n);
