#pragma once
// The render window's menu texts.
// Stand-in: lacks the render window that shows them.
#include <string>
#include <vector>

inline std::vector<std::string> RenderWindowMenuText;  // [0..13]

// Reads lines 1..9 of language section 246 into the render window's menu table.
void ReadRenderWindowMenuTexts();
