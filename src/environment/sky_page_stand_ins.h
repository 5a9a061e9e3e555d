#pragma once
// The seven sky pages of the background editor (sky colours, cloud layers, atmosphere, fog,
// rainbow, precipitation, stars): the switch that builds, removes and commands the page shown.
// Pages 0 (sky colours), 1 (cloud layers), 5 (precipitation) and 6 (stars) are built; pages 2 to 4
// are stand-ins: each records its call (model/call_record.h) and lacks the pages' controls.

// Builds page p; the language text stands at the page's first line.
void BuildSkyEditorPageContent(int page);
// Removes the controls of the current page.
void RemoveSkyEditorPage();
// The commands of the built pages handled by the editor's own switch; false for any other.
bool HandleSkyPageCommand(int command);
// The command switch of pages 2 to 4, run after the precipitation's and the stars' switches:
// empty for now.
void HandleSkyEffectCommands();
// The command switches of the precipitation page (environment/sky_precipitation_page.cpp) and
// the star-field page (environment/sky_star_page.cpp); each acts only while its page stands.
void HandlePrecipitationCommands();
void HandleStarFieldCommands();
