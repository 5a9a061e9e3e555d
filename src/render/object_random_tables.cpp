/*
 * Fills a 256-entry noise row per object: FillObjectRandomTables seeds the generator from
 * NoiseSeed for objects that pass both filters.
 */
#include "render/object_random_tables.h"

#include <cmath>

#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "render/render_settings.h"
#include "ui/vector_angles.h"

namespace {

bool ObjectTakesPart(int i) {
    return SurfaceRecordTable[i].LandscapeLayersOn != 0 || ObjectTextureOn != 0 || i == BackgroundObject;
}

bool ObjectNeedsNoise(int i) {
    const SurfaceRecord& s = SurfaceRecordTable[i];
    return s.LandscapeLayersOn != 0 || WaveRecordTable[i].On != 0 || ObjectRecordTable[i].IsFire != 0 ||
           i == BackgroundObject || s.Roughness > 0 || TextureOn[i] == 1;
}

std::int32_t NoiseSeed(int i) {
    // The background test comes first, so it wins over a fire flag. For a fire object, a
    // FireRandom of 0.37 gives seed 37.
    if (i == BackgroundObject) return RoundToInt32(GroundFogRandom * 100);
    if (ObjectRecordTable[i].IsFire != 0) return RoundToInt32(SurfaceRecordTable[i].FireRandom * 100.0);
    return RoundToInt32(TextureParams(i, 3) * 100);
}

}  // namespace

void FillObjectRandomTables(std::int32_t first, std::int32_t last) {
    const int top = ObjectRandomTable.Upper(0);
    for (std::int32_t i = first < 1 ? 1 : first; i <= last && i <= top; ++i) {
        if (!ObjectTakesPart(i) || !ObjectNeedsNoise(i)) continue;
        // Reseeding per object makes a row depend on its own seed alone, not on the range or the
        // objects filled before; equal seeds give equal rows.
        SeedRandom(NoiseSeed(i));
        for (int h = 0; h <= 255; ++h) ObjectRandomTable(i, h) = static_cast<float>(1.0 - 2.0 * RandomUnit());
    }
}
