#pragma once
// What the rest of the program reads of the material editor.
// Stand-in: the material editor is not built yet; only the object it edits is kept.
#include <cstdint>

inline std::int16_t MaterialEditorObject = 0;  // the object whose material is open, 0 none
