#include "animation/key_recording.h"

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "animation/key_capture.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"

namespace {
// Slot of the key at CurrentFrame in track t of object slot r, inserting one
// when none is there; -1 when the tables have no room.
int FindOrInsertKey(int r, int t) {
  int last = TrackKeyCount(r, t);
  int k = 0;
  while (k <= last && KeyFrame(k, r, t) < CurrentFrame) ++k;
  if (k <= last && KeyFrame(k, r, t) == CurrentFrame) return k;
  if (last + 1 > KeyCapacity) return -1;
  for (int j = last; j >= k; --j) {
    KeyFrame(j + 1, r, t) = KeyFrame(j, r, t);
    for (int a = 0; a < 3; ++a) {
      if (t == 0) KeyPosition(j + 1, r, a) = KeyPosition(j, r, a);
      if (t == 1)
        for (int row = 0; row <= 3; ++row)
          KeyRotationFrame(j + 1, r, row, a) = KeyRotationFrame(j, r, row, a);
    }
  }
  KeyFrame(k, r, t) = CurrentFrame;
  TrackKeyCount(r, t) = static_cast<int16_t>(last + 1);
  return k;
}

}  // namespace

void SetKeyAtCurrentFrame(int32_t n, int32_t trackMask, bool frameOnly) {
  int r = n - 1;
  if (KeyFrame.Empty() || r < 0 || r > KeyObjectCapacity) return;
  for (int t = 0; t <= 1; ++t) {
    if (!(trackMask & (1 << t))) continue;
    int k = FindOrInsertKey(r, t);
    if (k < 0) continue;
    CaptureKeyState(n, k, t);
    ObjectRecordTable[n].TrackMask |= 1u << t;
  }
}

void EvaluateAnimation() {}
