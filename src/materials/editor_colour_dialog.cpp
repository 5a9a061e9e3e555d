// The colour dialog of the editor pages.
#include "materials/editor_colour_dialog.h"

#include <array>

#include "platform/ui/dialogs_color.h"
#include "shell/shell_state.h"
#include "ui/program_windows.h"

bool ChooseEditorColour(plat::ColorRef initial, plat::ColorRef& chosen) {
    std::array<plat::ColorRef, 16> custom{};
    for (std::size_t i = 0; i < custom.size() && i < CustomColorTable.size(); ++i) custom[i] = CustomColorTable[i];
    plat::ColorDialogSpec spec;
    spec.owner = DialogWindowHandle;
    spec.initial = initial;
    spec.fullOpen = true;
    spec.customColors = &custom;
    const plat::ColorDialogResult result = plat::RunColorDialog(spec);
    for (std::size_t i = 0; i < custom.size() && i < CustomColorTable.size(); ++i) CustomColorTable[i] = custom[i];
    if (result.ok) chosen = result.color;
    return result.ok;
}
