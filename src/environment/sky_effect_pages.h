#pragma once
// Pages 2, 3 and 4 of the sky editor: the atmosphere with its blue and red fades; the fogs (the
// aerial fog with its haze colour, the ground fog, the volumetric ground fog and its movement);
// the rainbow with its secondary bow. The command switch of the three pages is
// HandleSkyEffectCommands (environment/sky_pages.h).

// The atmosphere page; its texts stand in LanguageLine[1..11], read before the build.
void BuildAtmospherePage();
// The fog page; the language text stands at the page's first line and is read group by group.
void BuildFogPage();
// The rainbow page; the language text stands at the page's first line.
void BuildRainbowPage();
// Removes exactly the controls of the page built (and the fog page's drop-down list); false when
// none of the three stands.
bool RemoveSkyEffectPage();
// The page built: 2, 3, 4, or -1 when none of them stands.
int SkyEffectPageBuilt();
