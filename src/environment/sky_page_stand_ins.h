#pragma once
// The seven sky pages of the background editor (sky colours, cloud layers, atmosphere, fog,
// rainbow, precipitation, stars).
// Stand-in: each routine records its call (model/call_record.h); lacks the pages' controls.

// Builds page p; the language text stands at the page's first line.
void BuildSkyEditorPageContent(int page);
// Removes the controls of the current page.
void RemoveSkyEditorPage();
// The command switch of pages 2 to 6: an empty page group for now.
void HandleSkyEffectCommands();
