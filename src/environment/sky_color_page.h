#pragma once
// Page 0 of the sky editor: how the sky takes its colours from the background's colour map
// (by the elevation of the view or by the angle to the suns) and how the suns' glow is
// distorted.

// Builds the page in the mode of ColorRangeMode; the language text stands at the page's first
// line and stays open.
void BuildSkyColorPage();
// Removes exactly the controls the last build made; false when the page is not built.
bool RemoveSkyColorPage();
// Whether the page stands.
bool SkyColorPageBuilt();
// The page's commands 177, 178, 103 and 105 to 109 while it stands (the colour-map button 33 is
// the type panel's); false for any other command.
bool HandleSkyColorPageCommand(int command);
