#include "raytrace/illumination.h"

#include "raytrace/ray_state.h"

void IlluminatePoint(bool, bool) {
    ResultColorR = SurfaceColorR;
    ResultColorG = SurfaceColorG;
    ResultColorB = SurfaceColorB;
}
