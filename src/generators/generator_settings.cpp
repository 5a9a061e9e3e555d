#include "generators/generator_settings.h"

void ClearFormula() {}
