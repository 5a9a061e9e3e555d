#pragma once
// The skin lists of the bones: the blocks that an object record's SkinListHandle names, kept
// with the scene like the record itself; the bones tool fills them (meshops/skin_services.h).
#include <cstdint>
#include <vector>

// A bone's skin list: per skinned point its offset and its weight (32767 = 1.0), 8 bytes a
// point. Lists are kept by handle; handle 0 is no list.
struct SkinListEntry {
    int32_t pointOffset;
    int32_t weight;
};
// Allocates a zero-filled list of `points` entries; returns its handle, 0 when memory is short.
int32_t AllocateSkinList(int32_t points);
// The entries of a list; nullptr for handle 0 or a freed handle.
std::vector<SkinListEntry>* SkinListData(int32_t handle);

// Frees bone n's skin list and sets its SkinListHandle and SkinPointCount to 0.
void FreeSkinList(int n);
// Frees the skin lists of every object of the scene.
void FreeAllSkinLists();
