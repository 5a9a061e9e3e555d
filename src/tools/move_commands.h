#pragma once
// The command switch of the move and view tools and the routines only it uses.

// Runs the command of a panel control, a key routed to a control, or a command the loop
// synthesised (111 ends the loop; 1195 and 1196 the frame commands). Sets ToolLoopEvent to 0
// only for 111.
void HandleMoveToolCommand(int id);
// Level buttons: 7 objects, 4 facets, 8 points, 18 object axes; redraw draws what changed.
void SetMoveSelectionLevel(int id, bool redraw);
// The panel's texture-layer face in and out; fullRedraw draws every viewport afterwards,
// refresh brings the objects face up to date.
void EnterTextureMode(bool fullRedraw);
void LeaveTextureMode(bool refresh);
// Applies the pending offset of a finished move (a texture layer's origin, the selection, or
// the view's redraw) and clears it.
void ApplyPendingOffset();
// The drop list and the texture-layer list of the panel.
void DropSelectionCombo_Click();
void d2h10Combo_Click();
// Lowers the selection onto the surfaces below it (tools/drop_selection.cpp).
void DropSelection();
