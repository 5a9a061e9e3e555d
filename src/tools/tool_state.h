#pragma once
// Values of the modelling tools that the rotate command and the other tools read and
// set, and the object operations of the tools that the rotation calls.
// (SelectionExists and the rest of the selection box are in tools/selection_box.h; HasSubSelection in
// model/sub_selection.h, CameraObject and the camera angles in model/scene_objects.h,
// UpdateObjectBounds in model/object_bounds.h.)

#include <cstdint>

// Transform centre of the tools.
inline double ToolCenterX = 0, ToolCenterY = 0, ToolCenterZ = 0;
// 0 world axes, 1 the current object's axes.
inline int16_t ObjectAxesMode = 0;
inline int16_t SavedObjectAxesMode = 0;
// Every root object turns about its own centre.
inline int16_t OwnCenters = 0;
// The scale tool's switch: each object scaled about its own centre.
inline int16_t ScaleOwnCenters = 0;
// The move and rotate tools edit the current object's own axis frame.
inline int16_t ObjectAxisEdit = 0;
// The 3-D cursor of the mesh editor and the bones tool.
inline double Cursor3dX = 0, Cursor3dY = 0, Cursor3dZ = 0;
// The texture layer edited by the tools.
inline int16_t TextureLayerIndex = 0;

// 0 objects, 1 points, 2 facets.
inline int16_t SelectionLevel = 0;
// A tool is drawing its rubber box; the release then records no move step.
inline int32_t RubberBoxDrawn = 0;
// Objects are drawn as boxes while transforming.
inline int16_t ShowAsBox = 0;

// The move applied by MoveObjectBy.
inline double MoveDeltaX = 0, MoveDeltaY = 0, MoveDeltaZ = 0;
// The tracks a move of the camera keys (1 position, 3 position and rotation, 11 with its lens).
inline int32_t KeyTrackMask = 0;

// Rotate tool: turn only the current object's axis frame.
inline bool RotateAxesOnly = false;
// The key-angle field turned the current object's subtree, tree rows
// KeyAxisFirstRow..KeyAxisLastRow, with a matrix already in CurrentRotation.
inline bool RotationKeyAxisEdited = false;
inline int32_t KeyAxisFirstRow = 0, KeyAxisLastRow = 0;
inline bool KeyAxisTurnUndone = false;
// At frame 0 the objects carried along with a selected ancestor stay.
inline bool RotateWithoutChildren = false;
// While animating, a turned root also gets a position key.
inline bool RotateRelativeKeys = false;
inline bool RotationGizmoRedrawPending = false;
// Whether the rotate panel's key-angle field is enabled.
inline bool RotationKeyFieldEnabled = false;
// Around the selection-box update after a turn: the tool centre stays, and (at point level)
// the box keeps the axes of its turned corners.
inline bool RecomputingSelectionBox = false;
inline bool KeepSelectionBoxOrientation = false;

// The eight corners of the selection box widened by 1, [corner][x y z]: corners 0-3 one face,
// 4-7 the opposite one, corner 4 opposite corner 0; and the box's extents along its edges 0-1,
// 0-3 and 0-4.
inline double SelectionBoxCorners[8][3] = {};
inline double SelectionBoxExtent[3] = {};
// The scale tool's lock in object axes, which the views mark on the selected objects (0 x,
// 1 y, 2 z, 3 all, 4 y and z, 5 x and z, 6 x and y; RestoreToolState reads it)
// and the axis the rotate tool turns about (0 x, 1 y, 2 z).
inline int16_t ScaleAxisChoice = 3;
inline int16_t RotateAxisChoice = 0;
// Width and height in pixels of the picture of the texture layer the tools act on (100 x 100
// for the material texture or when the layer has no picture).
inline int32_t TextureLayerPictureWidth = 100, TextureLayerPictureHeight = 100;

// At frame 0 a move of the selection moves only the top-most selected objects.
inline int16_t MoveParentsAlone = 0;
// The camera tool is moving the camera through MoveSelection: its keys take KeyTrackMask, and
// the selection box is left alone.
inline bool CameraMoveActive = false;

// Moves object n by (MoveDeltaX, MoveDeltaY, MoveDeltaZ). Whole (or with no sub-selection):
// box, centre, the oriented box's corner, points (the rest copies and rest boxes when deformed,
// setting GeometryMoved), frame points 0..6, the reference frame unless keepReference, the
// camera position for the camera, and at frame 0 the texture layers' origins. Otherwise only
// its points selected in the current group (a patch's control points, then tessellated again)
// and its bounds taken again from all its points.
void MoveObjectBy(int32_t n, bool whole, bool keepReference);
// Moves everything the selection drags along by the pending offset, in tree order: at frame 0
// the objects (top movers keep their reference frames), above it the top movers' frames only;
// records the position keys, re-deforms or evaluates the animation, clears the offset and,
// unless keepBox, refreshes the selection box and the move panel's coordinates. With no room
// for the keys nothing moves and the offset is cleared.
void MoveSelection(bool keepBox = false);
// Moves the whole object n by (dx, dy, dz) as it stands at frame 0 (its base state), whatever
// the current frame; the pending move is clear afterwards.
void MoveObjectAtFrameZero(int32_t n, double dx, double dy, double dz);
// The stored world box of the selection, x y z (UpdateSelectionBox, tools/selection_box.h).
inline double SelectionBoxMin[3] = {0, 0, 0};
inline double SelectionBoxMax[3] = {0, 0, 0};
// The move tool's relative-move switch.
inline int16_t MoveRelativeOn = 0;
// Set around a move that another command makes through the move tool: the move tool's panel
// is not refreshed by it.
inline bool MovePanelRefreshSuppressed = false;

// With MoveToolKind 2 moves the selection (MoveSelection, keepBox passed on) so that the stored
// box's centre lands on the view centre, each axis limited so that the box stays within
// +-WorldLimit; with MoveToolKind 1 moves the view centre onto the box's centre, each
// coordinate limited to +-WorldLimit. The pending offset is clear afterwards.
void ApplyMoveToSelectionBox(bool keepBox = false);
// The move or view tool's panel after outside changes, when ToolStateDirty is set (clears it;
// tools/move_tool.cpp).
void UpdateMoveTool();
// The scale tool's panel after outside changes, when ToolStateDirty is set (clears it;
// tools/scale_tool.cpp).
void UpdateScaleTool();
// The rotate tool's panel after outside changes, when ToolStateDirty is set (clears it;
// tools/rotate_tool.cpp).
void UpdateRotateTool();
// The camera tool's aim and move buttons enabled exactly while something other than the camera
// is selected, and its values shown (tools/camera_panel.cpp).
void UpdateOrbitButtons();
// Sets ToolStateDirty and refreshes the running tool's panel (by ToolMode; tools/tool_refresh.cpp).
void RefreshToolPanel();
