#pragma once
// The colour dialog of the editor pages: fully open, owned by the editor window, the current
// colour chosen in advance and the program's sixteen custom colours kept between dialogs.
#include "platform/ui/ui_types.h"

// True with the confirmed colour in `chosen`; false when cancelled.
bool ChooseEditorColour(plat::ColorRef initial, plat::ColorRef& chosen);
