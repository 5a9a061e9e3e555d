#pragma once
// The background editor: a modal dialog in Win_4 (owner 28) in which the user chooses the kind
// of background (colour range, sky, sky with clouds, picture), edits the sky page by page,
// previews it, adds a ground plane, puts the camera into the preview's sky view and keeps skies
// in the background library. Left, the type combo and the type panel (environment/
// background_type_panel.h); middle, the preview with its controls; right, the library. Changes
// go into the scene at once; closing makes them one undo step.
#include <cstdint>

#include "platform/ui/ui_types.h"

// What the preview shows: 0..2 through the sky camera, 3..5 through the scene camera; 0 and 3
// the background with the ambient and parallel lights, 1 and 4 also the planes, 2 and 5 every
// visible object.
inline std::int16_t SkyPreviewMode = 1;
// The sky page shown (0 colours, 1 clouds, 2 atmosphere, 3 fog, 4 rainbow, 5 precipitation,
// 6 stars); kept from one opening to the next.
inline std::int16_t SkyEditorPage = 0;
// A cloud-layer change waits for the mouse buttons to be released before the density tables are
// built again.
inline std::uint8_t CloudTablesDirty = 0;
// The loop's event: 273 while a command is pending, 0 ends the loop.
inline std::int16_t BackgroundEditorEvent = 0;

// The window toolkit's controls while the editor is open (0 otherwise). The cloud and fog pages
// make ComboCloudLayer and ComboFogAnim.
inline plat::WindowId BackgroundRenderFrame = 0, BackgroundThumbFrame = 0, BackgroundThumbScroll = 0;
inline plat::WindowId ComboBkgVBpath = 0, d28h1Combo = 0, ComboSkyPrevMode = 0;
inline plat::WindowId ComboCloudLayer = 0, ComboFogAnim = 0;

// The sky camera of the preview and of command 101.
inline constexpr double SkyCameraPosition[3] = {0, 1875, -6250};
inline constexpr double SkyCameraAngles[3] = {-2.5, 0, 0};
inline constexpr double SkyCameraFocus = 35;

// Lays out the three columns, the close button and the type panel of the current type.
void BuildBackgroundEditorWindow();
// The black preview frame of 240 x 180 pixels (160 x 120 centred in the same place while
// PreviewSmall is set) and its zero-filled buffer.
void CreateBackgroundPreviewFrame();
// The modal loop: previews and cloud tables wait until no mouse button is held.
void RunBackgroundEditorLoop();
// The editor's commands (the general ones and the type panel's); acts while
// BackgroundEditorEvent is 273.
void HandleBackgroundEditorCommand();
// Renders the background into PreviewBuffer with the preview's settings and shows it; every
// setting, the image size, the camera and the visibility are put back afterwards.
void RenderBackgroundPreview();

// Event procedures of the drop-down lists; during a preview render each puts its selection back.
void ComboSkyPrevMode_Click();
void ComboCloudLayer_Click();
void ComboBkgVBpath_Click();
void ComboFogAnim_Click();

// The render settings of a preview quality 0..3.
struct PreviewQualitySettings {
    std::int16_t shadeMode, shadowOn, antialiasOn;
};
PreviewQualitySettings PreviewSettingsOfQuality(int quality);
// Whether object n keeps its visibility in a preview of the mode (else it is hidden).
bool KeptInSkyPreview(int n, int mode);

// The check button of command 10 shows the background object's visibility again.
void ShowBackgroundVisibleButton();
// The slot of the editor's control with the command (0 when none or the editor is closed).
int BackgroundEditorSlot(int command);

// The places the window's layout gives the type panel.
struct BackgroundEditorLayout {
    int H = 0;                 // the common height of the three group boxes
    int typeComboTop = 0;      // the type combo's top in the page column
    int previewLeft = 0;       // the preview column's group box left edge
    int previewSeparator = 0;  // y of the separator at the foot of the preview controls
};
BackgroundEditorLayout BackgroundLayout();
