// The colour dialog of the editor pages.
#include "materials/editor_colour_dialog.h"

#include "desk/custom_colour_dialog.h"
#include "ui/program_windows.h"

bool ChooseEditorColour(plat::ColorRef initial, plat::ColorRef& chosen) {
    return ChooseColourKeepingCustoms(DialogWindowHandle, initial, chosen);
}
