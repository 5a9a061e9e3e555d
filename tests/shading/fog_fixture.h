#pragma once
// A scene for the fog and the light in it: object 1 is the background object
// whose noise table the tests fill, objects 2..9 are lights or luminous
// objects as a test makes them. Camera at the world origin looking along +z
// unless a test turns it. Every fog setting is put to a known value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/animation_settings.h"
#include "environment/active_lights.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/sky_frame.h"
#include "shading/effect_colors.h"
#include "shading/fog.h"
#include "shading_fixture.h"

namespace shading_test {

constexpr int FogLastObject = 9;
constexpr int FogBackground = 1;
constexpr double Haze230 = 230 / 255.0;

struct FogAnswer {
    double f = 0, r = 0, g = 0, b = 0;
};

class FogScene : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        const int n = FogLastObject + 1;
        BackgroundObject = FogBackground;
        FillNoiseTable(0);
        WorldLimit = 8388608;
        AnimFramesPerSecond = 25;
        CloudLayerTable.assign(10, CloudLayerRecord{});

        GroundFogActive = 255;
        AtmosphericFogActive = 0;
        AtmosphereTintActive = 0;
        FogColorR = FogColorG = FogColorB = Haze230;
        FogLitShare = FogFlatShare = 0;
        GroundFogAnimOffset = 0;

        GroundFogHeight = 150, GroundFogGroundHeight = 100, GroundFogGroundHeightOn = 0;
        GroundFogDensity = 0.5, GroundFogDiffusion = 0.25, GroundFogVolumetricOn = 0;
        GroundFogVolQuality = 0.7, GroundFogVolIterate = 2, GroundFogVolScale = 0.25;
        GroundFogVolTurbulence = 0.1, GroundFogVolThinOut = 0.25, GroundFogAnimOn = 0, GroundFogAnimMode = 0;
        AtmosphereFogDensity = 0.15, AtmosphereFogGroundHeight = 0, AtmosphereFogHeight = 6000;
        AtmosphereFrOn = 0, AtmosphereDensity = 0.05;
        AtmosphereRedColorR = 1, AtmosphereRedColorG = 0.5, AtmosphereRedColorB = 0;
        AtmosphereFbOn = 0, AtmosphereFb = 0.15;
        AtmosphereBlueColorR = 0, AtmosphereBlueColorG = 0, AtmosphereBlueColorB = 1;
        HazeColorR = HazeColorG = HazeColorB = Haze230;
        FogShadeOn = 0;
        FogSamplePointX = FogSamplePointY = FogSamplePointZ = 0;

        LightRecordTable.assign(n, LightRecord{});
        LightCount = 0;
        LightList.assign(n, 0);
        LightOn.assign(n, 0);
        LightKind.assign(n, 0);
        SpotAngle.assign(n, 0);
        LightPosition.Dim(FogLastObject, 2);
        LightDirectionCamera.Dim(FogLastObject, 2);
        BitmapLayerTable.Dim(11, FogLastObject);
        LuminousObjectCount = 0;
        LuminousObjectList.assign(n, 0);
        ObjectFirstPoint.assign(n, 0);
        ObjectPointCount.assign(n, 0);
        PointX.clear(), PointY.clear(), PointZ.clear();
        ObjectTextureOn = 1;
    }

    // Every entry of the background object's noise table: each noise is then that value.
    static void FillNoiseTable(double v) {
        for (int i = 0; i < 256; ++i) ObjectRandomTable(FogBackground, i) = static_cast<float>(v);
    }

    // A lattice whose noise is the plane N(x, y, z) = (2x + 4y + 8z) / 256 while
    // 2x + 4y + 8z stays within 0..240: the hash folds to 2ix + 4iy + 8iz through
    // P[i] = 2i mod 256 and entry h holds h / 256, so the linear interpolation
    // between lattice points reproduces the plane.
    static void UsePlaneNoise() {
        for (int i = 0; i < 256; ++i) {
            NoisePermutation256[i] = (2 * i) & 255;
            ObjectRandomTable(FogBackground, i) = static_cast<float>(i / 256.0);
        }
    }
    static double PlaneNoise(double x, double y, double z) { return (2 * x + 4 * y + 8 * z) / 256; }

    static FogAnswer GroundFog(double length, double x0, double y0, double z0, double x1, double y1, double z1) {
        FogAnswer a;
        FogAlongRay(a.f, length, x0, y0, z0, x1, y1, z1, a.r, a.g, a.b);
        return a;
    }
    // A segment along +x at height y from x0 of the length given (camera space).
    static FogAnswer Level(double y, double length, double x0 = 0) {
        return GroundFog(length, x0, y, 0, x0 + length, y, 0);
    }

    // Light `o` of kind `kind` and colour c, switched on and listed.
    static void AddLight(int o, int kind, double r, double g, double b, std::int32_t range = 1000) {
        LightList[++LightCount] = static_cast<std::int16_t>(o);
        LightOn[o] = 1;
        LightKind[o] = static_cast<std::int16_t>(kind);
        LightRecordTable[o].ColorR = static_cast<float>(r);
        LightRecordTable[o].ColorG = static_cast<float>(g);
        LightRecordTable[o].ColorB = static_cast<float>(b);
        LightRecordTable[o].MaxDistance = range;
    }
    static void PlaceLight(int o, double x, double y, double z) {
        LightPosition(o, 0) = x, LightPosition(o, 1) = y, LightPosition(o, 2) = z;
    }
    static void AimLight(int o, double x, double y, double z) {
        LightDirectionCamera(o, 0) = x, LightDirectionCamera(o, 1) = y, LightDirectionCamera(o, 2) = z;
    }
};

}  // namespace shading_test
