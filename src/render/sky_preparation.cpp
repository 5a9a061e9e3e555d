/*
 * Fixes the suns, fog, view directions and clouds of one frame before its pixels are drawn,
 * leaving the results in shared globals and in CloudLayerTable. PrepareSkyForRender runs the
 * steps: backgrounds of type 1 and 2 get suns, fog and image corners, and only type 2 goes on to
 * the clouds. Fog and cloud drift are summed again from frame 2 on each call through
 * BackgroundKeyWalk, so they follow from the keys and the current frame, not from the frames
 * rendered before.
 */
#include "render/sky_preparation.h"

#include <algorithm>
#include <utility>

#include "animation/key_ease.h"
#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "materials/material_editor_state.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/sky_frame.h"
#include "shading/shading_tables.h"
#include "tools/camera_services.h"
#include "viewport/camera_space.h"

namespace {

constexpr int BackgroundTrack = 3;
constexpr int GroundFogVelocityValue = 20;  // ">KEY_BKG_GFOG_V"
constexpr int CloudVelocityValue = 9;

// The background's keys at the frames 2, 3, ... of the sky's drift: the key span of each frame
// and its eased fraction.
class BackgroundKeyWalk {
public:
    // Must come before At, which reads the span and fraction stored here; one visit serves any
    // number of values of that frame.
    void Visit(int u) {
        span_ = FindKeySpan(BackgroundObject, BackgroundTrack, u);
        f_ = KeySpanFraction(BackgroundObject, BackgroundTrack, u, span_);
    }

    // The value at the visited frame from a key's value, divided for the frames that fields and
    // motion blur put between two of the user's frames.
    template <class Value>
    double At(Value value) const {
        const int a = span_.earlier, b = span_.later;
        // Equal ends mean there is nothing to blend, so the key's value stands. Otherwise keys of
        // 2 and 6 at fraction 0.25 give 3; one motion blur inbetween halves that to 1.5, and field
        // rendering halves it again to 0.75.
        double v = a == b ? value(a) : value(a) + (value(b) - value(a)) * f_;
        if (MotionBlurActive & 1) v /= MotionBlurInbetweens + 1;
        if (FieldRenderingActive & 1) v /= 2;
        return v;
    }

private:
    KeySpan span_;
    double f_ = 1;
};

// An index past the table's upper bounds reads as 0, so a value the keys do not hold adds nothing
// to the blend.
double BackgroundValue(int k, int c) {
    if (k > KeyBackgroundValues.Upper(0) || c > KeyBackgroundValues.Upper(1)) return 0;
    return KeyBackgroundValues(k, c);
}

double CloudKeyValue(int k, int layer, int c) {
    if (k > KeyCloudLayers.Upper(0) || layer > KeyCloudLayers.Upper(1) || c > KeyCloudLayers.Upper(2)) return 0;
    return KeyCloudLayers(k, layer, c);
}

// An empty table gives -1, which keeps the loops over the layers from running.
int LastCloudLayer() { return std::min<int>(CloudLayerLast, static_cast<int>(CloudLayerTable.size()) - 1); }

// Appends through ++SunCount, so the count must be 0 on entry. The tables are sized for LightCount
// because every light may turn out to be a sun.
void PlaceSuns() {
    SunCloudPoints.Dim(LightCount, 1, 1);
    SunSkyData.Dim(LightCount, 7);
    SunLightList.assign(static_cast<std::size_t>(LightCount) + 1, 0);
    const double distance = SunDistance * CameraZoom;
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (!LightRecordTable[L].IsSun || LightOn[L] == 0) continue;
        SunsPresent = 255;
        SunLightList[++SunCount] = static_cast<std::int16_t>(L);
        LightRecordTable[L].SunWorkA = 0;
        LightRecordTable[L].SunWorkB = 0;
        // A sun stands against its light's direction: direction (0, -1, 0) at distance 1000 puts
        // it at (0, 1000, 0).
        for (int a = 0; a < 3; ++a) SunSkyData(SunCount, a) = -LightDirectionVector(L, a) * distance;
    }
}

// The ground fog's movement summed over the frames 2 .. CurrentFrame.
void AccumulateGroundFogDrift() {
    GroundFogAnimOffset = 0;
    if (GroundFogAnimOn == 0) return;
    BackgroundKeyWalk walk;
    for (int u = 2; u <= CurrentFrame; ++u) {
        walk.Visit(u);
        const double v = walk.At([](int k) { return BackgroundValue(k, GroundFogVelocityValue); });
        // Maps the key value linearly: 0.01 moves the fog by 0.5, and 1 moves it by 100.
        GroundFogAnimOffset += (v - 0.01) / 0.99 * 99.5 + 0.5;
    }
}

// Ambient lights at half their colour, parallel lights at full, each channel at most 1.
void SetFogColor() {
    if (FogShadeOn == 0) {
        FogColorR = HazeColorR, FogColorG = HazeColorG, FogColorB = HazeColorB;
        return;
    }
    double r = 0, g = 0, b = 0;
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (LightOn[L] == 0 || LightKind[L] > 1) continue;
        const double w = LightKind[L] == 0 ? 0.5 : 1.0;
        const LightRecord& rec = LightRecordTable[L];
        r += w * rec.ColorR, g += w * rec.ColorG, b += w * rec.ColorB;
    }
    r = std::min(r, 1.0), g = std::min(g, 1.0), b = std::min(b, 1.0);
    const double d = GroundFogDiffusion;
    // The two factors add up to 1, so both shares and d do too. With d = 0.25, e is 0.75, and a
    // haze channel of 0.4 under full light becomes 0.25 + 0.75 x 0.4 = 0.55.
    FogLitShare = (1 - d) * 0.533;
    FogFlatShare = (1 - d) * 0.467;
    const double e = FogLitShare + FogFlatShare;
    FogColorR = (d + e * HazeColorR) * r;
    FogColorG = (d + e * HazeColorG) * g;
    FogColorB = (d + e * HazeColorB) * b;
}

// The corners are only rotated by the camera, not moved, so they are directions. Their order
// matters: the column step is taken from corner 0 to 1, the row step from corner 0 to 3.
void SetImageCorners() {
    if (ImagePlaneCorners.Upper(0) < 3 || ImagePlaneCorners.Upper(1) < 2) ImagePlaneCorners.Dim(3, 2);
    const double w = ImagePlaneWidth / 2, h = ImagePlaneHeight / 2, f = FocalFactor;
    const double corners[4][3] = {{-w, h, f}, {w, h, f}, {w, -h, f}, {-w, -h, f}};
    const Matrix3& m = CameraMatrix;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i)
            ImagePlaneCorners(c, i) =
                m(i + 1, 1) * corners[c][0] + m(i + 1, 2) * corners[c][1] + m(i + 1, 3) * corners[c][2];
    for (int i = 0; i < 3; ++i) {
        ImagePlaneColumnStep[i] = (ImagePlaneCorners(1, i) - ImagePlaneCorners(0, i)) / ImageWidth;
        ImagePlaneRowStep[i] = (ImagePlaneCorners(3, i) - ImagePlaneCorners(0, i)) / ImageHeight;
    }
}

// Every layer's distance is cleared before the early return, so a layer that no longer moves keeps
// no old drift.
void AccumulateCloudDrift() {
    const int last = LastCloudLayer();
    bool moving = false;
    for (int q = 0; q <= last; ++q) {
        CloudLayerTable[q].MoveDistance = 0;
        if (CloudLayerTable[q].MovementOn) moving = true;
    }
    if (!moving) return;
    BackgroundKeyWalk walk;
    for (int u = 2; u <= CurrentFrame; ++u) {
        walk.Visit(u);
        for (int q = 0; q <= last; ++q) {
            if (!CloudLayerTable[q].MovementOn) continue;
            CloudLayerTable[q].MoveDistance += walk.At([q](int k) { return CloudKeyValue(k, q, CloudVelocityValue); });
        }
    }
}

// Highest layer first; layers of equal height keep their numbering order.
void OrderCloudLayers() {
    const int last = LastCloudLayer();
    for (int q = 0; q <= last; ++q) CloudLayerTable[q].DrawOrder = static_cast<std::int16_t>(q);
    // Takes a place in the drawing order, not a layer number: DrawOrder of entry q names the layer
    // drawn at place q, and the records themselves stay put.
    auto height = [](int q) { return CloudLayerTable[CloudLayerTable[q].DrawOrder].Height; };
    for (int end = last; end > 0;) {
        int lastSwap = 0;
        for (int q = 0; q < end; ++q) {
            // The strict comparison keeps equal heights in their order. Heights 1, 3, 2 give the
            // order 1, 2, 0.
            if (height(q + 1) > height(q)) {
                std::swap(CloudLayerTable[q].DrawOrder, CloudLayerTable[q + 1].DrawOrder);
                lastSwap = q;
            }
        }
        // Places past the last swap are already sorted; a pass without a swap gives 0 and ends the
        // loop.
        end = lastSwap;
    }
}

// Takes the smallest n for which 2^n reaches the image width, at most 8: a width of 100 gives 7,
// and 640 gives 8.
void SetCloudOctaves() {
    int n = 0;
    while (n < 8 && (1 << n) < ImageWidth) ++n;
    if (EditorPreviewRender) n = std::min(n, 4);
    CloudOctaveCount = static_cast<std::int16_t>(n);
}

}  // namespace

// The flags and the sun count are cleared before any return, so a render without a sky does not
// inherit those of the previous one.
void PrepareSkyForRender() {
    GroundFogActive = AtmosphericFogActive = AtmosphereTintActive = SunsPresent = 0;
    SunCount = 0;
    if (RenderFlags[0] == 0) return;
    if (BackgroundType != 1 && BackgroundType != 2) return;
    PlaceSuns();
    if (GroundFogOn) {
        GroundFogActive = 255;
        AccumulateGroundFogDrift();
    }
    if (AtmosphereOn) AtmosphericFogActive = 255;
    if (AtmosphereFbOn || AtmosphereFrOn) AtmosphereTintActive = 255;
    SetFogColor();
    SetImageCorners();
    if (BackgroundType != 2) return;
    AccumulateCloudDrift();
    OrderCloudLayers();
    SetCloudOctaves();
}
