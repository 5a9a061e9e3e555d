/*
 * Computes the colour a light throws through its picture: the point's offset from the light is
 * measured along the light's texture axes, the picture is sampled there, and the texel multiplies
 * the light's own colour. Input and result of the sampling pass through shared globals, so
 * BitmapLayerIndex and TexelSampleFlag are set before SampleBitmapLayer is called and the flag is
 * read after it.
 */
#include "raytrace/light_projection.h"

#include <cmath>

#include "model/object_columns.h"
#include "raytrace/ray_state.h"
#include "shading/bitmap_sampling.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"

namespace {

constexpr int SpotKind = 3;
constexpr std::int16_t LightMapLookup = 111;

}  // namespace

void LightProjectionColor(std::int16_t light, double x, double y, double z) {
    const LightRecord& rec = LightRecordTable[light];
    const BitmapLayerRecord& map = BitmapLayerTable(0, light);
    BitmapLayerIndex = 0;
    const double qx = x - LightPosition(light, 0), qy = y - LightPosition(light, 1), qz = z - LightPosition(light, 2);
    auto axis = [&](int row) {
        return qx * TextureAxes(1, light, row) + qy * TextureAxes(1, light, row + 1) +
               qz * TextureAxes(1, light, row + 2);
    };
    double u = axis(0), v = axis(3);
    bool onPicture = true;
    if (LightKind[light] == SpotKind) {
        // A spot projects from its position: the picture grows with the depth along its axis.
        const double e = axis(6);
        if (e != 0) {
            u = map.ScaleX * u / e;
            v = map.ScaleX * v / e;
        } else {
            onPicture = false;  // in the plane of the projector itself: no picture reaches it
        }
    }
    // Cleared first, because a skipped sampling would otherwise leave the bit of an earlier sample
    // for the test below.
    TexelSampleFlag = 0;
    if (onPicture) SampleBitmapLayer(light, u, v, 0, LightMapLookup);
    if ((TexelSampleFlag & 1) != 0) {
        LightColorR = rec.ColorR * TexelColorR;
        LightColorG = rec.ColorG * TexelColorG;
        LightColorB = rec.ColorB * TexelColorB;
    } else if (map.Projection == 1) {
        // Off the picture, Projection 1 blocks the light altogether, while other values let its
        // plain colour through.
        LightColorR = LightColorG = LightColorB = 0;
    } else {
        LightColorR = rec.ColorR, LightColorG = rec.ColorG, LightColorB = rec.ColorB;
    }
}
