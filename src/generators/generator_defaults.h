#pragma once
// The object generators' values at start-up, one routine for each step of the start-up that
// sets some of them (app/startup_defaults.h calls them in order).

// The spline subdivision of the profile editor.
void InitGeneratorSessionState();
// The tables of the profile editor and the formula calculator, sized.
void DimGeneratorWorkTables();
// The extrusion, the lathe and an empty profile.
void SetGeneratorClosingDefaults();
// The formula, the 3-D text, the patch subdivision and the landscape.
void SetGeneratorEditorDefaults();
