#pragma once
// The box around what the transform tools act on: its world box, its box in the current
// object's own axes with the eight corners, the stored copy with its centre and the copy moved
// by the pending offset, the reference point the move panel's coordinates name, the
// coordinate fields of the move and view panels, and the tool centre taken from the selection.
// (ToolCenterX.., SelectionBoxMin/Max, SelectionBoxCorners and SelectionBoxExtent,
// RecomputingSelectionBox and KeepSelectionBoxOrientation are in tools/tool_state.h; the box
// accumulators in model/scene_tables.h.)
#include <cstdint>

// Centre of the box accumulators after a computation.
inline double BoxCenterX = 0, BoxCenterY = 0, BoxCenterZ = 0;
// 1 when the last computation found something to box.
inline int32_t SelectionExists = 0;
// 1 when, at point or facet level, some object of the current group is selected.
inline int32_t PointSelectionActive = 0;
// The box of the selection in the current object's axes, measured about the tool centre.
inline double AxesBoxMinX = 0, AxesBoxMaxX = 0, AxesBoxMinY = 0, AxesBoxMaxY = 0, AxesBoxMinZ = 0, AxesBoxMaxZ = 0;
// The eight corners of the axes box in world coordinates, [row][x y z]; rows 0-3 the face of the
// smallest z (0 at x min, y max, then 1 x max, 2 y min, 3 x min), 4-7 the same over the largest z.
// SelectionBoxCorners holds the same rows of the box widened by 1.
inline double SelectionBoxPoints[8][3] = {};
// The stored centre of the selection box.
inline double SelectionBoxCenterX = 0, SelectionBoxCenterY = 0, SelectionBoxCenterZ = 0;
// The stored box and centre plus the pending move.
inline double OffsetBoxMinX = 0, OffsetBoxMaxX = 0, OffsetBoxMinY = 0, OffsetBoxMaxY = 0, OffsetBoxMinZ = 0,
              OffsetBoxMaxZ = 0;
inline double OffsetBoxCenterX = 0, OffsetBoxCenterY = 0, OffsetBoxCenterZ = 0;
// Field slots of the X, Y and Z coordinates of the move and view panels; 0 while no panel shows
// them.
inline int16_t MoveFieldX = 0, MoveFieldY = 0, MoveFieldZ = 0;
// The point of the box the move panel's coordinates refer to: 0..7 a corner, 8 the centre.
inline int16_t BoxReferencePoint = 8;
// The plane object FirstSelectedPlane found.
inline int32_t SelectedPlaneObject = 0;

// Computes the world box of the selection in the box accumulators and BoxCenterX.., sets
// SelectionExists and PointSelectionActive and, where the tool works in the current object's
// axes, the axes box and both corner tables (leaving the frame-to-world matrix in
// CurrentRotation); sets the tool centre unless RecomputingSelectionBox.
void ComputeSelectionBox();
// ComputeSelectionBox, then stores the box and its centre.
void UpdateSelectionBox();
// The stored box and centre plus the pending move, when something is selected.
void OffsetSelectionBox();
// The point of the box that BoxReferencePoint names (of the current object's box at object
// level in world axes), plus the pending move; (0, 0, 0) with nothing selected.
void SelectionReferencePoint(double& x, double& y, double& z);
// Writes the move panel's coordinates (which: 0 X, 1 Y, 2 Z, 3 all) with one decimal: the
// reference point, the texture layer's origin or the edited axis frame's centre.
void ShowSelectionCoordinates(int which);
// Writes the view centre plus the pending move into the view panel's coordinates.
void ShowViewCenterCoordinates(int which);
// The tool centre from the current object (its centre or its frame's centre) or the box centre.
void SetToolCenterFromObject();
// Whether a plane object is selected in the current group; the first one goes into
// SelectedPlaneObject.
bool FirstSelectedPlane();

// Steps of the computation.
// CurrentRotation = the turn of world directions into object n's own axes (with the rotate
// tool keeping the box's orientation at point level, into the turned box's axes).
void BuildSelectionAxesMatrix(int n);
// Widens the axes box by the point turned about the tool centre by the cached rotation.
void AddPointToAxesBox(double x, double y, double z);
// Widens the axes box by object n's box shifted by the turn of its centre.
void AddObjectToAxesBox(int n);
// The corner tables from the axes box, turned back into world axes when there is a current
// object; SelectionBoxExtent from the widened corners.
void BuildSelectionBoxCorners();
