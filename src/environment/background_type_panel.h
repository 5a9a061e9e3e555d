#pragma once
// The type panel of the background editor under its type combo: the angle dial and the
// colour-map button of a colour range, the seven sky pages behind two rows of tabs, or the
// picture button; the switch of the background type and of the sky page.
#include <string>

// Mode 1 builds the panel of the current BackgroundType (for the sky types the tabs and the
// page SkyEditorPage); mode 0 removes exactly what mode 1 made for the type then current.
void BuildBackgroundTypePanel(int mode);
// Mode 1 moves the language text to the page's first line and builds page SkyEditorPage; mode 0
// removes the page.
void ShowSkyEditorPage(int mode);
// The page of a tab command (124 to 127, 131, 205, 208); the rows change places when the new
// page lies in the other row.
void SwitchSkyEditorPage(int command);
// The type combo's entry of BackgroundType: 0 for 0, 1 for the sky types, 2 for the picture.
void SelectBackgroundTypeEntry();
// The type combo's event procedure.
void d28h1Combo_Click();
// The panel's commands 9, 11, 13, 33, 57 and the tabs; false for any other command.
bool HandleBackgroundTypePanelCommand(int command);
// After a library load: the panel of the type before the load is removed and the loaded type's
// built; the combo shows it.
void FollowLoadedBackgroundType(int typeBefore, int modeBefore);

// The tab of page p when the row holding page `front` stands in front: left, top, width and
// height in the window's client area. A tab whose caption (measured when the panel was built)
// does not fit its usual width is widened at the cost of the roomiest tabs of its row.
struct SkyTabPlace {
    int left, top, width, height;
};
SkyTabPlace SkyTabRect(int page, int front);
// The section and first line the builder of page p reads.
struct SkyPageText {
    int section, line;
};
SkyPageText SkyPageLanguageStart(int page);
// The caption of the picture button: the name, or "..." and its last 13 characters when it is
// longer than 16.
std::string FitPictureCaption(const std::string& name);
