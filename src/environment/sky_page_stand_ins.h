#pragma once
// The seven sky pages of the background editor (sky colours, cloud layers, atmosphere, fog,
// rainbow, precipitation, stars): the switch that builds, removes and commands the page shown.
// Pages 0 to 4 (sky colours, cloud layers, atmosphere, fog, rainbow) are built; pages 5 and 6 are
// stand-ins: each records its call (model/call_record.h) and lacks the pages' controls.

// Builds page p; the language text stands at the page's first line.
void BuildSkyEditorPageContent(int page);
// Removes the controls of the current page.
void RemoveSkyEditorPage();
// The commands of the built pages handled by the editor's own switch; false for any other.
bool HandleSkyPageCommand(int command);
// The command switch of pages 2 to 6 (environment/sky_effect_commands.cpp): acts while the
// editor's event is 273; runs the precipitation's and the stars' switches, then that of the
// atmosphere, fog and rainbow pages.
void HandleSkyEffectCommands();
// The command switches of the precipitation page and the star-field page (stand-ins: empty).
void HandlePrecipitationCommands();
void HandleStarFieldCommands();
