#pragma once
// A 640 x 480 render seen from the world origin (camera identity unless a
// test turns it): focal factor 500, view axis at pixel (320, 240), the image
// plane's corners and steps as the render set-up makes them, no fog, no suns,
// no stars. Light 2 can be made a sun; cloud tables are set by the tests.
#include <gtest/gtest.h>

#include <cmath>

#include "desk/viewport_layout.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "fog_fixture.h"
#include "raytrace/raytrace_settings.h"
#include "render/sky_frame.h"
#include "shading/cloud_layers.h"
#include "shading/shading_tables.h"
#include "shading/sky.h"
#include "shading/star_layer.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace shading_test {

constexpr int SunLight = 2;

struct Rgb3 {
    double r, g, b;
};

// A colour map from colour a at 0 to colour b at 100 %.
inline ColorMapRecord TwoColourMap(int ar, int ag, int ab, int br, int bg, int bb) {
    ColorMapRecord m{};
    m.Entries[0] = {2, std::uint8_t(ar), std::uint8_t(ag), std::uint8_t(ab)};
    m.Entries[1] = {100, std::uint8_t(br), std::uint8_t(bg), std::uint8_t(bb)};
    return m;
}

class SkyScene : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        GroundFogActive = 0;
        AtmosphericFogActive = 0;
        ImageWidth = 640, ImageHeight = 480;
        ViewRectRight[0] = 639, ViewRectBottom[0] = 479;
        ProjCenterX = 320, ProjCenterY = 240;
        FocalFactor = 500;
        BackgroundType = 1;
        BackgroundColorMap = TwoColourMap(0, 0, 0, 255, 255, 255);
        ColorRangeAngle = 0;
        ColorRangeMode = 0;
        SunsPresent = 0, SunCount = 0;
        SunLightList.assign(3, 0);
        SunSkyData.Dim(2, 7);
        SunCloudPoints.Dim(2, 1, 1);
        SunDistortionOn = 0;
        RainbowOn = 0, Rainbow2On = 0;
        StarFieldBusy = 0;
        ReflectedRayActive = 0;
        RayScreenX = RayScreenY = 0;
        CurrentPointX = CurrentPointY = CurrentPointZ = 0;
        BackgroundImageR.Dim(639, 479);
        BackgroundImageG.Dim(639, 479);
        BackgroundImageB.Dim(639, 479);
        ImagePlaneCorners.Dim(3, 2);
        PrepareImagePlane();
        CloudLayerLast = 0;
        CloudOctaveCount = 8;
        BackgroundPreviewRender = PreviewCurrentLayerOnly = 0;
        CurrentCloudLayer = 0;
        CloudDensityTables.Dim(11, 1023);
        SunDistance = 1000;
    }

    // The image plane's corners turned by CameraMatrix and the per-pixel steps.
    static void PrepareImagePlane() {
        const double corners[4][3] = {{-320, 240, 500}, {320, 240, 500}, {320, -240, 500}, {-320, -240, 500}};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 3; ++i) {
                double v = 0;
                for (int j = 0; j < 3; ++j) v += CameraMatrix(i + 1, j + 1) * corners[c][j];
                ImagePlaneCorners(c, i) = v;
            }
        for (int i = 0; i < 3; ++i) {
            ImagePlaneColumnStep[i] = (ImagePlaneCorners(1, i) - ImagePlaneCorners(0, i)) / 640;
            ImagePlaneRowStep[i] = (ImagePlaneCorners(3, i) - ImagePlaneCorners(0, i)) / 480;
        }
    }

    static Rgb3 Result() { return {ResultColorR, ResultColorG, ResultColorB}; }
    static Rgb3 AtPixel(int x, int y) {
        BackgroundColorAt(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        return Result();
    }
    // The colour of a ray from the camera along (x, y, z), normalised here.
    static Rgb3 AlongRay(double x, double y, double z) {
        const double n = std::sqrt(x * x + y * y + z * z);
        RayDirX = x / n, RayDirY = y / n, RayDirZ = z / n;
        BackgroundColorAt(-1, -1);
        return Result();
    }

    // Light 2 as the one sun, at camera-space position (x, y, z), disc radius
    // Radius x GlobalScale x SunDistance = r.
    static void MakeSun(double x, double y, double z, double r, double cr = 1, double cg = 1, double cb = 1) {
        AddLight(SunLight, 1, cr, cg, cb);
        LightRecordTable[SunLight].IsSun = 1;
        LightRecordTable[SunLight].Visible = 1;
        LightRecordTable[SunLight].Radius = 1;
        LightRecordTable[SunLight].GlobalScale = r / SunDistance;
        PlaceLight(SunLight, x, y, z);
        SunsPresent = 255;
        SunCount = 1;
        SunLightList[1] = SunLight;
        SunSkyData(1, 0) = x, SunSkyData(1, 1) = y, SunSkyData(1, 2) = z;
    }
};

}  // namespace shading_test
