#pragma once
// What the rest of the program reads of the material editor.
// Stand-in: the material editor is not built yet; only the object it edits is kept.
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

inline std::int16_t MaterialEditorObject = 0;  // the object whose material is open, 0 none
// Set by the material, light and background editors while they render a preview.
inline std::uint8_t EditorPreviewRender = 0;
// The preview frame of the material, background and light editors in Win_4 (pixels).
inline std::int32_t PreviewFrameLeft = 0, PreviewFrameTop = 0, PreviewFrameRight = 0, PreviewFrameBottom = 0;
// The editors' preview picture (RGB, rows from the top), its size and the window it is shown in.
inline std::vector<std::uint8_t> PreviewBuffer;
inline std::int32_t PreviewWidth = 0, PreviewHeight = 0;
inline plat::WindowId PreviewWindow = 0;
