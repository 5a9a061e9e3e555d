// The undo stack on scenes of meshes: steps, restores and their chains, the merging of zoom
// and view-centre steps, the step and memory limits, and the failures that empty the stack.
#include "undo_test_support.h"

#include "project/selection_snapshots.h"
#include "tools/camera_services.h"
#include "tools/tool_settings.h"

namespace {

namespace fs = std::filesystem;
using qvtest::ReadBytes;
using qvtest::UndoSceneTest;

class UndoStackTest : public UndoSceneTest {
protected:
    // An edit the next snapshot holds: the mesh moves along x.
    void MoveMesh(int n, double dx) { MoveObjectAtFrameZero(n, dx, 0, 0); }
    double MeshX(int n) const { return PointX[ObjectFirstPoint[n]]; }
};

TEST_F(UndoStackTest, AnEditUndoesToTheInitStateAndRedoesBack) {
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    const std::string init = Bytes();
    EXPECT_EQ(UndoStepCount, 1);
    EXPECT_EQ(UndoPosition, 1);
    MoveMesh(cube, 5);
    PushUndoStep(Line(6));
    const std::string moved = Bytes();
    EXPECT_EQ(UndoStepName[2], Line(6));

    StepUndo(-1);
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), init));
    EXPECT_DOUBLE_EQ(MeshX(Named("cube")), 0);
    StepUndo(1);
    EXPECT_EQ(UndoPosition, 2);
    EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), moved));
    // Nothing below the base or above the top.
    StepUndo(1);
    EXPECT_EQ(UndoPosition, 2);
    StepUndo(-1);
    StepUndo(-1);
    EXPECT_EQ(UndoPosition, 1);
    EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), init));
    EXPECT_EQ(SnapshotFiles(), 2);
}

TEST_F(UndoStackTest, RepeatedZoomStepsMergeUntilOneWasShown) {
    PushUndoStep("Init");
    for (int i = 0; i < 10; ++i) {
        CameraFocus = 100 + i;
        PushUndoStep(Line(20));
    }
    EXPECT_EQ(UndoStepCount, 2);
    EXPECT_EQ(SnapshotFiles(), 2);
    const int cube = AddCube("cube", 0);
    PushUndoStep(Line(54) + "cube");
    StepUndo(-1);  // back to the zoom entry, which now carries the "."
    EXPECT_EQ(UndoStepName[2], Line(20) + ".");
    EXPECT_EQ(Named("cube"), 0);
    CameraFocus = 300;
    PushUndoStep(Line(20));
    ASSERT_EQ(UndoStepCount, 3);
    EXPECT_EQ(UndoStepName[2], Line(20) + ".");
    EXPECT_EQ(UndoStepName[3], Line(20));
    EXPECT_EQ(SnapshotFiles(), 3);  // the edit's snapshot went
    (void)cube;
}

TEST_F(UndoStackTest, ViewCentreStepsMergeAndRestoreWithTheNewestFullState) {
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    MoveMesh(cube, 2);
    PushUndoStep(Line(6));
    for (double x : {10.0, 20.0, 30.0}) {
        ViewPanX = x;
        PushUndoStep(Line(8));
    }
    ASSERT_EQ(UndoStepCount, 3);
    MoveMesh(cube, 4);
    PushUndoStep(Line(6));
    ViewPanX = 99;
    // Undo onto the view-centre entry: the move before it and the centre come back.
    StepUndo(-1);
    EXPECT_DOUBLE_EQ(ViewPanX, 30);
    EXPECT_DOUBLE_EQ(MeshX(Named("cube")), 2);
    // The restored entry is marked: a new view-centre step no longer replaces it.
    EXPECT_EQ(UndoStepName[3], Line(8) + ".");
    ViewPanX = 40;
    PushUndoStep(Line(8));
    EXPECT_EQ(UndoStepCount, 4);
    EXPECT_EQ(UndoStepName[4], Line(8));
}

// Part of the state that no snapshot holds shows which snapshots a restore read: a full
// snapshot brings the name back, a selection snapshot alone leaves it.
TEST_F(UndoStackTest, RestoreChainsReadOnlyWhatTheStepNeeds) {
    const int a = AddCube("a", 0);
    const int b = AddCube("b", 3);
    PushUndoStep("Init");
    auto select = [](int n) {
        for (int m = 1; m <= ObjectCount; ++m) ObjectSelected(ObjectGroup, m) = m == n;
        PushUndoStep(Line(77));
    };
    auto unsaved = [&] { ObjectName[Named("b")] = "renamed"; };

    // Two selection changes, then Undo: only the older selection is read.
    select(a);
    select(b);
    unsaved();
    StepUndo(-1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, Named("a")), 1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, Named("renamed")), 0);

    // An edit, a selection change and a second edit, then Undo: the full snapshot of the first
    // edit, then the selection.
    ClearUndoStack();
    ObjectName[Named("renamed")] = "b";
    PushUndoStep("Init");
    MoveMesh(Named("a"), 1);
    PushUndoStep(Line(6));
    select(Named("b"));
    MoveMesh(Named("a"), 1);
    PushUndoStep(Line(6));
    unsaved();
    StepUndo(-1);
    EXPECT_EQ(UndoPosition, 3);
    EXPECT_EQ(Named("renamed"), 0);  // the full snapshot of the first edit was read
    EXPECT_DOUBLE_EQ(MeshX(Named("a")), 1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, Named("b")), 1);

    // Undo once more (a full entry), then Redo onto the selection step: its snapshot alone.
    StepUndo(-1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, Named("b")), 0);
    unsaved();
    StepUndo(1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, Named("renamed")), 1);
}

TEST_F(UndoStackTest, AFullStackDropsAPartialSecondEntryAndKeepsTheBase) {
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    PushUndoStep(Line(77));
    for (int i = 1; i <= 18; ++i) {
        MoveMesh(cube, 1);
        PushUndoStep("edit " + std::to_string(i));
    }
    ASSERT_EQ(UndoStepCount, 20);
    const std::string selectionFile = UndoStepFile[2];
    MoveMesh(cube, 1);
    PushUndoStep("edit 19");
    EXPECT_EQ(UndoStepCount, 20);
    EXPECT_EQ(UndoStepName[1], "Init");
    EXPECT_EQ(UndoStepName[2], "edit 1");
    EXPECT_FALSE(fs::exists(selectionFile));
    // Now entry 2 is full: the base itself goes.
    PushUndoStep("edit 20");
    EXPECT_EQ(UndoStepName[1], "edit 1");
    EXPECT_EQ(UndoStepCount, 20);
    EXPECT_EQ(SnapshotFiles(), 20);
}

TEST_F(UndoStackTest, SixEntriesAreNeverCutForMemory) {
    UndoMemMax = 0;  // every snapshot is too much
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    for (int i = 1; i <= 8; ++i) {
        MoveMesh(cube, 1);
        PushUndoStep("edit " + std::to_string(i));
    }
    EXPECT_EQ(UndoStepCount, 6);
    EXPECT_EQ(UndoPosition, 6);
    EXPECT_EQ(UndoStepName[6], "edit 8");
    EXPECT_EQ(SnapshotFiles(), 6);
}

TEST_F(UndoStackTest, ALowerStepLimitKeepsThePositionOnTheStateShown) {
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    for (int i = 1; i <= 9; ++i) {
        MoveMesh(cube, 1);
        PushUndoStep("edit " + std::to_string(i));
    }
    StepUndo(-1);
    StepUndo(-1);
    ASSERT_EQ(UndoPosition, 8);
    const std::string shown = Bytes();
    // What the preferences do after a lower limit was entered.
    UndoMax = 6;
    while (UndoStepCount > UndoMax) DropOldestUndoStep();
    EnforceUndoMemoryLimit();
    EXPECT_EQ(UndoStepCount, 6);
    EXPECT_EQ(UndoPosition, 4);
    EXPECT_EQ(UndoStepName[4], "edit 7");
    // Redo brings the next newer state, Undo the older one.
    StepUndo(1);
    EXPECT_DOUBLE_EQ(MeshX(Named("cube")), 8);
    StepUndo(-1);
    EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), shown));
}

TEST_F(UndoStackTest, AStepLimitOutsideSixToNinetyNineIsNotUsed) {
    const struct {
        int set, used;
    } cases[] = {{0, 6}, {3, 6}, {6, 6}, {40, 40}, {99, 99}, {150, 99}};
    for (const auto& c : cases) {
        UndoMax = c.set;
        EXPECT_EQ(UndoStepLimit(), c.used) << c.set;
    }
    UndoMax = 200;
    PushUndoStep("Init");
    for (int i = 1; i <= 100; ++i) PushUndoStep(Line(77));
    EXPECT_EQ(UndoStepCount, 99);
}

TEST_F(UndoStackTest, APushAfterUndoDeletesTheRedoEntriesAndClearingDeletesEverything) {
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    for (int i = 1; i <= 4; ++i) {
        MoveMesh(cube, 1);
        PushUndoStep("edit " + std::to_string(i));
    }
    const std::string fourth = UndoStepFile[5];
    StepUndo(-1);
    StepUndo(-1);
    PushUndoStep(Line(77));
    EXPECT_EQ(UndoStepCount, 4);
    EXPECT_EQ(UndoPosition, 4);
    EXPECT_FALSE(fs::exists(fourth));
    EXPECT_EQ(SnapshotFiles(), 4);
    ClearUndoStack();
    EXPECT_EQ(SnapshotFiles(), 0);
    EXPECT_EQ(UndoStepCount, 0);
    EXPECT_EQ(UndoPosition, 0);
}

TEST_F(UndoStackTest, ARefusedTemporaryFolderLeavesNoPhantomEntry) {
    PushUndoStep("Init");
    PushUndoStep("edit");
    ASSERT_EQ(UndoStepCount, 2);
    TempFolder = (Dir() / "missing" / "folder").string() + "/";
    PushUndoStep("edit 2");
    EXPECT_EQ(UndoStepCount, 0);
    EXPECT_EQ(UndoPosition, 0);
    EXPECT_EQ(UndoFileFailed, 0);
    EXPECT_EQ(SnapshotFiles(), 0);  // the older steps went with the failure
    // A selection or view-centre step fails the same way.
    for (int line : {77, 8}) {
        PushUndoStep(Line(line));
        EXPECT_EQ(UndoStepCount, 0) << line;
    }
}

TEST_F(UndoStackTest, ADeletedSnapshotEmptiesTheStackAndLeavesTheScene) {
    const int cube = AddCube("cube", 0);
    PushUndoStep("Init");
    MoveMesh(cube, 5);
    PushUndoStep(Line(6));
    const std::string now = Bytes();
    fs::remove(UndoStepFile[1]);
    StepUndo(-1);
    EXPECT_EQ(UndoStepCount, 0);
    EXPECT_EQ(UndoPosition, 0);
    EXPECT_EQ(SnapshotFiles(), 0);
    EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), now));
    // A damaged selection snapshot likewise.
    PushUndoStep("Init");
    PushUndoStep(Line(77));
    PushUndoStep(Line(6));
    qvtest::WriteBytes(UndoStepFile[2], "BRVK3D-QV-UWP\r>EOF\r");
    StepUndo(-1);
    EXPECT_EQ(UndoStepCount, 0);
    EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), now));
}

}  // namespace
