#include "render/fire_flicker.h"

void FlickerFireLamps(int) {}
