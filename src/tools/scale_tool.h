#pragma once
// The scale tool (tool mode 3): its entry, its loop, its command switch, the typed sizes and
// factors, and its refresh after outside changes. RunScaleTool is declared in tools/tool_loop.h,
// UpdateScaleTool in tools/tool_state.h.
#include <cstdint>

// A typed size was applied; its undo step is recorded at the loop's next turn without a mouse
// button down.
inline std::uint8_t ScaleTypedPending = 0;

// The loop, until a command ends it (101, synthesised when another mode was chosen).
void RunScaleToolLoop();
// One command of the panel, of the frame navigation or of the loop.
void RunScaleToolCommand(int id);
// Level buttons: 7 objects, 4 facets, 8 points; refresh brings the panel and the views along.
void SetScaleSelectionLevel(int id, bool refresh);
// Scales the selection so that its extent along the axis (0 x, 1 y, 2 z) becomes the typed
// FieldValue (clamped to 0.0001..FarDistance).
void ApplyTypedSize(int axis);
// With exactly one object selected: 1 a sphere, 2 a disc, 3, 4 or 6 a cylinder or tube that
// is current in object axes, 1 a bone in world axes; 0 otherwise.
int LoneSelectedShapeKind();
// Applies ScaleFactorX, ScaleFactorY, ScaleFactorZ as one step when the key tables have room
// for the position and scale keys of the selection; shows the size afterwards in any case.
void ApplyScaleIfAllowed();
// The size fields 66, 67, 68: the selection's extents with one decimal ("0.0" with nothing
// selected).
void ShowSelectionSize();
// The three factors become 1 and their fields show "1.00".
void ResetScaleFactors();
// Leaves the texture-layer face for the objects face; refresh brings it up to date.
void SwitchScaleToObjects(bool refresh);
