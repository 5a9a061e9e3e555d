#pragma once
// State of the desk that start-up sets and every room reads: the waiting command and undo
// requests, the tool bars' button tables, the viewport colours, recent projects, OpenGL and the
// dialog positions.
#include <cstdint>
#include <string>
#include <vector>

#include "desk/tool_mode.h"        // ToolMode
#include "desk/viewport_layout.h"  // the viewport records
#include "model/table.h"

inline std::uint8_t MenuCommandWaiting = 0;  // a command waits for the dispatcher
inline std::uint8_t UndoRequested = 0;
inline std::uint8_t RedoRequested = 0;

inline std::int16_t ModeToolBarRows = 38;   // rows of column 0 of ModeToolBarLayout
inline std::int16_t ToolButtonIdSpan = 1119;
inline std::int32_t CaptionHeight = 0;

inline std::vector<std::int16_t> ToolButtonControl;  // [0..1119]
inline std::vector<std::int16_t> ToolButtonCommand;  // [0..1119]
inline Table<std::int16_t, 2> ModeToolBarLayout;     // [0..3, 0..1119]

inline std::vector<std::uint32_t> CustomColorTable;  // [0..15]
inline std::vector<std::int16_t> DrawRect;           // [0..16]
inline std::vector<std::int16_t> WorkRect;           // [0..3]
inline Table<std::int32_t, 2> DialogPosition;        // [0..56, 0..1]; [k, 0] = -1111: none saved
inline std::vector<std::uint8_t> LineBuffer;         // [0..765]

// Colour slot k in row k, red, green, blue in columns 1..3 (0..1).
inline Table<double, 2> ViewportColors;       // [0..7, 0..3]
inline Table<double, 2> ViewportColorsStored; // [0..7, 0..3] the colours as last saved

inline std::int16_t RecentProjectMaxIndex = 0;  // how many the File menu lists
inline std::int16_t RecentProjectCapacity = 0;
inline std::vector<std::string> RecentProject;  // [0..9]

// The OpenGL drawing path: the program never sets this switch, so OpenGLOn stays off in every
// run; tests switch it on to draw through OpenGL.
inline bool OpenGLAvailable = false;
inline std::uint8_t OpenGLOn = 0;
inline std::uint8_t SaveViewports = 0;
inline std::int16_t AboutFrameCount = 0;

// Fills ModeToolBarLayout from its data: every entry 1000 plus a button number.
void FillModeToolBarLayout();
