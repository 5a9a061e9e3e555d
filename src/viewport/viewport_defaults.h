#pragma once
// The viewports' drawing values at start-up, one routine for each step of the start-up that
// sets some of them (app/startup_defaults.h calls them in order).

// The colour of facet objects.
void InitViewportGlobalState();
// The grid and the motion paths.
void InitViewportSessionState();
// The drawing state of the own rasteriser.
void ResetRasterState();
// The work tables of the viewport drawing (the calling thread's), sized.
void DimViewportWorkTables();
