#pragma once
// The seven sky pages of the background editor (sky colours, cloud layers, atmosphere, fog,
// rainbow, precipitation, stars): the switch that builds, removes and commands the page shown.

// Builds page p; the language text stands at the page's first line.
void BuildSkyEditorPageContent(int page);
// Removes the controls of the current page.
void RemoveSkyEditorPage();
// The commands of the sky colour and cloud pages handled by the editor's own switch; false for
// any other.
bool HandleSkyPageCommand(int command);
// The command switch of pages 2 to 6 (environment/sky_effect_commands.cpp): acts while the
// editor's event is 273; runs the precipitation's and the stars' switches, then that of the
// atmosphere, fog and rainbow pages.
void HandleSkyEffectCommands();
// The command switches of the precipitation page (environment/sky_precipitation_page.cpp) and
// the star-field page (environment/sky_star_page.cpp); each acts only while its page stands.
void HandlePrecipitationCommands();
void HandleStarFieldCommands();
