#include "raytrace/autostereogram.h"

void BuildStereogramRow() {}
