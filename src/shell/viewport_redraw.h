#pragma once
// Viewport redraw bookkeeping: dirty bits and redrawing.
// Stand-in: the calls do nothing yet; lacks the viewports and their dirty bits.

// Sets (true) or clears (false) the dirty bit of every viewport.
void SetAllViewportsDirty(bool flag);
// Redraws every viewport in slot order.
void RedrawAllViewports();
// Redraws every plane viewport.
void RedrawPlaneViewports();
