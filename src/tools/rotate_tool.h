#pragma once
// The rotate tool (tool mode 4): its entry and loop, its command switch, the typed and aligned
// turns, the key angle at an animation frame, the level and face switches, the fields it shows
// and its refresh after outside changes. RunRotateTool is declared in tools/tool_loop.h,
// UpdateRotateTool in tools/tool_state.h; the drag is tools/rotate_drag.h, the panel
// tools/rotate_panel.h.
#include <cstdint>

// The tool's own copies of the three angles, which other tools use too: loaded on entry, kept
// on leaving.
inline double SavedRotateAngleX = 0, SavedRotateAngleY = 0, SavedRotateAngleZ = 0;
// The current object's rotation key at the current frame; -1 when not looked up since the last
// refresh or when there is none.
inline std::int32_t RotationKeyIndex = -1;
// The first axis turn of an animated object after the program starts is stopped once with a
// warning.
inline std::uint8_t AxesTurnWarningPending = 255;
// The last axis turn was refused (a camera or light, or the warning): no undo step.
inline bool AxisMoveRefused = false;

// The loop, until a command ends it (101, synthesised when another mode was chosen).
void RunRotateToolLoop();
// One command of the panel, of the frame navigation or of the loop.
void RunRotateToolCommand(int id);
// Level buttons: 7 objects, 4 facets, 8 points, 17 the current object's axis frame; refresh
// brings the panel and the views along.
void SetRotateSelectionLevel(int id, bool refresh);
// Changes the panel's face to the texture layer, or back to the objects.
void SwitchRotateToTexture();
void SwitchRotateToObjects(bool refresh);
// Turns the selection (or the texture layer's frame) by the whole rotation of the three angles:
// objects only when the key tables have room and no plane object is selected (message 153
// names it). False when it refused.
bool ApplyTypedRotation();
// Turns the selection (or the layer's frame) so that its own axes lie on the world axes.
void AlignToWorldAxes();
// The three angles become 0 and their fields show "0.00".
void ResetRotateAngles();
// The key angle (degrees) of the current object's rotation key at this frame: its subtree turns
// by the difference about the key's axis; a turn undone at the world limit keeps the old angle.
void SetRotationKeyAngle(double degrees);
// The key's turn reaches the same end orientation the other way round.
void ReverseRotationKeyTurn();
// The reversed angle (radians) of a key turn of a radians.
double ReversedKeyTurn(double a);
// The angle fields 31, 34, 37 ("0.00" with nothing selected).
void ShowRotationAngleFields();
// Field 54: the current object's rotation key angle at this frame in degrees, counting whole
// turns ("0.00" without a key). Only at frames above 0 with a current object.
void ShowRotationKeyTurns();
// The click of the texture-layer list: another layer becomes the turned one.
void d6h10Combo_Click();
// The index of the current object's rotation key at the current frame, -1 for none (or no
// current object).
std::int32_t RotationKeyAtCurrentFrame();
