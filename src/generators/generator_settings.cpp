#include "generators/generator_settings.h"
