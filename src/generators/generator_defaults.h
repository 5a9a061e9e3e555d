#pragma once
// Start-up of the object generators' profile and extrusion state.

// Sizes the profile tables (points 0..999 + 2 x 300, contours 0..300; the mode stores and the
// bevelled points like the template), empties the profile and both mode stores (extrusion caps
// on, lathe caps off) and sets the extrusion, lathe, spring and profile tool values.
void SetGeneratorDefaults();
