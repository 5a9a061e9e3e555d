#pragma once
// The deformer's panel at the left edge of the main window: the axis group, the three page tabs
// (bend, twist, curve) over the page that DeformDragKind names, and the subdivide group; and the
// rules by which its controls follow the deformer object and its record. Controls are named by
// their command numbers; their slots are in DeformerPanelSlot.
#include <array>

inline std::array<int, 40> DeformerPanelSlot{};

// 1 creates the panel and then the page; 0 destroys the page and the panel.
void BuildDeformerPanel(int build);
// 1 creates, 0 destroys the page box and the controls of the page DeformDragKind names: bend
// (ends 7-9, directions 12-14, field 5), twist (modes 30-32, field 22) or curve (modes 25-29,
// field 24).
void BuildDeformerPage(int build);
// Chooses DeformerObject anew and enables the axis buttons, the page's controls and the
// subdivide button by it (the subdivide button stays off for a helper object); without an object
// every value control is disabled.
void UpdateDeformerButtons();
// Enables the bend direction buttons 12-14 except the one along the deformer's axis.
void EnableBendDirectionButtons();
// Presses the bend direction button of the first direction bit set (1 X, 2 Y, 4 Z).
void SetBendDirectionButtons();
// Presses the buttons the record holds: its axis, and on the page its ends and direction, its
// twist mode or its curve mode. A value that no button shows leaves them as they are.
void SetDeformerOptionButtons();
// The page's value with two decimals in its field; without an object 0, 0 and 1.
void ShowDeformerValue();
