#pragma once
// What the main window's tool bars leave for every room: the slots of their controls, the snap
// switch, the pictures of the primitive menus and the object tree's kind icons, and the
// drop-down lists with the key procedure of all combo boxes. The bars themselves are built by
// the shell (shell/tool_bar_building.h).
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/events.h"
#include "platform/ui/ui_types.h"

// Control slots kept (0 while the control does not exist).
inline int ModelModeButton = 0;
inline int AnimModeButton = 0;
inline std::array<int, 2> UndoButtonControls{};  // undo, undo list arrow
inline int RedoButtonControl = 0;
inline int RedoListButtonControl = 0;
inline int SnapButtonControl = 0;
inline int GridButtonControl = 0;
inline int GridStepField = 0;
inline int AnimEditorButtonControl = 0;
inline int FrameFieldControl = 0;

// Ready-made controls of the tool bars (0 while they do not exist).
inline plat::WindowId ZoomCombo = 0;
inline plat::WindowId SetCombo = 0;  // the object-group list
inline plat::WindowId VPSnapCombo = 0;
inline plat::WindowId NaviFrameSlider = 0;

// Frames around the bottom bar's groups (left, top, right, bottom, all included).
inline std::array<plat::Rect, 4> BottomBarFrames{};

// Pictures of the primitive menus (entries 1..10) and the patch rows (20..23); 0 = none.
inline std::array<std::int32_t, 31> PrimitiveBitmaps{};
// The object tree's kind icons: [kind][0] the picture, [kind][1] its mask; 0 = none.
inline std::array<std::array<std::int32_t, 2>, 13> ObjectKindIcons{};

inline std::uint8_t SnapOn = 0;
inline std::int16_t SnapMode = 0;  // list index of VPSnapCombo

// The one KeyPress procedure of every combo and list box: the typed character becomes a blank,
// so that a letter never jumps to an entry and stays free for the shortcut keys.
void ComboBkgVBpath_KeyPress(plat::Event& e);
// A drop-down list one text line high at (x, y) in the parent, opening `rows` entries, its keys
// going to ComboBkgVBpath_KeyPress.
plat::WindowId CreateDropDownList(plat::WindowId parent, int x, int y, int width, const std::string& name,
                                  int rows = 8);
