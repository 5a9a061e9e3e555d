#pragma once
// What the fuzz targets of the key clipboard and the editor's undo steps share: a scene of a few
// objects of different kinds with keys on their tracks, all chosen in the animation editor, and
// the checks that the key tables hold together after a read.
#include <cstdint>

#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/track_services.h"
#include "import_fuzz_scene.h"
#include "model/key_tables.h"
#include "model/scene_objects.h"

namespace fuzz_keys {

inline constexpr int kObjects = 5;
inline constexpr int kKinds[kObjects] = {0, 1, 111, 222, 333};

// The scene as every input finds it.
inline void ResetScene() {
    fuzz_scene::PrepareTables();
    ObjectCount = kObjects;
    EnsureAnimationKeyCapacity(kObjects, 20, 29, true);
    CameraObject = 4;
    BackgroundObject = 5;
    for (int o = 1; o <= kObjects; ++o) {
        ObjectKind[o] = static_cast<std::int16_t>(kKinds[o - 1]);
        LightKind[o] = static_cast<std::int16_t>(kKinds[o - 1] == 111 ? 3 : 0);
        ObjectRecord& r = ObjectRecordTable[o];
        r.TrackMask = r.ShownTrackMask = 127;
        r.TrackCount = 7;
        AnimEditorRowObject[o] = 1;
        TreeObjectAt[o] = static_cast<std::int16_t>(o);
        TreeRowState[o] = {0, o, 0};
        ClearObjectKeys(o - 1);
        for (int t = 0; t < 7; ++t) {
            TrackKeyCount(o - 1, t) = 3;
            for (int k = 0; k <= 3; ++k) KeyFrame(k, o - 1, t) = k * (10 + o + t);
            for (int v = 0; v < 3; ++v) KeyRotationFrame(0, o - 1, v, v) = 1;
        }
    }
    AnimFrameCount = 100;
    AnimStartFrame = 1;
    AnimEndFrame = 100;
    AnimEditorFirstFrame = 1;
}

// Every track within the tables, its keys rising from frame 0 within 0..9999.
inline void CheckKeys() {
    if (KeyObjectCapacity < ObjectCount - 1) __builtin_trap();
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t) {
            const int n = TrackKeyCount(o - 1, t);
            if (n < 0 || n > KeyCapacity || KeyFrame(0, o - 1, t) != 0) __builtin_trap();
            for (int k = 1; k <= n; ++k)
                if (KeyFrame(k, o - 1, t) <= KeyFrame(k - 1, o - 1, t) || KeyFrame(k, o - 1, t) > 9999)
                    __builtin_trap();
        }
    if (CurrentFrame < 0 || CurrentFrame > 9999 || AnimRangeAnchorFrame < 0 || AnimRangeAnchorFrame > 9999)
        __builtin_trap();
    if (AnimFrameCount < 0 || AnimFrameCount > 9999) __builtin_trap();
}

}  // namespace fuzz_keys
