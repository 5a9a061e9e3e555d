#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../model/object_scene.h"
#include "generators/nurbs_patch.h"
#include "meshops/deform_pipeline.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_editing.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/pool_tables.h"
#include "model/skin_lists.h"
#include "model/tree_rows.h"

using namespace test_scene;

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Ref {
    int32_t offset;  // mesh: the offset; patch: u
    int32_t v;       // patch: the row
    int16_t assigned, effective;
};

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        ToolSkinObject = 0;
        SkinMode = 0;
        SkinEditKind = 0;
        LastSkinEditKind = 0;
        SkinPointWeights.clear();
        SkinPointWeightsOn = 0;
        BonePointMarks.clear();
        BonePointMarksOn = 0;
        CurrentSkinWeight = 32767;
        ShowDeformations = 0;
    }
    void TearDown() override {
        SkinPointWeights.clear();
        SkinPointWeightsOn = 0;
        BonePointMarks.clear();
        BonePointMarksOn = 0;
    }
    // A row of `count` points along x, 1 apart, from x0; one facet per three points.
    static int AddStrip(int count, double x0 = 0, int kind = KindMesh) {
        std::vector<Point> pts;
        for (int i = 0; i < count; ++i) pts.push_back({x0 + i, 0, 0});
        std::vector<Facet> facets;
        for (int i = 1; i + 2 <= count; i += 3) facets.push_back({i, i + 1, i + 2});
        return AddObject(pts, facets, kind);
    }
    // A bone from a to b (its first and third points) at the depth, bound to skin.
    static int AddBone(const Point& a, const Point& b, int depth, int skin) {
        const Point mid = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        const int n = AddObject({a, mid, b}, {{1, 2, 3}});
        ObjectRecordTable[n].BoneKind = 1;
        ObjectRecordTable[n].BoneRadius1 = 15;
        ObjectRecordTable[n].BoneRadius2 = 20;
        ObjectRecordTable[n].SkinObject = skin;
        TreeRowState[TreeRowOfObject(n)].depth = static_cast<int16_t>(depth);
        return n;
    }
    static void SetList(int bone, const std::vector<Ref>& refs, bool patch = false) {
        FreeSkinList(bone);
        const int32_t handle = AllocateSkinList(static_cast<int32_t>(refs.size()));
        std::vector<SkinListEntry>& list = *SkinListData(handle);
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (patch)
                SetPatchReference(list[i], static_cast<int16_t>(refs[i].offset), static_cast<int16_t>(refs[i].v));
            else
                list[i].pointOffset = refs[i].offset;
            SetAssignedWeight(list[i], refs[i].assigned);
            SetEffectiveWeight(list[i], refs[i].effective);
        }
        ObjectRecordTable[bone].SkinListHandle = handle;
        ObjectRecordTable[bone].SkinPointCount = static_cast<int32_t>(refs.size());
    }
    static std::vector<Ref> List(int bone, bool patch = false) {
        std::vector<Ref> out;
        const ObjectRecord& r = ObjectRecordTable[bone];
        const std::vector<SkinListEntry>* list = SkinListData(r.SkinListHandle);
        if (list == nullptr) return out;
        EXPECT_EQ(static_cast<int32_t>(list->size()), r.SkinPointCount);
        for (const SkinListEntry& e : *list)
            out.push_back({patch ? PatchColumn(e) : e.pointOffset, patch ? PatchRow(e) : 0, AssignedWeight(e),
                           EffectiveWeight(e)});
        return out;
    }
    static void MakeCurrent(int n) {
        CurrentObject[ObjectGroup] = n;
        ObjectVisible(ObjectGroup, n) = 1;
        ObjectSelected(ObjectGroup, n) = 1;
    }
    static void SelectPoint(int32_t p) { PointSelectionBits[p] |= static_cast<uint8_t>(1u << (ObjectGroup - 1)); }
    static bool PointSelected(int32_t p) { return PointSelectionBits[p] & (1u << (ObjectGroup - 1)); }
};

bool operator==(const Ref& a, const Ref& b) {
    return a.offset == b.offset && a.v == b.v && a.assigned == b.assigned && a.effective == b.effective;
}
std::ostream& operator<<(std::ostream& o, const Ref& r) {
    return o << "{" << r.offset << "," << r.v << ": " << r.assigned << "/" << r.effective << "}";
}

// ---- The list entry ----

TEST(SkinListEntryTest, HalvesHoldTheirValues) {
    SkinListEntry e{0, 0};
    SetAssignedWeight(e, 20000);
    SetEffectiveWeight(e, 13107);
    EXPECT_EQ(e.weight, 20000 + 13107 * 65536) << "assigned low, effective high";
    SetAssignedWeight(e, -1);
    EXPECT_EQ(EffectiveWeight(e), 13107);
    EXPECT_EQ(AssignedWeight(e), -1);
    SetPatchReference(e, 3, 7);
    EXPECT_EQ(e.pointOffset, 3 + 7 * 65536) << "u low, v high";
    EXPECT_EQ(PatchColumn(e), 3);
    EXPECT_EQ(PatchRow(e), 7);
}

// BuildSkinList writes one entry per marked point, in point order, with the work weights.
TEST_F(SkinTest, BuildWritesMarkedPointsInOrder) {
    const int skin = AddStrip(9);
    const int bone = AddBone({0, 0, 0}, {5, 0, 0}, 1, skin);
    SkinPointWeights.assign(9, -1);
    SkinPointWeightsOn = 1;
    const int32_t first = ObjectFirstPoint[skin];
    for (int32_t k : {7, 2, 4}) {
        MeshMarkByte[first + k] = 1;
        SkinPointWeights[k] = static_cast<int16_t>(1000 * k);
    }
    BuildSkinList(skin, bone, 3);
    EXPECT_EQ(List(bone), (std::vector<Ref>{{2, 0, 2000, 0}, {4, 0, 4000, 0}, {7, 0, 7000, 0}}));
    // Announcing more points than are marked leaves a list of what was written.
    BuildSkinList(skin, bone, 5);
    EXPECT_EQ(ObjectRecordTable[bone].SkinPointCount, 3);
    // No point: no list.
    for (int32_t p = first; p <= ObjectLastPoint[skin]; ++p) MeshMarkByte[p] = 0;
    BuildSkinList(skin, bone, 0);
    EXPECT_EQ(ObjectRecordTable[bone].SkinListHandle, 0);
    EXPECT_EQ(ObjectRecordTable[bone].SkinPointCount, 0);
    EXPECT_EQ(ObjectRecordTable[bone].SkinObject, skin);
}

// A skin whose points were renumbered loses the lists of its bones, not their binding; the lists
// of another skin's bones stay.
TEST_F(SkinTest, FreeingTheListsOfOneSkin) {
    const int skin = AddStrip(3);
    const int bone = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
    const int other = AddStrip(3, 5);
    const int kept = AddBone({0, 0, 0}, {1, 0, 0}, 1, other);
    SetList(bone, {{0, 0, 1, 1}});
    SetList(kept, {{1, 0, 2, 2}});
    const int32_t handle = ObjectRecordTable[bone].SkinListHandle;
    FreeSkinListsOfObject(skin);
    EXPECT_EQ(SkinListData(handle), nullptr);
    EXPECT_EQ(ObjectRecordTable[bone].SkinPointCount, 0);
    EXPECT_EQ(ObjectRecordTable[bone].SkinObject, skin);
    EXPECT_EQ(List(kept), (std::vector<Ref>{{1, 0, 2, 2}}));
}

// ---- Ownership and binding ----

TEST_F(SkinTest, OwnerIsTheFirstMeshOrPatchAboveThroughBonesAndHelpers) {
    const struct {
        const char* name;
        std::vector<int> kinds;  // per row: 0 mesh, 7 patch, 1 sphere, 111 light, -1 bone, -2 helper
        std::vector<int> depths;
        int owner;  // row owning the last row's bone, 0 none
    } cases[] = {
        {"mesh > bone", {0, -1}, {0, 1}, 1},
        {"mesh > helper > bone", {0, -2, -1}, {0, 1, 2}, 1},
        {"mesh > bone > bone", {0, -1, -1}, {0, 1, 2}, 1},
        {"patch > bone", {7, -1}, {0, 1}, 1},
        {"light > bone", {111, -1}, {0, 1}, 0},
        {"mesh > sphere > bone", {0, 1, -1}, {0, 1, 2}, 0},
        {"top-level bone", {0, -1}, {0, 0}, 0},
        {"helper > bone", {-2, -1}, {0, 1}, 0},
        {"mesh, mesh > bone > bone", {0, 0, -1, -1}, {0, 0, 1, 2}, 2},
    };
    for (const auto& c : cases) {
        FreshScene();
        for (std::size_t r = 0; r < c.kinds.size(); ++r) {
            const int kind = c.kinds[r] < 0 ? KindMesh : c.kinds[r];
            const int n = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
            ObjectKind[n] = static_cast<int16_t>(kind);
            ObjectRecordTable[n].BoneKind = c.kinds[r] == -1 ? 1 : 0;
            ObjectRecordTable[n].HelperObject = c.kinds[r] == -2 ? 1 : 0;
            TreeRowState[static_cast<int>(r) + 1].depth = static_cast<int16_t>(c.depths[r]);
        }
        const int last = ObjectCount;
        EXPECT_EQ(BoneOwnerPosition(last), c.owner) << c.name;
        EXPECT_EQ(SkinOwnerOfBone(TreeObjectAt[last]), c.owner ? TreeObjectAt[c.owner] : 0) << c.name;
    }
}

TEST_F(SkinTest, FirstBoneBelowLooksIntoHelpers) {
    const int mesh = AddStrip(3);
    const int other = AddStrip(3, 10);
    TreeRowState[2].depth = 1;  // a mesh child is passed over
    const int helper = AddStrip(3, 20);
    ObjectRecordTable[helper].HelperObject = 1;
    TreeRowState[3].depth = 1;
    const int bone = AddBone({0, 0, 0}, {1, 0, 0}, 2, mesh);
    EXPECT_EQ(FirstBoneBelow(mesh), bone);
    EXPECT_EQ(FirstBoneBelow(helper), bone);
    EXPECT_EQ(FirstBoneBelow(other), 0);
    EXPECT_EQ(FirstBoneBelow(bone), 0);
}

TEST_F(SkinTest, MarkingSetsCarriesBonesAndLocksOnlyTheOwner) {
    const int skin = AddStrip(3);
    const int helper = AddStrip(3, 5);
    ObjectRecordTable[helper].HelperObject = 1;
    TreeRowState[2].depth = 1;
    const int bone = AddBone({0, 0, 0}, {1, 0, 0}, 2, skin);
    const int child = AddBone({1, 0, 0}, {2, 0, 0}, 3, skin);
    const int stale = AddStrip(3, 9);
    ObjectRecordTable[stale].CarriesBones = 1;
    ObjectRecordTable[bone].CarriesBones = 1;
    MarkSkinnedObjects();
    EXPECT_EQ(ObjectRecordTable[skin].CarriesBones, 1);
    EXPECT_EQ(JointLocked[skin], 1);
    for (int n : {helper, bone, child, stale}) {
        EXPECT_EQ(ObjectRecordTable[n].CarriesBones, 0) << n;
        EXPECT_EQ(JointLocked[n], 0) << n;
    }
}

// Relinking a bone to another mesh through the object tree frees its list and binds it anew; a
// bone that stays keeps its list.
TEST_F(SkinTest, RebindFreesTheListOfABoneWhoseOwnerChanged) {
    const int a = AddStrip(3);
    const int moved = AddBone({0, 0, 0}, {1, 0, 0}, 1, a);
    const int kept = AddBone({0, 0, 0}, {1, 0, 0}, 1, a);
    const int b = AddStrip(3, 5);
    const int light = AddStrip(3, 9);
    ObjectKind[light] = KindLight;
    const int orphan = AddBone({0, 0, 0}, {1, 0, 0}, 1, a);
    SetList(moved, {{0, 0, 100, 100}});
    SetList(kept, {{1, 0, 200, 200}});
    SetList(orphan, {{2, 0, 300, 300}});
    // Rows: a, kept, b, moved (under b), light, orphan (under the light).
    const std::vector<int> objects = {a, kept, b, moved, light, orphan};
    const std::vector<int> depths = {0, 1, 0, 1, 0, 1};
    for (int r = 1; r <= ObjectCount; ++r) {
        TreeObjectAt[r] = static_cast<int16_t>(objects[r - 1]);
        TreeRowState[r].depth = static_cast<int16_t>(depths[r - 1]);
    }
    RebindBoneSkins();
    EXPECT_EQ(ObjectRecordTable[moved].SkinObject, b);
    EXPECT_EQ(ObjectRecordTable[moved].SkinPointCount, 0);
    EXPECT_EQ(ObjectRecordTable[orphan].SkinObject, 0);
    EXPECT_EQ(ObjectRecordTable[orphan].SkinListHandle, 0);
    EXPECT_EQ(ObjectRecordTable[kept].SkinObject, a);
    EXPECT_EQ(List(kept), (std::vector<Ref>{{1, 0, 200, 200}}));
}

// ---- Weights ----

TEST_F(SkinTest, SummedWeightsAreScaledDownAboveOne) {
    const struct {
        int16_t a, b;
        int16_t ea, eb;
    } cases[] = {
        {20000, 30000, 13107, 19660},
        {16000, 16000, 16000, 16000},
        {32767, 1, 32766, 1},
        {0, 32767, 0, 32767},
    };
    for (const auto& c : cases) {
        FreshScene();
        const int skin = AddStrip(6);
        const int b1 = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
        const int b2 = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
        SetList(b1, {{1, 0, c.a, 0}, {4, 0, 5000, 0}});
        SetList(b2, {{1, 0, c.b, 0}});
        SumSkinWeights(skin);
        EXPECT_EQ(List(b1), (std::vector<Ref>{{1, 0, c.a, c.ea}, {4, 0, 5000, 5000}})) << c.a << "+" << c.b;
        EXPECT_EQ(List(b2), (std::vector<Ref>{{1, 0, c.b, c.eb}})) << c.a << "+" << c.b;
    }
}

TEST_F(SkinTest, FalloffCurves) {
    const int bone = AddBone({0, 0, 0}, {1, 0, 0}, 0, 0);
    ObjectRecordTable[bone].BoneRadius1 = 10;
    ObjectRecordTable[bone].BoneRadius2 = 30;
    const double d = 25;  // t = 1 - 15 / 20 = 0.25
    const struct {
        int curve;
        double weight;
    } cases[] = {{0, 0.1}, {1, std::cos(0.375 * Pi)}, {2, 1 - std::cos(Pi / 8)}, {3, 0.25}, {7, 0}};
    for (const auto& c : cases) {
        ObjectRecordTable[bone].BoneFalloff = static_cast<uint8_t>(c.curve);
        EXPECT_NEAR(BoneFalloffWeight(bone, d), c.weight, 1e-12) << c.curve;
        EXPECT_EQ(BoneFalloffWeight(bone, 10), 1) << c.curve;
        EXPECT_NEAR(BoneFalloffWeight(bone, 30), 0, 1e-15) << c.curve;
        EXPECT_EQ(BoneFalloffWeight(bone, 30.0001), 0) << c.curve;
    }
    ObjectRecordTable[bone].BoneRadius1 = 30;
    for (int curve : {0, 1, 2, 3, 7}) {
        ObjectRecordTable[bone].BoneFalloff = static_cast<uint8_t>(curve);
        EXPECT_EQ(BoneFalloffWeight(bone, 30), 1) << curve;
    }
}

// Deleting one of three bones sums the weights of the two left on their skin again.
TEST_F(SkinTest, DeletingABoneRenormalisesTheOthers) {
    const int skin = AddStrip(3);
    const int b1 = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
    const int b2 = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
    const int b3 = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
    SetList(b1, {{0, 0, 20000, 0}});
    SetList(b2, {{0, 0, 30000, 0}});
    SetList(b3, {{0, 0, 20000, 0}});
    MarkSkinnedObjects();
    SumSkinWeights(skin);
    ASSERT_EQ(List(b1)[0].effective, 9362);  // 20000 / 70000 of 32767
    ObjectVisible(ObjectGroup, b3) = 1;
    ObjectSelected(ObjectGroup, b3) = 1;
    DuplicateOrDeleteSelection(0);
    ASSERT_EQ(ObjectCount, 3);
    EXPECT_EQ(List(b1), (std::vector<Ref>{{0, 0, 20000, 13107}}));
    EXPECT_EQ(List(b2), (std::vector<Ref>{{0, 0, 30000, 19660}}));
}

// ---- The envelope ----

class EnvelopeTest : public SkinTest {
protected:
    // A bone along x from (0, 0, 0) to (100, 0, 0), r1 5 and r2 20, over a skin of the points.
    void Make(const std::vector<Point>& points) {
        std::vector<Facet> facets;
        for (int i = 1; i + 2 <= static_cast<int>(points.size()); i += 3) facets.push_back({i, i + 1, i + 2});
        skin = AddObject(points, facets);
        bone = AddBone({0, 0, 0}, {100, 0, 0}, 1, skin);
        ObjectRecordTable[bone].BoneRadius1 = 5;
        ObjectRecordTable[bone].BoneFalloff = 3;
        MarkSkinnedObjects();
        ToolSkinObject = skin;
        SkinMode = 1;
        SkinEditKind = 1;
        MakeCurrent(bone);
        SkinPointWeights.assign(points.size(), -1);
        SkinPointWeightsOn = 1;
    }
    int skin = 0, bone = 0;
};

TEST_F(EnvelopeTest, TheEnvelopeIsACapsuleOfTheOuterRadius) {
    const double r2 = 20;
    Make({
        {50, r2, 0},               // 0: at r2 beside the axis: inside, weight 0
        {50, 12.5, 0},             // 1: halfway out: linear weight 0.5
        {-12, -16, 0},             // 2: at r2 before the near end: inside
        {100 + r2 + 0.001, 0, 0},  // 3: beyond the far end by more than r2: outside
        {112, 0, 16},              // 4: at r2 beyond the far end: inside
        {50, r2 + 0.001, 0},       // 5: outside beside the axis
        {3, 0, 0},                 // 6: on the axis: weight 1
        {-r2 - 0.001, 0, 0},       // 7: before the near end: outside
        {100, 0, 0},               // 8: the far end itself
    });
    AssignPointsByEnvelope();
    const int32_t first = ObjectFirstPoint[skin];
    for (int k : {0, 1, 2, 4, 6, 8}) EXPECT_TRUE(PointSelected(first + k)) << k;
    for (int k : {3, 5, 7}) EXPECT_FALSE(PointSelected(first + k)) << k;
    EXPECT_EQ(List(bone), (std::vector<Ref>{{0, 0, 0, 0},
                                            {1, 0, 16384, 16384},
                                            {2, 0, 0, 0},
                                            {4, 0, 0, 0},
                                            {6, 0, 32767, 32767},
                                            {8, 0, 32767, 32767}}));
}

// A deformed skin is measured on its rest points.
TEST_F(EnvelopeTest, DeformedSkinIsMeasuredAtRest) {
    Make({{50, 3, 0}, {50, 60, 0}, {10, 0, 0}});
    const int32_t first = ObjectFirstPoint[skin];
    ObjectDeformed[skin] = 1;
    RestPointY[first] = 60;      // deformed inside, rest far out
    RestPointY[first + 1] = 10;  // deformed far out, rest inside
    AssignPointsByEnvelope();
    EXPECT_FALSE(PointSelected(first));
    EXPECT_TRUE(PointSelected(first + 1));
    EXPECT_TRUE(PointSelected(first + 2));
    EXPECT_EQ(List(bone), (std::vector<Ref>{{1, 0, 21845, 21845}, {2, 0, 32767, 32767}}));
}

// Paint mode: only the selected points inside take the envelope's weights, into the bone's list.
TEST_F(EnvelopeTest, PaintModeWeighsSelectedPointsOfTheList) {
    Make({{50, 12.5, 0}, {60, 12.5, 0}, {70, 50, 0}});
    const int32_t first = ObjectFirstPoint[skin];
    SetList(bone, {{0, 0, 100, 100}, {1, 0, 200, 200}, {2, 0, 300, 300}});
    LoadBonePointsAsSelection();
    SkinEditKind = 2;
    PointSelectionBits[first + 1] = 0;
    AssignPointsByEnvelope();
    EXPECT_EQ(List(bone), (std::vector<Ref>{{0, 0, 16384, 16384}, {1, 0, 200, 200}, {2, 0, 300, 300}}));
}

// ---- Editing a bone's points ----

TEST_F(EnvelopeTest, LoadSyncAssignAndKeep) {
    Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    const int32_t first = ObjectFirstPoint[skin];
    SetList(bone, {{1, 0, 1000, 1000}, {3, 0, 3000, 3000}});
    LoadBonePointsAsSelection();
    EXPECT_EQ(SkinPointWeights, (std::vector<int16_t>{-1, 1000, -1, 3000, -1, -1}));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(PointSelected(first + k), k == 1 || k == 3) << k;
    EXPECT_EQ(HasSubSelection, 1);
    // A rubber band adds point 5 and drops point 1; the new one takes the current weight.
    SelectPoint(first + 5);
    PointSelectionBits[first + 1] = 0;
    CurrentSkinWeight = 7000;
    SyncNewPointWeights();
    EXPECT_EQ(SkinPointWeights, (std::vector<int16_t>{-1, -1, -1, 3000, -1, 7000}));
    AssignSelectedSkinPoints();
    EXPECT_EQ(List(bone), (std::vector<Ref>{{3, 0, 3000, 0}, {5, 0, 7000, 0}}));
    // Paint: a band over 2..5 keeps only the bone's own points selected.
    for (int k = 2; k <= 5; ++k) SelectPoint(first + k);
    KeepOnlyBonePointsSelected();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(PointSelected(first + k), k == 3 || k == 5) << k;
    // A new weight goes to the selected points of the list.
    SkinEditKind = 2;
    PointSelectionBits[first + 5] = 0;
    CurrentSkinWeight = 500;
    ApplyWeightToSelection();
    EXPECT_EQ(List(bone), (std::vector<Ref>{{3, 0, 500, 0}, {5, 0, 7000, 0}}));
    // Marks: in paint mode the current bone's points; a single selected one gives its weight.
    LastSkinEditKind = 2;
    SkeletonFirstRow = SkeletonLastRow = TreeRowOfObject(bone);
    CurrentSkinWeight = 1;
    MarkBoundSkinPoints();
    EXPECT_EQ(BonePointMarks, (std::vector<uint8_t>{0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(BoundPointCount, 2);
    EXPECT_EQ(CurrentSkinWeight, 500);
    // Nothing selected: assigning frees the list; the bone stays bound.
    ClearObjectSubSelection(skin);
    HasSubSelection = 0;
    AssignSelectedSkinPoints();
    EXPECT_EQ(ObjectRecordTable[bone].SkinListHandle, 0);
    EXPECT_EQ(ObjectRecordTable[bone].SkinObject, skin);
}

// In assign mode the marks show the points of every bone of the skeleton.
TEST_F(EnvelopeTest, MarksShowEveryBoneInAssignMode) {
    Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    const int other = AddBone({0, 0, 0}, {1, 0, 0}, 1, skin);
    SetList(bone, {{0, 0, 1, 1}});
    SetList(other, {{2, 0, 1, 1}, {3, 0, 1, 1}});
    SkeletonFirstRow = 2;
    SkeletonLastRow = 3;
    LastSkinEditKind = 1;
    MarkBoundSkinPoints();
    EXPECT_EQ(BonePointMarks, (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(BoundPointCount, 3);
    LastSkinEditKind = 2;
    MarkBoundSkinPoints();
    EXPECT_EQ(BonePointMarks, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(BoundPointCount, 3);
}

// ---- Patches ----

class PatchSkinTest : public SkinTest {
protected:
    // A patch of `columns` x `rows` control points (no in-between points) with one bone.
    void Make(int columns, int rows) {
        std::vector<Point> pts;
        for (int u = 0; u < columns; ++u)
            for (int v = 0; v < rows; ++v) pts.push_back({double(u), double(v), 0});
        patch = AddObject(pts, {{1, 2, 3}});
        ObjectKind[patch] = KindPatch;
        NurbsRecordTable[patch] = {static_cast<int16_t>(columns), static_cast<int16_t>(rows), 0, 0};
        bone = AddBone({0, 0, 0}, {1, 0, 0}, 1, patch);
        MarkSkinnedObjects();
    }
    int patch = 0, bone = 0;
};

TEST_F(PatchSkinTest, BuildWritesColumnAndRow) {
    Make(3, 2);
    const int32_t first = ObjectFirstPoint[patch];
    int32_t u = 0, v = 0;
    ASSERT_TRUE(NurbsControlPointOfIndex(patch, first + 3, u, v));
    EXPECT_EQ(u, 2);
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(NurbsControlPointOfIndex(patch, first + 6, u, v));
    EXPECT_FALSE(NurbsControlPointOfIndex(patch, first - 1, u, v));
    MeshMarkByte[first + 1] = MeshMarkByte[first + 4] = 1;
    BuildSkinList(patch, bone, 2);
    EXPECT_EQ(List(bone, true), (std::vector<Ref>{{1, 2, 0, 0}, {3, 1, 0, 0}}));
}

TEST_F(PatchSkinTest, RemapFollowsColumnsAndRows) {
    const struct {
        const char* name;
        int columns, rows;  // after the edit
        int du, dv;
        std::vector<Ref> before, after;
    } cases[] = {
        {"first column removed",
         2,
         2,
         -1,
         0,
         {{1, 1, 10, 0}, {1, 2, 20, 0}, {2, 1, 30, 0}, {3, 2, 40, 0}},
         {{1, 1, 30, 30}, {2, 2, 40, 40}}},
        {"column inserted in front", 4, 2, 1, 0, {{1, 1, 10, 0}, {3, 2, 40, 0}}, {{2, 1, 10, 10}, {4, 2, 40, 40}}},
        {"first row removed", 3, 1, 0, -1, {{1, 1, 10, 0}, {2, 2, 20, 0}}, {{2, 1, 20, 20}}},
        {"row inserted in front", 3, 3, 0, 1, {{2, 2, 20, 0}}, {{2, 3, 20, 20}}},
        {"last column removed", 2, 2, 0, 0, {{1, 1, 10, 0}, {3, 1, 30, 0}}, {{1, 1, 10, 10}}},
    };
    for (const auto& c : cases) {
        FreshScene();
        Make(c.columns, c.rows);
        SetList(bone, c.before, true);
        RemapSkinPoints(patch, c.du, c.dv);
        EXPECT_EQ(List(bone, true), c.after) << c.name;
        EXPECT_EQ(SkinPointWeightsOn, 0) << c.name;
    }
    // Nothing to do: the list stays as it is, effective halves included.
    FreshScene();
    Make(3, 2);
    SetList(bone, {{1, 1, 10, 7}}, true);
    RemapSkinPoints(patch, 0, 0);
    EXPECT_EQ(List(bone, true), (std::vector<Ref>{{1, 1, 10, 7}}));
    // A patch without bones is untouched.
    ObjectRecordTable[patch].CarriesBones = 0;
    RemapSkinPoints(patch, -1, 0);
    EXPECT_EQ(List(bone, true), (std::vector<Ref>{{1, 1, 10, 7}}));
}

// ---- Lists that name no point of their skin ----

// Entries with offsets -1, the point count and 10^6 beside good ones, read by every routine that
// reads a list: nothing outside the skin changes, the good entries keep their weights, and the
// next rebuild of the list drops the bad ones.
TEST_F(EnvelopeTest, EntriesOutsideTheSkinArePassedOver) {
    const int before = AddStrip(6, -50);  // objects around the skin whose points must not change
    Make({{50, 1, 0}, {50, 2, 0}, {50, 3, 0}, {50, 4, 0}});
    const int after = AddStrip(6, 300);
    const int32_t first = ObjectFirstPoint[skin];
    const int bad = -1;
    const std::vector<Ref> mixed = {{bad, 0, 9, 9}, {1, 0, 1000, 0}, {4, 0, 9, 9}, {3, 0, 2000, 0}, {1000000, 0, 9, 9}};
    auto outside = [&] {
        std::vector<int> v;
        for (int n : {before, after})
            for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
                v.insert(v.end(), {PointSelectionBits[p], MeshMarkByte[p], MeshWorkIndex[p]});
        return v;
    };
    const std::vector<int> untouched = outside();
    SetList(bone, mixed);
    SumSkinWeights(skin);
    EXPECT_EQ(
        List(bone),
        (std::vector<Ref>{{bad, 0, 9, 9}, {1, 0, 1000, 1000}, {4, 0, 9, 9}, {3, 0, 2000, 2000}, {1000000, 0, 9, 9}}));
    LoadBonePointsAsSelection();
    EXPECT_EQ(SkinPointWeights, (std::vector<int16_t>{-1, 1000, -1, 2000}));
    SkinEditKind = 2;
    KeepOnlyBonePointsSelected();
    LastSkinEditKind = 2;
    SkeletonFirstRow = SkeletonLastRow = TreeRowOfObject(bone);
    MarkBoundSkinPoints();
    EXPECT_EQ(BonePointMarks, (std::vector<uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(outside(), untouched);
    PointSelectionBits[first + 3] = 0;
    CurrentSkinWeight = 5;
    ApplyWeightToSelection();
    EXPECT_EQ(List(bone), (std::vector<Ref>{{1, 0, 5, 0}, {3, 0, 2000, 0}}));
    EXPECT_EQ(outside(), untouched);
}

TEST_F(PatchSkinTest, PatchEntriesBeyondTheRowsArePassedOver) {
    Make(2, 2);
    SetList(bone, {{1, 1, 100, 0}, {1, 3, 9, 9}, {0, 1, 9, 9}, {2, 2, 200, 0}, {-5, 40, 9, 9}}, true);
    SumSkinWeights(patch);
    EXPECT_EQ(List(bone, true)[3], (Ref{2, 2, 200, 200}));
    EXPECT_EQ(List(bone, true)[1], (Ref{1, 3, 9, 9}));
    RemapSkinPoints(patch, 0, 0);
    EXPECT_EQ(List(bone, true), (std::vector<Ref>{{1, 1, 100, 100}, {2, 2, 200, 200}}));
}

}  // namespace
