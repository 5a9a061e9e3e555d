/*
 * Runs the colour dialog on a local copy of CustomColorTable and writes the copy back afterwards.
 */
#include "desk/custom_colour_dialog.h"

#include <array>

#include "desk/desk_state.h"
#include "platform/ui/dialogs_color.h"

bool ChooseColourKeepingCustoms(plat::WindowId owner, plat::ColorRef initial, plat::ColorRef& chosen) {
    std::array<plat::ColorRef, 16> custom{};
    for (std::size_t i = 0; i < custom.size() && i < CustomColorTable.size(); ++i) custom[i] = CustomColorTable[i];
    plat::ColorDialogSpec spec;
    spec.owner = owner;
    spec.initial = initial;
    spec.fullOpen = true;
    spec.customColors = &custom;
    const plat::ColorDialogResult result = plat::RunColorDialog(spec);
    // Copied back before result.ok is looked at, so whatever the dialog left in the custom colours
    // is kept even after a cancel.
    for (std::size_t i = 0; i < custom.size() && i < CustomColorTable.size(); ++i) CustomColorTable[i] = custom[i];
    if (result.ok) chosen = result.color;
    return result.ok;
}
