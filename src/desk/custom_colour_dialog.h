#pragma once
// The colour dialog as the program opens it: fully open, owned by a window, the given colour
// chosen in advance and the program's sixteen custom colours (CustomColorTable) kept between
// dialogs.
#include "platform/ui/ui_types.h"

// True with the confirmed colour in `chosen`; false (and `chosen` untouched) when cancelled.
bool ChooseColourKeepingCustoms(plat::WindowId owner, plat::ColorRef initial, plat::ColorRef& chosen);
