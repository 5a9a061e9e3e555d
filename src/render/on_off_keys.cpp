#include "render/on_off_keys.h"

void ApplyOnOffKeys(int) {}
