#pragma once
// The skin lists of the bones: the blocks that an object record's SkinListHandle names, kept
// with the scene like the record itself; the bones tool fills them (meshops/skin_services.h).
#include <cstdint>
#include <vector>

// A bone's skin list: per skinned point its reference and its two weights, 8 bytes a point, in
// increasing point order. The reference is the offset from the skin's first point for a mesh
// skin; for a patch skin the control point's column u (low i16) and row v (high i16), both from
// 1. The weight slot holds the assigned weight in its low i16 and the effective weight in its
// high i16 (0..32767, 32767 = 1.0); the effective weight is the assigned one scaled down where
// the bones on a point sum to more than 1. Lists are kept by handle; handle 0 is no list.
struct SkinListEntry {
    int32_t pointOffset;
    int32_t weight;
};

inline int32_t PackSkinHalves(int16_t low, int16_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
inline int16_t LowSkinHalf(int32_t word) { return static_cast<int16_t>(static_cast<uint32_t>(word) & 0xFFFF); }
inline int16_t HighSkinHalf(int32_t word) { return static_cast<int16_t>(static_cast<uint32_t>(word) >> 16); }

inline int16_t AssignedWeight(const SkinListEntry& e) { return LowSkinHalf(e.weight); }
inline int16_t EffectiveWeight(const SkinListEntry& e) { return HighSkinHalf(e.weight); }
inline void SetAssignedWeight(SkinListEntry& e, int16_t w) { e.weight = PackSkinHalves(w, HighSkinHalf(e.weight)); }
inline void SetEffectiveWeight(SkinListEntry& e, int16_t w) { e.weight = PackSkinHalves(LowSkinHalf(e.weight), w); }
inline int16_t PatchColumn(const SkinListEntry& e) { return LowSkinHalf(e.pointOffset); }
inline int16_t PatchRow(const SkinListEntry& e) { return HighSkinHalf(e.pointOffset); }
inline void SetPatchReference(SkinListEntry& e, int16_t u, int16_t v) { e.pointOffset = PackSkinHalves(u, v); }
// Allocates a zero-filled list of `points` entries; returns its handle, 0 when memory is short.
int32_t AllocateSkinList(int32_t points);
// The entries of a list; nullptr for handle 0 or a freed handle.
std::vector<SkinListEntry>* SkinListData(int32_t handle);

// Frees bone n's skin list and sets its SkinListHandle and SkinPointCount to 0.
void FreeSkinList(int n);
// Frees the skin lists of every object of the scene.
void FreeAllSkinLists();
