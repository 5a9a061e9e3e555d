#pragma once
// The handles of the dialog windows shared by all dialogs, their owners, and the framed panels
// the dialogs draw in them.
#include <array>
#include <cstdint>
#include <vector>

#include "desk/main_window.h"  // MainWindow
#include "platform/ui/ui_types.h"
#include "ui/program_windows.h"  // DialogWindowHandle, Win5Handle, Win8Handle, Win4DialogId, Win8DialogId

// Window numbers of the program's windows (their event procedures are bound by these names).
inline constexpr int ProfileWindowNumber = 3;
inline constexpr std::array<int, 2> DialogWindowNumbers = {4, 5};
inline constexpr int Win8Number = 8;
inline constexpr int FirstViewportWindowNumber = 11;  // Win_11 .. Win_20

// Framed panels of the dialog windows: left, top, right, bottom (inclusive), panels 0..27.
inline std::vector<std::array<std::int16_t, 4>> PanelRect = std::vector<std::array<std::int16_t, 4>>(28);

// Owner ids of Win_4 (Win4DialogId) and Win_8 (Win8DialogId) that the shared procedures route by.
inline constexpr std::int16_t OwnerTreeWindow = 3;
inline constexpr std::int16_t OwnerLightEditor = 9;
inline constexpr std::int16_t OwnerPrimitiveDialog = 15;
inline constexpr std::int16_t OwnerMaterialEditor = 13;
inline constexpr std::int16_t OwnerProfileToolDialog = 19;
inline constexpr std::int16_t OwnerAboutWindow = 24;
inline constexpr std::int16_t OwnerBackgroundEditor = 28;
inline constexpr std::int16_t OwnerAnimationEditor = 35;
inline constexpr std::int16_t OwnerLandscapeEditor = 37;
inline constexpr std::int16_t OwnerParticleEditor = 46;
inline constexpr std::int16_t OwnerProjectLibrary = 56;
inline constexpr std::int16_t OwnerMergeOptions = 43;
inline constexpr std::int16_t OwnerObjectPicker = 47;
inline constexpr std::int16_t OwnerAnimationLength = 48;
inline constexpr std::int16_t OwnerObjectInfo = 53;
inline constexpr std::int16_t OwnerColorRangeEditor = 54;
inline constexpr std::int16_t OwnerLightEditorSmall = 55;

// Slot of the first group box of the object information dialog (its kind icon lies in it).
inline std::int16_t ObjectInfoGroupBox = 0;
