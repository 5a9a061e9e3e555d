// Stand-in (see materials/material_copy.h).
#include "materials/material_copy.h"

#include "model/column_registry.h"

namespace {

constexpr const char* kMaterialColumns[] = {
    "MaterialColor1R",  "MaterialColor1G",    "MaterialColor1B",      "MaterialColor2R", "MaterialColor2G",
    "MaterialColor2B",  "SurfaceRecordTable", "TextureColorMap",      "TextureOn",       "HaloRecordTable",
    "WaveRecordTable",  "TexturePattern",     "TextureParams",        "TextureScale",    "LandscapeLayerTable",
    "BitmapLayerTable", "BitmapLayerFile",    "BitmapLayerAlphaFile", "ObjectTexts",
};

}  // namespace

void CopyMaterial(int to, int from) {
    if (to == from) return;
    for (const char* name : kMaterialColumns)
        if (const ObjectColumn* c = FindObjectColumn(name)) c->copySlot(from, to);
}
