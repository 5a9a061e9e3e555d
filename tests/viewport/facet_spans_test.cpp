// Row ranges and spans of screen polygons with their colours and normals, the cut at the drawing
// area, and the pixel ray against the facet's plane.
#include "facet_fixture.h"

namespace facet_test {
namespace {

using SpanTest = FacetTest;

// Triangle with its apex on row 0 (column 5) and its base on row 4 from column 9 to column 1;
// colours and normals (10, 20, 30) at the apex, (50, 60, 70) right, (90, 100, 110) left.
void ApexTriangle() {
    PolyPointListA[0] = 5, PolyPointListB[0] = 0;
    PolyPointListA[1] = 9, PolyPointListB[1] = 4;
    PolyPointListA[2] = 1, PolyPointListB[2] = 4;
    const double v[3][3] = {{10, 20, 30}, {50, 60, 70}, {90, 100, 110}};
    for (int k = 0; k < 3; ++k) {
        ScreenPolygonX[k] = v[k][0], ScreenPolygonY[k] = v[k][1], ScreenPolygonZ[k] = v[k][2];
        for (int c = 0; c < 3; ++c) ClipVertexValuesA(k, c) = v[k][c];
    }
}

TEST_F(SpanTest, RowRangeAndExtentOfThePolygon) {
    SetPolygon({{7, 3}, {2, 9}, {11, -4}, {5, 6}});
    PolygonRowRange(4);
    EXPECT_EQ(FacetFirstRow, -4);
    EXPECT_EQ(FacetLastRow, 9);
    PolygonScreenExtent(3);  // the fourth vertex is not counted
    EXPECT_EQ(SpanLeft, 2);
    EXPECT_EQ(SpanRight, 11);
    EXPECT_EQ(FacetLastRow, 9);
}

TEST_F(SpanTest, CrossingColumnsRoundHalfToEven) {
    // Row 1 crosses the edge (2, 0)-(3, 2) at t = 0.5, x 2.5 -> 2, and the closing edge
    // (10, 2)-(2, 0) at 6; the horizontal edge on row 2 gives nothing.
    SetPolygon({{2, 0}, {3, 2}, {10, 2}});
    FacetSpanAtRow(1, 3);
    EXPECT_EQ(SpanLeft, 2);
    EXPECT_EQ(SpanRight, 6);
    // Crossings at 3.5 and -2.5 give 4 and -2.
    SetPolygon({{3, 0}, {4, 2}, {-5, 2}, {0, 0}});
    ViewRectLeft[0] = -10;
    FacetSpanAtRow(1, 4);
    EXPECT_EQ(SpanLeft, -2);
    EXPECT_EQ(SpanRight, 4);
}

TEST_F(SpanTest, RowsWithoutCrossingGiveNoSpan) {
    SetPolygon({{2, 5}, {8, 5}, {12, 5}});
    FacetSpanAtRow(5, 3);  // every edge horizontal
    EXPECT_EQ(SpanLeft, ImageWidth);
    EXPECT_GT(SpanLeft, SpanRight);
    ApexTriangle();
    FacetSpanWithColors(-1, 3);  // above the apex
    EXPECT_EQ(SpanLeft, ImageWidth);
    FacetSpanAtRow(5, 3);  // below the base
    EXPECT_EQ(SpanLeft, ImageWidth);
}

TEST_F(SpanTest, ApexRowIsOneColumnWithItsOwnValueAndNoStep) {
    ApexTriangle();
    FacetSpanWithColors(0, 3);
    EXPECT_EQ(SpanLeft, 5);
    EXPECT_EQ(SpanRight, 5);
    EXPECT_DOUBLE_EQ(SpanColorStart[0], 10); EXPECT_DOUBLE_EQ(SpanColorStart[2], 30);
    for (double s : SpanColorStep) EXPECT_EQ(s, 0);
    FacetSpanWithNormals(0, 3);
    EXPECT_DOUBLE_EQ(SurfaceNormalY, 20);
    for (double s : SpanNormalStep) EXPECT_EQ(s, 0);
}

TEST_F(SpanTest, ValuesInterpolatedAlongTheRow) {
    ApexTriangle();
    // Row 2: the closing edge (1, 4)-(5, 0) at t = 0.5 gives column 3 and the mean of left and
    // apex (50, 60, 70); edge (5, 0)-(9, 4) gives column 7 and (30, 40, 50). Step over 4 columns.
    FacetSpanWithColors(2, 3);
    EXPECT_EQ(SpanLeft, 3);
    EXPECT_EQ(SpanRight, 7);
    EXPECT_DOUBLE_EQ(SpanColorStart[0], 50); EXPECT_DOUBLE_EQ(SpanColorStart[1], 60);
    EXPECT_DOUBLE_EQ(SpanColorStep[0], -5); EXPECT_DOUBLE_EQ(SpanColorStep[2], -5);
    FacetSpanWithNormals(2, 3);
    EXPECT_DOUBLE_EQ(SurfaceNormalX, 50); EXPECT_DOUBLE_EQ(SurfaceNormalZ, 70);
    EXPECT_DOUBLE_EQ(SpanNormalStep[1], -5);
}

TEST_F(SpanTest, SpanCutByTheAreaKeepsItsUncutLeftValue) {
    ApexTriangle();
    ViewRectLeft[0] = 4, ViewRectRight[0] = 6;
    FacetSpanWithColors(2, 3);
    EXPECT_EQ(SpanLeft, 4);
    EXPECT_EQ(SpanRight, 6);
    EXPECT_DOUBLE_EQ(SpanColorStart[0], 50);  // the value at column 3, not at 4
    EXPECT_DOUBLE_EQ(SpanColorStep[0], -5);
    FacetSpanWithNormals(2, 3);
    EXPECT_EQ(SpanLeft, 4);
    EXPECT_DOUBLE_EQ(SurfaceNormalX, 50);
}

TEST_F(SpanTest, PixelRayMeetsThePlaneInFrontOnly) {
    // Plane z = 10 (N = (0, 0, 1), D = 10); f = 100, centre column 50.
    SurfacePlaneD = 10;
    ColumnWork = 60, RayDirY = 5;
    PixelRayOnFacetPlane(0, 0, 1);
    EXPECT_EQ(PlaneRayHit, 1);
    EXPECT_DOUBLE_EQ(RayDirX, 10);
    EXPECT_DOUBLE_EQ(RayParam, 0.1);
    EXPECT_DOUBLE_EQ(CurrentPointX, 1); EXPECT_DOUBLE_EQ(CurrentPointY, 0.5);
    EXPECT_DOUBLE_EQ(CurrentPointZ, RayParam * FocalFactor);

    struct Case {
        const char* what;
        double nx, ny, nz, d;
        int column, row;
    };
    // Edge-on: the ray (0, 0, 100) along the plane x = 3; behind: the plane z = -10.
    for (Case c : {Case{"edge-on", 1, 0, 0, 3, 50, 0}, Case{"behind", 0, 0, 1, -10, 60, 5},
                   Case{"through the camera", 0, 1, 0, 0, 50, 7}}) {
        CurrentPointX = CurrentPointY = CurrentPointZ = -3;
        SurfacePlaneD = c.d, ColumnWork = c.column, RayDirY = c.row;
        PlaneRayHit = 1;
        PixelRayOnFacetPlane(c.nx, c.ny, c.nz);
        EXPECT_EQ(PlaneRayHit, 0) << c.what;
        EXPECT_EQ(CurrentPointX, -3) << c.what;
        EXPECT_EQ(CurrentPointZ, -3) << c.what;
    }
}

}  // namespace
}  // namespace facet_test
