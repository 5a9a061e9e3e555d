// The scene model's edits reach the other rooms through the hooks the start-up installs: each
// case drives a model routine on a small scene wired as the program wires it and looks at what
// the subsystem behind the hook did. (A new light's and a new object's defaults, the frame
// evaluation and the name box are reached by the object and name box tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "animation/track_services.h"
#include "model/call_record.h"
#include "model/key_tables.h"
#include "model/object_delete.h"
#include "model/object_join.h"
#include "model/skin_lists.h"
#include "object_scene.h"

using namespace test_scene;

namespace {

class ModelHooksWired : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        StandInCalls.clear();
        ShowDeformations = 0;
        ParticlesActive = 0;
    }
    void TearDown() override {
        ShowDeformations = 0;
        ParticlesActive = 0;
    }

    static void Select(int n, bool on = true) {
        ObjectVisible(ObjectGroup, n) = 1;
        ObjectSelected(ObjectGroup, n) = on ? 1 : 0;
    }
    // Object n gets one key, at the frame, in its position track.
    static void KeyAt(int n, int frame) {
        TrackKeyCount(n - 1, 0) = 1;
        KeyFrame(1, n - 1, 0) = frame;
    }
    static bool Called(const std::string& call) {
        return std::find(StandInCalls.begin(), StandInCalls.end(), call) != StandInCalls.end();
    }
};

// The tracks of the objects above a deleted one move down with them; a particle copy's tracks
// stay behind while the render generates particles (particle copies have no keys).
TEST_F(ModelHooksWired, DeletionMovesTheTracksOfTheObjectsAbove) {
    const struct {
        const char* name;
        bool particleCopy;
        bool particlesActive;
        int frameOfSecondSlot;  // the key frame slot 2 holds after object 1 is deleted
    } cases[] = {
        {"plain objects", false, false, 30},
        {"a particle copy outside a particle render", true, false, 30},
        {"a particle copy while particles render", true, true, 20},
    };
    for (const auto& c : cases) {
        FreshScene();
        for (int i = 1; i <= 3; ++i) {
            AddTriangle(5.0 * i);
            KeyAt(i, 10 * i);
        }
        ParticleCopyFlag[3] = c.particleCopy ? 1 : 0;
        ParticlesActive = c.particlesActive ? 1 : 0;
        RemoveTreeRow(TreeRowOfObject(1));
        DeleteObject(1);
        EXPECT_EQ(KeyFrame(1, 0, 0), 20) << c.name;
        EXPECT_EQ(KeyFrame(1, 1, 0), c.frameOfSecondSlot) << c.name;
        EXPECT_EQ(TrackKeyCount(2, 0), 0) << c.name;  // the freed slot is empty
        ParticleCopyFlag[3] = 0;
    }
}

// Copying or deleting the selection first puts the deformed objects back to their rest geometry
// while deformations are shown.
TEST_F(ModelHooksWired, CopyAndDeletionShowTheRestGeometryOfDeformedObjects) {
    for (int mode : {0, 1}) {
        FreshScene();
        const int deformed = AddTriangle(0);
        const int other = AddTriangle(5);
        ObjectDeformed[deformed] = 1;
        RestCopyStored[deformed] = 1;
        for (int32_t p = ObjectFirstPoint[deformed]; p <= ObjectLastPoint[deformed]; ++p) RestPointX[p] = 100 + p;
        ShowDeformations = 1;
        StoreAllAnimationBases();  // a deformed object's base is its rest geometry
        CurrentFrame = 0;
        Select(other);
        DuplicateOrDeleteSelection(mode);
        for (int32_t p = ObjectFirstPoint[deformed]; p <= ObjectLastPoint[deformed]; ++p)
            EXPECT_EQ(PointX[p], 100 + p) << "mode " << mode << ", point " << p;
    }
}

// Copying, deleting and joining mark again which meshes carry bones: a mesh with a bone row
// below it does, a mesh whose mark was stale does not.
TEST_F(ModelHooksWired, CopyDeletionAndJoinMarkTheMeshesThatCarryBones) {
    const struct {
        const char* name;
        std::function<void()> edit;  // works on object 4, a mesh of its own
    } cases[] = {
        {"delete", [] { DuplicateOrDeleteSelection(0); }},
        {"duplicate", [] { DuplicateOrDeleteSelection(1); }},
        {"join",
         [] {
             int a = 3;
             AppendObjectMesh(a, 4);
         }},
    };
    for (const auto& c : cases) {
        FreshScene();
        const int skin = AddTriangle(0);
        const int bone = AddTriangle(2);
        const int stale = AddTriangle(4);
        AddTriangle(6);
        TreeRowState[bone].depth = 1;
        ObjectRecordTable[bone].BoneKind = 1;
        ObjectRecordTable[stale].CarriesBones = 1;
        Select(4);
        c.edit();
        EXPECT_EQ(ObjectRecordTable[skin].CarriesBones, 1) << c.name;
        EXPECT_EQ(ObjectRecordTable[stale].CarriesBones, 0) << c.name;
    }
}

// Deleting a bone whose skin stays has the bones tool sum the weights of the bones left on it:
// the bone left alone on a point gets its full assigned weight back.
TEST_F(ModelHooksWired, DeletingABoneSumsTheWeightsOfItsSkin) {
    const int skin = AddTriangle(0);
    const int16_t assigned[] = {20000, 30000};
    for (int bone : {AddTriangle(2), AddTriangle(4)}) {
        TreeRowState[bone].depth = 1;
        ObjectRecordTable[bone].BoneKind = 1;
        ObjectRecordTable[bone].SkinObject = skin;
        ObjectRecordTable[bone].SkinPointCount = 1;
        ObjectRecordTable[bone].SkinListHandle = AllocateSkinList(1);
        SkinListEntry& e = (*SkinListData(ObjectRecordTable[bone].SkinListHandle))[0];
        SetAssignedWeight(e, assigned[bone - 2]);
        SetEffectiveWeight(e, bone == 2 ? 13107 : 19660);
    }
    ObjectRecordTable[skin].CarriesBones = 1;
    Select(2);
    DuplicateOrDeleteSelection(0);
    ASSERT_EQ(ObjectCount, 2);
    EXPECT_EQ(EffectiveWeight((*SkinListData(ObjectRecordTable[2].SkinListHandle))[0]), 30000);
}

// After a deletion a selected object that stays (a camera is never deleted) becomes current.
TEST_F(ModelHooksWired, DeletionGivesTheGroupACurrentObjectAgain) {
    AddTriangle(0, "mesh");
    AddObject({}, {}, KindCamera, "cam");
    Select(1);
    Select(2);
    CurrentObject[ObjectGroup] = 1;
    DuplicateOrDeleteSelection(0);
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectName[1], "cam");
    EXPECT_EQ(CurrentObject[ObjectGroup], 1);
}

}  // namespace
