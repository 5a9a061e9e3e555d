// The hierarchy pass and the value keys on a keyed scene that the program saved and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../project/project_scene.h"
#include "../project/project_test_support.h"
#include "animation/key_ease.h"
#include "animation/object_value_keys.h"
#include "hierarchy_scene.h"
#include "meshops/skin_services.h"
#include "model/skin_lists.h"

namespace {

using hierarchy_scene::Add;
using hierarchy_scene::Sub;
using hierarchy_scene::TurnZ;
using key_scene::ExpectVec;
using key_scene::Vec;

class SavedSceneTest : public hierarchy_scene::HierarchyScene, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        HierarchyScene::SetUp();
        qvtest::FreshProjectScene(true);
    }
    void TearDown() override {
        FreeAllSkinLists();
        HierarchyScene::TearDown();
    }
    static int Named(const std::string& name) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
    // The pass and the material key of `child` at the frame.
    static void EvaluateAt(int frame) {
        Evaluate(frame);
        const int child = Named("child");
        const KeySpan s = FindKeySpan(child, 6);
        InterpolateMaterialKeys(child, s.earlier, s.later);
    }
    static std::vector<double> Points() {
        std::vector<double> v;
        for (int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
            v.insert(v.end(), {PointX[p], PointY[p], PointZ[p]});
        return v;
    }
};

// A parent turning by 90 degrees with a child that carries a bone turning by 90 degrees against
// it, and a keyed material: saved at frame 0, read back, and evaluated at frame 6 it shows the
// same scene as before saving, with the values worked out by hand.
TEST_F(SavedSceneTest, AKeyedSceneReadBackEvaluatesAsBeforeSaving) {
    const int parent = ObjectAt({0, 0, 0}, 0);
    const int child = ObjectAt({10, 0, 0}, 1);
    const int bone = ObjectAt({10, 0, 0}, 2);
    ObjectName[parent] = "parent", ObjectName[child] = "child", ObjectName[bone] = "bone";
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].SkinObject = child;
    const int32_t handle = AllocateSkinList(1);
    (*SkinListData(handle))[0] = {0, PackSkinHalves(32767, 32767)};  // the child's point (11, 0, 0)
    ObjectRecordTable[bone].SkinListHandle = handle;
    ObjectRecordTable[bone].SkinPointCount = 1;
    MarkSkinnedObjects();
    TakeBases();
    TurnKey(parent, 90);
    TurnKey(bone, 90);
    SetKeyFrames(child, 6, {11});
    KeyMaterialBytes(0, child - 1, 0) = 0, KeyMaterialBytes(1, child - 1, 0) = 255;
    EvaluateAt(6);
    const std::vector<double> before = Points();

    StepFrame(-CurrentFrame);  // back to modelling, where the scene is saved from its bases
    CurrentFilePath = Path("keyed.qvo");
    SaveSceneFile(1);
    ASSERT_EQ(WriteFailed, 0);
    FreeAllSkinLists();
    qvtest::FreshProjectScene(false);
    CurrentFilePath = Path("keyed.qvo");
    ASSERT_TRUE(LoadSceneFile());
    ASSERT_NE(Named("bone"), 0);
    EvaluateAt(6);
    const std::vector<double> after = Points();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-6) << "coordinate " << i;

    const int c = Named("child"), b = Named("bone");
    ExpectVec(Centre(c), TurnZ({10, 0, 0}, 45), 1e-6, "child carried by the parent");
    ExpectVec(Centre(b), TurnZ({10, 0, 0}, 45), 1e-6, "bone carried too");
    // The bound point (11, 0, 0) turns with the parent by 45 degrees and with the bone, which
    // has turned 45 degrees more, about the bone's centre: it lies at the bone's centre plus its
    // offset (1, 0, 0) turned by 90 degrees.
    ExpectVec(PointOf(c, 0), Add(TurnZ({10, 0, 0}, 45), TurnZ({1, 0, 0}, 90)), 1e-6, "skin point");
    ExpectVec(PointOf(c, 1), TurnZ(BaseOf(c, 1), 45), 1e-6, "unbound point");
    EXPECT_NEAR(MaterialColor1R[c], 0.5, 1e-9);
}

}  // namespace
