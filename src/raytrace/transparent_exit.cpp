#include "raytrace/transparent_exit.h"

#include "raytrace/ray_state.h"

void IntersectObjectFromInside(double, double, double, int, double&, double&, double&, double&, double&,
                               double&) {
    HitFound = 0;
}
