#pragma once
// The landscape editor: a modal tool window in window 4 with three columns - the undo and redo
// buttons, the page buttons, the page area and Build on the left; the 256 x 256 preview with its
// shading switch and colour-map bar in the middle; the landscape library on the right. It runs
// its own loop, regenerates the terrain once a slider is let go, keeps its undo history
// (generators/landscape_undo.h) and builds the landscape into the scene.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

// The owner id of window 4 and the slot of DialogPosition the editor keeps its place in.
inline constexpr int LandscapeEditorId = 37;
inline constexpr int LandscapeHelpTopic = 370;

// The ready-made controls of the window while it is open (0 otherwise).
inline plat::WindowId FracRenderFrame = 0;       // the preview, 256 x 256
inline plat::WindowId dFracThumbFrame = 0;       // the library's thumbnails
inline plat::WindowId dFracThumbScroll = 0;      // their scroll bar
inline plat::WindowId ComboLandscapeVBpath = 0;  // the library's subfolders
inline plat::WindowId dfracObParts = 0;          // the basic page's parts list

// Set by the width, depth and resolution commands: the loop brings the grid to the resolution
// before the next generation.
inline std::uint8_t LandscapeGridChangePending = 0;

// The top of the page area; the pages lay out their rows from there.
inline int LandscapePageAreaTop = 0;

// The window's outer width and the height of its content for the current CharWidth,
// CharHeight and scroll-bar width; the client area adds 2h + 12 + h/2 to the content.
struct LandscapeEditorSize {
    int width = 0, contentHeight = 0, clientHeight = 0;
};
LandscapeEditorSize LandscapeEditorWindowSize();

// Opens the editor, runs it until it is closed or a landscape is built, and closes it; a build
// gets one undo step of the scene.
void RunLandscapeEditor();
// Creates the fixed controls and the current page in the open window.
void BuildLandscapeEditorWindow(int contentHeight);
// 1 creates the controls of page LandscapePage, 0 removes them.
void BuildLandscapePage(int mode);
void RunLandscapeEditorLoop();
// Switches to page 0, 1 or 2 (remove, set, create) and sets the preview's pointer.
void ShowLandscapePage(int page);
// The parts list was changed: the division becomes the chosen entry.
void dfracObParts_Click();
// The label that tells the landscape was painted, shown while the window exists.
void ShowLandscapeEditedMarker();

// The slot of the editor window's control with that command; 0 when there is none.
int LandscapeControl(int command);
// The number as the editor's fields show it: at most `decimals` places, no trailing zeros.
std::string LandscapeNumberText(double v, int decimals = 2);
