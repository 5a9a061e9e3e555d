/*
 * Sets up global render state so that a test can call shading code on known input. The state lives
 * in globals shared by the whole test program, so SetUp rewrites the tables and scalars listed
 * here before each test instead of relying on what the last one left. The static helpers then
 * write single objects or points into those tables, so they must run after SetUp has sized them. A
 * derived fixture calls the base SetUp first and overrides values afterwards.
 */
#pragma once
// A few material objects with just the columns the shading routines read, the
// start-up noise tables, and the shared shading state reset before each test.
#include <gtest/gtest.h>

#include <vector>

#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "model/builtin_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "shading/shading_state.h"
#include "tools/tool_services.h"

namespace shading_test {

constexpr int LastObject = 3;  // objects 1..3

// Touches scalars only, no tables, so a test can call it midway without losing its materials.
inline void ResetShadingState() {
    TexturePointX = TexturePointY = TexturePointZ = 0;
    RawTexturePointX = RawTexturePointY = RawTexturePointZ = 0;
    PatternPointX = PatternPointY = PatternPointZ = 0;
    NormalPerturbed = 0;
    TextureTurbulence = 0;
    PatternRegion2 = 0;
    PatternEdgeBlendOn = 0;
    PatternEdgeBlend = 0;
    EdgeBlendCount = 0;
    TextureDetailWeight = 1;
    TextureMeanWeight = 0;
    ShadowShadingPass = 0;
    ExportSampling = 0;
    SurfaceColorR = SurfaceColorG = SurfaceColorB = 0;
    // The normal starts as the unit vector (0, 1, 0), so it has a valid length before a test sets
    // its own.
    SurfaceNormalX = SurfaceNormalZ = 0;
    SurfaceNormalY = 1;
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    HitLandscapeLayersOn = 0;
    HitLandscapeShine = 0;
    HitWavesOn = 0;
    HitRoughnessOn = 0;
}

class ShadingScene : public ::testing::Test {
protected:
    void SetUp() override {
        FillRandomTables();
        BuildNoiseLattice();
        FillNoiseOctaveAmplitudes();
        // One more than LastObject, because objects are numbered from 1 and slot 0 exists too: 3
        // objects give 4 entries, indices 0 to 3.
        const int n = LastObject + 1;
        SurfaceRecordTable.assign(n, SurfaceRecord{});
        WaveRecordTable.assign(n, WaveRecord{});
        ObjectRecordTable.assign(n, ObjectRecord{});
        TextureColorMap.assign(n, ColorMapRecord{});
        TextureOn.assign(n, 0);
        TextureScale.assign(n, 1.0);
        for (auto* c : {&MaterialColor1R, &MaterialColor1G, &MaterialColor1B, &MaterialColor2R, &MaterialColor2G,
                        &MaterialColor2B})
            c->assign(n, 0.0);
        // Dim takes the highest index, not a count: with 11 as the last bound, column 11 can be
        // written by SetPatternValues.
        TexturePattern.Dim(LastObject, 3);
        TextureParams.Dim(LastObject, 11);
        LandscapeLayerTable.Dim(LastObject, 2);
        ObjectRandomTable.Dim(LastObject, 255);
        // Here the object is the second index, unlike the tables above.
        ObjectBox.Dim(5, LastObject);
        BackgroundObject = 0;
        ObjectTextureOn = 1;
        GroundFogRandom = 1;
        CameraMatrix = Matrix3{};
        // Matrix indices run from 1 to 3.
        for (int i = 1; i <= 3; ++i) CameraMatrix(i, i) = 1;
        CameraPositionX = CameraPositionY = CameraPositionZ = 0;
        ResetShadingState();
    }

    // Material colour 1 and 2 of an object.
    static void SetColours(int o, double r1, double g1, double b1, double r2, double g2, double b2) {
        MaterialColor1R[o] = r1;
        MaterialColor1G[o] = g1;
        MaterialColor1B[o] = b1;
        MaterialColor2R[o] = r2;
        MaterialColor2G[o] = g2;
        MaterialColor2B[o] = b2;
    }

    // Leaving out c10 and c11 writes zeros over whatever those columns held.
    static void SetPatternValues(int o, double c7, double c8, double c9, double c10 = 0, double c11 = 0) {
        TextureParams(o, 7) = c7;
        TextureParams(o, 8) = c8;
        TextureParams(o, 9) = c9;
        TextureParams(o, 10) = c10;
        TextureParams(o, 11) = c11;
    }

    // Sets only this point; the raw and pattern points keep their values, zero after a reset.
    static void SetTexturePoint(double x, double y, double z) {
        TexturePointX = x;
        TexturePointY = y;
        TexturePointZ = z;
    }
};

}  // namespace shading_test
