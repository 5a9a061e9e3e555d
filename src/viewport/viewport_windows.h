#pragma once
// Opening, closing, naming and arranging the viewport windows, and the main window's title.
#include <string>

#include "platform/ui/ui_types.h"

// Opens one viewport window with the inclusive rectangle given in viewport-area coordinates.
// The backdrop switch and file come from the slot the window gets, not from the arguments.
void CreateViewportWindow(int left, int top, int right, int bottom, int viewType, int shading, int lines,
                          int normals, int backdropOn, int skinSeeThrough, int skinHidden, int bonesHidden,
                          const std::string& bitmapFile);
// The new-window command: half the viewport area, cascaded by the open windows.
void OpenNewViewportWindow();
// The close-window command; the last window is refused with message 184.
void CloseViewportWindow(plat::WindowId window);
// "View" and the window's number (with "&" before it when withAccelerator), a colon, three
// blanks and the name of the slot's view type.
std::string ViewportMenuText(bool withAccelerator, int slot);
// Refresh the window's title, or its item of the window menu, after its view type changed.
void SetViewportTitle(plat::WindowId window);
void UpdateViewportMenuItem(plat::WindowId window);
// " " + ProgramTitle + "  -  " + ProjectName.
void SetMainWindowTitle();
// Makes the topmost viewport (or the first one not minimised) the active one.
void BringTopViewportToFront();
// Switches every plane view to the marked variant of its line style.
void SetPlaneViewportLinesVariant(bool redraw);
// Applies the active view's display switches to every other view.
void ApplyDisplayToAllViewports();

// Loads the slot's backdrop picture when its backdrop is on, without a message; a picture that
// cannot be loaded switches the backdrop off.
void LoadViewportBackdrop(int slot);
// Frees the slot's drawing buffers and backdrop picture.
void FreeViewportBuffers(int slot);
// The slot's drawing buffers at its stored client size: the OpenGL bitmap while OpenGLOn, else
// the zeroed picture and depth buffer.
void MakeViewportBuffers(int slot);
// Every open slot's buffers freed and made again under the current OpenGLOn, its backdrop loaded
// again and its dirty bit set (after OpenGL is switched on or off).
void RemakeViewportBuffers();
