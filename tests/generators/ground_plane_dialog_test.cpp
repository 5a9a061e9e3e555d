// The ground-plane dialog from its menu command: the height field's rounding and limits, the
// lowest selected geometric object, the plane it creates with its undo step, and the ways out
// that create nothing.
#include <gtest/gtest.h>

#include <string>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "environment/ground_plane.h"
#include "model/scene_tables.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"

namespace {

// The steps are queued before RunMenuCommand, which returns once they have closed the dialog. They
// take the address of DialogWindowHandle because the handle is 0 until the dialog opens. Control
// 46 is the height field, 48 the lowest-object button, 49 Create and 50 closes the dialog.
class GroundPlaneDialogTest : public shell_test::ShellDialogTest {
protected:
    // Works only while the dialog is open, so the tests call it from a queued check and keep the
    // text.
    static std::string Shown() { return ControlValueText[SlotOf(DialogWindowHandle, 46)]; }
    // A selected mesh whose box bottom is at y.
    static int MeshAt(double y, bool selected = true) {
        const int n = test_scene::AddTriangle(0);
        // Only the stored box is changed, not the points, so the tests depend on the dialog taking
        // the bottom from the box.
        ObjectBox(2, n) = y;
        ObjectSelected(ObjectGroup, n) = selected ? 1 : 0;
        return n;
    }
};

TEST_F(GroundPlaneDialogTest, TypedHeightsAreRoundedAndKeptInsideTheWorld) {
    // Heights are rounded to whole units and held to plus or minus 8388608.
    const struct {
        std::string typed, shown;
        double height;
    } cases[] = {
        {"12.6", "13", 13}, {"-3.4", "-3", -3}, {"99999999", "8388608", 8388608}, {"-99999999", "-8388608", -8388608}};
    for (const auto& c : cases) {
        std::string shown;
        ThenType(&DialogWindowHandle, 46, c.typed);
        ThenCheck([&] { shown = Shown(); });
        ThenClick(&DialogWindowHandle, 50);
        RunMenuCommand(CommandGroundPlane);
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(GroundPlaneHeight, c.height) << c.typed;
    }
}

TEST_F(GroundPlaneDialogTest, LowestObjectTakesTheStrictlyLowestSelectedGeometricBottom) {
    // Clears the selection so that only the objects added below can count.
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = 0;
    MeshAt(-5);
    MeshAt(-12.25);
    MeshAt(-12.25);
    // Lower than the others but not selected, so it must be passed over; the light at -200 is
    // selected but has no geometry. The two equal bottoms at -12.25 leave the height the same
    // whichever is taken.
    MeshAt(-100, false);
    const int light = MeshAt(-200);
    ObjectKind[light] = KindLight;
    std::string shown;
    ThenClick(&DialogWindowHandle, 48);
    ThenCheck([&] { shown = Shown(); });
    ThenClick(&DialogWindowHandle, 50);
    RunMenuCommand(CommandGroundPlane);
    EXPECT_EQ(GroundPlaneHeight, -12.25) << "not rounded";
    EXPECT_EQ(shown, "-12.25");

    // Only the light selected: 0.
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = n == light;
    ThenClick(&DialogWindowHandle, 48);
    ThenCheck([&] { shown = Shown(); });
    ThenClick(&DialogWindowHandle, 50);
    RunMenuCommand(CommandGroundPlane);
    EXPECT_EQ(GroundPlaneHeight, 0);
    EXPECT_EQ(shown, "0");
}

TEST_F(GroundPlaneDialogTest, CreateMakesTheSelectedPlaneWithOneUndoStep) {
    const int before = ObjectCount, steps = UndoStepCount;
    std::string title;
    ThenCheck([&] { title = plat::GetTitle(DialogWindowHandle); });
    ThenType(&DialogWindowHandle, 46, "-40");
    ThenClick(&DialogWindowHandle, 49);
    ThenKey(plat::vk::Return, 13);  // the name box
    RunMenuCommand(CommandGroundPlane);
    EXPECT_EQ(title, "Ground plane");
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    EXPECT_EQ(ObjectKind[n], KindPlane);
    // A grid of 7 x 7 points has 6 x 6 cells of two facets: 49 and 72.
    EXPECT_EQ(ObjectPointCount[n], 49);
    EXPECT_EQ(ObjectFacetCount[n], 72);
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) EXPECT_EQ(PointY[p], -40);
    EXPECT_EQ(ObjectBox(0, n), -WorldLimit);
    EXPECT_EQ(ObjectBox(1, n), WorldLimit);
    // The new plane becomes the whole selection; whatever was selected before is dropped.
    for (int k = 1; k <= n; ++k) EXPECT_EQ(ObjectSelected(ObjectGroup, k), k == n ? 1 : 0) << k;
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[54] + ObjectName[n]);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(GroundPlaneDialogTest, EnterEscAndTheObjectLimitMakeNoPlane) {
    const int objects = ObjectCount, steps = UndoStepCount;
    // Help must leave the dialog open, since the Enter queued after it still has to close it.
    ThenKey(plat::vk::F1);
    ThenCheck([] { EXPECT_TRUE(HelpOpened(56)) << LastHelpPage; });
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(CommandGroundPlane);
    EXPECT_EQ(DialogWindowHandle, 0);
    ThenKey(plat::vk::Escape, 27);
    RunMenuCommand(CommandGroundPlane);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_EQ(UndoStepCount, steps);

    // At 5000 objects Create queues message 137 and closes without a plane.
    QueuedMessageCount = 0;
    // The limit is faked by raising the count alone, once the dialog is open; no objects stand
    // behind it.
    ThenCheck([] { ObjectCount = MaxObjects; });
    ThenClick(&DialogWindowHandle, 49);
    RunMenuCommand(CommandGroundPlane);
    const int counted = ObjectCount;
    // Put back before anything else runs, because the entries above the real count hold no
    // objects.
    ObjectCount = objects;
    EXPECT_EQ(counted, MaxObjects);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(UndoStepCount, steps);
    boxes_.clear();
    ShowQueuedMessages();
    EXPECT_EQ(boxes_.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty list must not be indexed. The first 28
    // characters are exactly the phrase compared.
    EXPECT_EQ(boxes_.empty() ? "" : boxes_[0].substr(0, 28), "The object cannot be created");
}

}  // namespace
