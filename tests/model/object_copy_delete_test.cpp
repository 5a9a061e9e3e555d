#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "model/column_registry.h"
#include "model/matrix.h"
#include "model/object_copy.h"
#include "model/object_delete.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/skin_lists.h"
#include "object_scene.h"
#include "tools/rotation_apply.h"

using namespace test_scene;

namespace {

class ObjectLife : public ::testing::Test {
protected:
    void SetUp() override { FreshScene(); }

    static void Delete(int n) {
        RemoveTreeRow(TreeRowOfObject(n));
        DeleteObject(n);
    }
    static void Select(int n, bool on = true) {
        ObjectVisible(ObjectGroup, n) = 1;
        ObjectSelected(ObjectGroup, n) = on ? 1 : 0;
    }
};

// One element of a per-object column, written and read through the slot, with what copying
// and deleting an object do to it (written out by hand, not taken from the column list the
// code walks).
struct ColumnCase {
    const char* name;
    void (*set)(int slot, int value);
    double (*get)(int slot);
    bool copied;  // CopyObject gives the copy the source's value
    bool moved;   // the value moves down with its object when a lower object is deleted
};

#define QV_CASE(name, element, copied, moved) \
    ColumnCase { #name, [](int s, int v) { element = v; }, [](int s) -> double { return element; }, copied, moved }
#define QV_TEXT(name, element, copied, moved)                                                      \
    ColumnCase {                                                                                   \
        #name, [](int s, int v) { element = std::string(static_cast<std::size_t>(v), 'x'); },      \
            [](int s) -> double { return static_cast<double>(element.size()); }, copied, moved \
    }

// A duplicate copies the base state (the current state is filled when the frame is evaluated
// again), never visibility, selection, sub-selection, the deformed state or the rest geometry;
// everything that belongs to the object moves on deletion, only what a render or a tool
// derives stays behind.
const std::vector<ColumnCase>& HandWrittenColumns() {
    static const std::vector<ColumnCase> cases = {
        QV_CASE(ObjectKind, ObjectKind[s], true, true),
        QV_TEXT(ObjectTexts, ObjectTexts(2, s), true, true),
        QV_CASE(ObjectFrame, ObjectFrame(s, 6, 2), false, true),
        QV_CASE(ObjectBaseFrame, ObjectBaseFrame(s, 6, 2), true, true),
        QV_CASE(ObjectReferenceFrame, ObjectReferenceFrame(s, 5, 1), false, true),
        QV_CASE(ObjectBaseReferenceFrame, ObjectBaseReferenceFrame(s, 5, 1), true, true),
        QV_CASE(ObjectCenter, ObjectCenter(s, 2), false, true),
        QV_CASE(ObjectRestCenter, ObjectRestCenter(s, 2), false, true),
        QV_CASE(ObjectBaseCenter, ObjectBaseCenter(s, 2), true, true),
        QV_CASE(ObjectBox, ObjectBox(5, s), false, true),
        QV_CASE(ObjectRestBox, ObjectRestBox(5, s), false, true),
        QV_CASE(ObjectOrientedBox, ObjectOrientedBox(s, 3, 2), false, true),
        QV_CASE(ObjectRestOrientedBox, ObjectRestOrientedBox(s, 3, 2), false, true),
        QV_CASE(ObjectBaseOrientedBox, ObjectBaseOrientedBox(s, 3, 2), true, true),
        QV_CASE(ObjectVisible, ObjectVisible(8, s), false, true),
        QV_CASE(ObjectSelected, ObjectSelected(8, s), false, true),
        QV_CASE(ObjectSubSelectionBits, ObjectSubSelectionBits[s], false, true),
        QV_CASE(ObjectRecordTable, ObjectRecordTable[s].PointSphereRadius, true, true),
        QV_CASE(ObjectDeformed, ObjectDeformed[s], false, true),
        QV_CASE(RestCopyStored, RestCopyStored[s], false, true),
        QV_CASE(ObjectDirty, ObjectDirty[s], false, false),
        QV_CASE(ObjectTwoSided, ObjectTwoSided[s], true, true),
        QV_CASE(ObjectRowCount, ObjectRowCount[s], true, true),
        QV_CASE(ObjectMark, ObjectMark[s], false, true),
        QV_CASE(NurbsRecordTable, NurbsRecordTable[s].Rows, true, true),
        QV_CASE(JointAngles, JointAngles(s, 2), true, true),
        QV_CASE(JointLimits, JointLimits(s, 5), true, true),
        QV_CASE(JointLocked, JointLocked[s], true, true),
        QV_CASE(DeformerRecordTable, DeformerRecordTable[s].TwistAngle, true, true),
        QV_CASE(MaterialColor1R, MaterialColor1R[s], true, true),
        QV_CASE(MaterialColor1G, MaterialColor1G[s], true, true),
        QV_CASE(MaterialColor1B, MaterialColor1B[s], true, true),
        QV_CASE(MaterialColor2R, MaterialColor2R[s], true, true),
        QV_CASE(MaterialColor2G, MaterialColor2G[s], true, true),
        QV_CASE(MaterialColor2B, MaterialColor2B[s], true, true),
        QV_CASE(SurfaceRecordTable, SurfaceRecordTable[s].FireCluster, true, true),
        QV_CASE(TextureColorMap, TextureColorMap[s].Entries[29].Blue, true, true),
        QV_CASE(TextureOn, TextureOn[s], true, true),
        QV_CASE(HaloRecordTable, HaloRecordTable[s].Radius, true, true),
        QV_CASE(WaveRecordTable, WaveRecordTable[s].Direction, true, true),
        QV_CASE(TexturePattern, TexturePattern(s, 3), true, true),
        QV_CASE(TextureParams, TextureParams(s, 11), true, true),
        QV_CASE(TextureScale, TextureScale[s], true, true),
        QV_CASE(LandscapeLayerTable, LandscapeLayerTable(s, 2).NoiseDistortZ, true, true),
        QV_CASE(TextureLayerFrames, TextureLayerFrames(12, s, 3, 2), true, true),
        QV_CASE(BitmapLayerTable, BitmapLayerTable(11, s).TilesY, true, true),
        QV_TEXT(BitmapLayerFile, BitmapLayerFile(11, s), true, true),
        QV_TEXT(BitmapLayerAlphaFile, BitmapLayerAlphaFile(11, s), true, true),
        QV_CASE(LightRecordTable, LightRecordTable[s].MaxDistance, true, true),
        QV_CASE(LightOn, LightOn[s], false, false),
        QV_CASE(LightKind, LightKind[s], true, true),
        QV_CASE(LightDirectionAngle1, LightDirectionAngle1[s], true, true),
        QV_CASE(LightDirectionAngle2, LightDirectionAngle2[s], true, true),
        QV_CASE(SpotAngle, SpotAngle[s], true, true),
        QV_CASE(LightDirectionVector, LightDirectionVector(s, 2), true, true),
        QV_CASE(LightSpots, LightSpots(s, 3), true, true),
        QV_CASE(ObjectAnimRotation, ObjectAnimRotation(s, 2, 2), false, false),
        QV_CASE(ObjectAnimTranslation, ObjectAnimTranslation(s, 2), false, false),
        QV_CASE(AnimLinkVectorA, AnimLinkVectorA(s, 2), false, false),
        QV_CASE(AnimLinkVectorB, AnimLinkVectorB(s, 2), false, false),
        QV_CASE(AnimBoneFrame, AnimBoneFrame(s, 3, 2), false, false),
        QV_CASE(ParticleFrame, ParticleFrame(s, 3, 2), false, false),
        QV_CASE(AnimMarkBits, AnimMarkBits(s, 3), false, false),
        QV_CASE(AnimEditorRowObject, AnimEditorRowObject[s], false, false),
        QV_CASE(RenderRelevantObject, RenderRelevantObject[s], false, false),
        QV_CASE(ParticleCopyFlag, ParticleCopyFlag[s], false, false),
        QV_CASE(ObjectRandomTable, ObjectRandomTable(s, 255), false, false),
        QV_CASE(TextureAxes, TextureAxes(12, s, 17), false, false),
        QV_CASE(LoadedBitmapWidth, LoadedBitmapWidth(11, s), false, false),
        QV_CASE(LoadedBitmapHeight, LoadedBitmapHeight(11, s), false, false),
        QV_CASE(LoadedBitmapPixels, LoadedBitmapPixels(11, s), false, false),
        QV_CASE(AnalyticConstants, AnalyticConstants(s, 10), false, false),
        QV_CASE(ObjectBoxCorners, ObjectBoxCorners(s, 3, 2), false, false),
        QV_CASE(BoxPlaneNormalX, BoxPlaneNormalX(s, 2), false, false),
        QV_CASE(BoxPlaneNormalY, BoxPlaneNormalY(s, 2), false, false),
        QV_CASE(BoxPlaneNormalZ, BoxPlaneNormalZ(s, 2), false, false),
        QV_CASE(BoxPlaneD, BoxPlaneD(s, 5), false, false),
        QV_CASE(SectorPlanes, SectorPlanes(s, 8, 3), false, false),
        QV_CASE(MeshSectorMask, MeshSectorMask[s], false, false),
        QV_CASE(MeshSectorRayMask, MeshSectorRayMask[s], false, false),
        QV_CASE(MeshSectorLists, MeshSectorLists(s, 65), false, false),
        QV_CASE(ObjectBoundRadius2, ObjectBoundRadius2[s], false, false),
        QV_CASE(LightPosition, LightPosition(s, 2), false, false),
        QV_CASE(LightDirectionCamera, LightDirectionCamera(s, 2), false, false),
        QV_CASE(ShadowCacheFacet, ShadowCacheFacet(s, 50), false, false),
        QV_CASE(ShadowCacheObject, ShadowCacheObject(s, 50), false, false),
        QV_CASE(ObjectFrustumCode, ObjectFrustumCode[s], false, false),
        QV_CASE(ObjectVisibleSaved, ObjectVisibleSaved[s], false, false),
        QV_TEXT(ExchangeObjectName, ExchangeObjectName[s], false, false),
        QV_CASE(ImportLayerColor, ImportLayerColor[s], false, false),
    };
    return cases;
}

#undef QV_CASE
#undef QV_TEXT

// Object 3 of five gets a value of its own in one element of every column (20, 21, ...) and
// is copied to object 6; then object 2 is deleted, so the source moves to slot 2, the copy
// to slot 5, and slot 6 is emptied. Each value is looked for where the table above says.
TEST_F(ObjectLife, EveryColumnTravelsWithCopyAndDeletion) {
    for (int i = 1; i <= 5; ++i) AddTriangle(10.0 * i);
    const auto& cases = HandWrittenColumns();
    const int fresh = 4000;  // a slot no object has used
    std::vector<double> value(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].set(3, 20 + static_cast<int>(i));
        value[i] = cases[i].get(3);
        ASSERT_NE(value[i], cases[i].get(fresh)) << cases[i].name;
    }
    ObjectName[3] = "source";
    for (int t = 0; t <= 6; ++t) TrackKeyCount(2, t) = 1;
    KeyFrame(1, 2, 0) = 40;
    KeyPosition(1, 2, 1) = 7.5;

    ASSERT_TRUE(EnsureMeshCapacity(ObjectPointCount[3], ObjectFacetCount[3]));
    CopyObject(5, 1, 3, 0, 0, true);
    ASSERT_EQ(MessageState, 0u);
    ASSERT_EQ(ObjectCount, 6);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColumnCase& c = cases[i];
        EXPECT_EQ(c.get(6), c.copied ? value[i] : c.get(fresh)) << "copy of " << c.name;
    }
    EXPECT_EQ(ObjectName[6], "-source");

    Delete(2);
    ASSERT_EQ(ObjectCount, 5);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColumnCase& c = cases[i];
        EXPECT_EQ(c.get(2), c.moved ? value[i] : c.get(fresh)) << "original's " << c.name;
        EXPECT_EQ(c.get(5), c.copied && c.moved ? value[i] : c.get(fresh)) << "copy's " << c.name;
        if (c.moved) {
            EXPECT_EQ(c.get(6), c.get(fresh)) << "emptied slot's " << c.name;
        }
    }
    EXPECT_EQ(ObjectName[2], "source");
    EXPECT_EQ(ObjectName[5], "-source");
    EXPECT_EQ(ObjectName[6], "");

    // The keys went with both, and the emptied slot has none.
    EXPECT_EQ(TrackKeyCount(1, 0), 1);
    EXPECT_EQ(KeyFrame(1, 1, 0), 40);
    EXPECT_EQ(KeyPosition(1, 4, 1), 7.5);
    EXPECT_EQ(TrackKeyCount(5, 0), 0);
    EXPECT_EQ(KeyPosition(1, 5, 1), 0.0);
    // The pools stay consistent: every corner is a point of its own object.
    for (int n = 1; n <= ObjectCount; ++n) {
        EXPECT_EQ(ObjectFirstPoint[n], n == 1 ? 1 : ObjectLastPoint[n - 1] + 1);
        for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            for (int32_t p : Corners(f)) EXPECT_TRUE(p >= ObjectFirstPoint[n] && p <= ObjectLastPoint[n]);
    }
    EXPECT_EQ(BasePointX[ObjectFirstPoint[2]], 30.0);
    EXPECT_EQ(BasePointX[ObjectFirstPoint[5]], 30.0);
    EXPECT_EQ(PointX[ObjectFirstPoint[3]], 40.0);
}

// Every column of the tables is in the hand-written table above, so a column added later
// cannot go unchecked; the point and facet ranges are checked through the pools instead.
TEST_F(ObjectLife, TheHandWrittenTableCoversEveryColumn) {
    std::set<std::string> listed;
    for (const ColumnCase& c : HandWrittenColumns()) listed.insert(c.name);
    const std::set<std::string> byPools = {"ObjectName",       "ObjectFirstPoint", "ObjectLastPoint",
                                           "ObjectPointCount", "ObjectFirstFacet", "ObjectLastFacet",
                                           "ObjectFacetCount"};
    for (const ObjectColumn& c : ObjectColumns())
        EXPECT_TRUE(listed.count(c.name) || byPools.count(c.name)) << c.name << " is missing from the table";
}

// A copy made in the slot a deletion emptied starts fresh: four meshes, the fourth deformed;
// deleting the second and duplicating the first puts the copy in slot 4, and the copy is
// not deformed, so a turn moves its own points rather than rest points it never had.
TEST_F(ObjectLife, ACopyInAnEmptiedSlotInheritsNothing) {
    AddObject({{1000, 1, 0}, {1001, 1, 0}, {1000, 2, 0}}, {{1, 2, 3}}, KindMesh, "first");
    for (int i = 2; i <= 4; ++i) AddTriangle(10.0 * i);
    ObjectDeformed[4] = 1;
    ObjectRestCenter(4, 0) = 77;
    Delete(2);
    Select(1);
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 4);
    ASSERT_EQ(ObjectName[4], "-first");
    EXPECT_EQ(ObjectDeformed[4], 0);
    EXPECT_EQ(ObjectRestCenter(4, 0), 0.0);

    // The rotate tool's turn by z = 90 about the origin: (x, y) -> (y, -x).
    BuildEulerRotation(0, 0, 90);
    CurrentRotation = MatrixProductA;
    CacheRotationMatrix();
    PivotX = PivotY = PivotZ = 0;
    RotateObject(4, false);
    const int32_t p = ObjectFirstPoint[4];
    EXPECT_NEAR(PointX[p], 1, 1e-9);
    EXPECT_NEAR(PointY[p], -1000, 1e-9);
}

// Deleting object 2 of five: stored numbers equal to 2 are cleared, numbers above lowered.
TEST_F(ObjectLife, StoredObjectNumbersAreRenumbered) {
    for (int i = 1; i <= 5; ++i) AddTriangle(i);
    LightCount = 3;
    LightList[1] = 1;
    LightList[2] = 2;
    LightList[3] = 4;
    ParticleSystemCount = 2;
    ParticleRefObject[1] = 2;
    ParticleRefObject[2] = 5;
    DepthOfFocusObject = 2;
    CameraObject = 4;
    BackgroundObject = 5;
    TexturePattern(1, 0) = 2;
    TexturePattern(3, 0) = 4;
    ObjectRecordTable[4].BoneKind = 1;
    ObjectRecordTable[4].SkinObject = 5;
    CurrentObject[1] = 2;
    CurrentObject[3] = 4;

    Delete(2);

    EXPECT_EQ(LightCount, 2);
    EXPECT_EQ(LightList[1], 1);
    EXPECT_EQ(LightList[2], 3);
    EXPECT_EQ(LightList[3], 0);
    EXPECT_EQ(ParticleRefObject[1], 0);
    EXPECT_EQ(ParticleRefObject[2], 4);
    EXPECT_EQ(DepthOfFocusObject, 0);
    EXPECT_EQ(CameraObject, 3);
    EXPECT_EQ(BackgroundObject, 4);
    EXPECT_EQ(TexturePattern(1, 0), 0);
    EXPECT_EQ(TexturePattern(2, 0), 3);  // old object 3, now 2
    EXPECT_EQ(ObjectRecordTable[3].SkinObject, 4);
    EXPECT_EQ(CurrentObject[1], 0);
    EXPECT_EQ(CurrentObject[3], 3);
    for (int r = 1; r <= ObjectCount; ++r) EXPECT_EQ(TreeObjectAt[r], r);
}

// ---- Several objects at once ----

// Everything a deletion changes, read back for comparison: the pools in use, every range, the
// tree rows, the stored object numbers, and for each slot the seed its moved columns carry.
struct SceneState {
    std::vector<double> values;
    std::vector<std::string> names;
    bool operator==(const SceneState&) const = default;
};

// The columns marked per object: those that move with their object, apart from the ranges and
// the records the deletion itself reads.
bool MarkedColumn(const ObjectColumn& c) {
    static const std::set<std::string> byHand = {
        "ObjectName",      "ObjectFirstPoint", "ObjectLastPoint",   "ObjectPointCount", "ObjectFirstFacet",
        "ObjectLastFacet", "ObjectFacetCount", "ObjectRecordTable", "ObjectKind",       "TexturePattern"};
    return (c.roles & ColumnMoved) && !byHand.count(c.name);
}

SceneState ReadSceneState(int slots) {
    SceneState st;
    auto& v = st.values;
    v.push_back(ObjectCount);
    for (int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
        for (double x : {PointX[p], PointY[p], PointZ[p], BasePointX[p], RestPointZ[p], double(PointSelectionBits[p])})
            v.push_back(x);
    for (int32_t f = 1; f <= ObjectLastFacet[ObjectCount]; ++f)
        for (int32_t x : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], int32_t{FacetEdgeFlags[f]},
                          int32_t{FacetFlatFlag[f]}, int32_t{FacetSelectionBits[f]}})
            v.push_back(x);
    const int spare = MaxObjects;
    for (int n = 1; n <= slots; ++n) {
        st.names.push_back(ObjectName[n]);
        for (int32_t x :
             {ObjectFirstPoint[n], ObjectLastPoint[n], ObjectPointCount[n], ObjectFirstFacet[n], ObjectLastFacet[n],
              ObjectFacetCount[n], int32_t{TreeObjectAt[n]}, int32_t{TreeRowState[n].depth}, TreeRowState[n].key,
              int32_t{TexturePattern(n, 0)}, int32_t{ObjectRecordTable[n].SkinObject}})
            v.push_back(x);
        for (const ObjectColumn& c : ObjectColumns()) {
            if (!MarkedColumn(c)) continue;
            int seed = -1;  // 0: a fresh slot
            c.resetSlot(spare);
            if (c.slotsEqual(n, spare)) seed = 0;
            for (int k = 1; k <= slots && seed < 0; ++k) {
                c.markSlot(spare, static_cast<std::uint8_t>(k));
                if (c.slotsEqual(n, spare)) seed = k;
            }
            v.push_back(seed);
        }
    }
    for (int i = 1; i <= 4; ++i) v.push_back(LightList[i]);
    for (int g = 1; g <= ObjectGroupCount; ++g) v.push_back(CurrentObject[g]);
    for (int x : {int{LightCount}, int{CameraObject}, int{BackgroundObject}, int{DepthOfFocusObject},
                  int{ParticleRefObject[1]}, int{ParticleRefObject[2]}, int{NextTreeOrderKey}})
        v.push_back(x);
    return st;
}

// Seven objects of different sizes, a hierarchy in the tree, every moved column of object n
// marked n, and object numbers stored everywhere a deletion renumbers them.
void BuildDeletionScene() {
    FreshScene();
    for (int i = 1; i <= 7; ++i) {
        std::vector<Point> points;
        std::vector<Facet> facets;
        for (int k = 0; k < i + 2; ++k) points.push_back({double(10 * i + k), double(i), double(k)});
        for (int k = 1; k + 2 <= i + 2; ++k) facets.push_back({k, k + 1, k + 2});
        const int n = AddObject(points, facets);
        SeparatePointSets(n);
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] = uint8_t(n);
        for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            FacetEdgeFlags[f] = uint8_t(f % 8), FacetFlatFlag[f] = uint8_t(f % 2), FacetSelectionBits[f] = uint8_t(n);
    }
    for (const ObjectColumn& c : ObjectColumns())
        if (MarkedColumn(c))
            for (int n = 1; n <= 7; ++n) c.markSlot(n, static_cast<std::uint8_t>(n));
    TreeRowState[3].depth = 1;  // object 3 a child of object 2
    TreeRowState[2].fold = 1;
    LightCount = 3, LightList[1] = 2, LightList[2] = 4, LightList[3] = 7;
    CameraObject = 6, BackgroundObject = 7, DepthOfFocusObject = 5;
    ParticleSystemCount = 2, ParticleRefObject[1] = 3, ParticleRefObject[2] = 6;
    TexturePattern(1, 0) = 5, TexturePattern(6, 0) = 7;
    ObjectRecordTable[5].BoneKind = 1, ObjectRecordTable[5].SkinObject = 7;
    CurrentObject[1] = 4, CurrentObject[2] = 7;
}

// Deleting a set of objects in one pass leaves the scene exactly as deleting them one after
// another does.
TEST_F(ObjectLife, DeletingSeveralAtOnceLeavesWhatOneByOneLeaves) {
    const std::vector<std::vector<int>> sets = {{2}, {7}, {1, 2}, {1, 4}, {2, 4, 6}, {3, 5, 7}, {1, 2, 3, 4, 5, 6, 7}, {}};
    for (const auto& set : sets) {
        BuildDeletionScene();
        for (auto it = set.rbegin(); it != set.rend(); ++it) Delete(*it);
        const SceneState oneByOne = ReadSceneState(7);

        BuildDeletionScene();
        std::vector<std::uint8_t> doomed(8);
        for (int n : set) doomed[n] = 1;
        RemoveTreeRowsOfObjects(doomed);
        DeleteObjects(doomed);
        const SceneState atOnce = ReadSceneState(7);
        EXPECT_EQ(ObjectCount, 7 - static_cast<int>(set.size()));
        EXPECT_TRUE(atOnce == oneByOne) << "deleting " << ::testing::PrintToString(set);
        EXPECT_EQ(atOnce.names, oneByOne.names);
    }
}

TEST_F(ObjectLife, DeletingTheLastObjectTouchesNoOther) {
    AddTriangle(0, "a");
    AddTriangle(5, "b");
    Select(2);
    ObjectTwoSided[2] = true;
    Delete(2);
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectName[1], "a");
    EXPECT_EQ(ObjectName[2], "");
    EXPECT_EQ(ObjectVisible(1, 2), 0);
    EXPECT_EQ(ObjectSelected(1, 2), 0);
    EXPECT_FALSE(ObjectTwoSided[2]);
    EXPECT_EQ(TreeObjectAt[2], 0);
    EXPECT_EQ(PointX[1], 0.0);
}

TEST_F(ObjectLife, DeformedStateAndRestGeometryMoveWithTheirObject) {
    AddTriangle(0);
    AddTriangle(10);
    AddTriangle(20);
    ObjectDeformed[3] = 1;
    RestCopyStored[3] = 1;
    ObjectSubSelectionBits[3] = 4;
    RestPointX[ObjectFirstPoint[3]] = 99;
    ObjectRestCenter(3, 0) = 21;
    Delete(1);
    EXPECT_EQ(ObjectDeformed[2], 1);
    EXPECT_EQ(RestCopyStored[2], 1);
    EXPECT_EQ(ObjectSubSelectionBits[2], 4);
    EXPECT_EQ(ObjectDeformed[1], 0);
    EXPECT_EQ(RestPointX[ObjectFirstPoint[2]], 99);
    EXPECT_EQ(ObjectRestCenter(2, 0), 21);
}

TEST_F(ObjectLife, DeletingASkinUnbindsItsBonesAndABoneFreesItsList) {
    const int skin = AddTriangle(0);
    const int bone = AddTriangle(5);
    const int other = AddTriangle(9);
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].SkinObject = skin;
    ObjectRecordTable[bone].SkinPointCount = 3;
    ObjectRecordTable[bone].SkinListHandle = AllocateSkinList(3);
    ObjectRecordTable[skin].CarriesBones = 1;
    const int32_t handle = ObjectRecordTable[bone].SkinListHandle;
    Delete(skin);
    EXPECT_EQ(ObjectRecordTable[bone - 1].SkinObject, 0);
    EXPECT_EQ(ObjectRecordTable[bone - 1].SkinListHandle, 0);
    EXPECT_EQ(SkinListData(handle), nullptr);
    (void)other;
}

TEST_F(ObjectLife, DeleteSelectionKeepsCameraAndReportsIt) {
    AddTriangle(0, "a");
    AddObject({}, {}, KindCamera, "cam");
    AddTriangle(5, "b");
    AddTriangle(9, "c");
    for (int n : {1, 2, 3}) Select(n);
    DuplicateOrDeleteSelection(0);
    EXPECT_EQ(ObjectCount, 2);
    EXPECT_EQ(ObjectName[1], "cam");
    EXPECT_EQ(ObjectName[2], "c");
    EXPECT_EQ(QueuedMessageCount, 1);
}

// Random selections duplicated and deleted at frame 1 (so the current points are not
// refilled from the base): names follow their objects, the tree shows every object once,
// every facet's corners stay inside its own object's points, and the three point sets of
// every original stay apart as they were made. A copy is made in the base set alone.
TEST_F(ObjectLife, RandomDuplicationsAndDeletionsKeepTheSceneConsistent) {
    std::mt19937 random(5);
    for (int i = 1; i <= 8; ++i) {
        std::string name(1, 't');
        SeparatePointSets(AddTriangle(3.0 * i, name.append(std::to_string(i))));
    }
    CurrentFrame = 1;
    for (int round = 0; round < 12; ++round) {
        for (int n = 1; n <= ObjectCount; ++n) Select(n, random() % 3 == 0);
        std::map<std::string, double> baseXOfName;
        for (int n = 1; n <= ObjectCount; ++n) baseXOfName[ObjectName[n]] = BasePointX[ObjectFirstPoint[n]];
        DuplicateOrDeleteSelection(round % 2);
        std::set<int> shown;
        for (int r = 1; r <= ObjectCount; ++r) {
            ASSERT_TRUE(TreeObjectAt[r] >= 1 && TreeObjectAt[r] <= ObjectCount);
            shown.insert(TreeObjectAt[r]);
        }
        ASSERT_EQ(static_cast<int>(shown.size()), ObjectCount);
        for (int n = 1; n <= ObjectCount; ++n) {
            ASSERT_EQ(ObjectFirstPoint[n], n == 1 ? 1 : ObjectLastPoint[n - 1] + 1);
            ASSERT_EQ(ObjectPointCount[n], 3);
            for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                for (int32_t p : Corners(f)) ASSERT_TRUE(p >= ObjectFirstPoint[n] && p <= ObjectLastPoint[n]);
            // A survivor keeps its name; a fresh copy is "-" and its source's name.
            const std::string key = baseXOfName.count(ObjectName[n]) ? ObjectName[n] : ObjectName[n].substr(1);
            ASSERT_TRUE(baseXOfName.count(key)) << ObjectName[n];
            EXPECT_EQ(BasePointX[ObjectFirstPoint[n]], baseXOfName[key]) << ObjectName[n];
            // The base and rest sets stay apart; the current points are the evaluation's, rebuilt
            // from the base at frame 1.
            if (ObjectName[n][0] == 't') {
                for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
                    EXPECT_EQ(RestPointX[p] - BasePointX[p], RestOffset - BaseOffset) << ObjectName[n];
            }
        }
    }
}

TEST_F(ObjectLife, DuplicateNamesTheCopyAndSelectsIt) {
    AddTriangle(0, "Sphere");
    AddTriangle(5, "other");
    Select(1);
    CurrentObject[1] = 1;
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 3);
    EXPECT_EQ(ObjectName[3], "-Sphere");
    EXPECT_EQ(ObjectSelected(1, 3), 1);
    EXPECT_EQ(ObjectSelected(1, 1), 0);
    EXPECT_EQ(CurrentObject[1], 3);
    EXPECT_EQ(TreeObjectAt[3], 3);
    // The copy lies on its source, in the current state too after the frame is evaluated.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PointX[ObjectFirstPoint[3] + i], PointX[ObjectFirstPoint[1] + i]);
}

TEST_F(ObjectLife, SelectedCameraIsReportedAndTheMeshesAreCopied) {
    AddTriangle(0, "a");
    AddObject({}, {}, KindCamera, "cam");
    AddTriangle(5, "b");
    for (int n : {1, 2, 3}) Select(n);
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(ObjectName[4], "-a");
    EXPECT_EQ(ObjectName[5], "-b");
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(ObjectSelected(1, 2), 0);  // the camera was deselected with the other sources
    for (int r = 1; r <= ObjectCount; ++r) EXPECT_EQ(TreeObjectAt[r], r);
}

TEST_F(ObjectLife, DuplicatedHierarchyKeepsParentAndChild) {
    AddTriangle(0, "parent");
    AddTriangle(2, "child");
    AddTriangle(4, "lonely child");
    AddTriangle(6, "top");
    TreeRowState[2].depth = 1;
    TreeRowState[3].depth = 1;
    Select(1);
    Select(2);
    Select(3, false);
    Select(4);
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 7);
    EXPECT_EQ(ObjectName[5], "-parent");
    EXPECT_EQ(TreeRowState[5].depth, 0);
    EXPECT_EQ(TreeRowState[6].depth, 1);  // still the parent's child
    EXPECT_EQ(TreeRowState[7].depth, 0);
    EXPECT_EQ(ParentObjectOf(6), 5);
    EXPECT_GT(TreeRowState[5].key, TreeRowState[4].key);
    EXPECT_EQ(NextTreeOrderKey, TreeRowState[7].key + 1);

    // A child selected without its parent becomes a top-level copy.
    FreshScene();
    AddTriangle(0, "parent");
    AddTriangle(2, "child");
    TreeRowState[2].depth = 1;
    Select(1, false);
    Select(2);
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 3);
    EXPECT_EQ(TreeRowState[3].depth, 0);
}

// A mirrored copy: points mirrored across the middle of the copied group, every facet
// wound the other way with edge flags 0 and 1 exchanged, the frame turned half a turn.
TEST_F(ObjectLife, MirroredDuplicateReversesWindingAndTurnsTheFrame) {
    const int n = AddObject({{10, 0, 0}, {30, 0, 1}, {10, 5, 2}}, {{1, 2, 3}});
    FacetEdgeFlags[ObjectFirstFacet[n]] = 1 | 4;  // edges A-B and C-A
    // Frame: axes along world x, y, z around (20, 2, 1).
    const double c[3] = {20, 2, 1};
    for (int axis = 0; axis < 3; ++axis)
        for (int a = 0; a < 3; ++a) {
            ObjectBaseFrame(n, 2 * axis, a) = c[a] - (a == axis ? 1 : 0);
            ObjectBaseFrame(n, 2 * axis + 1, a) = c[a] + (a == axis ? 1 : 0);
        }
    for (int a = 0; a < 3; ++a) ObjectBaseFrame(n, 6, a) = c[a];
    Select(n);
    DuplicateMode = 2;
    DuplicateOrDeleteSelection(1);
    DuplicateMode = 0;
    ASSERT_EQ(ObjectCount, 2);

    // The group spans x 10..30 alone, so the copy covers 10..30 as well.
    const int32_t p = ObjectFirstPoint[2];
    EXPECT_EQ(BasePointX[p], 30);
    EXPECT_EQ(BasePointX[p + 1], 10);
    EXPECT_EQ(BasePointY[p + 2], 5);
    const int32_t f = ObjectFirstFacet[2];
    EXPECT_EQ(Corners(f), (std::array<int32_t, 3>{p + 2, p + 1, p}));
    EXPECT_EQ(FacetEdgeFlags[f], 2 | 4);

    // Half a turn about y around the mirrored centre (20, 2, 1): x and z axes reverse.
    EXPECT_NEAR(ObjectBaseFrame(2, 6, 0), 20, 1e-12);
    EXPECT_NEAR(ObjectBaseFrame(2, 1, 0), 19, 1e-12);  // +X end now at -1 in x
    EXPECT_NEAR(ObjectBaseFrame(2, 3, 1), 3, 1e-12);   // +Y end unchanged
    EXPECT_NEAR(ObjectBaseFrame(2, 5, 2), 0, 1e-12);   // +Z end now at -1 in z
}

TEST_F(ObjectLife, MirrorAcrossTheMiddleOfTheGroup) {
    AddObject({{-10, 0, 0}, {0, 0, 0}, {-10, 1, 0}}, {{1, 2, 3}});
    AddObject({{20, 0, 0}, {30, 0, 0}, {20, 1, 0}}, {{1, 2, 3}});
    Select(1);
    Select(2);
    DuplicateMode = 2;
    DuplicateOrDeleteSelection(1);
    DuplicateMode = 0;
    ASSERT_EQ(ObjectCount, 4);
    // The part at 20..30 maps to -10..0 about the group's middle x = 10.
    EXPECT_EQ(BasePointX[ObjectFirstPoint[4]], 0);
    EXPECT_EQ(BasePointX[ObjectFirstPoint[4] + 1], -10);
}

TEST_F(ObjectLife, BoneCopiedWithItsSkinIsBoundToTheSkinsCopy) {
    const int skin = AddTriangle(0, "skin");
    const int bone = AddTriangle(3, "bone");
    TreeRowState[2].depth = 1;
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].SkinObject = skin;
    ObjectRecordTable[bone].SkinPointCount = 2;
    ObjectRecordTable[bone].SkinListHandle = AllocateSkinList(2);
    (*SkinListData(ObjectRecordTable[bone].SkinListHandle))[1] = {2, 32767};
    Select(skin);
    Select(bone);
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 4);
    EXPECT_EQ(ObjectRecordTable[4].SkinObject, 3);
    ASSERT_NE(ObjectRecordTable[4].SkinListHandle, 0);
    EXPECT_NE(ObjectRecordTable[4].SkinListHandle, ObjectRecordTable[bone].SkinListHandle);
    EXPECT_EQ((*SkinListData(ObjectRecordTable[4].SkinListHandle))[1].weight, 32767);

    // Duplicated alone, the bone's copy is unbound.
    for (int n = 1; n <= 4; ++n) Select(n, false);
    Select(bone);
    DuplicateOrDeleteSelection(1);
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(ObjectRecordTable[5].SkinObject, 0);
    EXPECT_EQ(ObjectRecordTable[5].SkinListHandle, 0);
}

// The object limit ends the duplication; a bone whose skin was not copied stays unbound.
TEST_F(ObjectLife, ObjectLimitStopsTheDuplication) {
    const int bone = AddTriangle(3, "bone");
    const int skin = AddTriangle(0, "skin");
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].SkinObject = skin;
    Select(bone);
    Select(skin);
    // Pretend the scene holds 4999 objects: the rest are empty lights.
    for (int n = 3; n <= 4999; ++n) {
        ObjectKind[n] = KindCamera + 1;  // never copied, never selected
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
        TreeObjectAt[n] = static_cast<int16_t>(n);
        TreeRowState[n].key = n;
    }
    ObjectCount = 4999;
    DuplicateOrDeleteSelection(1);
    EXPECT_EQ(ObjectCount, 5000);
    EXPECT_EQ(ObjectName[5000], "-bone");
    EXPECT_EQ(ObjectRecordTable[5000].SkinObject, 0);  // its skin's copy was never made
    EXPECT_EQ(QueuedMessageCount, 1);                  // the object-limit message
    EXPECT_EQ(ObjectSelected(1, 5000), 1);
}

}  // namespace
