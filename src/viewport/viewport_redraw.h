#pragma once
// Viewport redraw bookkeeping: the dirty bits (ViewportDirty, desk/viewport_layout.h) and the
// routines that mark viewports and draw them now or through a paint message.
#include "platform/ui/ui_types.h"

// Set while a bulk operation runs: bits are still set but nothing is drawn.
inline bool ViewportRedrawSuspended = false;

// The first slot 1..ViewportCount whose window is the handle; 0 when none.
int ViewportIndexOfWindow(plat::WindowId window);
// Draws the window now (the viewport drawing decides between rendering and the kept picture).
void RedrawViewport(plat::WindowId window);
void RedrawAllViewports();
void RedrawPlaneViewports();
// Only the plane views whose bit is clear; the dirty ones wait for their paint message.
void RedrawCleanPlaneViewports();
// One step of a drag (the move, scale or rotate tool's) whose movers the step marked in
// ObjectDirty: the views show what
// SetAllViewportsDirty(true) and RedrawAllViewports would show. When the movers are plain meshes
// (no lights, camera, bones, skins or deformations, at frame 0, own rasteriser), a plane view in
// which no mover was in view at the last step nor is now keeps its picture (its overlays are
// drawn again), and the plane views in lines draw the movers over a kept picture of what lies
// under them. Otherwise every view is drawn anew.
void RedrawAfterDragStep();
// Cleared, every drag step draws every view anew (the pictures are the same; tests compare).
inline bool DragStepShortcuts = true;
// A drag begins: nothing its steps remember from an earlier drag counts.
void StartDragRedraw();
// Marks every camera view and redraws all views when the camera is visible, else only those.
void RedrawAfterCameraChange();
void MarkAndRedrawPlaneViewports();
// Marks every view that shows normals; draws nothing.
void MarkNormalsViewportsDirty();
// A paint message to every window whose bit is set.
void PostPaintToDirtyViewports();
// Sets (true) or clears (false) the bit of every slot 1..ViewportCount.
void SetAllViewportsDirty(bool flag);
void SetPlaneViewportsDirty(bool flag);
bool AnyViewportDirty();
// True when the first maximised viewport in slot order exists and is not the window.
bool OtherViewportMaximized(plat::WindowId window);
