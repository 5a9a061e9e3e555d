#pragma once
// Page 5 of the material editor: the water waves of the edited object's surface, their
// horizontal and vertical scale, whether they move in an animation, their velocity and their
// direction. The page records no keys.

// Creates the page's controls (captions from language section 52).
void BuildWavesPage();
// Acts on the pending command of the editor loop; other commands are left alone.
void HandleWavesPageCommand();
// Shows the stored values.
void RefreshWavesPage();
