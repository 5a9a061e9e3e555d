#pragma once
// The main window Win_1: its handle, the child window that holds the viewports, the measures of
// its font, the layout of its tool bars, tool panel and bottom bar, its two memory device
// contexts, and the command its menu or a tool-bar button left for the running loop.
#include <array>
#include <cstdint>

#include "desk/command_ids.h"  // CommandExit, CommandExitProfileEditor
#include "platform/ui/ui_types.h"
#include "ui/char_measures.h"   // CharWidth, CharHeight, DigitWidth
#include "ui/program_windows.h"  // MainWindow, ActiveViewportWindow

namespace plat { class Dc; }

inline plat::WindowId MainClientWindow = 0;  // first child of Win_1: the parent of the viewports
inline constexpr int MainFormNumber = 1;

// The height of the render window's bar (max(character height + 9, 21)).
inline int RenderBarHeight = 22;

// Layout of the main window (pixels), made by CreateMainWindows(1).
inline int ToolRowHeight = 0;
inline std::array<int, 2> ToolBarHeight{};  // [0] the top bar; [1] with one more text row
inline int ToolPanelWidth = 0;              // 0 until the layout is made
inline int BottomBarHeight = 0;
inline int ViewportAreaWidth = 0;           // the client window's size at start-up
inline int ViewportAreaHeight = 0;
inline plat::Rect MainRedrawRect;           // the tool panel
inline std::uint8_t MainLayoutReady = 0;

// Memory device contexts compatible with the main window's (black background, yellow text,
// the main window's font) and a second one for pictures.
inline plat::Dc* MainWindowDC = nullptr;
inline plat::Dc* BitmapDc = nullptr;

inline std::int32_t PendingCommand = 0;          // command id waiting for the running loop
inline std::uint8_t CommandFromMenu = 0;         // it came from the menu bar

// Requests the menu command dispatcher leaves for the calling loop to act on once it returns.
inline std::uint8_t RenderRequested = 0;
inline std::int32_t RenderCommandKind = 0;  // 841, 843, 802 or 803
inline std::uint8_t ModeSwitchRequested = 0;
inline std::uint8_t OpenGLSwitchRequested = 0;


// (Re)makes MainWindowDC (black background, yellow text, the main window's font) and BitmapDc.
void MakeMainWindowDcs();
// Measures the main window's font into CharWidth, CharHeight, RenderBarHeight and DigitWidth.
void MeasureMainWindowFont();
// The layout arithmetic of the main window from its client size and the font measures: tool
// bar, tool panel, bottom bar and the viewport area (CreateMainWindows(1) calls it).
void LayOutMainWindow();
