#pragma once
// Dials: an angle set by dragging a pointer round a round face. Mode 0 a single arrow, mode 1
// an opening angle (two arrows opening about the left direction), mode 2 a line with a barb at
// each end.
#include <string>

#include "platform/ui/ui_types.h"

namespace plat { class Dc; }

int CreateDial(plat::WindowId window, int command, int left, int top, int width, int height,
               const std::string& caption, const std::string& valueText, double zeroAngle, int mode,
               int captionAlignment);
void DrawDial(plat::Dc& dc, int slot);
// The face and pointer for the current value text.
void DrawDialFace(plat::Dc& dc, int slot);
// Stores the angle text and repaints the face at once.
void SetDialText(int slot, const std::string& text);
// state 1: raised border one pixel inside; 0: the flat, pressed look.
void DrawPressedBorder(plat::Dc& dc, int slot, int state);
// The value for a cursor position in client coordinates.
double DialValueAt(int slot, int x, int y);

// Centre, radius and the sizes that follow from the radius.
struct DialGeometry {
    int cx = 0, cy = 0, r = 0;
    int tick = 0;       // tick length
    int faceRadius = 0; // radius of the cleared face
    int pointer = 0;    // pointer length
    int head = 0;       // arrow head length
};
DialGeometry ComputeDialGeometry(int slot);

void InstallDialProcedures();
