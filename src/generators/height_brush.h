#pragma once
// The height brush of the landscape editor's edit page: painting on the height field in the
// preview frame (raise, lower, towards a target height, towards the local mean, smoothing), the
// inverted outline under the cursor, and the readout of the height under the cursor. The brush,
// the outline and the readout map preview pixels to grid points through the preview's own
// placement of the picture (PlaceLandscapePreview).

// The grid point under preview pixel (x, y): false in a margin of the picture (an axis without
// margin is not tested, so the strip beyond the picture maps to column nx + 1 or row nz + 1).
bool LandscapePixelToGrid(int x, int y, int& column, int& row);

// One application of the brush at preview pixel (x, y); nothing in a margin. Sets
// LandscapeBrushActive and LandscapeEdited, shows the edited marker, and keeps every height
// within the edit limits (or +-WorldLimit where a limit is off).
void ApplyHeightBrush(int x, int y);
// The brush's outline centred at (x, y), drawn inverting (drawing it again removes it); sets
// BrushOutlineShown.
void DrawBrushOutline(int x, int y);
// The height of the grid point under (x, y), to two decimal places, in the readout beside the
// preview; one blank when show is false or the pixel lies in a margin. Sets HeightReadoutShown.
void ShowHeightUnderCursor(int x, int y, bool show);

// The preview frame's mouse: a press on the edit page starts a stroke; a move paints while the
// stroke runs, else moves the outline on the edit page, and always updates the readout; the
// release ends the stroke with one undo step.
void FracRenderFrame_MouseDown(int button, int shift, int x, int y);
void FracRenderFrame_MouseMove(int button, int shift, int x, int y);
void FracRenderFrame_MouseUp(int button, int shift, int x, int y);
