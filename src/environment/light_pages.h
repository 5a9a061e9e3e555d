#pragma once
#include <string>
// The property pages of the light editor: each kind's page in the left column (direction, cone,
// range, size, shadows, light map) and the photon settings in the middle column, built for
// EditedLight and removed exactly by the page memory before the next light's pages.

// rebuild 0: builds the pages of EditedLight; rebuild 1 first removes the pages built before.
void BuildLightPropertyPages(int rebuild);
// Removes the controls the pages built (at the editor's close, too).
void RemoveLightPropertyPages();
// The page commands; `handled` false for a command that is not a page's.
void HandleLightPageCommand(bool& handled);
// The photon commands; does nothing for other commands.
void HandlePhotonCommand();
// The projection distance of EditedLight's light map fitted to its cone from the picture's size
// (100 x 100 when it cannot be read); stored in ScaleX of layer 0 and returned.
int FitLightMapDistance();
// The text a light-map file name shows on its button: longer than 19 characters, "..." and its
// last 16.
std::string LightMapButtonText(const std::string& name);
