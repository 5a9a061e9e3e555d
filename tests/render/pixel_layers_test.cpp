// Adding transparent points to a pixel column's layers: the nine-layer limit, the same-object
// rule, the fields a layer keeps and the column's coverage.
#include <gtest/gtest.h>

#include <vector>

#include "model/material_records.h"
#include "model/object_columns.h"
#include "raytrace/ray_state.h"
#include "render/pixel_layers.h"
#include "render/render_settings.h"
#include "shading/star_field.h"
#include "viewport/facet_spans.h"

namespace {

constexpr int kColumn = 17;

// Offer puts one point through ResolvePixelLayers, PixelLayered then reports 255 for stored or 0
// for refused, and Depths and Objects show the column in stored order.
class PixelLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PixelLayerObject.Dim(MaxImageSize, PixelLayerLast);
        PixelLayerDepth.Dim(MaxImageSize, PixelLayerLast);
        PixelLayerColor.Dim(MaxImageSize, PixelLayerLast, 2);
        // One element more than MaxImageSize, so that the index MaxImageSize itself is valid.
        PixelLayerCount.assign(MaxImageSize + 1, 0);
        RowColumnCoverage.assign(MaxImageSize + 1, 0);
        DimPixelLayerTables();
        // Ten records cover the objects 1 to 9 that the tests offer; the object number is the
        // index.
        SurfaceRecordTable.assign(10, SurfaceRecord{});
        // While this is off, the transparency of a layer comes from the surface record of its
        // object.
        HitTransparencyMapOn = 0;
        ColumnWork = kColumn;
    }
    // Offers a point of object o at depth z.
    static void Offer(int o, double z) {
        // The point is handed over in globals, so all of them are set before the call. Position
        // and red are derived from the object number, x = 10 * o, y = -o and red = o, which lets a
        // test see whose fields a layer holds.
        HitObject = static_cast<std::int16_t>(o);
        CurrentPointX = o * 10, CurrentPointY = -o, CurrentPointZ = z;
        PixelRed = static_cast<std::uint8_t>(o), PixelGreen = 0, PixelBlue = 0;
        ResolvePixelLayers();
    }
    static std::vector<double> Depths() {
        std::vector<double> d;
        for (int k = 0; k < PixelLayerCount[kColumn]; ++k) d.push_back(PixelLayerDepth(kColumn, k));
        return d;
    }
    static std::vector<int> Objects() {
        std::vector<int> d;
        for (int k = 0; k < PixelLayerCount[kColumn]; ++k) d.push_back(PixelLayerObject(kColumn, k));
        return d;
    }
    // Nine layers of objects 1..9; the farthest depth 300 twice, at layers 2 and 4.
    static void FillColumn() {
        const double depths[] = {50, 80, 300, 120, 300, 90, 60, 70, 110};
        // Every point has an object of its own, so the same-object rule refuses none of them.
        for (int k = 0; k < 9; ++k) Offer(k + 1, depths[k]);
        ASSERT_EQ(PixelLayerCount[kColumn], 9);
    }
};

TEST_F(PixelLayerTest, FullColumnReplacesItsFarthestLayerOnlyForANearerPoint) {
    FillColumn();
    Offer(7, 100);  // object 7 lies at 60: far enough apart
    EXPECT_EQ(PixelLayered, 255);
    // Of the two layers at 300 the first, at index 2, goes. The later ones move down by one and
    // the new point is appended, so the column is not kept sorted by depth.
    EXPECT_EQ(Depths(), (std::vector<double>{50, 80, 120, 300, 90, 60, 70, 110, 100}));
    EXPECT_EQ(Objects(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 7}));
    EXPECT_EQ(PixelLayerColor(kColumn, 2, 0), 4) << "the fields move with their layer";
    EXPECT_EQ(PixelLayerX(kColumn, 2), 40);
    EXPECT_EQ(PixelLayerY(kColumn, 2), -4);

    // A point as deep as the farthest layer is not nearer, so 300 is refused just like 400. Object
    // 9 lies at 110, too far off for the same-object rule to be the cause.
    for (double z : {300.0, 400.0}) {
        SetUp();
        FillColumn();
        Offer(9, z);
        EXPECT_EQ(PixelLayered, 0) << z;
        EXPECT_EQ(Depths(), (std::vector<double>{50, 80, 300, 120, 300, 90, 60, 70, 110})) << z;
    }
}

TEST_F(PixelLayerTest, PointNearALayerOfItsOwnObjectIsNotStored) {
    // Points of one object have to be at least 1 apart: 100.9 and 99.1 are 0.9 from 100 and
    // refused, 101 is exactly 1 away and stored. Object 6 at 100.5 is stored because the rule
    // looks only at its own object.
    const struct {
        int object;
        double z;
        bool stored;
    } cases[] = {{5, 100.9, false}, {5, 99.1, false}, {5, 101, true}, {6, 100.5, true}};
    for (const auto& c : cases) {
        SetUp();
        Offer(5, 100);
        Offer(c.object, c.z);
        EXPECT_EQ(PixelLayerCount[kColumn], c.stored ? 2 : 1) << c.object << " at " << c.z;
        EXPECT_EQ(PixelLayered, c.stored ? 255 : 0);
    }
    // A full column keeps all nine layers when a layer that stays refuses the point.
    SetUp();
    FillColumn();
    // The point is nearer than 300 but only 0.5 from object 1 at 50. It must be refused before any
    // layer is dropped, or the column would lose one for nothing.
    Offer(1, 50.5);
    EXPECT_EQ(PixelLayered, 0);
    EXPECT_EQ(Depths(), (std::vector<double>{50, 80, 300, 120, 300, 90, 60, 70, 110}));
    // The layer that makes room refuses nothing: object 3 at 300 goes, object 3 at 299.5 comes.
    SetUp();
    FillColumn();
    // The only layer of object 3 within 1 is the one at 300, which is itself the layer to be
    // replaced, so it is left out of the comparison.
    Offer(3, 299.5);
    EXPECT_EQ(PixelLayered, 255);
    EXPECT_EQ(Depths(), (std::vector<double>{50, 80, 120, 300, 90, 60, 70, 110, 299.5}));
}

TEST_F(PixelLayerTest, LayerKeepsSurfaceColourTransparencyAndCoverage) {
    // A stored layer adds its mark to the coverage: 0 becomes 2 and 1 becomes 3, while 2 and 3
    // already include layers.
    const struct { int coverage, after; } coverage[] = {{0, 2}, {1, 3}, {2, 2}, {3, 3}};
    for (const auto& c : coverage) {
        SetUp();
        RowColumnCoverage[kColumn] = static_cast<std::uint8_t>(c.coverage);
        Offer(3, 10);
        EXPECT_EQ(RowColumnCoverage[kColumn], c.after) << c.coverage;
    }
    SetUp();
    SurfaceRecordTable[3].Transparency = 0.5f;                     // 127.5 -> 128
    SurfaceColorR = 0.2, SurfaceColorG = 0.01, SurfaceColorB = 1;  // 51, 2.55 -> 3, 255
    Offer(3, 10);
    EXPECT_EQ(PixelLayerTransparency(kColumn, 0), 128);
    EXPECT_EQ(PixelLayerSurfaceColor(kColumn, 0, 0), 51);
    EXPECT_EQ(PixelLayerSurfaceColor(kColumn, 0, 1), 3);
    EXPECT_EQ(PixelLayerSurfaceColor(kColumn, 0, 2), 255);
    HitTransparencyMapOn = 255, HitTransparency = 0.2;  // the map's value wins: 51
    // Depth 20 is 10 away from the first point of object 3, so this one becomes a second layer
    // instead of being refused.
    Offer(3, 20);
    EXPECT_EQ(PixelLayerTransparency(kColumn, 1), 51);
    EXPECT_EQ(RowColumnCoverage[kColumn + 1], 0) << "other columns stay";
}

}  // namespace
