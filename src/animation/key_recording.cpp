#include "animation/key_recording.h"

#include <cmath>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/key_capture.h"
#include "animation/key_placement.h"
#include "animation/track_services.h"
#include "desk/dialog_windows.h"
#include "model/capacity.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

// Inserts a key at CurrentFrame into track t of object n before slot j, or after it when j is
// the last key and lies before the frame; returns the new slot, or -1 when the track is full
// and the tables cannot grow (message 157 is then queued).
int InsertKey(int n, int t, int j) {
    const int r = n - 1, last = TrackKeyCount(r, t);
    if (last >= KeyCapacity && !EnsureAnimationKeyCapacity(ObjectCount, last + 1, 0, false)) return -1;
    const int slot = (j == last && KeyFrame(j, r, t) < CurrentFrame) ? j + 1 : j;
    for (int k = last; k >= slot; --k) {
        KeyFrame(k + 1, r, t) = KeyFrame(k, r, t);
        CopyKeyData(n, n, k, k + 1, t);
    }
    KeyFrame(slot, r, t) = CurrentFrame;
    TrackKeyCount(r, t) = static_cast<std::int16_t>(last + 1);
    return slot;
}

// The rest values of the kind's own values and of the material follow a key at frame 1, so
// that frames 0 and 1 show the same light, sky or material.
void CoupleFrameOneKey(int n, int t) {
    const int r = n - 1;
    if (CurrentFrame == 1)
        CopyKeyData(n, n, 1, 0, t);
    else if (CurrentFrame == 0 && TrackKeyCount(r, t) >= 1 && KeyFrame(1, r, t) == 1)
        CopyKeyData(n, n, 0, 1, t);
}

}  // namespace

int FindKeySlot(int r, int t) {
    const int last = TrackKeyCount(r, t);
    int j = 0;
    while (j < last && KeyFrame(j, r, t) < CurrentFrame) ++j;
    return j;
}

bool EditorVetoesTrack(int32_t trackMask, int t) {
    return (Win4DialogId == OwnerLightEditor && trackMask == 8 && t != 3) ||
           (Win4DialogId == OwnerMaterialEditor && trackMask == 64 && t != 6);
}

void SetKeyAtCurrentFrame(int32_t n, int32_t trackMask, bool explicitKey) {
    const int r = n - 1;
    if (KeyFrame.Empty() || n < 1 || n > ObjectCount || r > KeyObjectCapacity) return;
    // Keys lie at the animation's frames; below frame 0 a key would take the rest key's slot.
    if (CurrentFrame < 0 || CurrentFrame > LastAnimationFrame) return;
    for (int t = 0; t <= 6; ++t) {
        if (!((trackMask | ForceTracks) & (1 << t))) continue;
        if (EditorVetoesTrack(trackMask, t) || !IsTrackAllowed(n, t)) continue;
        const int j = FindKeySlot(r, t);
        if (KeyFrame(j, r, t) == CurrentFrame) {
            CaptureKeyState(n, j, trackMask, t, explicitKey, false);
        } else {
            const int k = InsertKey(n, t, j);
            if (k < 0) continue;
            CaptureKeyState(n, k, trackMask, t, explicitKey, true);
            if (t == 0 && k > 0) KeyBsplineOn(k, r) = KeyBsplineOn(k - 1, r);
            KeyAcceleration(k, r, t, 0) = KeyAcceleration(k, r, t, 1) = 0;
        }
        if (t == 3 || t == 6) CoupleFrameOneKey(n, t);
    }
}

void ApplyParentScales(int n, double& x, double& y, double& z) {
    const int row = TreeRowOfObject(n);
    if (CurrentFrame == 0 || row < 1 || TreeRowState[row].depth == 0) return;
    constexpr double Tiny = 1e-9;
    for (int r = ParentRowOf(row); r >= 1; r = ParentRowOf(r)) {
        const int p = TreeObjectAt[r];
        if (!IsTrackAllowed(p, 2) || p - 1 > KeyScale.Upper(1) || KeyScale.Empty()) continue;
        const double rest[3] = {KeyScale(0, p - 1, 0), KeyScale(0, p - 1, 1), KeyScale(0, p - 1, 2)};
        if (!(rest[0] > Tiny && rest[1] > Tiny && rest[2] > Tiny)) continue;
        double now[3];
        InterpolateScaleKey(p, now[0], now[1], now[2]);
        if (!(now[0] > Tiny && now[1] > Tiny && now[2] > Tiny)) continue;
        if (std::fabs(now[0] - rest[0]) <= Tiny && std::fabs(now[1] - rest[1]) <= Tiny &&
            std::fabs(now[2] - rest[2]) <= Tiny)
            continue;
        Matrix3 m;
        BuildObjectAxisScaleMatrix(p, rest[0] / now[0], rest[1] / now[1], rest[2] / now[2], m);
        const double v[3] = {x, y, z};
        x = m(1, 1) * v[0] + m(1, 2) * v[1] + m(1, 3) * v[2];
        y = m(2, 1) * v[0] + m(2, 2) * v[1] + m(2, 3) * v[2];
        z = m(3, 1) * v[0] + m(3, 2) * v[1] + m(3, 3) * v[2];
    }
}
