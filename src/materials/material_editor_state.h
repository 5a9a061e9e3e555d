#pragma once
// The state of the material editor: the edited object, the page shown, the source of the
// take-material command, the preview settings and the redraw flags collected while it is open,
// and the slots of the controls its routines reach again.
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

// The object edited when the editor last closed; the start object of the next opening when the
// group's current object is not a valid object number. 0 none.
inline std::int16_t MaterialEditorObject = 0;
// The page shown, 0..5 (0 surface, 1 texture, 2 bitmap layers, 3 anchor, 4 landscape layers,
// 5 waves); kept between openings.
inline std::int16_t MaterialPage = 0;
// The object marked as the source of the take-material command; -1 none.
inline std::int32_t MaterialSourceObject = -1;
// The loop's event: 273 while a command is pending, 0 ends the loop.
inline std::int16_t MaterialEditorEvent = 0;
// What the preview shows: 0 sphere, 1 cube, 2 cylinder, 3 the object, 4 the whole scene.
inline std::int16_t PreviewObjectMode = 0;
// Viewports to redraw at closing: all shaded ones, those in shading mode 3 and 4, and those in
// mode 4 while smooth normals are rendered.
inline std::uint8_t ShadedViewRedraw = 0;
inline std::uint8_t SmoothViewRedraw = 0;
// The bitmap layer the bitmap page shows.
inline std::int16_t CurrentBitmapLayer = 0;

// Set by the material, light and background editors while they render a preview.
inline std::uint8_t EditorPreviewRender = 0;
// The preview frame of the material, background and light editors in Win_4 (pixels).
inline std::int32_t PreviewFrameLeft = 0, PreviewFrameTop = 0, PreviewFrameRight = 0, PreviewFrameBottom = 0;
// The editors' preview picture (RGB, rows from the top), its size and the window it is shown in.
inline std::vector<std::uint8_t> PreviewBuffer;
inline std::int32_t PreviewWidth = 0, PreviewHeight = 0;
inline plat::WindowId PreviewWindow = 0;

// Slots of the editor's controls while the window is open (0 otherwise).
struct MaterialEditorSlots {
    int takeButton = 0;     // 50
    int sourceNameBox = 0;  // the name of the marked source
    int renderButton = 0;   // 88
    int sizeButton = 0;     // 7
    int tabs[6] = {};       // by page 0..5
};
inline MaterialEditorSlots MaterialEditorControls;
inline plat::WindowId ComboMatPrevMode = 0;
