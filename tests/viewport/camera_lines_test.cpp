// Lines and points of the camera view: the clipped segment against the view pyramid, the
// intersection with each plane, key markers, box edges through the corner cache, and the
// wireframe's choices of edges and points.
#include "camera_fixture.h"
#include "model/rotation.h"
#include "render/render_visibility.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_view.h"
#include "viewport/raster.h"
#include "viewport/wire_colors.h"

namespace camera_test {
namespace {

const Rgb Red{255, 0, 0};

class CameraLinesTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        MakeCameraView(80, 60);  // f = 200, kx = 0.2, ky = 0.15, centre (40, 30)
        Clear();
        SetRasterColor(255, 0, 0);
    }
    void Clear() { std::fill(View().ColorBuffer.begin(), View().ColorBuffer.end(), 0); }
    static void SetSegment(const Vec& s, const Vec& e) {
        EdgeABX = s[0], EdgeABY = s[1], EdgeABZ = s[2];
        EdgeACX = e[0], EdgeACY = e[1], EdgeACZ = e[2];
    }
    // The lit columns of row 30, first and last; -1 when none.
    std::pair<int, int> RowSpan(int row = 30) {
        int first = -1, last = -1;
        for (int x = 0; x < 80; ++x)
            if (Pixel(x, row) == Red) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST_F(CameraLinesTest, ClippedWireEdgesByWhereTheirEndsLie) {
    const int n = AddBox({0, 0, 10}, {1, 1, 11});
    struct Case {
        const char* what;
        Vec s, e;
        int codeBefore, codeAfter, first, last;  // lit columns of row 30, -1 none
    };
    const Case cases[] = {
        {"both ends at z <= 1", {0, 0, 1}, {5, 0, -4}, 0, 0, -1, -1},
        {"both inside", {-10, 0, 100}, {10, 0, 100}, 0, 1, 20, 60},
        {"both inside, code already 16", {-10, 0, 100}, {10, 0, 100}, 16, 16, 20, 60},
        // To behind the camera: cut at z = 1, x = 1 there lands at column 240, clamped to 79.
        {"inside to behind the camera", {1, 0, 10}, {1, 0, -10}, 0, 16, 60, 79},
        // First end before the near plane, second beyond the right plane: the first end is cut
        // to z = 1, short of 1.001, and the segment is dropped.
        {"near plane first", {0, 0, 0.5}, {30, 0, 100}, 0, 0, -1, -1},
        // The same ends swapped: the part in view (columns 70 to the border) is drawn.
        {"near plane second", {30, 0, 100}, {0, 0, 0.5}, 0, 16, 70, 79},
        {"both beyond the right plane", {30, 0, 100}, {40, 0, 100}, 0, 0, -1, -1},
        {"both beyond the top plane", {0, 30, 100}, {-10, 40, 100}, 1, 1, -1, -1},
        {"across the whole view", {-40, 0, 100}, {40, 0, 100}, 0, 16, 0, 79},
    };
    ClipLineObject = n;
    for (const Case& c : cases) {
        Clear();
        ObjectFrustumCode[n] = static_cast<std::uint8_t>(c.codeBefore);
        SetSegment(c.s, c.e);
        DrawClippedWireEdge();
        EXPECT_EQ(ObjectFrustumCode[n], c.codeAfter) << c.what;
        const auto span = RowSpan();
        EXPECT_EQ(span.first, c.first) << c.what;
        EXPECT_EQ(span.second, c.last) << c.what;
        // The given ends are left as they were.
        EXPECT_EQ(EdgeABX, c.s[0]) << c.what;
        EXPECT_EQ(EdgeACZ, c.e[2]) << c.what;
        // DrawClippedLine draws the same and leaves the code alone.
        const auto wire = span;
        Clear();
        ObjectFrustumCode[n] = 7;
        DrawClippedLine();
        EXPECT_EQ(RowSpan(), wire) << c.what;
        EXPECT_EQ(ObjectFrustumCode[n], 7) << c.what;
    }
    // Without output the wire edge still sets the code but draws nothing.
    Clear();
    ViewportOutputOn = 0;
    ObjectFrustumCode[n] = 0;
    SetSegment({-10, 0, 100}, {10, 0, 100});
    DrawClippedWireEdge();
    EXPECT_EQ(ObjectFrustumCode[n], 1);
    EXPECT_EQ(RowSpan().first, -1);
}

TEST_F(CameraLinesTest, LineParameterAtEachPlane) {
    // S = (0, 0, 10), E = (10, 10, 20): D = (10, 10, 10); kx = 0.2, ky = 0.15.
    struct Case {
        int plane;
        double t;
    };
    for (Case c : {Case{1, 1.5 / 8.5}, Case{2, 2.0 / 8.0}, Case{3, -1.5 / 11.5}, Case{4, -2.0 / 12.0}, Case{5, -0.9}}) {
        SetSegment({0, 0, 10}, {10, 10, 20});
        ComputeLineDirection(c.plane);
        EXPECT_NEAR(RayParam, c.t, 1e-12) << c.plane;
        EXPECT_NEAR(BoxAxis3X, 10 * c.t, 1e-12) << c.plane;
        EXPECT_NEAR(BoxAxis3Z, 10 + 10 * c.t, 1e-12) << c.plane;
        EXPECT_EQ(PivotY, 10);
    }
    // A line parallel to the top plane leaves the intersection as it was.
    BoxAxis3X = 123, RayParam = 4;
    SetSegment({0, 0, 10}, {0, 1.5, 20});
    ComputeLineDirection(1);
    EXPECT_EQ(BoxAxis3X, 123);
    EXPECT_EQ(RayParam, 4);
}

TEST_F(CameraLinesTest, KeyMarkersInsideTheAreaOnly) {
    struct Case {
        Vec p;
        bool drawn;
    };
    // At z = 200 a unit is a pixel: x = -39.9 lands on column 0, y = -29.7 on row 60, below the view
    // though inside the pyramid.
    for (Case c : {Case{{0, 0, 200}, true}, Case{{-39.9, 0, 200}, true}, Case{{-40.2, 0, 200}, false},
                   Case{{0, -29.4, 200}, true}, Case{{0, -29.7, 200}, false}, Case{{0, 0, 1.0005}, false},
                   Case{{0, 0, -5}, false}}) {
        Clear();
        DrawKeyMarker(4, c.p[0], c.p[1], c.p[2]);
        EXPECT_EQ(CountPixels(Red) > 0, c.drawn) << c.p[0] << " " << c.p[1];
    }
    Clear();
    DrawKeyMarker(4, 0, 0, 200);
    EXPECT_EQ(CountPixels(Red), 32);  // the outline of a 9 x 9 square
    EXPECT_EQ(Pixel(36, 26), Red);
}

TEST_F(CameraLinesTest, BoxEdgesThroughTheCornerCacheDrawAsClippedLines) {
    for (const auto& box : {std::pair<Vec, Vec>{{-10, -10, 150}, {10, 10, 250}},
                            std::pair<Vec, Vec>{{20, -10, 150}, {90, 10, 250}},
                            std::pair<Vec, Vec>{{-10, -10, -50}, {10, 10, 250}}}) {
        const int n = AddBox(box.first, box.second);
        BuildCameraMatrix();
        Clear();
        SetRasterColor(255, 0, 0);
        CameraViewPass(0);  // draws the box in its wire colour
        int r = 0, g = 0, b = 0;
        ObjectWireColorGDI(n, r, g, b);
        std::vector<bool> boxPixels;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) boxPixels.push_back(Pixel(x, y) == Rgb{r, g, b});
        // The same twelve edges from the camera-space corners, each through DrawClippedLine.
        Clear();
        SetRasterColor(255, 0, 0);
        Vec corner[8];
        for (int c = 0; c < 8; ++c)
            for (int a = 0; a < 3; ++a)
                corner[c][a] = ObjectBoxCorners(n, 0, a) + ((c == 1 || c == 2 || c == 5 || c == 6) ? ObjectBoxCorners(n, 1, a) : 0) +
                               ((c == 2 || c == 3 || c == 6 || c == 7) ? ObjectBoxCorners(n, 2, a) : 0) +
                               (c >= 4 ? ObjectBoxCorners(n, 3, a) : 0);
        const int edges[12][2] = {{0, 1}, {5, 1}, {2, 1}, {2, 6}, {2, 3}, {7, 3}, {0, 3}, {0, 4}, {5, 4}, {5, 6}, {7, 6}, {7, 4}};
        for (const auto& e : edges) {
            SetSegment(corner[e[0]], corner[e[1]]);
            DrawClippedLine();
        }
        int differing = 0, lit = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                differing += (Pixel(x, y) == Red) != boxPixels[static_cast<std::size_t>(y * 80 + x)];
                lit += Pixel(x, y) == Red;
            }
        EXPECT_EQ(differing, 0) << box.first[0];
        EXPECT_GT(lit, 0);
        ObjectVisible(1, n) = 0;
    }
}

class CameraWireframeTest : public CameraLinesTest {
protected:
    void DrawView() {
        ViewportOutputOn = 0;
        ProjectionPassOnly = 255;
        DrawCameraViewports(0);
        ProjectionPassOnly = 0;
        ViewportOutputOn = 255;
        CurrentViewport = 1;
        QuickRenderMode = 255;
        HideNonRenderObjects(1);
        DrawObjectsWireframe();
        TransformWireframeSceneToWorld();
        HideNonRenderObjects(0);
        QuickRenderMode = 0;
    }
    Rgb WireColor(int n) {
        int r = 0, g = 0, b = 0;
        ObjectWireColorGDI(n, r, g, b);
        return {r, g, b};
    }
};

TEST_F(CameraWireframeTest, SplitQuadDrawsItsOuterEdgesOnly) {
    // A square facing the camera at z = 200, split along its diagonal (bit 2, edge C-A, hidden).
    const int n = AddMesh({{-20, -20, 200}, {20, -20, 200}, {20, 20, 200}, {-20, 20, 200}}, {{1, 2, 3}, {1, 3, 4}});
    FacetEdgeFlags[ObjectFirstFacet[n]] = 4;
    FacetEdgeFlags[ObjectFirstFacet[n] + 1] = 1;
    for (int lines : {2, 3}) {
        View().Lines = static_cast<std::int16_t>(lines);
        DrawView();
        const Rgb c = WireColor(n);
        EXPECT_EQ(Pixel(40, 50), c) << lines;  // bottom edge (y = -20 lands on row 50)
        EXPECT_EQ(Pixel(20, 30), c) << lines;  // left edge
        EXPECT_EQ(Pixel(40, 30) == c, lines == 3) << lines;  // the diagonal's middle
        EXPECT_EQ(ObjectFrustumCode[n], 1);
    }
}

TEST_F(CameraWireframeTest, BackFacesCulledUnlessTwoSided) {
    // Wound so that N . A > 0: facing away from the camera.
    const int n = AddMesh({{-20, -20, 200}, {-20, 20, 200}, {20, -20, 200}}, {{1, 3, 2}});
    View().Lines = 3;
    for (int shading : {0, 1}) {
        for (bool twoSided : {false, true}) {
            View().Shading = static_cast<std::int16_t>(shading);
            ObjectTwoSided[n] = twoSided;
            DrawView();
            const bool drawn = CountPixels(WireColor(n)) > 0;
            EXPECT_EQ(drawn, shading == 0 || twoSided) << shading << twoSided;
        }
    }
}

TEST_F(CameraWireframeTest, PointsShownOrHiddenByLinesAndKind) {
    struct Case {
        const char* what;
        int kind, lines, bone;
        bool pointsDrawn;
    };
    const Case cases[] = {
        {"mesh, lines 4", KindMesh, 4, 0, true},
        {"sphere, lines 4", KindSphere, 4, 0, false},
        {"sphere, lines 1", KindSphere, 1, 0, true},
        {"bone, lines 4", KindMesh, 4, 1, false},
        {"bone, lines 1", KindMesh, 1, 1, true},
        {"mesh, lines 2", KindMesh, 2, 0, false},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        ViewportRecordTable[1].Lines = static_cast<std::int16_t>(c.lines);
        // One facet far off to the side of the view, and a lone point in the middle of it.
        const int n = AddMesh({{-30, -25, 200}, {-29, -25, 200}, {-30, -24, 200}, {0, 0, 200}}, {{1, 2, 3}}, c.kind);
        ObjectRecordTable[n].BoneKind = static_cast<std::uint8_t>(c.bone);
        // The box that turns with the object, as the generators leave it for analytic kinds.
        const double rows[4][3] = {{-30, 0, 200}, {0, -25, 0}, {30, 0, 0}, {0, 0, 0}};
        for (int r = 0; r < 4; ++r)
            for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, r, a) = rows[r][a];
        Clear();
        DrawView();
        EXPECT_EQ(Pixel(41, 30) == WireColor(n), c.pointsDrawn) << c.what;  // the 3 x 3 mark's edge
        EXPECT_EQ(ObjectFrustumCode[n], 1) << c.what;
    }
}

}  // namespace
}  // namespace camera_test
