#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "project/default_scene.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"

namespace {

using qvtest::QueuedSections;
using qvtest::WriteBytes;

std::string FileOf(const std::string& version, const std::vector<std::string>& body) {
    std::string s = "BRVK3D-QV-BIN010\n\rVERSION\n\r" + version + "\n\rDATE\n\rx\n\rOBJECTS\n\r2\n\rPOINTS\n\r0\n\r";
    for (const std::string& line : body) s += line + "\n\r";
    return s + ">EOF\n\r";
}

// What the camera carries, as numbers.
std::vector<double> CameraValues() {
    const int n = CameraObject;
    std::vector<double> v = {CameraFocus, double(JointLocked[n])};
    for (int a = 0; a < 3; ++a) {
        v.push_back(ObjectCenter(n, a));
        v.push_back(JointAngles(n, a));
        for (int p = 0; p <= 6; ++p) {
            v.push_back(ObjectFrame(n, p, a));
            v.push_back(ObjectReferenceFrame(n, p, a));
        }
    }
    for (int k = 0; k < 6; ++k) v.push_back(JointLimits(n, k));
    return v;
}

void ExpectNear(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << "value " << i;
}

class CameraBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
    }
    void TearDown() override { UndoFormActive = false; }
    void Load(const std::string& bytes, bool replace = true) { LoadBytes("c.qvo", bytes, replace); }
};

TEST_F(CameraBlockTest, TheCameraRoundTripsInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        ClearScene();
        CreateDefaultSceneObjects();
        const int n = CameraObject;
        // Turned 30 degrees about x and 45 about y, moved to (10, 20, 30).
        CameraAngleX = 30;
        CameraAngleY = 45;
        SetCameraFrameFromAngles();
        MoveDeltaX = 10 - ObjectCenter(n, 0), MoveDeltaY = 20 - ObjectCenter(n, 1), MoveDeltaZ = 30 - ObjectCenter(n, 2);
        MoveObjectBy(n, true, false);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        CameraFocus = 75;
        JointAngles(n, 1) = 5;
        JointLimits(n, 3) = 90;
        JointLocked[n] = 1;
        const std::vector<double> before = CameraValues();
        UndoFormActive = undoForm;
        CurrentFilePath = Path("round.qvo");
        SaveSceneFile(1);
        CurrentFilePath = Path("round.qvo");
        LoadSceneFile();
        UndoFormActive = false;
        EXPECT_EQ(QueuedSections(), "");
        ASSERT_NE(CameraObject, 0);
        EXPECT_EQ(ObjectKind[CameraObject], KindCamera);
        ExpectNear(CameraValues(), before);
        EXPECT_NEAR(CameraAngleX, 30, 1e-9);
        EXPECT_NEAR(CameraAngleY, 45, 1e-9);
        EXPECT_NEAR(CameraPositionZ, 30, 1e-9);
    }
}

TEST_F(CameraBlockTest, OlderFilesBuildTheFrameFromAnglesAndTheLensFromPerspectiveAndZoom) {
    // Turned 90 degrees about y, the camera's z axis lies along the world's x axis.
    Load(FileOf("10.04", {">BEGIN_OBJECT_CAMERA", ">CAMERA_ROTATE", "0;90;0", ">CAMERA_PERSPECTIVE", "50", ">CAMERA_ZOOM",
                          "4000", ">END_OBJECT_CAMERA"}));
    const int n = CameraObject;
    EXPECT_EQ(CameraAngleY, 90);
    const double zx = ObjectFrame(n, 5, 0) - ObjectFrame(n, 6, 0), zz = ObjectFrame(n, 5, 2) - ObjectFrame(n, 6, 2);
    EXPECT_GT(std::fabs(zx), 1);
    EXPECT_NEAR(zz, 0, 1e-9);
    EXPECT_DOUBLE_EQ(CameraFocus, 100);
    // The newest form takes the angles from the frame, not from the rotate line.
    Load(FileOf("10.05", {">BEGIN_OBJECT_CAMERA", ">CAMERA_ROTATE", "0;90;0", ">END_OBJECT_CAMERA"}));
    EXPECT_EQ(CameraAngleY, 0);
    Load(FileOf("10.04", {">BEGIN_OBJECT_CAMERA", ">CAMERA_ZOOM", "4000", ">END_OBJECT_CAMERA"}));
    EXPECT_DOUBLE_EQ(CameraFocus, 0);
}

// The angles line and the frame are both written with ten decimals; angles derived from the
// frame read may differ from the written ones in the last decimal. The file's own angles stand
// when the frame confirms them, so that a file read and saved again keeps its bytes.
TEST_F(CameraBlockTest, TheNewestFormKeepsTheAnglesItStatesWhenTheFrameConfirmsThem) {
    const struct {
        double x, y, z;
        const char* line;   // the angles line as written
        double fx, fy, fz;  // the angles of the same turn that the frame gives
    } turns[] = {
        {-5.7105931375, 0, 0, "-5.7105931375;0;0", -5.7105931375, 0, 0},
        {30, 45, 10, "30;45;10", 30, 45, 10},
        {12.3456789012, -33.3333333333, 77.7777777777, "12.3456789012;-33.3333333333;77.7777777777", 12.3456789012,
         -33.3333333333, 77.7777777777},
        {180, 0, 0, "180;0;0", 0, 180, 180},  // turned about x by half a turn: about y and z alike
        {0.0000000001, 89.9999999999, 0, "0.0000000001;89.9999999999;0", 0, 90, 0},
    };
    // A first round trip settles the render settings, which a read checks and completes.
    CurrentFilePath = Path("settle.qvo");
    SaveSceneFile(1);
    ASSERT_TRUE(LoadSceneFile());
    // Angles of one turn: equal but for whole turns.
    auto near = [](double a, double b) {
        const double d = std::fmod(std::fabs(a - b), 360.0);
        return std::min(d, 360.0 - d) < 1e-6;
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.line);
        ClearScene();
        CreateDefaultSceneObjects();
        CameraAngleX = t.x;
        CameraAngleY = t.y;
        CameraAngleZ = t.z;
        SetCameraFrameFromAngles();
        CurrentFilePath = Path("first.qvo");
        SaveSceneFile(1);
        const std::string first = qvtest::ReadBytes(Path("first.qvo"));
        ASSERT_NE(first.find(std::string(">CAMERA_ROTATE\n\r") + t.line + "\n\r"), std::string::npos);
        CurrentFilePath = Path("first.qvo");
        ASSERT_TRUE(LoadSceneFile());
        EXPECT_EQ(CameraAngleX, t.x);
        EXPECT_EQ(CameraAngleY, t.y);
        EXPECT_EQ(CameraAngleZ, t.z);
        CurrentFilePath = Path("second.qvo");
        SaveSceneFile(1);
        EXPECT_TRUE(qvtest::SameSceneFile(first, qvtest::ReadBytes(Path("second.qvo"))));

        // Angles the frame does not confirm give way to those of the frame.
        std::string edited = first;
        const std::size_t at = edited.find(">CAMERA_ROTATE\n\r") + 16;
        edited.replace(at, edited.find('\n', at) - at, "1;2;3");
        Load(edited);
        EXPECT_TRUE(near(CameraAngleX, t.fx)) << CameraAngleX;
        EXPECT_TRUE(near(CameraAngleY, t.fy)) << CameraAngleY;
        EXPECT_TRUE(near(CameraAngleZ, t.fz)) << CameraAngleZ;
    }
}

TEST_F(CameraBlockTest, ACameraWithoutTreePlaceOrAnimationGoesLastWithKeyZero) {
    for (const char* end : {">END_OBJECT_CAMERA", ">EOF"}) {
        SCOPED_TRACE(end);
        Load(FileOf("10.05", {">BEGIN_OBJECT", ">NAME", "mesh", ">OBTREE_POSITION", "0;0", ">END_OBJECT", ">BEGIN_OBJECT_CAMERA",
                              ">CAMERA_POSITION", "1;2;3", end}));
        const int n = CameraObject;
        ASSERT_NE(n, 0);
        EXPECT_EQ(TreeObjectAt[2], n);  // after the mesh, before the objects made after the read
        EXPECT_EQ(TreeRowOfObject(n), 2);
        EXPECT_EQ(ObjectCenter(n, 2), 3);
        EXPECT_EQ(TrackKeyCount(n - 1, 0), 0);
        // Key 0 holds the camera against its reference frame, which moved with it.
        EXPECT_NEAR(KeyPosition(0, n - 1, 2), 0, 1e-9);
        EXPECT_NEAR(ObjectReferenceFrame(n, 6, 2), 3, 1e-9);
    }
}

TEST_F(CameraBlockTest, AMergeKeepingTheScenesCameraLiftsTheFileCamerasChildren) {
    const int camera = CameraObject;
    const std::vector<double> before = CameraValues();
    const int count = ObjectCount;
    Load(FileOf("10.05", {">BEGIN_OBJECT_CAMERA", ">NAME", "CAMERA", ">OBTREE_POSITION", "0;0", ">CAMERA_POSITION", "5;5;5",
                          ">END_OBJECT_CAMERA", ">BEGIN_OBJECT", ">NAME", "child", ">OBTREE_POSITION", "1;0", ">END_OBJECT",
                          ">BEGIN_OBJECT", ">NAME", "grandchild", ">OBTREE_POSITION", "2;0", ">END_OBJECT"}),
         false);
    EXPECT_EQ(QueuedSections(), "");
    EXPECT_EQ(CameraObject, camera);
    ExpectNear(CameraValues(), before);
    ASSERT_EQ(ObjectCount, count + 2);
    const int child = count + 1, grandchild = count + 2;
    EXPECT_EQ(ObjectName[child], "child");
    EXPECT_EQ(TreeRowState[TreeRowOfObject(child)].depth, 0);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(grandchild)].depth, 1);
    EXPECT_EQ(ParentObjectOf(grandchild), child);
}

}  // namespace
