// Undo and redo give the scene back byte for byte: a seeded run of edits of meshes, the tree,
// materials, the selection, the view centre, the camera, lights and the background records the
// undo form after each step; undoing, redoing and jumping through both history lists must give
// back those bytes at every position. And a closed light with children stays closed.
#include "undo_test_support.h"

#include <map>
#include <random>

#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "project/undo_history.h"
#include "shell/menu_commands.h"
#include "tools/camera_services.h"
#include "tools/tool_settings.h"

namespace {

class UndoRoundTripTest : public qvtest::UndoSceneTest {
protected:
    struct Recorded {
        std::string bytes;
        double panX = 0;
    };
    // Meshes of the scene in tree order.
    std::vector<int> Meshes() const {
        std::vector<int> out;
        for (int r = 1; r <= ObjectCount; ++r)
            if (ObjectKind[TreeObjectAt[r]] == KindMesh) out.push_back(TreeObjectAt[r]);
        return out;
    }
    // One random edit and its step.
    void Edit(std::mt19937& rng, int serial) {
        auto pick = [&](const std::vector<int>& v) { return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)]; };
        const int k = static_cast<int>(rng() % 255) + 1;
        const std::vector<int> meshes = Meshes();
        switch (rng() % 11) {
            case 0: {
                const std::string name = "cube " + std::to_string(serial);
                AddCube(name, serial);
                PushUndoStep(Line(54) + name);
                return;
            }
            case 1:
                if (meshes.empty()) break;
                MoveObjectAtFrameZero(pick(meshes), k, -k / 2.0, 1);
                PushUndoStep(Line(6));
                return;
            case 2:
                if (meshes.size() < 2) break;
                {
                    const int n = pick(meshes);
                    RemoveTreeRow(TreeRowOfObject(n));
                    DeleteObject(n);
                }
                PushUndoStep(Line(46));
                return;
            case 3: {  // the last row goes under the row above it
                const int r = ObjectCount;
                if (r < 2 || TreeRowState[r].depth != 0 || ObjectKind[TreeObjectAt[r]] != KindMesh) break;
                TreeRowState[r].depth = static_cast<std::int16_t>(TreeRowState[r - 1].depth + 1);
                TreeRowState[r].key = TreeRowState[r - 1].key;
                TreeRowState[r - 1].fold = 2;
                PushUndoStep(Line(44));
                return;
            }
            case 4:
                if (meshes.empty()) break;
                MaterialColor1R[pick(meshes)] = k / 255.0;
                PushUndoStep(Line(51));
                return;
            case 5: {
                const int n = TreeObjectAt[1 + rng() % ObjectCount];
                ObjectSelected(ObjectGroup, n) ^= 1;
                CurrentObject[ObjectGroup] = n;
                PushUndoStep(Line(77));
                return;
            }
            case 6:
                ViewPanX = k;
                PushUndoStep(Line(8));
                return;
            case 7:
                CameraFocus = 50 + k;
                PushUndoStep(Line(20));
                return;
            case 8:
                LightRecordTable[LightList[1 + rng() % LightCount]].ColorR = static_cast<float>(k / 255.0);
                PushUndoStep(Line(53));
                return;
            case 9:
                MoveObjectAtFrameZero(CameraObject, 0, k, 0);
                PushUndoStep(Line(19));
                return;
            case 10:
                AtmosphereDensity = k / 1000.0;
                PushUndoStep(Line(52));
                return;
        }
        PushUndoStep(Line(5));  // nothing fitted: a step without a change
    }
    // The state at the position against what was recorded there.
    void Check(const std::map<int, Recorded>& recorded, const std::string& how) {
        const Recorded& r = recorded.at(UndoPosition);
        EXPECT_TRUE(qvtest::SameSceneFile(Bytes(), r.bytes)) << how << " at " << UndoPosition << " (" << UndoStepName[UndoPosition] << ")";
        // A view-centre entry brings its centre back.
        if (UndoStepKind[UndoPosition] == UndoSnapshotViewCenter) {
            EXPECT_DOUBLE_EQ(ViewPanX, r.panX) << how;
        }
    }
};

TEST_F(UndoRoundTripTest, UndoRedoAndJumpsGiveBackEveryStateByteForByte) {
    UndoMax = 99;
    std::mt19937 rng(2026);
    AddCube("base", 0);
    CreateLightObject(2);
    PushUndoStep("Init");
    std::map<int, Recorded> recorded;
    recorded[1] = {Bytes(), ViewPanX};
    for (int i = 1; i <= 40; ++i) {
        Edit(rng, i);
        ASSERT_EQ(UndoPosition, UndoStepCount);
        recorded[UndoPosition] = {Bytes(), ViewPanX};  // a merged step replaces the one before
    }
    const int top = UndoStepCount;
    ASSERT_GT(top, 20);
    for (int p = top - 1; p >= 1; --p) {
        StepUndo(-1);
        ASSERT_EQ(UndoPosition, p);
        Check(recorded, "undo");
    }
    for (int p = 2; p <= top; ++p) {
        StepUndo(1);
        ASSERT_EQ(UndoPosition, p);
        Check(recorded, "redo");
    }
    // Items of the history lists as the dispatcher receives them: undo item i shows the state
    // before step i, redo item i the state after it.
    for (int turn = 0; turn < 30; ++turn) {
        const bool redo = UndoPosition < top && (UndoPosition == 1 || rng() % 2);
        const int i = redo ? UndoPosition + 1 + static_cast<int>(rng() % (top - UndoPosition))
                           : 2 + static_cast<int>(rng() % (UndoPosition - 1));
        HistoryPopupIsRedo = redo ? 1 : 0;
        RunMenuCommand(CommandHistoryEntry + i);
        ASSERT_EQ(UndoPosition, redo ? i : i - 1);
        Check(recorded, redo ? "redo list" : "undo list");
    }
    EXPECT_EQ(UndoStepCount, top);
}

TEST_F(UndoRoundTripTest, ALightWithChildrenKeepsItsFoldStateThroughSaveOpenAndUndo) {
    CreateLightObject(2);
    const int light = ObjectCount;
    ObjectName[light] = "lamp";
    AddCube("child", 0);
    const int row = TreeRowOfObject(light);
    ASSERT_EQ(row + 1, ObjectCount);
    TreeRowState[row + 1].depth = 1;
    TreeRowState[row + 1].key = TreeRowState[row].key;
    auto lampFold = [this] { return TreeRowState[TreeRowOfObject(Named("lamp"))].fold; };
    const struct {
        const char* what;
        std::int16_t fold;
    } states[] = {{"open", 1}, {"closed", 2}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        TreeRowState[TreeRowOfObject(Named("lamp"))].fold = s.fold;
        CurrentFilePath = Path("fold.qvo");
        SaveSceneFile(1);
        CurrentFilePath = Path("fold.qvo");
        ASSERT_TRUE(LoadSceneFile());
        EXPECT_EQ(lampFold(), s.fold);
        EXPECT_EQ(TreeRowState[TreeRowOfObject(Named("child"))].depth, 1);

        ClearUndoStack();
        PushUndoStep("Init");
        MoveObjectAtFrameZero(Named("child"), 5, 0, 0);
        PushUndoStep(Line(6));
        StepUndo(-1);
        EXPECT_EQ(lampFold(), s.fold);
        StepUndo(1);
        EXPECT_EQ(lampFold(), s.fold);
    }
}

}  // namespace
