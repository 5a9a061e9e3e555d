#include "meshops/skin_services.h"

#include <map>
#include <new>
#include <stdexcept>

#include "model/call_record.h"
#include "model/scene_tables.h"
#include "shell/tree_rows.h"

namespace {

std::map<int32_t, std::vector<SkinListEntry>>& SkinLists() {
    static std::map<int32_t, std::vector<SkinListEntry>> lists;
    return lists;
}

int32_t NextSkinHandle = 1;

}  // namespace

int32_t AllocateSkinList(int32_t points) {
    if (points < 0) return 0;
    try {
        const int32_t handle = NextSkinHandle++;
        SkinLists()[handle] = std::vector<SkinListEntry>(static_cast<size_t>(points), SkinListEntry{0, 0});
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
}

std::vector<SkinListEntry>* SkinListData(int32_t handle) {
    auto it = SkinLists().find(handle);
    return it == SkinLists().end() ? nullptr : &it->second;
}

void FreeSkinList(int n) {
    ObjectRecord& r = ObjectRecordTable[n];
    if (r.SkinListHandle != 0) SkinLists().erase(r.SkinListHandle);
    r.SkinListHandle = 0;
    r.SkinPointCount = 0;
}

void FreeAllSkinLists() {
    for (int n = 1; n <= ObjectCount; ++n) FreeSkinList(n);
}

void MarkSkinnedObjects() {
    for (int n = 1; n <= ObjectCount; ++n) ObjectRecordTable[n].CarriesBones = 0;
    for (int r = 1; r <= ObjectCount; ++r) {
        const int o = TreeObjectAt[r];
        if (o < 1 || o > ObjectCount) continue;
        if (ObjectKind[o] != KindMesh && ObjectKind[o] != KindPatch) continue;
        if (ObjectRecordTable[o].BoneKind != 0) continue;
        const int end = LastRowOfSubtree(r);
        for (int i = r + 1; i <= end; ++i) {
            const int b = TreeObjectAt[i];
            if (b >= 1 && b <= ObjectCount && ObjectRecordTable[b].BoneKind != 0) {
                ObjectRecordTable[o].CarriesBones = 1;
                break;
            }
        }
    }
}

void SumSkinWeights(int n) {}

void RestoreUndeformedPoints() {
    if (!ShowDeformations) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!ObjectDeformed[n]) continue;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            PointX[p] = RestPointX[p];
            PointY[p] = RestPointY[p];
            PointZ[p] = RestPointZ[p];
        }
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = ObjectRestCenter(n, a);
        for (int k = 0; k < 6; ++k) ObjectBox(k, n) = ObjectRestBox(k, n);
        for (int e = 0; e < 4; ++e)
            for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, e, a) = ObjectRestOrientedBox(n, e, a);
    }
}

void ApplyAllDeformations() {}

void MarkDeformedObjects() {}

void RebindBoneSkins() { RecordStandInCall("RebindBoneSkins"); }
