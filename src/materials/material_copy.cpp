#include "materials/material_copy.h"

#include "model/column_registry.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

constexpr int MaterialTrack = 6;
constexpr int TextureFrameCount = 13;

// The origins of the 13 texture frames of `to` (copied from `from`) moved by the difference
// of the two objects' centres in the modelling state.
void KeepFrameOffsets(int to, int from) {
    double shift[3];
    for (int a = 0; a < 3; ++a) shift[a] = ObjectBaseCenter(to, a) - ObjectBaseCenter(from, a);
    for (int f = 0; f < TextureFrameCount; ++f)
        for (int a = 0; a < 3; ++a) TextureLayerFrames(f, to, 0, a) += shift[a];
}

bool HasTrackSlot(int n) { return n >= 1 && n - 1 <= KeyObjectCapacity; }

// The material track of `to` becomes a copy of the track of `from`: count, frames, eases and
// the material values of every key.
void CopyMaterialTrack(int to, int from) {
    if (!HasTrackSlot(to) || !HasTrackSlot(from) || to == from) return;
    const int s = from - 1, d = to - 1;
    const int count = TrackKeyCount(s, MaterialTrack);
    TrackKeyCount(d, MaterialTrack) = static_cast<std::int16_t>(count);
    for (int k = 0; k <= count && k <= KeyCapacity; ++k) {
        KeyFrame(k, d, MaterialTrack) = KeyFrame(k, s, MaterialTrack);
        for (int e = 0; e < 2; ++e) KeyAcceleration(k, d, MaterialTrack, e) = KeyAcceleration(k, s, MaterialTrack, e);
        for (int b = 0; b <= 51; ++b) KeyMaterialBytes(k, d, b) = KeyMaterialBytes(k, s, b);
        for (int p = 0; p <= 7; ++p) KeyMaterialPercents(k, d, p) = KeyMaterialPercents(k, s, p);
    }
    const std::uint32_t bit = 1u << MaterialTrack;
    std::uint32_t& mask = ObjectRecordTable[static_cast<std::size_t>(to)].TrackMask;
    mask = (mask & ~bit) | (ObjectRecordTable[static_cast<std::size_t>(from)].TrackMask & bit);
}

}  // namespace

void CopyMaterial(int to, int from) {
    if (to != from) {
        for (const ObjectColumn& c : ObjectColumns())
            if (c.roles & ColumnMaterial) c.copySlot(from, to);
        KeepFrameOffsets(to, from);
    }
    if (ObjectRecordTable[static_cast<std::size_t>(to)].AreaLight) {
        SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(to)];
        s.GleamOn = 0;
        s.Gleaming = 0;
    }
    TexturePattern(to, 0) = static_cast<std::int16_t>(from);
    if (from != 0) CopyMaterialTrack(to, from);
}

void SyncReferencedMaterials() {
    for (int n = 1; n <= ObjectCount; ++n) {
        const int r = TexturePattern(n, 0);
        if (r == 0 || r == n || r < 1 || r > ObjectCount) continue;
        CopyMaterial(n, r);
    }
}
