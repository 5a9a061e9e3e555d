#pragma once
// The running tool mode of the main mode loop: 1 move, 2 view, 3 scale, 4 rotate, 5 and 8
// the profile editor (extrusion, lathe), 6 camera, 7 mesh editing, 9 the deformer, 10 bones.
#include <cstdint>

inline int16_t ToolMode = 1;
inline int16_t PreviousToolMode = 1;  // mode current when the last command began; the profile editor returns to it
inline int16_t LatheMode = 0;         // kind of the profile editor: 0 extrusion (mode 5), 1 lathe (mode 8)
inline std::uint8_t SkipFirstRedraw = 0;  // the next tool loop skips its first redraw of the views

inline bool IsProfileEditorMode(int mode) { return mode == 5 || mode == 8; }
