#pragma once
// The state of the light editor that lives beyond one routine: the preview mode kept between
// openings, the loop's event, the page memory that lets the pages remove exactly what they built,
// and the slots of the controls the command handlers reach again.
#include <array>
#include <cstdint>

#include "platform/ui/ui_types.h"

// What the preview shows, 0..3 (the selection of ComboLgtPrevMode); kept between openings.
inline std::int16_t LightPreviewMode = 0;
// The loop's event: 273 while a command is pending, 0 ends the loop.
inline std::int16_t LightEditorEvent = 0;

// The light whose pages are built: its kind, FireChild and AreaLight flags (all 0 before the
// first build).
struct LightPageMemory {
    std::int16_t kind = 0;
    std::uint8_t fireChild = 0;
    std::uint8_t areaLight = 0;
    bool built = false;
};
inline LightPageMemory LightPageShown;

// The window's own controls while the editor is open (0 otherwise).
struct LightEditorSlots {
    int onOff = 0;                  // 0
    int lightSwatch = 0;            // 41
    int haloSwatch = 0;             // 42
    int renderButton = 0;           // 21
    int autoButton = 0;             // 22
    int sizeButton = 0;             // 62
    int photonFrame = 0;            // the group box of the photon settings
    int lensFrame = 0;              // the group box of the lens-effect page
    std::array<int, 4> newLight{};  // 8, 9, 10, 16
};
inline LightEditorSlots LightEditorControls;
inline plat::WindowId d9listbox = 0;
inline plat::WindowId ComboLgtPrevMode = 0;
inline plat::WindowId LightRenderFrame = 0;
// The window's page height P (the photon and lens frames end there).
inline int LightPageHeight = 0;
// Where the kind's page starts in the left column, below the colours.
inline int LightPageTop = 0;
