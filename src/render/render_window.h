#pragma once
// The render window Win_6: the picture a render fills row by row, afterwards the last picture or
// the played-back animation, with a status line below it and a menu bar of two menus.
//
// Layout of its client area: the status line (RenderBarHeight pixels, desk/main_window.h) lies
// along the bottom; above it the picture area. The scroll bars are scroll-bar controls inside the
// picture area, along its right and bottom edges, shown only while the picture does not fit; the
// picture is drawn in what they leave free, centred when it is smaller.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"
#include "ui/program_windows.h"  // RenderWindowHandle

inline constexpr int RenderWindowNumber = 6;   // the render window is Win_6
inline std::uint8_t PlaybackPlaying = 0;       // a rendered animation is played back
// The last rendered picture: three bytes per pixel, red, green, blue, rows from the top.
inline std::vector<std::uint8_t> ImageBuffer;
inline std::int32_t RenderWindowImageWidth = 0, RenderWindowImageHeight = 0;

inline std::uint8_t RenderWindowActive = 0;  // the user activated the window: it runs its own loop
// The window is being opened or laid out for a new render, or the picture is cleared between
// frames: the picture's area is painted black instead of the picture.
inline std::uint8_t RenderWindowBlank = 0;
inline std::uint8_t ScrollRedrawDone = 0;  // a scroll step drew the picture already
inline std::string RenderCaption;          // "Render - " + the project's name
inline plat::Rect LastRenderWindowRect;     // where the window was when it was last closed
// The scroll-bar controls while shown, 0 otherwise.
inline plat::WindowId RenderHScrollBar = 0, RenderVScrollBar = 0;
// A quick preview drawn with OpenGL draws into this bitmap (selected into MainWindowDC), which
// the end of the render copies into the picture; 0 otherwise. The bitmap it replaced there.
inline std::uint32_t PreviewBitmap = 0;
inline std::uint32_t PreviewBitmapReplaced = 0;

// The outer window size for a picture: the picture plus frame, caption, menu bar and status
// line. With fit, a direction over 90 % of the screen takes 78.125 % of it plus room for a
// scroll bar; without, both are cut to the screen.
void RenderWindowSize(int pictureWidth, int pictureHeight, int& width, int& height, bool fit);
// Opens Win_6 for the current picture: centred, or where it was closed when neither the picture's
// size nor the window's has changed since.
void OpenRenderWindow(bool sizeChanged, const std::string& caption);
// A render starts: ends playback, sizes and clears the picture, opens or refreshes the window and
// takes the main window's menus and lists away for the render (unless a still quick preview).
void PrepareRenderWindow();
// The main menu's command: brings the window back, or opens it again (in playback when it was
// closed during playback).
void ShowRenderWindow();
// Sizes the window to the picture (menu item 12), keeping it on the screen.
void FitRenderWindow();
// Enables and greys the menu items for rendering, idle, playback and no picture.
void UpdateRenderWindowMenu();
// Sets width x height x 3 bytes of the buffer to 0 (as many as it holds); nothing when empty.
void ClearImageBuffer(std::vector<std::uint8_t>& pixels, int width, int height);
// Gives the main window's menus and the tool-bar and panel lists back (on) or takes them away.
void EnableMainWindowForRender(bool on);

// The picture area of the open window: the client area above the status line less the scroll
// bars shown (width, height; either may be 0 or less).
plat::Rect RenderPictureArea();
// The scroll positions: the shown bars' values (following a dragged thumb), 0 otherwise.
int RenderScrollX();
int RenderScrollY();
// Draws rows first..last of the picture in one piece, as DrawRenderImage draws one of them (the
// rows outside the picture or the window's view left out); nothing when last < first.
void DrawRenderRows(int first, int last);

// Called once per turn by every dialog and tool loop after its wait for events: advances a
// playback, and while the user has activated the render window, runs the window's own loop
// (Esc puts it aside, F1 its help, the playback keys and buttons) until it is deactivated.
void HandleRenderWindowEvents();
// The open render window would hide a question box: it goes out of the way first (minimised).
void MoveRenderWindowAside();
