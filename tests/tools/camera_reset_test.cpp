// The scene camera of a new scene and of a file read, and the camera matrix the views use.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "../model/object_scene.h"
#include "desk/tool_mode.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "model/matrix.h"
#include "model/rotation.h"
#include "project/tree_order.h"
#include "render/render_settings.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_settings.h"

namespace {

class CameraResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        test_scene::AddTriangle(0);  // the camera is not the first object
        DepthOfFocus = 640;
        DepthOfFocusRange = 4;
        CameraPositionX = CameraPositionY = CameraPositionZ = 7;
        CameraAngleX = CameraAngleY = CameraAngleZ = 33;
        CameraFocus = CameraZoom = FocalFactor = 1;
        LatheMode = 1;
        ExtrudeSteps = 6;
        ExtrudeDepth = 12.5;
        ExtrudeTwist = 45;
    }
    static void Reset(bool fromFile) {
        CreatingFromFile = fromFile ? 1 : 0;
        ResetCamera();
        CreatingFromFile = 0;
    }
};

// Each edge of a closed mesh is shared by exactly two facets, once in each direction.
bool ClosedMesh(int n) {
    std::map<std::pair<int, int>, int> directed;
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const int c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        for (int k = 0; k < 3; ++k) ++directed[{c[k], c[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed)
        if (count != 1 || directed.count({edge.second, edge.first}) != 1) return false;
    return true;
}

TEST_F(CameraResetTest, ANewScenesCameraStandsLooksAndCarriesItsCube) {
    Reset(false);
    const int n = ObjectCount;
    ASSERT_EQ(n, 2);
    EXPECT_EQ(CameraObject, n);
    EXPECT_EQ(ObjectKind[n], KindCamera);
    EXPECT_EQ(ObjectName[n], "CAMERA");
    EXPECT_EQ(CameraPositionX, 0);
    EXPECT_EQ(CameraPositionY, 100);
    EXPECT_EQ(CameraPositionZ, -1000);
    EXPECT_NEAR(CameraAngleX, -5.710593137499643, 1e-12);
    EXPECT_EQ(CameraAngleY, 0);
    EXPECT_EQ(CameraAngleZ, 0);
    EXPECT_EQ(CameraFocus, 100);
    EXPECT_EQ(CameraZoom, 2000);
    EXPECT_EQ(FocalFactor, 2000);
    EXPECT_EQ(DepthOfFocus, 1000);
    EXPECT_EQ(DepthOfFocusRange, 2.5);
    // A closed cube of side 30 about its position: each corner 15 off on every axis.
    ASSERT_EQ(ObjectPointCount[n], 8);
    EXPECT_EQ(ObjectFacetCount[n], 12);
    std::set<std::array<int, 3>> corners;
    const double at[3] = {0, 100, -1000};
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double q[3] = {PointX[p], PointY[p], PointZ[p]};
        std::array<int, 3> sign{};
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(std::fabs(q[a] - at[a]), 15, 1e-9) << p << " axis " << a;
            sign[a] = q[a] > at[a] ? 1 : -1;
        }
        corners.insert(sign);
    }
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_TRUE(ClosedMesh(n));
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(ObjectCenter(n, a), at[a], 1e-9);
    // Its rest key only, at frame 0, holding the position.
    for (int t = 0; t <= 2; ++t) EXPECT_EQ(TrackKeyCount(n - 1, t), 0) << t;
    EXPECT_EQ(KeyFrame(0, n - 1, 0), 0);
    EXPECT_NEAR(ObjectBaseCenter(n, 2), -1000, 1e-9);
}

// The extrusion settings come back; the work profile keeps the square, so that the extrusion
// editor opens with it; the profile editor's kind is the extrusion.
TEST_F(CameraResetTest, TheBuilderSettingsComeBackAndTheSquareStays) {
    Reset(false);
    EXPECT_EQ(ExtrudeSteps, 6);
    EXPECT_EQ(ExtrudeDepth, 12.5);
    EXPECT_EQ(ExtrudeTwist, 45);
    EXPECT_EQ(LatheMode, 0);
    EXPECT_EQ(NewObjectKind, 0);
    ASSERT_EQ(ProfilePointCount, 4);
    EXPECT_EQ(TemplatePointCount, 4);
    EXPECT_EQ(ContourCount, 0);
    EXPECT_EQ(CapFront, 1);
    EXPECT_EQ(CapBack, 1);
    const double square[4][2] = {{-15, 15}, {15, 15}, {15, -15}, {-15, -15}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ProfileX[k + 1], square[k][0]) << k;
        EXPECT_EQ(ProfileY[k + 1], square[k][1]) << k;
    }
}

// A reader makes the camera with its cube about the origin and sets the values itself: nothing
// is moved, keyed or stored as the base, and the depth of field stays the file's.
TEST_F(CameraResetTest, AReadersCameraStaysAtTheOriginUnkeyed) {
    const int n = ObjectCount + 1;
    ObjectBaseCenter(n, 2) = 77;
    TrackKeyCount(n - 1, 0) = 3;
    EnsureMeshCapacity(8, 12);  // the reader sizes the pools for the whole file beforehand
    Reset(true);
    ASSERT_EQ(CameraObject, n);
    EXPECT_EQ(ObjectPointCount[n], 8);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(ObjectCenter(n, a), 0, 1e-9);
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) EXPECT_NEAR(std::fabs(PointZ[p]), 15, 1e-9);
    EXPECT_EQ(ObjectBaseCenter(n, 2), 77);
    EXPECT_EQ(TrackKeyCount(n - 1, 0), 3);
    EXPECT_EQ(DepthOfFocus, 640);
    EXPECT_EQ(DepthOfFocusRange, 4);
    // The values the reader overwrites start from the defaults.
    EXPECT_EQ(CameraPositionY, 100);
    EXPECT_EQ(CameraPositionZ, -1000);
    EXPECT_NEAR(CameraAngleX, -5.710593137499643, 1e-12);
    EXPECT_EQ(CameraAngleY, 0);
    EXPECT_EQ(CameraFocus, 100);
    EXPECT_EQ(CameraZoom, 2000);
    EXPECT_EQ(FocalFactor, 2000);
}

// The default camera looks at the origin: the direction there becomes the view axis.
TEST_F(CameraResetTest, TheDefaultCameraMatrixLooksAtTheOrigin) {
    Reset(false);
    BuildCameraMatrix();
    const double d[3] = {0, -100, 1000};
    const double expected[3] = {0, 0, 1004.987562112089};
    for (int r = 1; r <= 3; ++r) {
        const double q = CurrentRotation(r, 1) * d[0] + CurrentRotation(r, 2) * d[1] + CurrentRotation(r, 3) * d[2];
        EXPECT_NEAR(q, expected[r - 1], 1e-6) << r;
    }
}

// The matrix takes the camera's own axes (as its object's frame shows them) onto the world axes,
// and its coefficients are cached for the point loops.
TEST_F(CameraResetTest, TheCameraMatrixUndoesTheCamerasTurn) {
    Reset(false);
    CameraAngleX = 30, CameraAngleY = 40, CameraAngleZ = 50;
    SetCameraFrameFromAngles();
    BuildCameraAxisMatrices();
    BuildCameraMatrix();
    const int n = CameraObject;
    for (int axis = 0; axis < 3; ++axis) {
        double v[3];
        for (int a = 0; a < 3; ++a) v[a] = (ObjectFrame(n, 2 * axis + 1, a) - ObjectFrame(n, 6, a)) / 40;
        for (int r = 1; r <= 3; ++r) {
            const double q = CurrentRotation(r, 1) * v[0] + CurrentRotation(r, 2) * v[1] + CurrentRotation(r, 3) * v[2];
            EXPECT_NEAR(q, r == axis + 1 ? 1 : 0, 1e-12) << "axis " << axis << " row " << r;
        }
    }
    const double cache[3][3] = {{RotationCache11, RotationCache12, RotationCache13},
                                {RotationCache21, RotationCache22, RotationCache23},
                                {RotationCache31, RotationCache32, RotationCache33}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(cache[r - 1][c - 1], CurrentRotation(r, c));
}

}  // namespace
