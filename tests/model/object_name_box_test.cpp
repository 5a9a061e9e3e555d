/*
 * Runs the object name box as a real window on a headless host and checks which name the object
 * ends up with. FreshScene leaves EditObjectNameInBox null, so no test hook answers in its place.
 * Keystrokes are queued on the host before the object is made, because the call that opens the box
 * returns only after it has closed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/viewport_mouse.h"
#include "meshops/mesh_join.h"
#include "model/object_join.h"
#include "object_scene.h"
#include "platform/host/headless.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/main_window_events.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"

using namespace test_scene;

namespace {

// The name box on a headless screen with the main window open.
class NameBoxWindow : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        InitControlTables();
        InstallFieldProcedures();
        InstallLabelProcedures();
        plat::WindowParams p;
        p.rect = {0, 0, 1000, 800};
        p.title = "main";
        MainWindow = plat::CreateWindow(p);
        // The program's key preview takes the Enter that ends the edit.
        plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
        host_->RunUntilIdle();
    }
    void TearDown() override {
        // Cleared before the host goes, so that the global keeps no handle to one of its windows.
        MainWindow = 0;
        host_.reset();
    }

    // A new sphere of three points; returns its number after the box has closed.
    int MakeSphere() {
        AddTriangle(0, "x");
        const int n = ObjectCount;
        ObjectKind[n] = KindSphere;
        NewObjectKind = KindSphere;
        FinishNewObject();
        NewObjectKind = 0;
        return n;
    }

    std::unique_ptr<plat::HeadlessHost> host_;
};

TEST_F(NameBoxWindow, TypedNameIsTakenAndTheBoxCloses) {
    // AddTriangle inside MakeSphere skips naming, so these keys wait for the box that
    // FinishNewObject opens.
    host_->Type("Ball");
    host_->Key(plat::vk::Return, 13);
    const int n = MakeSphere();
    EXPECT_EQ(ObjectName[n], "SphereBall");  // typed behind the offered name
    EXPECT_EQ(Win5Handle, 0);
    EXPECT_EQ(MouseCaptured, 0);
    EXPECT_EQ(plat::FindWindowByName("Win_5"), 0);
}

TEST_F(NameBoxWindow, OfferedNameConfirmedWithEnter) {
    // Takes the plain name, so the box has to offer Sphere_2.
    AddTriangle(0, "Sphere");
    host_->Key(plat::vk::Return, 13);
    const int n = MakeSphere();
    EXPECT_EQ(ObjectName[n], "Sphere_2");
}

TEST_F(NameBoxWindow, JoinedMeshIsNamedInItsOwnBox) {
    AddTriangle(0, "a");
    AddTriangle(5, "b");
    host_->Type("c");
    host_->Key(plat::vk::Return, 13);
    // The joined mesh ends up as object 1 and its name "a" is offered; the typed "c" lands behind
    // it.
    CombineObjects(1, 2);
    EXPECT_EQ(ObjectName[1], "ac");
    EXPECT_EQ(Win5Handle, 0);
}

}  // namespace
