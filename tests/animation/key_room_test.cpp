// Room in the key tables for the keys a change is about to record.
#include <string>

#include "key_scene.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/sub_selection.h"
#include "tools/camera_services.h"
#include "ui/messages.h"

namespace key_scene {
namespace {

class KeyRoomTest : public KeyScene {
protected:
    // Track t of object n holds keys 1..count at frames 1..count; the changes happen at 500.
    static void Fill(int n, int t, int count) {
        for (int k = 1; k <= count; ++k) KeyFrame(k, n - 1, t) = k;
        TrackKeyCount(n - 1, t) = static_cast<std::int16_t>(count);
        CurrentFrame = 500;
    }
    // Objects in tree rows of the given depths (a valid depth-first list), all visible.
    static std::vector<int> Tree(std::initializer_list<int> depths) {
        std::vector<int> objects;
        for (int d : depths) {
            const int n = Mesh();
            TreeRowState[TreeRowOfObject(n)].depth = static_cast<std::int16_t>(d);
            objects.push_back(n);
        }
        return objects;
    }
    static std::string Message157() {
        const int queued = QueuedMessageCount;
        QueueMessage157();
        const std::string text = QueuedMessage[QueuedMessageCount];
        QueuedMessageCount = queued;
        return text;
    }
};

TEST_F(KeyRoomTest, TheTablesGrowForATrackAtItsSecondLastSlotWithoutAKeyAtTheFrame) {
    struct Case {
        const char* name;
        int32_t mask, forced;
        int spare;  // slots above the track's last key
        bool keyAtFrame, grows;
    };
    const Case cases[] = {
        {"one slot to spare", 1, 0, 1, false, true},   {"one slot to spare, a key at the frame", 1, 0, 1, true, false},
        {"two slots to spare", 1, 0, 2, false, false}, {"the track is not asked for", 4, 0, 1, false, false},
        {"the track is forced", 4, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        const int n = Mesh();
        Fill(n, 0, KeyCapacity - c.spare);
        if (c.keyAtFrame) CurrentFrame = KeyFrame(TrackKeyCount(n - 1, 0), n - 1, 0);
        ForceTracks = c.forced;
        EnsureKeyRoomForObject(n, c.mask);
        EXPECT_EQ(KeyCapacityOk, 1) << c.name;
        EXPECT_EQ(KeyCapacity, c.grows ? 40 : 20) << c.name;
        EXPECT_EQ(KeyFrame(20 - c.spare, n - 1, 0), 20 - c.spare) << c.name << ": the keys stay";
    }
}

TEST_F(KeyRoomTest, ATrackThatCannotGrowLeavesNoRoomAndTheTablesAsTheyWere) {
    const int n = Mesh();
    Fill(n, 0, KeyCapacity - 1);
    const std::string expected = Message157();
    plat::SetFreeMemoryOverride(MemoryReserve + 1000);
    EnsureKeyRoomForObject(n, 1);
    EXPECT_EQ(KeyCapacityOk, 0);
    EXPECT_EQ(KeyCapacity, 20);
    EXPECT_EQ(TrackKeyCount(n - 1, 0), 19);
    EXPECT_EQ(KeyFrame(19, n - 1, 0), 19);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(QueuedMessage[1], expected);
}

// Rows: a root A with a child B and a grandchild C, a root D, and the camera with a child F.
TEST_F(KeyRoomTest, AHierarchyCheckCoversTheObjectItsSubtreeOrItsWholeHierarchy) {
    struct Case {
        const char* name;
        char checked, full;
        bool children, tree, grows;
    };
    const Case cases[] = {
        {"the object alone", 'B', 'B', false, false, true},
        {"not its child", 'B', 'C', false, false, false},
        {"children: its subtree", 'B', 'C', true, false, true},
        {"children: not its parent", 'B', 'A', true, false, false},
        {"tree: its root", 'B', 'A', false, true, true},
        {"tree: not another hierarchy", 'B', 'D', false, true, false},
        {"children: not below the camera", 'E', 'F', true, false, false},
        {"tree: the camera's hierarchy", 'E', 'F', false, true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<int> o = Tree({0, 1, 2, 0});
        ResetCamera();
        o.push_back(CameraObject);
        o.push_back(Tree({1})[0]);
        const auto object = [&](char name) { return o[name - 'A']; };
        Fill(object(c.full), 0, KeyCapacity - 1);
        ForceTrackChildren = c.children;
        ForceTrackTree = c.tree;
        EnsureKeyRoomForHierarchy(object(c.checked), 1);
        EXPECT_EQ(KeyCapacityOk, 1) << c.name;
        EXPECT_EQ(KeyCapacity, c.grows ? 40 : 20) << c.name;
    }
}

// Rows: A selected with a hidden child B and a shown child C; D shown with a selected child E.
TEST_F(KeyRoomTest, ASelectionCheckCoversWhatTheChangeWillKey) {
    struct Case {
        const char* name;
        char full;
        bool followers, children, tree, subSelection, grows;
    };
    const Case cases[] = {
        {"a selected object", 'A', false, false, false, false, true},
        {"a selected child of a shown parent", 'E', false, false, false, false, true},
        {"a hidden child of a selected object", 'B', false, false, false, false, false},
        {"... with followers", 'B', true, false, false, false, true},
        {"... with the children option", 'B', false, true, false, false, true},
        {"a shown child that is not selected", 'C', true, true, false, false, false},
        {"... with the tree option", 'C', false, false, true, false, true},
        {"a root whose child is selected, tree option", 'D', false, false, true, false, true},
        {"points selected: no check at all", 'A', false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::vector<int> o = Tree({0, 1, 1, 0, 1});
        const auto object = [&](char name) { return o[name - 'A']; };
        for (char s : {'A', 'E'}) ObjectSelected(ObjectGroup, object(s)) = 1;
        ObjectVisible(ObjectGroup, object('B')) = 0;
        Fill(object(c.full), 0, KeyCapacity - 1);
        ForceTrackChildren = c.children;
        ForceTrackTree = c.tree;
        HasSubSelection = c.subSelection;
        EnsureKeyRoomForSelection(1, c.followers);
        EXPECT_EQ(KeyCapacityOk, 1) << c.name;
        EXPECT_EQ(KeyCapacity, c.grows ? 40 : 20) << c.name;
    }
}

// With points selected the selection check reports room without looking; a forced track that
// is full then still never gets a key past the end of the tables. The object has the last row
// of the key tables, so a slot past the end would land on its next track's rest key (and past
// the tables' memory for its payload).
TEST_F(KeyRoomTest, AFullTrackIsGrownOrSkippedByTheKeyItself) {
    for (const bool memory : {true, false}) {
        SetUp();
        ASSERT_TRUE(EnsureAnimationKeyCapacity(1, -1, 29, false));
        const int n = Mesh(), r = n - 1;
        ASSERT_EQ(r, KeyObjectCapacity);
        ObjectSelected(ObjectGroup, n) = 1;
        HasSubSelection = 1;
        ForceTracks = 1;
        Fill(n, 0, KeyCapacity);
        const std::string expected = Message157();
        EnsureKeyRoomForSelection(0, false);
        ASSERT_EQ(KeyCapacityOk, 1);
        if (!memory) plat::SetFreeMemoryOverride(MemoryReserve + 1000);
        SetKeyAtCurrentFrame(n, 0, true);
        EXPECT_EQ(KeyFrame(0, r, 1), 0) << memory;
        if (memory) {
            EXPECT_EQ(KeyCapacity, 40);
            ASSERT_EQ(TrackKeyCount(r, 0), 21);
            EXPECT_EQ(KeyFrame(21, r, 0), 500);
        } else {
            EXPECT_EQ(KeyCapacity, 20);
            EXPECT_EQ(TrackKeyCount(r, 0), 20);
            EXPECT_EQ(KeyFrame(20, r, 0), 20);
            ASSERT_EQ(QueuedMessageCount, 1);
            EXPECT_EQ(QueuedMessage[1], expected);
        }
    }
}

}  // namespace
}  // namespace key_scene
