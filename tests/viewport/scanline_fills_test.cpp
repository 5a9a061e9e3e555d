// The plane span fillers of the scan-line renderer: the point each pixel's ray meets, the strict
// depth test, opaque points into the row buffers and transparent ones into the pixel layers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../model/object_scene.h"
#include "environment/active_lights.h"
#include "model/facet_fetch.h"
#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "raytrace/ray_state.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/scanline_state.h"
#include "shading/picture_blocks.h"
#include "shading/render_bitmaps.h"
#include "shading/star_field.h"
#include "viewport/facet_spans.h"
#include "viewport/scanline_fills.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kWidth = 100, kHeight = 80, kRow = 10;
constexpr double kFar = 2e13;
constexpr int kAmbient = 4999, kSun = 5000;

// One plane object seen by a camera of F = 100 with the centre (50, 40); row 10 is being filled,
// so every ray is (c - 50, 30, 100). The plane is z = 100 facing the camera unless a test says.
class ScanlineFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        plane_ = test_scene::AddObject({{0, 0, 100}, {1, 0, 100}, {0, 1, 100}}, {{1, 2, 3}}, KindPlane);
        ObjectVisible(1, plane_) = 1;
        MaterialColor1R[plane_] = 0.5, MaterialColor1G[plane_] = 0.25, MaterialColor1B[plane_] = 1;
        SurfaceRecordTable[plane_].Transparency = 0.6f;
        CurrentFacet = ObjectFirstFacet[plane_];
        HitObject = static_cast<std::int16_t>(plane_);
        FacetFlatRed[CurrentFacet] = 10, FacetFlatGreen[CurrentFacet] = 20, FacetFlatBlue[CurrentFacet] = 30;

        FocalFactor = 100, ProjCenterX = 50, ProjCenterY = 40;
        ScanlineRow = kRow;
        RayDirY = ProjCenterY - kRow;
        SetPlane({0, 0, 1}, 100);
        SpanLeft = 0, SpanRight = kWidth - 1;

        for (auto* v : {&RowBufferR, &RowBufferG, &RowBufferB, &RowColumnCoverage}) v->assign(MaxImageSize + 1, 0);
        for (auto* v : {&RowCacheB, &RowCacheC}) v->assign(MaxImageSize + 1, 0);
        RowCacheA.assign(MaxImageSize + 1, kFar);
        PixelLayerObject.Dim(MaxImageSize, PixelLayerLast);
        PixelLayerDepth.Dim(MaxImageSize, PixelLayerLast);
        PixelLayerColor.Dim(MaxImageSize, PixelLayerLast, 2);
        PixelLayerCount.assign(MaxImageSize + 1, 0);
        DimPixelLayerTables();
        ObjectIdBuffer.Dim(kWidth - 1, kHeight - 1);
        SparkleBuffer.Dim(kWidth - 1, kHeight - 1);
        ObjectIdBufferNeeded = SparkleBufferNeeded = 0;

        TransparentOn = 0;
        ObjectTextureOn = 0, ShadeConstReal = 1, ShadeMode = 1;
        HitTransparencyMapOn = HitTransparencyOff = 0;
        HitSparkle = 0;
        // One white ambient light (in a slot no object of the test reaches): an opaque point's lit
        // colour is its surface colour.
        LightCount = 0, LuminousObjectCount = 0;
        AddLight(kAmbient, 0, {1, 1, 1});
        ObjectShineOn = 0;
    }
    void TearDown() override {
        ReleaseAllPictureBlocks();
        TransparentOn = 0, ObjectTextureOn = 0, ShadeMode = 0;
        ObjectIdBufferNeeded = SparkleBufferNeeded = 0;
        ObjectShineOn = 0, LightCount = 0;
    }

    // The plane N . p = d, the normal also saved as the renderer saves it before a span.
    static void SetPlane(const std::array<double, 3>& n, double d) {
        SurfaceNormalX = SavedNormalX = n[0];
        SurfaceNormalY = SavedNormalY = n[1];
        SurfaceNormalZ = SavedNormalZ = n[2];
        SurfacePlaneD = d;
    }
    void MakeTransparent() const {
        TransparentOn = 1;
        SurfaceRecordTable[plane_].TransparentOn = 1;
    }
    // Light object o of the kind and colour, switched on and listed.
    static void AddLight(int o, int kind, const std::array<double, 3>& colour) {
        LightList[++LightCount] = static_cast<std::int16_t>(o);
        LightOn[o] = 1;
        LightKind[o] = static_cast<std::int16_t>(kind);
        LightRecordTable[o].ColorR = static_cast<float>(colour[0]);
        LightRecordTable[o].ColorG = static_cast<float>(colour[1]);
        LightRecordTable[o].ColorB = static_cast<float>(colour[2]);
    }
    static std::array<int, 3> RowColour(int c) { return {RowBufferR[c], RowBufferG[c], RowBufferB[c]}; }
    // An opaque point already stored in column c at depth z.
    static void Occupy(int c, double z) {
        RowCacheA[c] = z, RowCacheB[c] = -7, RowCacheC[c] = -8;
        RowBufferR[c] = 1, RowBufferG[c] = 2, RowBufferB[c] = 3;
        RowColumnCoverage[c] = 1;
    }
    static void ExpectUntouched(int c) {
        EXPECT_EQ(RowCacheA[c], kFar) << c;
        EXPECT_EQ(RowColumnCoverage[c], 0) << c;
        EXPECT_EQ(PixelLayerCount[c], 0) << c;
    }
    int plane_ = 0;
};

TEST_F(ScanlineFillTest, HeadOnPlaneGivesDepthAndPositionInEveryColumn) {
    FillScanlineSpanFlat();
    for (int c = 0; c < kWidth; ++c) {
        EXPECT_DOUBLE_EQ(RowCacheA[c], 100) << c;
        EXPECT_DOUBLE_EQ(RowCacheC[c], 100.0 * (c - 50) / 100) << c;
        EXPECT_DOUBLE_EQ(RowCacheB[c], 30) << c;
        EXPECT_EQ(RowColour(c), (std::array<int, 3>{10, 20, 30})) << c;
        EXPECT_EQ(RowColumnCoverage[c], 1) << c;
    }
}

TEST_F(ScanlineFillTest, EdgeOnOrBehindTheCameraLeavesTheColumn) {
    // The plane x = 5: column 50 looks along it, columns left of it see it behind the camera.
    SetPlane({1, 0, 0}, 5);
    FillScanlineSpanFlat();
    for (int c = 0; c <= 50; ++c) ExpectUntouched(c);
    for (int c : {51, 55, 99}) {
        EXPECT_DOUBLE_EQ(RowCacheA[c], 100.0 * 5 / (c - 50)) << c;
        EXPECT_DOUBLE_EQ(RowCacheC[c], 5) << c;
    }
    // The whole plane z = -100 lies behind the camera.
    SetUp();
    SetPlane({0, 0, 1}, -100);
    FillScanlineSpanShaded();
    for (int c = 0; c < kWidth; ++c) ExpectUntouched(c);
}

TEST_F(ScanlineFillTest, OnlyAStrictlyNearerPointReplacesTheStoredOne) {
    struct Case {
        double stored;
        bool replaced;
    } cases[] = {{100, false}, {100.000001, true}, {99.9, false}};
    for (const Case& k : cases) {
        SetUp();
        Occupy(7, k.stored);
        FillScanlineSpanFlat();
        EXPECT_EQ(RowCacheA[7], k.replaced ? 100 : k.stored) << k.stored;
        EXPECT_EQ(RowColour(7), k.replaced ? (std::array<int, 3>{10, 20, 30}) : (std::array<int, 3>{1, 2, 3}))
            << k.stored;
        EXPECT_EQ(RowCacheC[7], k.replaced ? -43 : -8) << k.stored;
    }
}

TEST_F(ScanlineFillTest, ReversedOrClippedSpanFillsOnlyItsColumns) {
    SpanLeft = 20, SpanRight = 19;
    FillScanlineSpanFlat();
    FillScanlineSpanShaded();
    for (int c = 0; c < kWidth; ++c) ExpectUntouched(c);
    SpanLeft = 20, SpanRight = 22;
    FillScanlineSpanFlat();
    for (int c = 0; c < kWidth; ++c) EXPECT_EQ(RowColumnCoverage[c], c >= 20 && c <= 22 ? 1 : 0) << c;
}

TEST_F(ScanlineFillTest, TransparentPlaneBeforeAnOpaquePointAddsALayer) {
    MakeTransparent();
    for (auto fill : {FillScanlineSpanFlat, FillScanlineSpanShaded}) {
        SetUp();
        MakeTransparent();
        Occupy(60, 250);
        SpanLeft = 60, SpanRight = 61;
        fill();
        EXPECT_EQ(RowCacheA[60], 250);
        EXPECT_EQ(RowColour(60), (std::array<int, 3>{1, 2, 3}));
        EXPECT_EQ(RowColumnCoverage[60], 3);
        EXPECT_EQ(RowColumnCoverage[61], 2) << "layers only";
        EXPECT_EQ(RowCacheA[61], kFar);
        ASSERT_EQ(PixelLayerCount[60], 1);
        EXPECT_EQ(PixelLayerObject(60, 0), plane_);
        EXPECT_DOUBLE_EQ(PixelLayerX(60, 0), 10);
        EXPECT_DOUBLE_EQ(PixelLayerY(60, 0), 30);
        EXPECT_DOUBLE_EQ(PixelLayerDepth(60, 0), 100);
        // Surface colour (0.5, 0.25, 1) x 255 = 127.5, 63.75, 255 -> 128, 64, 255; 0.6 x 255 = 153.
        EXPECT_EQ(PixelLayerSurfaceColor(60, 0, 0), 128);
        EXPECT_EQ(PixelLayerSurfaceColor(60, 0, 1), 64);
        EXPECT_EQ(PixelLayerSurfaceColor(60, 0, 2), 255);
        EXPECT_EQ(PixelLayerTransparency(60, 0), 153);
        EXPECT_EQ(PixelLayered, 255);
    }
    // The flat filler's layer carries the flat colour; the shaded one the lit colour, whose
    // ambient share is the opaque part only: 0.4 x 0.5 x 255 = 51.
    EXPECT_EQ(PixelLayerColor(60, 0, 0), 51);
    SetUp();
    MakeTransparent();
    FillScanlineSpanFlat();
    EXPECT_EQ(PixelLayerColor(60, 0, 0), 10);
    EXPECT_EQ(PixelLayerColor(60, 0, 2), 30);
}

TEST_F(ScanlineFillTest, ShadedFillerLightsEachPixelAndRestoresTheNormal) {
    // A parallel light of no colour whose highlight at column 5 is centred (the half vector
    // along the normal), so the point's sparkle is the material's shine h.
    const double e[3] = {-45 / std::sqrt(45.0 * 45 + 30 * 30 + 100 * 100), 30 / std::sqrt(45.0 * 45 + 30 * 30 + 100 * 100),
                         100 / std::sqrt(45.0 * 45 + 30 * 30 + 100 * 100)};
    auto sparkleLight = [&](double h) {
        SetUp();
        SetPlane({0, 0, -1}, -100);
        SavedNormalZ = -2;  // the renderer's copy wins after every pixel
        SparkleBufferNeeded = 1, ObjectShineOn = 1;
        SurfaceRecordTable[plane_].Reflection = static_cast<float>(h);
        SurfaceRecordTable[plane_].Shininess = 1;
        AddLight(kSun, 1, {0, 0, 0});
        // Light from (e_x, e_y, -e_z): the half vector (0, 0, -2 e_z) lies along the normal.
        LightDirectionCamera(kSun, 0) = -e[0], LightDirectionCamera(kSun, 1) = -e[1];
        LightDirectionCamera(kSun, 2) = e[2];
        FillScanlineSpanShaded();
    };
    sparkleLight(1.2);
    EXPECT_EQ(RowColour(5), (std::array<int, 3>{128, 64, 255}));
    EXPECT_EQ(RowColumnCoverage[5], 1);
    EXPECT_EQ(SparkleBuffer(5, kRow), 255) << "1.2 x 255, limited";
    EXPECT_EQ(SparkleBuffer(5, kRow + 1), 0);
    EXPECT_EQ(SurfaceNormalZ, -2);
    EXPECT_EQ(ScanlineTransparentPoint, 0);
    sparkleLight(0.502);
    EXPECT_EQ(SparkleBuffer(5, kRow), 128);  // 128.01
}

TEST_F(ScanlineFillTest, ObjectIdsOnlyForOpaquePointsAndOnlyWhenNeeded) {
    const struct {
        bool needed, transparent;
        int expected;
    } cases[] = {{false, false, -1}, {true, false, 0}, {true, true, -1}};
    for (const auto& k : cases) {
        for (auto fill : {FillScanlineSpanFlat, FillScanlineSpanShaded}) {
            SetUp();
            for (int c = 0; c < kWidth; ++c) ObjectIdBuffer(c, kRow) = -1;
            ObjectIdBufferNeeded = k.needed ? 1 : 0;
            if (k.transparent) MakeTransparent();
            fill();
            const int expected = k.expected == 0 ? plane_ : -1;
            EXPECT_EQ(ObjectIdBuffer(30, kRow), expected) << k.needed << k.transparent;
            EXPECT_EQ(ObjectIdBuffer(30, kRow + 1), 0);
        }
    }
}

// A transparency map on the plane: one-colour pictures whose mean channel is the value.
TEST_F(ScanlineFillTest, NearlyOpaqueTransparencyMapMakesThePointOpaque) {
    MakeTransparent();
    ObjectTextureOn = 1;
    const struct {
        std::uint8_t blue;  // value = blue / 3 / 255
        bool layered;
    } cases[] = {{7, false}, {9, true}, {255, true}};
    for (const auto& k : cases) {
        SetUp();
        MakeTransparent();
        ObjectTextureOn = 1;
        for (int a = 0; a < 3; ++a) TextureAxes(1, plane_, 4 * a) = TextureAxes(1, plane_, 9 + 4 * a) = 1;
        for (int a = 0; a < 3; ++a) ObjectAnimRotation(plane_, a, a) = 1;
        DimRenderBitmapTables();
        SurfaceRecordTable[plane_].BitmapLayerCount = 1;
        BitmapLayerRecord& rec = BitmapLayerTable(0, plane_);
        rec.On = 1, rec.Mapping = 3, rec.ScaleX = rec.ScaleY = 1;
        auto* data = static_cast<std::uint8_t*>(std::malloc(48));
        for (int i = 0; i < 16; ++i) data[3 * i] = 0, data[3 * i + 1] = 0, data[3 * i + 2] = k.blue;
        LoadedBitmapPixels(0, plane_) = AdoptPictureBlock(data, 48);
        LoadedBitmapWidth(0, plane_) = LoadedBitmapHeight(0, plane_) = 4;
        // Column 50 of row 40 sees the point (0, 0, 100), over the picture's centre.
        ScanlineRow = 40, RayDirY = 0;
        SpanLeft = SpanRight = 50;
        FillScanlineSpanShaded();
        ASSERT_NE(HitTransparencyMapOn, 0) << "the map covers the point";
        EXPECT_EQ(PixelLayerCount[50], k.layered ? 1 : 0) << int{k.blue};
        EXPECT_EQ(RowColumnCoverage[50], k.layered ? 2 : 1) << int{k.blue};
        if (k.layered) {
            EXPECT_EQ(PixelLayerTransparency(50, 0), static_cast<int>(std::nearbyint(k.blue / 3.0))) << int{k.blue};
        }
    }
}

}  // namespace
