/*
 * Decides which of the seven key tracks an object may hold, writes an object's rest key and copies
 * key values between slots and objects. ResetObjectTracks asks IsTrackAllowed track by track
 * before it captures the present state into key 0. CopyKeyData copies one key of one track and
 * leaves track 3 to a helper that picks the tables by the target's kind. Object numbers start at 1
 * and key table rows at 0, so object n owns row n - 1.
 */
#include "animation/track_services.h"

#include <algorithm>

#include "animation/animation_state.h"
#include "animation/key_capture.h"
#include "desk/tool_mode.h"
#include "environment/background_keys.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "project/project_file.h"

namespace {

template <class T>
void CopyValues(KeyTable<T, 3>& table, int count, int from, int fromRow, int to, int toRow) {
    for (int i = 0; i < count; ++i) table(to, toRow, i) = table(from, fromRow, i);
}

// Track 3 keeps different values by kind: an area light its colour and range, a light all its
// values, the camera its focus and the background its sky (these two without an object row).
void CopyKindKey(int target, int from, int fromRow, int to, int toRow) {
    // The target's kind alone chooses the tables, so the source should be of the same kind. Camera
    // and background keys are indexed by slot only: when from equals to, nothing changes,
    // whichever objects are named.
    switch (ObjectKind[target]) {
        case KindCamera:
            KeyCameraFocus(to) = KeyCameraFocus(from);
            break;
        case KindBackground:
            // All values, map bytes and cloud layers, whatever the sky uses at present.
            for (int c = 0; c < BackgroundKeyComponents; ++c) KeyBackgroundValues(to, c) = KeyBackgroundValues(from, c);
            for (int b = 0; b < 120; ++b) KeyBackgroundColorMap(to, b) = KeyBackgroundColorMap(from, b);
            for (int layer = 0; layer < 10; ++layer)
                for (int c = 0; c < CloudKeyComponents; ++c)
                    KeyCloudLayers(to, layer, c) = KeyCloudLayers(from, layer, c);
            break;
        case KindLight:
            CopyValues(KeyLightValues, 4, from, fromRow, to, toRow);
            CopyValues(KeyLightColors, 3, from, fromRow, to, toRow);
            CopyValues(KeyLightShape, 7, from, fromRow, to, toRow);
            CopyValues(KeyLightFlags, 3, from, fromRow, to, toRow);
            break;
        default:
            KeyLightColors(to, toRow, 0) = KeyLightColors(from, fromRow, 0);
            KeyLightColors(to, toRow, 2) = KeyLightColors(from, fromRow, 2);
            break;
    }
}

}  // namespace

bool IsTrackAllowed(int n, int t) {
    if (n < 1 || n >= static_cast<int>(ObjectKind.size())) return false;
    const std::int16_t kind = ObjectKind[n];
    const ObjectRecord& o = ObjectRecordTable[n];
    const bool light = kind == KindLight;
    // A light with LightKind below 2 has no place, so tracks 0 to 2 are refused for it, while
    // track 3 stays open.
    const bool placed = !(light && LightKind[n] < 2) && !o.FireChild && kind != KindBackground;
    switch (t) {
        case 0:
            return placed;
        case 1:
            return placed && kind != KindPlane;
        case 2:
            return placed && kind != KindPlane && kind != KindCamera;
        case 3:
            return light || o.AreaLight || kind == KindCamera || kind == KindBackground;
        case 4:
            return kind != KindCamera && !o.FireChild && !o.HelperObject;
        case 5:
            return kind == KindMesh || kind == KindPatch;
        case 6:
            return !light && kind != KindCamera && kind != KindBackground && !o.IsFire && !o.HelperObject;
        default:
            return false;
    }
}

void ResetObjectTracks(int n) {
    if (n < 1) return;
    if (!SelectionReadMode) EnsureAnimationKeyCapacity(std::max(ObjectCount, n), KeyCapacity, 29, false);
    // Stops when the tables do not reach this object, whether growing them failed or was skipped.
    // Both capacities are highest indexes: row n - 1 may equal KeyObjectCapacity, and a
    // KeyCapacity of 0 still offers key 0.
    if (n - 1 > KeyObjectCapacity || KeyCapacity < 0) return;
    if (CurrentFrame != 0 || ToolMode == 5 || ToolMode == 8) StoreAnimationBase(n);
    KeyCaptureOptions = 0;
    const int r = n - 1;
    // Fire lamps and planes keep where they stand although they may not key it.
    const bool keepsRestFrame = ObjectRecordTable[n].FireChild != 0 || ObjectKind[n] == KindPlane;
    for (int t = 0; t <= 6; ++t) {
        TrackKeyCount(r, t) = 0;
        KeyFrame(0, r, t) = 0;
        KeyAcceleration(0, r, t, 0) = 0;
        KeyAcceleration(0, r, t, 1) = 0;
        if (t == 5) {
            // As a new key starts, so that a track it may not key reads back as written.
            KeyDeformData(0, r, 0) = KeyDeformData(0, r, 1) = 0;
            KeyDeformData(0, r, 2) = 1;
        }
        // RestKeyTracks is 111, that is 127 less 16, so bit 4 is missing from the mask and the
        // on/off value is written directly.
        if (t == 4)
            KeyOff(0, r) = 1;
        else if (IsTrackAllowed(n, t) || (t <= 2 && keepsRestFrame))
            CaptureKeyState(n, 0, RestKeyTracks, t, true, false);
    }
    KeyBsplineOn(0, r) = 0;
}

void MoveTracksOfDeletedObject(int n) {
    // The ascending order matters: with object 3 of 5 deleted, 4 goes to slot 3 and then 5 to slot
    // 4; the other way round, 5 would overwrite 4 before it had moved. ObjectCount must still
    // include the deleted object, or the last one would be left out.
    for (int i = n + 1; i <= ObjectCount; ++i) {
        if (ParticleCopyFlag[i] && (ParticlesActive & 1)) continue;
        CopyTrackKeys(i - 1, i);
    }
}

void CopyKeyData(int source, int target, int from, int to, int t) {
    const int fromRow = source - 1, toRow = target - 1;
    // The ease values are copied before t is looked at, so t must be 0 to 6 although the switch
    // ignores other values.
    KeyAcceleration(to, toRow, t, 0) = KeyAcceleration(from, fromRow, t, 0);
    KeyAcceleration(to, toRow, t, 1) = KeyAcceleration(from, fromRow, t, 1);
    switch (t) {
        case 0:
            CopyValues(KeyPosition, 3, from, fromRow, to, toRow);
            // The spline switch has no track of its own and travels with the position key.
            KeyBsplineOn(to, toRow) = KeyBsplineOn(from, fromRow);
            break;
        case 1:
            for (int row = 0; row <= 3; ++row)
                for (int a = 0; a < 3; ++a)
                    KeyRotationFrame(to, toRow, row, a) = KeyRotationFrame(from, fromRow, row, a);
            KeyRotationAngle(to, toRow) = KeyRotationAngle(from, fromRow);
            CopyValues(KeyKinematicData, 3, from, fromRow, to, toRow);
            break;
        case 2:
            CopyValues(KeyScale, 3, from, fromRow, to, toRow);
            break;
        case 3:
            CopyKindKey(target, from, fromRow, to, toRow);
            break;
        case 4:
            KeyOff(to, toRow) = KeyOff(from, fromRow);
            break;
        case 5:
            CopyValues(KeyDeformData, 3, from, fromRow, to, toRow);
            break;
        case 6:
            CopyValues(KeyMaterialBytes, 52, from, fromRow, to, toRow);
            CopyValues(KeyMaterialPercents, 8, from, fromRow, to, toRow);
            break;
        default:
            break;
    }
}
