#pragma once
// The shading's values at start-up, one routine for each step of the start-up that sets some of
// them (app/startup_defaults.h calls them in order).

// The star rays and the sun light list, sized.
void DimShadingWorkTables();
// Depth of focus off.
void SetShadingEditorDefaults();
