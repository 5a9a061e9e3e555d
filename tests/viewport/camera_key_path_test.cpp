// Key paths in the camera view: key markers and frame points inside the view pyramid only, the
// spans as clipped lines.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "camera_fixture.h"
#include "model/key_tables.h"
#include "model/tree_rows.h"
#include "viewport/motion_paths.h"

namespace viewport_test {
namespace {

using camera_test::Rgb;

class CameraKeyPathTest : public camera_test::CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        MakeCameraView(200, 150);  // focal factor 500: (x, y, z) lands on 100 + 500 x / z, 75 - 500 y / z
        CurrentFrame = 5;
    }
    void TearDown() override { CurrentFrame = 0; }
    // A triangle keyed at frame 1 at p and at frame 11 at q, against the world's axes.
    int Keyed(const camera_test::Vec& p, const camera_test::Vec& q) {
        const int n = test_scene::AddTriangle(0);
        const double axes[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int k = 0; k < 6; ++k)
            for (int a = 0; a < 3; ++a) ObjectReferenceFrame(n, k, a) = axes[k][a];
        for (int a = 0; a < 3; ++a) {
            AnimLinkVectorA(n, a) = 0;
            KeyPosition(1, n - 1, a) = p[a];
            KeyPosition(2, n - 1, a) = q[a];
        }
        KeyFrame(1, n - 1, 0) = 1;
        KeyFrame(2, n - 1, 0) = 11;
        TrackKeyCount(n - 1, 0) = 2;
        return n;
    }
    std::set<int> LitColumns(int row) {
        std::set<int> lit;
        for (int x = 0; x < 200; ++x)
            if (Pixel(x, row) != Rgb{0, 0, 0}) lit.insert(x);
        return lit;
    }
    int LitInRows(int from, int to) {
        int n = 0;
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < 200; ++x) n += Pixel(x, y) != Rgb{0, 0, 0};
        return n;
    }
};

TEST_F(CameraKeyPathTest, MarkersAndFramePointsOutsideThePyramidAreLeftOut) {
    // From x -100 to 1000 at depth 1000: the first key square at column 50, nine frame points
    // at x = -100 + 110 i, of which i = 1, 2 (columns 105, 160) lie in view; the second key is out.
    const int n = Keyed({-100, 0, 1000}, {1000, 0, 1000});
    DrawObjectKeyPath(TreeRowOfObject(n), n, 0);
    EXPECT_EQ(LitColumns(74), (std::set<int>{46, 54, 104, 105, 106, 159, 160, 161}));
    EXPECT_NE(Pixel(199, 75), Rgb({0, 0, 0}));  // the span runs on to the border
}

TEST_F(CameraKeyPathTest, NothingOfAPathBehindTheCameraIsDrawn) {
    // From depth 1000 to -1000 at height 10: frame points at depths 800, 600, 400, 200 (rows
    // 69, 67, 62, 50) and none at 0 or behind, where they would land below the centre.
    const int n = Keyed({0, 10, 1000}, {0, 10, -1000});
    DrawObjectKeyPath(TreeRowOfObject(n), n, 0);
    for (int row : {69, 67, 62, 50}) EXPECT_TRUE(LitColumns(row - 1).count(100)) << row;
    EXPECT_EQ(LitInRows(76, 149), 0);
}

}  // namespace
}  // namespace viewport_test
