/*
 * Ties bones to the mesh or patch above them in the object tree and keeps each bone's list of
 * weighted points matching that skin. The tree is read as rows, parents before children, with a
 * depth per row: owners are found by walking up, bones by walking down a subtree. A list is
 * replaced by marking points in MeshMarkByte, putting weights into SkinPointWeights if wanted, and
 * calling BuildSkinList; SumSkinWeights then derives the effective weights. These work arrays are
 * shared scratch, so marks set before SumSkinWeights or RemapSkinPoints are lost.
 */
#include "meshops/skin_services.h"

#include <cmath>

#include "generators/nurbs_patch.h"
#include "meshops/mesh_edit_settings.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "ui/vector_angles.h"

namespace {

// Object numbers start at 1 and 0 stands for none, so the tests below answer false for 0 before
// they read a table.
bool ValidObject(int n) { return n >= 1 && n <= ObjectCount; }
bool IsBone(int o) { return ValidObject(o) && ObjectRecordTable[o].BoneKind != 0; }
bool IsHelper(int o) { return ValidObject(o) && ObjectRecordTable[o].HelperObject != 0; }
bool IsSkinKind(int o) { return ValidObject(o) && (ObjectKind[o] == KindMesh || ObjectKind[o] == KindPatch); }
int Depth(int r) { return TreeRowState[r].depth; }

// Null covers both a bone without a list and one whose block is shorter than SkinPointCount, so a
// caller that gets a list may index it up to SkinPointCount - 1.
std::vector<SkinListEntry>* ListOf(int bone) {
    const ObjectRecord& r = ObjectRecordTable[bone];
    if (r.SkinListHandle == 0 || r.SkinPointCount <= 0) return nullptr;
    std::vector<SkinListEntry>* list = SkinListData(r.SkinListHandle);
    if (list == nullptr || static_cast<int32_t>(list->size()) < r.SkinPointCount) return nullptr;
    return list;
}

// Clears MeshMarkByte and MeshWorkIndex over the points of skin.
void ClearSkinScratch(int skin) {
    for (int32_t p = ObjectFirstPoint[skin]; p <= ObjectLastPoint[skin]; ++p) {
        MeshMarkByte[p] = 0;
        MeshWorkIndex[p] = 0;
    }
}

// Calls f(bone) for every bone in the subtree below skin's row, looking through helper objects
// and passing over the subtrees of other objects.
template <class F>
void ForBonesBelow(int skin, F f) {
    const int row = TreeRowOfObject(skin);
    if (row < 1) return;
    const int last = LastRowOfSubtree(row);
    for (int r = row + 1; r <= last; ++r) {
        const int o = TreeObjectAt[r];
        if (IsBone(o)) {
            f(o);
        } else if (!IsHelper(o)) {
            // Jumps to the last row of this subtree, and the loop's increment moves past it.
            // BoneOwnerPosition stops at such an object too, so the bones under it are not skin's.
            r = LastRowOfSubtree(r);
        }
    }
}

}  // namespace

int BoneOwnerPosition(int row) {
    if (row < 1 || row > ObjectCount) return 0;
    int d = Depth(row);
    if (d <= 0) return 0;
    // Rows at depth d or deeper are siblings and their subtrees; the first shallower one is the
    // parent. For a bone at depth 3 under a helper at 2 under a mesh at 1, the helper lowers d to
    // 2 and the mesh's row is returned.
    for (int r = row - 1; r >= 1; --r) {
        if (Depth(r) >= d) continue;
        const int o = TreeObjectAt[r];
        if (!IsBone(o) && !IsHelper(o)) return IsSkinKind(o) ? r : 0;
        if (--d <= 0 || Depth(r) == 0) return 0;
    }
    return 0;
}

int SkinOwnerOfBone(int b) {
    const int owner = BoneOwnerPosition(TreeRowOfObject(b));
    return owner > 0 ? TreeObjectAt[owner] : 0;
}

int FirstBoneBelow(int o) {
    const int row = TreeRowOfObject(o);
    if (row < 1) return 0;
    const int d = Depth(row);
    // The subtree ends at the first row no deeper than o. Deeper rows than d + 1 are skipped here
    // and count only through the recursive call on a helper, so the result is the first in row
    // order.
    for (int r = row + 1; r <= ObjectCount && Depth(r) > d; ++r) {
        if (Depth(r) != d + 1) continue;
        const int child = TreeObjectAt[r];
        if (IsBone(child)) return child;
        if (IsHelper(child)) {
            const int bone = FirstBoneBelow(child);
            if (bone != 0) return bone;
        }
    }
    return 0;
}

void MarkSkinnedObjects() {
    int r = 1;
    while (r <= ObjectCount) {
        const int o = TreeObjectAt[r];
        // An owner's row comes before its bones' rows, so its flag is cleared here before a bone
        // further down sets it again.
        ObjectRecordTable[o].CarriesBones = 0;
        if (!IsBone(o)) {
            ++r;
            continue;
        }
        const int owner = BoneOwnerPosition(r);
        if (owner > 0) {
            const int skin = TreeObjectAt[owner];
            ObjectRecordTable[skin].CarriesBones = 1;
            JointLocked[skin] = 1;
        }
        const int d = Depth(r);
        // Bones that follow directly at this depth or deeper hang from the same owner, so they
        // need no lookup of their own. A shallower bone or another object ends the run and goes
        // back to the outer loop.
        for (++r; r <= ObjectCount && IsBone(TreeObjectAt[r]) && Depth(r) >= d; ++r)
            ObjectRecordTable[TreeObjectAt[r]].CarriesBones = 0;
    }
}

void RebindBoneSkins() {
    for (int r = 1; r <= ObjectCount; ++r) {
        const int a = TreeObjectAt[r];
        if (!IsBone(a)) continue;
        const int owner = BoneOwnerPosition(r);
        const int c = owner > 0 ? TreeObjectAt[owner] : 0;
        if (c == ObjectRecordTable[a].SkinObject) continue;
        // The entries refer to points of the old skin, so the list has to go before the bone is
        // tied to another one.
        FreeSkinList(a);
        ObjectRecordTable[a].SkinObject = c;
    }
}

void UnbindBonesOfDeletedObject(int n) {
    const ObjectRecord& gone = ObjectRecordTable[n];
    if (!gone.CarriesBones && gone.BoneKind != 0) FreeSkinList(n);
    if (gone.CarriesBones) {
        for (int i = 1; i <= ObjectCount; ++i) {
            ObjectRecord& r = ObjectRecordTable[i];
            if (r.BoneKind != 0 && r.SkinObject == n) {
                FreeSkinList(i);
                r.SkinObject = 0;
            }
        }
    }
    // Has to follow the loop above: lowering first would turn a binding to n + 1 into n and unbind
    // the wrong bone. With n = 4, a SkinObject of 5 becomes 4 and one of 3 stays.
    for (int i = 1; i <= ObjectCount; ++i) {
        ObjectRecord& r = ObjectRecordTable[i];
        if (r.BoneKind != 0 && r.SkinObject > n) r.SkinObject -= 1;
    }
}

int32_t SkinEntryPoint(int skin, const SkinListEntry& e) {
    if (!IsSkinKind(skin)) return -1;
    if (ObjectKind[skin] == KindPatch) {
        const NurbsRecord& rec = NurbsRecordTable[skin];
        // Patch entries hold a column and row counted from 1; mesh entries hold an offset from the
        // object's first point, counted from 0.
        const int u = PatchColumn(e), v = PatchRow(e);
        if (u < 1 || v < 1 || u > rec.Columns || v > rec.Rows) return -1;
        const int32_t p = NurbsControlPointIndex(skin, u, v);
        return p >= ObjectFirstPoint[skin] && p <= ObjectLastPoint[skin] ? p : -1;
    }
    if (e.pointOffset < 0 || e.pointOffset >= ObjectPointCount[skin]) return -1;
    return ObjectFirstPoint[skin] + e.pointOffset;
}

void BuildSkinList(int skin, int bone, int32_t count) {
    // The old list goes even when count is 0, which leaves the bone without one. Weights to be
    // kept must be copied to SkinPointWeights beforehand, as RemapSkinPoints does.
    FreeSkinList(bone);
    if (count <= 0 || !IsSkinKind(skin)) return;
    const int32_t handle = AllocateSkinList(count);
    std::vector<SkinListEntry>* list = SkinListData(handle);
    if (list == nullptr) return;
    const bool patch = ObjectKind[skin] == KindPatch;
    const int32_t first = ObjectFirstPoint[skin];
    const bool weights = SkinPointWeightsOn && static_cast<int32_t>(SkinPointWeights.size()) >= ObjectPointCount[skin];
    int32_t k = 0;
    // The test on k keeps the writes inside the block if more points are marked than count says.
    for (int32_t p = first; p <= ObjectLastPoint[skin] && k < count; ++p) {
        if (!MeshMarkByte[p]) continue;
        SkinListEntry& e = (*list)[k];
        if (patch) {
            int32_t u = 0, v = 0;
            // k has not advanced yet, so the next marked point takes this slot and the list gets
            // no gap.
            if (!NurbsControlPointOfIndex(skin, p, u, v)) continue;
            SetPatchReference(e, static_cast<int16_t>(u), static_cast<int16_t>(v));
        } else {
            e.pointOffset = p - first;
        }
        if (weights) SetAssignedWeight(e, SkinPointWeights[p - first]);
        ++k;
    }
    list->resize(k);  // fewer marked points than announced: the list holds what was written
    ObjectRecordTable[bone].SkinListHandle = handle;
    ObjectRecordTable[bone].SkinPointCount = k;
    if (k == 0) FreeSkinList(bone);
}

void FreeSkinListsOfObject(int skin) {
    for (int b = 1; b <= ObjectCount; ++b)
        if (ObjectRecordTable[b].SkinObject == skin) FreeSkinList(b);
}

// Needs two passes, because a point's scale is known only once all bones have been added up.
// Weights of 30000 and 20000 on one point sum to 50000, above 32767, and become 19660 and 13107; a
// sum of 32767 or less leaves them as assigned.
void SumSkinWeights(int skin) {
    if (!IsSkinKind(skin)) return;
    ClearSkinScratch(skin);
    bool found = false;
    ForBonesBelow(skin, [&](int bone) {
        std::vector<SkinListEntry>* list = ObjectRecordTable[bone].SkinObject == skin ? ListOf(bone) : nullptr;
        if (list == nullptr) return;
        found = true;
        for (int32_t i = 0; i < ObjectRecordTable[bone].SkinPointCount; ++i) {
            const int32_t p = SkinEntryPoint(skin, (*list)[i]);
            if (p < 0) continue;
            MeshWorkIndex[p] += AssignedWeight((*list)[i]);
            if (MeshWorkIndex[p] > 32767) MeshMarkByte[p] = 1;
        }
    });
    if (!found) return;
    ForBonesBelow(skin, [&](int bone) {
        std::vector<SkinListEntry>* list = ObjectRecordTable[bone].SkinObject == skin ? ListOf(bone) : nullptr;
        if (list == nullptr) return;
        for (int32_t i = 0; i < ObjectRecordTable[bone].SkinPointCount; ++i) {
            SkinListEntry& e = (*list)[i];
            const int32_t p = SkinEntryPoint(skin, e);
            if (p < 0) continue;
            const int16_t w = AssignedWeight(e);
            SetEffectiveWeight(e, MeshMarkByte[p] ? static_cast<int16_t>(
                                                        RoundToInt32(static_cast<double>(w) / MeshWorkIndex[p] * 32767))
                                                  : w);
        }
    });
}

// Runs after the patch has its new size, since the shifted references are checked against the
// current Columns and Rows. With du = 1 an entry at column 1 moves to column 2; with du = -1 it
// would land on column 0 and is dropped.
void RemapSkinPoints(int patch, int du, int dv) {
    if (!IsSkinKind(patch) || ObjectKind[patch] != KindPatch || !ObjectRecordTable[patch].CarriesBones) return;
    const int32_t first = ObjectFirstPoint[patch];
    // The work weights of the patch's points carry the kept entries' weights into the new lists.
    SkinPointWeights.assign(static_cast<std::size_t>(ObjectPointCount[patch]), -1);
    SkinPointWeightsOn = 1;
    const NurbsRecord& rec = NurbsRecordTable[patch];
    bool rebuilt = false;
    ForBonesBelow(patch, [&](int bone) {
        std::vector<SkinListEntry>* list = ListOf(bone);
        if (list == nullptr) return;
        // Only the marks are reset for each bone. Weights left by the previous bone stay unread,
        // because BuildSkinList looks only at marked points and each of those gets its weight
        // below.
        for (int32_t p = first; p <= ObjectLastPoint[patch]; ++p) MeshMarkByte[p] = 0;
        int32_t kept = 0;
        bool dropped = false;
        for (int32_t i = 0; i < ObjectRecordTable[bone].SkinPointCount; ++i) {
            const SkinListEntry& e = (*list)[i];
            const int u = PatchColumn(e) + du, v = PatchRow(e) + dv;
            if (u < 1 || v < 1 || u > rec.Columns || v > rec.Rows) {
                dropped = true;
                continue;
            }
            const int32_t p = NurbsControlPointIndex(patch, u, v);
            if (p < first || p > ObjectLastPoint[patch]) {
                dropped = true;
                continue;
            }
            MeshMarkByte[p] = 1;
            if (p - first < static_cast<int32_t>(SkinPointWeights.size()))
                SkinPointWeights[p - first] = AssignedWeight(e);
            ++kept;
        }
        // Without a shift the call only weeds out entries that name no point, so a list that lost
        // none is left alone.
        if (du == 0 && dv == 0 && !dropped) return;
        BuildSkinList(patch, bone, kept);
        rebuilt = true;
    });
    SkinPointWeights.clear();
    SkinPointWeightsOn = 0;
    if (rebuilt) SumSkinWeights(patch);
}

// Between the radii t falls from 1 to 0 and the bone's falloff kind shapes it. With radii 10 and
// 20 and d = 15, t is 0.5: kind 1 gives about 0.71, kind 2 about 0.29 and kind 3 exactly 0.5.
double BoneFalloffWeight(int bone, double d) {
    const ObjectRecord& b = ObjectRecordTable[bone];
    const double r1 = b.BoneRadius1, r2 = b.BoneRadius2;
    if (d > r2) return 0;
    // Nearly equal radii leave no falloff zone, and returning here also avoids dividing by their
    // difference.
    if (d <= r1 || std::fabs(r2 - r1) <= 1e-9) return 1;
    const double t = std::fmin(std::fmax(1 - (d - r1) / (r2 - r1), 0.0), 1.0);
    switch (b.BoneFalloff) {
        case 0:
            return GainCurve(0.8, t);
        case 1:
            return std::cos((1 - t) * M_PI / 2);
        case 2:
            return std::cos(((1 - t) * 90 + 90) * DegreesToRadians) + 1;
        case 3:
            return t;
        default:
            return 0;
    }
}
