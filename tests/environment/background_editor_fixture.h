#pragma once
// The background editor opened from the menu in the headless program, with steps that act on
// its drawn controls and drop-down lists the way a user does, and a library folder of the
// test's own.
#include <filesystem>
#include <functional>
#include <string>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "environment/background_editor.h"
#include "environment/background_library.h"
#include "environment/environment_editors.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "materials/library_settings.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "shell/menu_commands.h"

namespace environment_test {

class BackgroundEditorTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        library_ = programDir_ / "bglib";
        std::filesystem::create_directories(library_);
        BackgroundLibraryRoot = library_.string() + "/";
        BackgroundLibrarySubfolder.clear();
        LibraryFolders(0, BackgroundLibrary) = BackgroundLibraryRoot;
        BackgroundGrid.SelectedItem = 1;
        ObjectVisible(ObjectGroup, BackgroundObject) = 1;  // the default scene's background is off
        // The suns of a case are the ones it makes: the default scene's sun becomes a plain light.
        for (int i = 1; i <= LightCount; ++i) LightRecordTable[LightList[i]].IsSun = 0;
    }
    void Open() { RunMenuCommand(CommandBackgroundColors[0]); }
    // The steps, then the close button, then the editor runs them.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, 50);
        Open();
    }
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    // A click on the drop-down list, then on its entry in the opened list.
    void ThenPick(plat::WindowId* list, int index) {
        Then([this, list] {
            const plat::Rect r = plat::GetClientRect(*list);
            const plat::Point at = plat::ClientToScreen(*list, {r.Width() / 2, r.Height() / 2});
            host_->Click(at.x, at.y);
        });
        Then([this, list, index] {
            const plat::WindowId open = plat::ComboListWindow(*list);
            ASSERT_NE(open, 0) << "the list did not open";
            const plat::Rect item = plat::ListItemRect(*list, index);
            const plat::Point p =
                plat::ClientToScreen(open, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    // Scene objects of a kind: a plane (kind 5), a triangle mesh, a light of a kind; their numbers.
    static int AddPlane() { return test_scene::AddObject({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 2, 3}}, KindPlane); }
    static int AddMesh() { return test_scene::AddTriangle(4.0 * ObjectCount); }
    static int AddLight(int kind) {
        CreateLightObject(kind);
        return ObjectCount;
    }
    // A sun: a parallel light marked as a sun, shown or hidden in the current group.
    static int AddSun(bool visible = true) {
        const int n = AddLight(1);
        LightRecordTable[n].IsSun = 1;
        ObjectVisible(ObjectGroup, n) = visible ? 1 : 0;
        return n;
    }
    // The object of a name (0 when none), and an object taken out of the scene and the tree.
    static int Named(const std::string& name) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
    static void RemoveObject(int n) {
        RemoveTreeRow(TreeRowOfObject(n));
        DeleteObject(n);
    }
    static std::string Library(const std::string& name) { return BackgroundLibraryRoot + name; }
    int BackgroundNumber() const { return BackgroundObject; }

    std::filesystem::path library_;
};

}  // namespace environment_test
