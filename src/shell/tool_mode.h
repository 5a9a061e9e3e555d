#pragma once
// The running tool mode of the main mode loop: 1 move, 2 view, 3 scale, 4 rotate, 5 and 8
// the profile editor, 6 camera, 7 mesh editing, 9 the deformer, 10 bones.
// Stand-in until the main mode loop exists.
#include <cstdint>

inline int16_t ToolMode = 1;
