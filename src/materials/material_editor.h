#pragma once
// The material editor: a modal dialog in Win_4 (owner 13) that edits the material of one object
// at a time. Left, the preview with its controls, the object tree that chooses the edited
// object and the take-material row; middle, six page tabs in two rows above the current page, or
// the reference page while the edited object takes its material from another; right, the
// material library; a close button along the bottom. Changes go into the scene at once; closing
// makes them one undo step.
#include "platform/gfx/geometry.h"

// Opens the editor, runs it until it is closed and records one undo step when something changed.
void RunMaterialEditor();
// Creates the window's controls; the preview frame by CreateMaterialPreviewFrame, which also
// serves the preview-size command: a black frame of 240 x 180 pixels, or 160 x 120 centred in
// that place while PreviewSmall is set, and its buffer.
void BuildMaterialEditorWindow();
void CreateMaterialPreviewFrame();
// The modal loop and the switch of the editor's common commands (it acts while
// MaterialEditorEvent is 273).
void RunMaterialEditorLoop();
void HandleMaterialEditorCommand();
// Hands the command to the current page's handler, or to the object options block while the
// edited object is a reference.
void HandleMaterialPageCommand();
// Switches to page n (0..5); the tab rows change places when n lies in the other row.
void ShowMaterialPage(int n);
// Makes the object of a clicked tree row the edited object (lights, fire and helper objects are
// refused); a click on the edited object's own row marks it as the take-material source.
void SelectMaterialObject(int row);
// Shows the edited object's values in the current page, or the reference page's, and the
// tabs' state.
void RefreshMaterialPage();
// Removes the controls of the current page (and the options block of page 0).
void DestroyMaterialPage();
// Builds the page in MaterialPage by its builder.
void BuildMaterialPage();
// Event procedures of the preview's drop-down list and of the preview frame (the frame's is
// shared with the light and background editors).
void ComboMatPrevMode_Click();
void MaterialRenderFrame_Paint();

// The rectangle of the tab of page n (0..5; right and bottom one past its last pixel) when the row
// holding page `front` is the front row.
plat::Rect MaterialTabRect(int n, int front);
// The height U of the left column's frame (and of the library strip).
int MaterialLeftColumnHeight();
// The edited object (an object number, or 0 for the scratch object in slot 0).
int MaterialEditedObject();
// The object that the editor opens on (the rules of its opening, without the scratch object).
int MaterialEditorStartObject();
