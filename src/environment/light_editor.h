#pragma once
// The light editor: a modal dialog in Win_4 (owner 9). Left column: the list of the lights and
// area lights with the on/off switch, the new-light buttons, the light and halo colours and below
// them the property page of the edited light's kind; middle column: the preview with its
// settings and the photon settings; right column: the lens-effect page; a close button along the
// bottom. Changes go into the scene at once; closing makes them one undo step.
// (RunLightEditor itself is declared in environment/environment_editors.h.)

// The fixed controls of the window; P is the page height.
void BuildLightEditorWindow(int pageHeight);
// The preview frame (240 x 180, or 160 x 120 moved 40 and 30 pixels in while PreviewSmall) and
// its zeroed buffer.
void CreateLightRenderFrame();
// The modal loop.
void RunLightEditorLoop();
// Event procedures of the light list and of the preview-mode list.
void d9listbox_Click();
void ComboLgtPrevMode_Click();
// The general commands (and the page commands); `handled` false for a command it does not know.
void HandleLightEditorCommand(bool& handled);

// Refills the light list: "on - " or "off - " and the name of each entry; the line at
// LightEntryPosition chosen.
void FillLightList();
// The on/off button shows whether EditedLight is visible in the current group.
void ShowLightOnState();
// Shows or hides EditedLight in the current group as the object tree does (a fire lamp takes
// its fire object along) and refills the list.
void SwitchEditedLightOnOff();
// The entry at 1-based position p among the light-editor entries; 0 when there is none.
int LightEntryAt(int p);
// The 1-based position of object n among the entries; 0 when it is none.
int LightEntryPositionOf(int n);
// Swatch 41 shows the light colour of EditedLight; swatch 42 the halo colour, enabled only for a
// light object that is not ambient.
void ShowLightColours();
