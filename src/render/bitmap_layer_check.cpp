/*
 * Searches an object's layers in order, at most twelve, and stops at the first that counts;
 * Mapping 3 marks the transparency layers, which need both switches on.
 */
#include "render/bitmap_layer_check.h"

#include "model/object_columns.h"
#include "render/render_settings.h"

bool ObjectHasActiveBitmapLayer(std::int16_t object) {
    const SurfaceRecord& surface = SurfaceRecordTable[object];
    for (int k = 0; k < surface.BitmapLayerCount && k < 12; ++k) {
        const BitmapLayerRecord& layer = BitmapLayerTable(k, object);
        if (!layer.On) continue;
        if (layer.Mapping != 3) return true;
        if (TransparentOn && surface.TransparentOn) return true;
    }
    return false;
}
