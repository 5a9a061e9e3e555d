/*
 * Deforms skins in two separate passes that share the mesh work arrays. For the first,
 * CarryBoneRestFrames stores where each bone would be had it only followed its skin, and
 * DeformSkinsByBones turns the bound points from there to the bone's present frame. The second,
 * DeformSkinsByScaledBones, scales points about the bones' centres. Both clear the work values of
 * the marked skins, sum weighted displacements per point, and add them to the points last. The
 * marks in AnimMarkBits carry the information from one step to the next.
 */
#include "animation/bone_skin.h"

#include <algorithm>
#include <vector>

#include "animation/transform_registers.h"
#include "meshops/skin_services.h"
#include "model/frame.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "model/tree_rows.h"

namespace {

// A weight of 32767 gives a point the bone's whole displacement, and 8192 about a quarter of it.
constexpr double FullWeight = 32767;

bool InScene(int n) { return n >= 1 && n <= ObjectCount; }
bool IsBone(int n) { return ObjectRecordTable[n].BoneKind != 0; }
bool IsHelper(int n) { return ObjectRecordTable[n].HelperObject != 0; }

// Bone b's skin list when it has one with SkinPointCount entries or more; nullptr otherwise.
const std::vector<SkinListEntry>* ListOf(int b) {
    const ObjectRecord& o = ObjectRecordTable[b];
    if (o.SkinListHandle == 0 || o.SkinPointCount <= 0) return nullptr;
    const std::vector<SkinListEntry>* list = SkinListData(o.SkinListHandle);
    if (list == nullptr || static_cast<int32_t>(list->size()) < o.SkinPointCount) return nullptr;
    return list;
}

// Calls visit(row, object) for every bone and helper object of the chain below row r, in order.
template <class Visit>
void WalkBoneChain(int r, Visit visit) {
    // Skipping works by moving row to the end of the foreign subtree, after which the loop steps
    // past it. With the chain in rows 5 to 9 and a mesh at row 6 whose subtree ends at 8, the
    // visits go from row 5 to row 9.
    const int last = LastRowOfSubtree(r);
    for (int row = r + 1; row <= last; ++row) {
        const int o = TreeObjectAt[row];
        if (!InScene(o)) continue;
        if (IsBone(o) || IsHelper(o))
            visit(row, o);
        else
            row = LastRowOfSubtree(row);
    }
}

// Clears MeshMarkByte and the work values of the points of every object marked in the set;
// false when no object is marked.
bool ClearMarkedSkins(AnimMarkSet set) {
    bool any = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!AnimMarked(n, set)) continue;
        any = true;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            MeshMarkByte[p] = 0;
            MeshWorkX[p] = MeshWorkY[p] = MeshWorkZ[p] = 0;
        }
    }
    return any;
}

// Adds the work values to the marked points of every object marked in the set.
void AddMarkedDisplacements(AnimMarkSet set) {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!AnimMarked(n, set)) continue;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (!MeshMarkByte[p]) continue;
            PointX[p] += MeshWorkX[p];
            PointY[p] += MeshWorkY[p];
            PointZ[p] += MeshWorkZ[p];
        }
    }
}

// Adds to the work values of every point of bone b's list the displacement that the cached
// matrix about the transform origin, carried to the target, gives it, times the point's
// effective weight. Entries naming no point of the skin are passed over.
void AccumulateBoneDisplacements(int b) {
    // Displacements are measured from PointX..Z, which stay untouched until all bones are summed,
    // so the order of the bones does not change the blend. If a bone carries x from 10 to 14 with
    // weight 16384, about 2 is added. The weights of several bones are summed as they stand,
    // without being scaled to a total of 1.
    const std::vector<SkinListEntry>* list = ListOf(b);
    const int skin = ObjectRecordTable[b].SkinObject;
    if (list == nullptr || !InScene(skin)) return;
    for (int32_t i = 0; i < ObjectRecordTable[b].SkinPointCount; ++i) {
        const SkinListEntry& e = (*list)[i];
        const int32_t j = SkinEntryPoint(skin, e);
        if (j < 0) continue;
        const double w = EffectiveWeight(e) / FullWeight;
        double x = PointX[j], y = PointY[j], z = PointZ[j];
        CarryPointByCache(x, y, z);
        MeshWorkX[j] += (x - PointX[j]) * w;
        MeshWorkY[j] += (y - PointY[j]) * w;
        MeshWorkZ[j] += (z - PointZ[j]) * w;
        MeshMarkByte[j] = 1;
    }
}

void SetOrigin(double x, double y, double z) { TransformOriginX = x, TransformOriginY = y, TransformOriginZ = z; }
void SetTarget(double x, double y, double z) { TransformTargetX = x, TransformTargetY = y, TransformTargetZ = z; }

}  // namespace

bool AnimMarked(int n, AnimMarkSet set) { return n >= 0 && n <= AnimMarkBits.Upper(0) && AnimMarkBits(n, set) != 0; }

void SetAnimMark(int n, AnimMarkSet set) {
    if (n >= 0 && n <= AnimMarkBits.Upper(0)) AnimMarkBits(n, set) = 1;
}

void ClearAnimMarks(int n) {
    if (n < 0 || n > AnimMarkBits.Upper(0)) return;
    for (int set = 0; set <= AnimMarkBits.Upper(1); ++set) AnimMarkBits(n, set) = 0;
}

void CarryBoneRestFrames(int n) {
    // The mark comes before the tests, so helper objects and bones of other skins are in
    // BoneChainMark too, though they get no carried frame here.
    WalkBoneChain(TreeRowOfObject(n), [n](int, int o) {
        SetAnimMark(o, BoneChainMark);
        if (!IsBone(o) || ObjectRecordTable[o].SkinObject != n || ObjectRecordTable[o].SkinListHandle == 0) return;
        SetAnimMark(n, SkinMovedMark);
        SkinUpdatePending = true;
        double c[3] = {ObjectBaseFrame(o, 6, 0), ObjectBaseFrame(o, 6, 1), ObjectBaseFrame(o, 6, 2)};
        CarryPointByCache(c[0], c[1], c[2]);
        for (int i = 0; i < 3; ++i) AnimBoneFrame(o, 0, i) = c[i];
        for (int axis = 0; axis < 3; ++axis) {
            double v[3];
            // An axis is the difference between its two end rows, for Y row 3 minus row 2. Being a
            // direction, it is only rotated, while the centre above is carried as a point.
            for (int i = 0; i < 3; ++i) v[i] = ObjectBaseFrame(o, 2 * axis + 1, i) - ObjectBaseFrame(o, 2 * axis, i);
            RotateVectorByCache(v[0], v[1], v[2]);
            for (int i = 0; i < 3; ++i) AnimBoneFrame(o, axis + 1, i) = v[i];
        }
    });
}

void DeformSkinsByBones() {
    if (!ClearMarkedSkins(SkinMovedMark)) return;
    for (int r = 1; r <= ObjectCount; ++r) {
        const int b = TreeObjectAt[r];
        if (!InScene(b) || !AnimMarked(b, BoneChainMark) || IsHelper(b) || ListOf(b) == nullptr) continue;
        // Only a bone whose own skin carried it in this pass has a frame of this pass.
        const int skin = ObjectRecordTable[b].SkinObject;
        const int owner = BoneOwnerPosition(r);
        if (owner == 0 || TreeObjectAt[owner] != skin || !AnimMarked(skin, SkinMovedMark)) continue;
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < 3; ++i) {
                // B takes the carried axes and A the present ones; the matrix matched from them
                // has to turn the skin's points from the first to the second.
                AxisFrameB[axis][i] = AnimBoneFrame(b, axis + 1, i);
                AxisFrameA[axis][i] = ObjectFrame(b, 2 * axis + 1, i) - ObjectFrame(b, 2 * axis, i);
            }
        AxisFrameOptions = MatchRotation | MatchBuildMatrix;
        MatchAxisFrames();
        CopyMatrix3(MatchMatrix, CurrentRotation);
        CacheRotationMatrix();
        // Origin and target are the carried and the present centre, so the bone's shift against
        // its skin is applied together with its turn.
        SetOrigin(AnimBoneFrame(b, 0, 0), AnimBoneFrame(b, 0, 1), AnimBoneFrame(b, 0, 2));
        SetTarget(ObjectFrame(b, 6, 0), ObjectFrame(b, 6, 1), ObjectFrame(b, 6, 2));
        AccumulateBoneDisplacements(b);
    }
    AddMarkedDisplacements(SkinMovedMark);
}

void DeformSkinsByScaledBones() {
    if (!ClearMarkedSkins(SkinScaledMark)) return;
    for (int r = 1; r <= ObjectCount; ++r) {
        const int c = TreeObjectAt[r];
        if (!InScene(c) || !AnimMarked(c, BoneScaledMark)) continue;
        // A bone names its skin itself, while a helper object takes the one that owns its chain.
        // If no owner is found d stays 0, which InScene rejects.
        int d = 0;
        if (IsBone(c)) {
            d = ObjectRecordTable[c].SkinObject;
        } else {
            const int owner = BoneOwnerPosition(r);
            d = owner > 0 ? TreeObjectAt[owner] : 0;
        }
        if (!InScene(d)) continue;
        // CurrentRotation counts rows and columns from 1, ObjectAnimRotation from 0.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) CurrentRotation(i, j) = ObjectAnimRotation(c, i - 1, j - 1);
        CacheRotationMatrix();
        SetOrigin(ObjectFrame(c, 6, 0), ObjectFrame(c, 6, 1), ObjectFrame(c, 6, 2));
        // With the target equal to the origin the points are scaled about the bone's centre
        // without being shifted.
        SetTarget(TransformOriginX, TransformOriginY, TransformOriginZ);
        AccumulateScaledBoneSkin(r, d);
    }
    AddMarkedDisplacements(SkinScaledMark);
}

// Starts at row r itself, so a scaled bone's own points are included. A bone bound to another skin
// adds nothing, but the walk still goes on to its children. When a bone and its child are both
// scaled, this runs once for each, and the child's points receive both displacements, each
// measured from the same unscaled position.
void AccumulateScaledBoneSkin(int r, int d) {
    const int last = LastRowOfSubtree(r);
    for (int row = r; row <= last; ++row) {
        const int b = TreeObjectAt[row];
        if (!InScene(b)) continue;
        if (IsBone(b)) {
            if (ObjectRecordTable[b].SkinObject == d) AccumulateBoneDisplacements(b);
        } else if (!IsHelper(b)) {
            row = LastRowOfSubtree(row);
        }
    }
}
