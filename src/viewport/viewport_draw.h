#pragma once
// Drawing one viewport window: the view's layers into its back buffer when it is dirty, the back
// buffer shown in the window, and then the layers that live only on the window (second motion-path
// pass, camera gizmo, tool overlays). Also the backdrop blit of the OpenGL surface and the on/off
// track test that hides objects at the current frame.
#include <cstdint>

#include "platform/ui/ui_types.h"

// Background colour of the views (viewport colour 4 as bytes; the settings file sets it).
inline std::uint8_t ViewportBackgroundRed = 64;
inline std::uint8_t ViewportBackgroundGreen = 64;
inline std::uint8_t ViewportBackgroundBlue = 64;

// How many times a back buffer was drawn (a dirty window rendered) since start.
inline long ViewportRenderCount = 0;
// The time DrawViewport took since start, per slot 0..10, in nanoseconds of the steady clock
// (the benches read it to tell a redraw's share of a gesture).
inline std::int64_t ViewportDrawNanoseconds[11] = {};

// While a drag step redraws, the first of the objects the step moved (0 otherwise). A dirty
// plane view in lines, drawn by the own rasteriser, then draws only the objects from it on over
// a kept copy of its picture as it stood before them; the first such drawing in a view makes the
// copy, and any other drawing of the view drops it.
inline int DragRedrawFirstObject = 0;
// Drops every view's kept copy.
void DropKeptViewPictures();

// Draws the viewport window: a minimised window only loses its dirty bit; a dirty one is drawn
// into its back buffer (unless a render runs: then it shows the background colour and stays
// dirty); the back buffer is shown, and a plane view gets its on-window layers on top.
void DrawViewport(plat::WindowId window);
// The slot's backdrop picture copied into DrawDC, centred (OpenGL mode only).
void BlitViewportBackdrop();
// True when object n is switched off by its on/off track at CurrentFrame.
bool IsObjectHiddenAtFrame(int n);
