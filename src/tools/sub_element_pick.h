#pragma once
// Picking points and facets of the selected objects in a plane view (tools/view_plane.h): the
// nearest point or the facet under a click, everything inside a band, and the mouse-wheel steps
// that move the last pick deeper or nearer along the view (PickStepByWheel set, direction
// WheelStepDirection, the view PickViewType; tools/pick_state.h).
//
// An object takes part only when it is selected in the current group and, in the mesh editor
// with CurrentObjectOnly, is the current object; helper objects and bones never do. Each routine
// keeps ObjectSubSelectionBits and HasSubSelection in step with the bits it leaves, and sets
// DialogModified when it changed the selection. s is the view's depth sign.
#include <cstdint>

// The click or band of DragSelectionRect at level 1 (points) or 2 (facets), by SelectionModifier:
// a click (ClickInMode) with no key replaces, with Ctrl (4) adds, with Shift (1) removes; a band
// with Ctrl adds or with Shift removes what lies inside. A band without one of those keys changes
// nothing. uMin <= uMax, vMax >= vMin; a click passes its point as (uMin, vMax).
void SelectSubElementsInRect(int level, int s, double uMin, double vMax, double uMax, double vMin);

// Mode 0 replaces the point selection of the taking-part objects with the point nearest to
// (u, v) within the tolerance (d^2 < 40 / Zoom), 255 keeps it and adds.
void PickNearestPoint(int mode, int s, double u, double v);
// Removes the selected point nearest to (u, v).
void DeselectNearestPoint(int s, double u, double v);
// The facet under (u, v) nearest to the viewer; mode as for points. A facet comes with its
// three corners.
void PickNearestFacet(int mode, int s, double u, double v);
// Removes the selected facet under (u, v) nearest to the viewer.
void DeselectNearestFacet(int s, double u, double v);

// The bands, closed on all sides. A facet counts as inside when the mean of its projected
// corners is.
void AddPointsInRect(double uMin, double vMax, double uMax, double vMin);
void RemovePointsInRect(double uMin, double vMax, double uMax, double vMin);
void AddFacetsInRect(double uMin, double vMax, double uMax, double vMin);
void RemoveFacetsInRect(double uMin, double vMax, double uMax, double vMin);

// Shared by the point and facet picks: the current group's bit, whether object n takes part,
// and whether its kind is one of the analytic shapes (1..6).
std::uint8_t PickGroupBit();
bool SubPickTakesPart(int n);
bool IsAnalyticKind(int n);
