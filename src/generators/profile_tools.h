#pragma once
// The profile editor's tools: the ellipse and spring dialog, the profile tool dialog (helix
// sweep and tube along the path) and the three-mode lathe tool.
// Stand-in: the tools are not built yet; each records its call.
#include <cstdint>

// Which tool the profile tool dialog runs while it is open: 1 the helix sweep, 3 the tube along
// the path; 0 while none runs.
inline std::uint8_t ProfileToolMode = 0;
// The ellipse and spring dialog shows the spring (1) or the ellipse (0).
inline std::uint8_t EllipseDialogSpring = 0;

void RunEllipseSpringDialog();
void RunProfileToolDialog();
void RunLatheToolDialog();
