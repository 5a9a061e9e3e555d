// The merge options dialog, driven on a headless screen: the boxes a file allows, OK, the
// close box, a box checked and unchecked again, and the help key.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "desk/help.h"
#include "merge_dialog_driver.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "platform/sys/desktop.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "project/merge_dialog.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "shell/main_window_events.h"

namespace {

// A project holding a camera and a parallel light, nothing else.
const char* kCameraAndSun =
    "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r2\n\rPOINTS\n\r0\n\r"
    ">BEGIN_OBJECT_CAMERA\n\r>NAME\n\rfile camera\n\r>END_OBJECT_CAMERA\n\r"
    ">BEGIN_OBJECT_LIGHT\n\r>NAME\n\rfile sun\n\r>LIGHT_MODE\n\r1\n\r>END_OBJECT_LIGHT\n\r>EOF\n\r";

class MergeDialogTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
        if (ControlSlotUsed.empty()) InitControlTables();
        // Options left over from an earlier merge must not show through.
        MergeTakeCamera = MergeTakeBackground = MergeTakeAmbient = MergeTakeParallelLights = 1;
    }
    // Merges the file; each turn of the dialog's loop runs the next step.
    void Merge(std::deque<std::function<void()>> steps) {
        steps_ = std::move(steps);
        host_.SetIdleHandler([this] {
            if (!Win8Handle || steps_.empty()) return;
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
        });
        qvtest::WriteBytes(Path("merge.qvo"), kCameraAndSun);
        CurrentFilePath = Path("merge.qvo");
        ReplaceScene = 0;
        LoadSceneFile();
        ReplaceScene = 1;
        host_.SetIdleHandler(nullptr);
    }
    std::function<void()> Click(int command) {
        return [this, command] {
            plat::Point at{};
            ASSERT_TRUE(qvtest::MergeControlAt(command, at)) << command;
            host_.Click(at.x, at.y);
        };
    }
    int Slot(int command) const {
        for (int e = 1; e <= ControlCount; ++e)
            if (ControlRegistry[e][RegistryWindow] == Win8Handle && ControlRegistry[e][RegistryCommand] == command)
                return ControlRegistry[e][RegistrySlot];
        return 0;
    }
    plat::HeadlessHost host_{1280, 1024};
    std::deque<std::function<void()>> steps_;
};

TEST_F(MergeDialogTest, AFileWithCameraAndSunEnablesTwoBoxesAndOkTakesNothing) {
    const int objects = ObjectCount;
    bool seen = false;
    Merge({[&] {
               seen = true;
               EXPECT_EQ(ControlEnabled[Slot(3)], 1);  // camera
               EXPECT_EQ(ControlEnabled[Slot(7)], 1);  // parallel lights
               EXPECT_EQ(ControlEnabled[Slot(4)], 0);  // background
               EXPECT_EQ(ControlEnabled[Slot(5)], 0);  // ambient light
               for (int c : {3, 4, 5, 7}) EXPECT_EQ(ControlValue[Slot(c)], 0) << c;
           },
           Click(10)});
    ASSERT_TRUE(seen);
    EXPECT_EQ(MergeTakeCamera, 0);
    EXPECT_EQ(MergeTakeBackground, 0);
    EXPECT_EQ(MergeTakeAmbient, 0);
    EXPECT_EQ(MergeTakeParallelLights, 0);
    EXPECT_EQ(Win8Handle, 0);
    // The scene kept its camera and the file's sun was left out: nothing was added.
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(ObjectName[CameraObject], "CAMERA");
}

TEST_F(MergeDialogTest, TheCloseBoxActsAsOkWithTheBoxesAsShown) {
    const int objects = ObjectCount;
    Merge({Click(7), Click(3), [this] {
               const plat::Rect r = plat::GetWindowRect(Win8Handle);
               const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
               const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
               host_.Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
           },
           [] { ADD_FAILURE() << "the close box did not end the dialog"; }});
    EXPECT_EQ(MergeTakeCamera, 1);
    EXPECT_EQ(MergeTakeParallelLights, 1);
    EXPECT_EQ(MergeTakeBackground, 0);
    EXPECT_EQ(ObjectName[CameraObject], "file camera");
    EXPECT_EQ(ObjectCount, objects + 1);  // the sun came; the camera replaced the scene's
}

TEST_F(MergeDialogTest, ABoxCheckedAndUncheckedAgainTakesNothing) {
    Merge({Click(3), Click(3), Click(10)});
    EXPECT_EQ(MergeTakeCamera, 0);
    EXPECT_EQ(ObjectName[CameraObject], "CAMERA");
}

TEST_F(MergeDialogTest, F1ShowsTheHelpOfTheDialog) {
    ProgramFolderPath = std::string(QV_DATA) + "/";
    plat::SetDesktopOpener("true");
    LastHelpPage.clear();
    // The keys reach the dialog loops as the running program hands them over.
    plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
    Merge({[this] { host_.Key(plat::vk::F1); }, Click(10)});
    plat::SetDesktopOpener("xdg-open");
    plat::SetKeyPreview(nullptr);
    EXPECT_NE(LastHelpPage.find("6.html"), std::string::npos) << LastHelpPage;
    ProgramFolderPath.clear();
}

}  // namespace
