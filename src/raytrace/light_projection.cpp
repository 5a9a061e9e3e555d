#include "raytrace/light_projection.h"

#include "model/object_columns.h"
#include "raytrace/ray_state.h"

// Stand-in: gives the light's own colour; the projection through its light map is not built yet.
void LightProjectionColor(std::int16_t light, double, double, double) {
    const LightRecord& r = LightRecordTable[light];
    LightColorR = r.ColorR;
    LightColorG = r.ColorG;
    LightColorB = r.ColorB;
}
