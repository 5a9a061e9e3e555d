#pragma once
// Start-up of the object generators' values: the profile and extrusion state, the formula
// calculator, the 3-D text, the patch subdivision and the landscape (app/startup.cpp and
// app/startup_defaults.h call them in order).

// Sizes the profile tables (points 0..999 + 2 x 300, contours 0..300; the mode stores and the
// bevelled points like the template), empties the profile and both mode stores (extrusion caps
// on, lathe caps off) and sets the extrusion, lathe, spring and profile tool values.
void SetGeneratorDefaults();
// The formula calculator's registers, sized.
void DimGeneratorWorkTables();
// The formula, the 3-D text, the patch subdivision and the landscape.
void SetGeneratorEditorDefaults();
