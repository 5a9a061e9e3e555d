#pragma once
// Snapping of a dragged point while SnapOn is set (desk/tool_bars.h): to the grid, to object
// centres or axis origins, to mesh points or to facet edges, as SnapMode says.
//
// A drag keeps the point it started from (the snap reference) and the unsnapped offset it has
// gathered since (the snap offset). Each step snaps reference + offset and hands back either the
// snapped point (SnapReferenceKind 3) or the offset that takes the reference onto it:
//   kind 0: the selection's reference point (SelectionReferencePoint less the pending move),
//   kind 1: the sub-selection's box centre,
//   kind 2: the current texture layer's origin,
//   kind 4: the current object's axis origin (ObjectFrame point 6) as it stands now.
// The in-plane modes (0, 1, 2, 4, 6, 8) change only the two coordinates a view shows (views 1
// and 4 x and y, 2 and 5 x and z, 3 and 6 z and y) and snap nothing in the camera view; the
// space modes (3, 5, 7, 9) change all three. Pixel tolerances are divided by Zoom.
// Modes 6 to 9 read the Shading and Lines of CurrentViewport, which the caller sets.
#include <cstdint>

inline double SnapReferenceX = 0, SnapReferenceY = 0, SnapReferenceZ = 0;
inline double SnapDragOffsetX = 0, SnapDragOffsetY = 0, SnapDragOffsetZ = 0;
inline std::int16_t SnapReferenceKind = 0;

// The reference point of SnapReferenceKind 0, 1, 2 or 4 (nothing for 3), when SnapOn is set.
void StartSnapReference();
// Reference + snap offset, snapped by SnapMode in the given view type; the point itself for
// kind 3, else the offset of its kind.
void SnapDraggedPoint(int viewType, double& x, double& y, double& z);
// A snapped point turned into the offset that takes the reference of SnapReferenceKind onto it.
void SnapPointToOffset(double& x, double& y, double& z);

// The mode routines: each changes the point in place, or leaves it where nothing is near.
void SnapToGridPoints(int viewType, double* p);           // 0
void SnapToGridLines(int viewType, double* p);            // 1
void SnapToCenterInPlane(int viewType, double* p);        // 2: axis origins
void SnapToCenter3D(int viewType, double* p);             // 3
void SnapToObjectCenterInPlane(int viewType, double* p);  // 4: ObjectCenter
void SnapToObjectCenter3D(int viewType, double* p);       // 5
void SnapToPointInPlane(int viewType, double* p);         // 6
void SnapToPoint3D(int viewType, double* p);              // 7
void SnapToEdgeInPlane(int viewType, double* p);          // 8
void SnapToEdge3D(int viewType, double* p);               // 9

// The foot of p on the segment from s to s + d, when it falls on the segment (0 <= t <= 1) and
// lies strictly nearer than best2 (a squared distance): then foot and best2 take it and true
// comes back. A segment with |d|^2 <= 1e-9 is passed over. InPlane compares the coordinates of
// axes u and v only; 3D all three.
bool NearestOnSegmentInPlane(const double* s, const double* d, const double* p, int u, int v, double* foot,
                             double& best2);
bool NearestOnSegment3D(const double* s, const double* d, const double* p, double* foot, double& best2);
