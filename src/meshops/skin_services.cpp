#include "meshops/skin_services.h"

#include "model/call_record.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "model/tree_rows.h"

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
    for (int i = 1; i <= ObjectCount; ++i) {
        ObjectRecord& r = ObjectRecordTable[i];
        if (r.BoneKind != 0 && r.SkinObject > n) r.SkinObject -= 1;
    }
}

void SumSkinWeights(int n) { RecordStandInCall("SumSkinWeights", n); }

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
