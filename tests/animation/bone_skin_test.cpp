// Bones deforming their skins in the hierarchy pass: rigid carriers, weighted blends, bone end
// points, chains cut by another mesh, scaled helpers, patch skins and stale skin lists.
#include <gtest/gtest.h>

#include <vector>

#include "generators/nurbs_patch.h"
#include "hierarchy_scene.h"
#include "meshops/skin_services.h"
#include "model/skin_lists.h"

namespace {

using hierarchy_scene::Add;
using hierarchy_scene::Sub;
using hierarchy_scene::Times;
using hierarchy_scene::TurnZ;
using key_scene::ExpectVec;
using key_scene::Vec;

constexpr double Tol = 1e-9;
constexpr int16_t Full = 32767;

struct Bind {
    int32_t offset;  // a mesh skin's point offset, or a patch skin's column u
    int32_t v;       // a patch skin's row
    int16_t assigned, effective;
};

class BoneSkinTest : public hierarchy_scene::HierarchyScene {
protected:
    // A skin mesh of `count` points along x from x0, at the depth; its frame at its middle.
    static int Strip(int count, double x0, int depth, int kind = KindMesh) {
        std::vector<test_scene::Point> points;
        for (int i = 0; i < count; ++i) points.push_back({x0 + i, 1, 0});
        const int n = test_scene::AddObject(points, {{1, 2, 3}}, kind);
        const Vec c = {x0 + (count - 1) / 2.0, 1, 0};
        PlaceFrame(n, c);
        PlaceReference(n, c);
        TreeRowState[TreeRowOfObject(n)].depth = static_cast<int16_t>(depth);
        return n;
    }
    // A bone (or end point, kind 2) centred at c along x, bound to skin, at the depth.
    static int Bone(const Vec& c, int depth, int skin, int kind = 1) {
        const int n = ObjectAt(c, depth);
        ObjectRecordTable[n].BoneKind = static_cast<uint8_t>(kind);
        ObjectRecordTable[n].SkinObject = skin;
        return n;
    }
    static int Helper(const Vec& c, int depth) {
        const int n = ObjectAt(c, depth);
        ObjectRecordTable[n].HelperObject = 1;
        return n;
    }
    static void SetList(int bone, const std::vector<Bind>& binds, bool patch = false) {
        FreeSkinList(bone);
        const int32_t handle = AllocateSkinList(static_cast<int32_t>(binds.size()));
        std::vector<SkinListEntry>& list = *SkinListData(handle);
        for (std::size_t i = 0; i < binds.size(); ++i) {
            if (patch)
                SetPatchReference(list[i], static_cast<int16_t>(binds[i].offset), static_cast<int16_t>(binds[i].v));
            else
                list[i].pointOffset = binds[i].offset;
            SetAssignedWeight(list[i], binds[i].assigned);
            SetEffectiveWeight(list[i], binds[i].effective);
        }
        ObjectRecordTable[bone].SkinListHandle = handle;
        ObjectRecordTable[bone].SkinPointCount = static_cast<int32_t>(binds.size());
    }
    // Carriers marked from the tree, then bases and rest keys.
    static void Finish() {
        MarkSkinnedObjects();
        TakeBases();
    }
    void TearDown() override {
        FreeAllSkinLists();
        HierarchyScene::TearDown();
    }
};

// Bones without keys under a carrier that turns and moves: the skin moves rigidly with it.
TEST_F(BoneSkinTest, BonesWithoutKeysLetTheSkinMoveRigidly) {
    const int skin = Strip(6, 0, 0);
    const int first = Bone({1, 1, 0}, 1, skin);
    const int second = Bone({4, 1, 0}, 1, skin);
    SetList(first, {{0, 0, Full, Full}, {1, 0, Full, Full}, {2, 0, 20000, 16384}});
    SetList(second, {{2, 0, 20000, 16383}, {3, 0, Full, Full}, {5, 0, Full, Full}});
    Finish();
    ASSERT_EQ(ObjectRecordTable[skin].CarriesBones, 1);
    TurnKey(skin, 90);
    MoveKey(skin, {3, 0, 0});
    Evaluate(11);
    EXPECT_TRUE(AnimMarked(skin, SkinMovedMark));
    EXPECT_TRUE(AnimMarked(first, BoneChainMark));
    const Vec c = {2.5, 1, 0};
    for (int i = 0; i < 6; ++i)
        ExpectVec(PointOf(skin, i), Add(TurnZ(BaseOf(skin, i), 90, c), {3, 0, 0}), Tol, "rigid with the carrier");
}

// A point bound to two bones with effective weights of one half, one bone turned by 90 degrees
// about its centre and the other still, moves by half the turned bone's displacement. A bone end
// point with a list deforms like a bone. The assigned weights are not read.
TEST_F(BoneSkinTest, APointMovesByTheWeightedBlendOfItsBones) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        test_scene::FreshScene();
        const int skin = Strip(4, 0, 0);
        const Vec c1 = {0, 0, 0};
        const int turned = Bone(c1, 1, skin, kind);
        const int still = Bone({3, 0, 0}, 1, skin, kind);
        SetList(turned, {{0, 0, Full, Full}, {1, 0, Full, 16384}});
        SetList(still, {{1, 0, 1000, 16384}, {2, 0, Full, Full}});
        Finish();
        TurnKey(turned, 90);
        Evaluate(11);
        const double w = 16384.0 / 32767;
        const Vec p1 = BaseOf(skin, 1);
        ExpectVec(PointOf(skin, 0), TurnZ(BaseOf(skin, 0), 90, c1), Tol, "full weight: turned with the bone");
        ExpectVec(PointOf(skin, 1), Add(p1, Times(w, Sub(TurnZ(p1, 90, c1), p1))), Tol, "half the displacement");
        ExpectVec(PointOf(skin, 2), BaseOf(skin, 2), Tol, "the still bone's point");
        EXPECT_EQ(PointOf(skin, 3), BaseOf(skin, 3)) << "an unbound point";
    }
}

// Bones below a second mesh inside the chain are not walked from the outer carrier; a bone bound
// to the outer skin but reached from the inner mesh has no carried frame and moves nothing.
TEST_F(BoneSkinTest, ASecondMeshEndsTheChain) {
    for (bool innerCarries : {false, true}) {
        SCOPED_TRACE(innerCarries);
        test_scene::FreshScene();
        const int skin = Strip(4, 0, 0);
        const int near = Bone({0, 1, 0}, 1, skin);
        const int inner = ObjectAt({20, 0, 0}, 1);
        const int far = Bone({3, 1, 0}, 2, skin);  // a binding the bones tool would not leave
        SetList(near, {{0, 0, Full, Full}});
        SetList(far, {{1, 0, Full, Full}, {2, 0, Full, Full}});
        MarkSkinnedObjects();
        ObjectRecordTable[inner].CarriesBones = innerCarries ? 1 : 0;
        TakeBases();
        TurnKey(far, 90);
        Evaluate(11);
        EXPECT_EQ(AnimMarked(far, BoneChainMark), innerCarries) << "walked only from the inner mesh";
        for (int i = 0; i < 4; ++i) ExpectVec(PointOf(skin, i), BaseOf(skin, i), Tol, "the skin keeps its shape");
        EXPECT_EQ(PointOf(inner, 0), BaseOf(inner, 0));
    }
}

// A helper object of a bone chain scaled by its scale key scales, about its centre, the skin
// points of every bone below it that is bound to the chain's owner.
TEST_F(BoneSkinTest, AScaledHelperScalesTheSkinPointsOfItsBones) {
    const int skin = Strip(5, 0, 0);
    const Vec h = {2, 3, 0};
    const int helper = Helper(h, 1);
    const int upper = Bone({1, 1, 0}, 2, skin);
    const int lower = Bone({3, 1, 0}, 3, skin);
    const int outside = Bone({4, 1, 0}, 1, skin);
    SetList(upper, {{0, 0, Full, Full}});
    SetList(lower, {{1, 0, Full, Full}, {2, 0, Full, 16384}});
    SetList(outside, {{4, 0, Full, Full}});
    Finish();
    ScaleKey(helper, {2, 2, 2});
    Evaluate(11);
    EXPECT_TRUE(AnimMarked(helper, BoneScaledMark));
    EXPECT_TRUE(AnimMarked(skin, SkinScaledMark));
    auto scaled = [&](int i) { return Add(h, Times(2, Sub(BaseOf(skin, i), h))); };
    ExpectVec(PointOf(skin, 0), scaled(0), Tol, "upper bone's point");
    ExpectVec(PointOf(skin, 1), scaled(1), Tol, "lower bone's point");
    const double w = 16384.0 / 32767;
    ExpectVec(PointOf(skin, 2), Add(BaseOf(skin, 2), Times(w, Sub(scaled(2), BaseOf(skin, 2)))), Tol, "weighted");
    ExpectVec(PointOf(skin, 3), BaseOf(skin, 3), Tol, "unbound");
    ExpectVec(PointOf(skin, 4), BaseOf(skin, 4), Tol, "a bone outside the helper");
}

// A patch skin binds control points by column and row.
TEST_F(BoneSkinTest, APatchSkinMovesControlPointsThroughColumnAndRow) {
    const int patch = Strip(6, 0, 0, KindPatch);
    NurbsRecordTable[patch] = {3, 2, 0, 0};  // 3 columns of 2 rows, no points in between
    const Vec c = {0, 0, 0};
    const int bone = Bone(c, 1, patch);
    SetList(bone, {{1, 2, Full, Full}, {3, 1, Full, Full}}, true);
    Finish();
    TurnKey(bone, 90);
    Evaluate(11);
    const int bound[] = {NurbsControlPointIndex(patch, 1, 2), NurbsControlPointIndex(patch, 3, 1)};
    for (int32_t p = ObjectFirstPoint[patch]; p <= ObjectLastPoint[patch]; ++p) {
        const bool moved = p == bound[0] || p == bound[1];
        ExpectVec(Point(p), moved ? TurnZ(BasePoint(p), 90, c) : BasePoint(p), Tol, moved ? "bound" : "unbound");
    }
}

// The effective weights: set weights summing to more than 1 on a point are scaled to 1, others
// are kept.
TEST_F(BoneSkinTest, EffectiveWeightsAreTheSetWeightsScaledToOne) {
    const int skin = Strip(2, 0, 0);
    const int a = Bone({0, 1, 0}, 1, skin);
    const int b = Bone({1, 1, 0}, 1, skin);
    SetList(a, {{0, 0, 30000, 0}, {1, 0, 10000, 0}});
    SetList(b, {{0, 0, 30000, 0}, {1, 0, 10000, 0}});
    MarkSkinnedObjects();
    SumSkinWeights(skin);
    for (int bone : {a, b}) {
        const std::vector<SkinListEntry>& list = *SkinListData(ObjectRecordTable[bone].SkinListHandle);
        EXPECT_NEAR(EffectiveWeight(list[0]), 16383.5, 0.5) << "30000 + 30000 scaled to 32767";
        EXPECT_EQ(EffectiveWeight(list[1]), 10000) << "10000 + 10000 kept";
    }
}

// A stale list: entries naming a point beyond the skin, before it, or a column beyond the patch
// move nothing outside the skin; the sound entries still act.
TEST_F(BoneSkinTest, EntriesOutsideTheSkinMoveNothing) {
    const int skin = Strip(3, 0, 0);
    const int bone = Bone({0, 1, 0}, 1, skin);
    const int patch = Strip(4, 10, 0, KindPatch);
    NurbsRecordTable[patch] = {2, 2, 0, 0};
    const int patchBone = Bone({10, 1, 0}, 1, patch);
    const int neighbour = Strip(4, 30, 0);
    SetList(bone, {{0, 0, Full, Full}, {3, 0, Full, Full}, {-1, 0, Full, Full}, {1 << 20, 0, Full, Full}});
    SetList(patchBone, {{1, 1, Full, Full}, {3, 1, Full, Full}, {1, 3, Full, Full}, {0, 1, Full, Full}}, true);
    Finish();
    TurnKey(bone, 90);
    TurnKey(patchBone, 90);
    Evaluate(11);
    ExpectVec(PointOf(skin, 0), TurnZ(BaseOf(skin, 0), 90, {0, 1, 0}), Tol, "a sound entry");
    ExpectVec(PointOf(patch, 0), TurnZ(BaseOf(patch, 0), 90, {10, 1, 0}), Tol, "a sound patch entry");
    for (int i = 1; i < 3; ++i) EXPECT_EQ(PointOf(skin, i), BaseOf(skin, i));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(PointOf(patch, i), BaseOf(patch, i));
    // The bones' own points lie next to the skins in the pools: each is just turned by its key.
    const Vec centre[2] = {{0, 1, 0}, {10, 1, 0}};
    for (int k = 0; k < 2; ++k) {
        const int n = k == 0 ? bone : patchBone;
        for (int i = 0; i < 4; ++i) ExpectVec(PointOf(n, i), TurnZ(BaseOf(n, i), 90, centre[k]), Tol, "bone point");
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PointOf(neighbour, i), BaseOf(neighbour, i));
}

}  // namespace
