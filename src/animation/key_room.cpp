// Room in the key tables for the keys a change is about to record.
#include <algorithm>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/tool_services.h"

namespace {

// Whether object n's track t needs room for a new key at CurrentFrame: it is full up to its
// second-last slot and has no key at the frame yet.
bool NeedsRoom(int n, int t) {
    const int r = n - 1;
    // The count is also the last key's slot, since slot 0 holds the rest key. With KeyCapacity 10,
    // a count of 8 passes and a count of 9 asks for room.
    if (TrackKeyCount(r, t) < KeyCapacity - 1) return false;
    // When every key lies before the frame, FindKeySlot gives the last one, so the frames differ
    // and the new key needs a slot. A key already at the frame is captured again in place.
    return KeyFrame(FindKeySlot(r, t), r, t) != CurrentFrame;
}

void EnsureKeyRoomForRows(int first, int last, int32_t mask) {
    // The loop must stop at the first failure: EnsureKeyRoomForObject sets KeyCapacityOk back to 1
    // on entry, so going on would lose the 0.
    for (int row = first; row <= last && KeyCapacityOk; ++row) EnsureKeyRoomForObject(TreeObjectAt[row], mask);
}

}  // namespace

bool FollowsSelectedAncestor(int n) {
    const int group = ObjectGroup;
    if (ObjectSelected(group, n) == 1 || ObjectVisible(group, n) != 0) return false;
    if (ObjectKind[n] == KindBackground || (ObjectKind[n] == KindLight && LightKind[n] < 2)) return false;
    return HasSelectedAncestor(n);
}

void EnsureKeyRoomForObject(int n, int32_t mask) {
    KeyCapacityOk = 1;
    if (n < 1 || n > ObjectCount || n - 1 > KeyObjectCapacity) return;
    for (int t = 0; t <= 6 && KeyCapacityOk; ++t) {
        // The same conditions as in SetKeyAtCurrentFrame; the two must agree, or a track gets
        // keyed without its room having been made here.
        if (!IsTrackAllowed(n, t) || !((mask | ForceTracks) & (1 << t)) || EditorVetoesTrack(mask, t)) continue;
        if (!NeedsRoom(n, t)) continue;
        // One slot for the new key and one to spare: a count of 9 asks for 11.
        KeyCapacityOk = EnsureAnimationKeyCapacity(ObjectCount, TrackKeyCount(n - 1, t) + 2, 0, false) ? 1 : 0;
    }
}

void EnsureKeyRoomForHierarchy(int n, int32_t mask) {
    KeyCapacityOk = 1;
    const int row = TreeRowOfObject(n);
    if (row < 1 || row > ObjectCount) {
        EnsureKeyRoomForObject(n, mask);
        return;
    }
    if (ForceTrackTree != 0)
        EnsureKeyRoomForRows(RootRowOf(row), LastRowOfHierarchy(row), mask);
    else if (ForceTrackChildren != 0 && n != CameraObject)
        EnsureKeyRoomForRows(row, LastRowOfSubtree(row), mask);
    else
        EnsureKeyRoomForObject(n, mask);
}

void EnsureKeyRoomForSelection(int32_t mask, bool followers) {
    KeyCapacityOk = 1;
    if (HasSubSelection) return;
    const bool forced = ForceTrackChildren != 0 || ForceTrackTree != 0;
    for (int n = 1; n <= ObjectCount && KeyCapacityOk; ++n) {
        // An object below a selected ancestor counts only when tracks are forced or the caller
        // asks for followers; an unselected one that follows nothing counts only through
        // ForceTrackTree.
        const bool candidate = ObjectSelected(ObjectGroup, n) == 1 || FollowsSelectedAncestor(n);
        const bool keyed = candidate ? !HasSelectedAncestor(n) || forced || followers
                                     : ForceTrackTree != 0 && HierarchyHasSelection(n);
        if (keyed) EnsureKeyRoomForObject(n, mask);
    }
}
