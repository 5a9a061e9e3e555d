#include "animation/legacy_keys.h"

#include <algorithm>
#include <new>

#include "model/call_record.h"

bool EnsureLegacyKeyFrameRoom(int k, int r) {
    if (k < 0 || r < 0) return false;
    if (k <= LegacyKeyFrames.Upper(0) && r <= LegacyKeyFrames.Upper(1)) return true;
    const int keys = std::max(k, LegacyKeyFrames.Upper(0));
    const int objects = std::max(r, LegacyKeyFrames.Upper(1));
    Table<double, 4> grown;
    try {
        grown.Dim(keys, objects, 3, 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int key = 0; key <= LegacyKeyFrames.Upper(0); ++key)
        for (int slot = 0; slot <= LegacyKeyFrames.Upper(1); ++slot)
            for (int row = 0; row <= 3; ++row)
                for (int a = 0; a <= 2; ++a) grown(key, slot, row, a) = LegacyKeyFrames(key, slot, row, a);
    LegacyKeyFrames.swap(grown);
    return true;
}

void ConvertLoadedKeys(int first, int last) {
    RecordStandInCall("ConvertLoadedKeys(" + std::to_string(first) + "," + std::to_string(last) + ")");
}
