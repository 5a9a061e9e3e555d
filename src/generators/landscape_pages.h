#pragma once
// The three pages of the landscape editor's page area - basic (size, grid, noise, heights,
// formation and build options), effects (peak, dunes, craters, cracks, terraces) and edit (the
// height brush and its limits) - and the commands of each page and of the whole window.

// 1 creates the page's controls, 0 removes every control the page created.
void BuildLandscapeBasicPage(int mode);
void BuildLandscapeEffectsPage(int mode);
void BuildLandscapeEditPage(int mode);
// Fills the parts list by the formation and selects entry LandscapeDivision.
void FillLandscapePartsCombo();

// The commands of every page, then those of the page shown; each acts only on a pending
// command (DialogLoopState 273) and reads DialogCommand, FieldValue and the switch's state.
void HandleLandscapeCommonCommand();
void HandleLandscapeBasicCommand();
void HandleLandscapeEffectsCommand();
void HandleLandscapeEditCommand();
// Build: the ground plane, the landscape, the water sphere and the camera; the editor closes
// when the landscape could be made.
void BuildLandscapeIntoScene();
