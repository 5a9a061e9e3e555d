/*
 * Keeps the skin lists in a map from handle to entries. Object records hold just the handle, so a
 * list has to be freed before its record is overwritten.
 */
#include "model/skin_lists.h"

#include <map>
#include <new>
#include <stdexcept>

#include "model/scene_tables.h"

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
        // The counter moves on before the allocation, so a failed or freed handle is not given out
        // again.
        const int32_t handle = NextSkinHandle++;
        SkinLists()[handle] = std::vector<SkinListEntry>(static_cast<size_t>(points), SkinListEntry{0, 0});
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
}

// The pointer survives changes to other lists, because map nodes do not move.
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
    // Has to run before ObjectCount is reset; with 0 nothing is freed.
    for (int n = 1; n <= ObjectCount; ++n) FreeSkinList(n);
}
