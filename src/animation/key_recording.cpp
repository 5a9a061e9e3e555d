#include "animation/key_recording.h"

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "model/frame.h"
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

FrameRecord ReferenceRecord(int n) {
  FrameRecord f;
  for (int a = 0; a < 3; ++a) {
    f.e[a] = ObjectReferenceFrame(n, 6, a);
    f.e[3 + a] = ObjectReferenceFrame(n, 1, a) - ObjectReferenceFrame(n, 0, a);
    f.e[6 + a] = ObjectReferenceFrame(n, 3, a) - ObjectReferenceFrame(n, 2, a);
    f.e[9 + a] = ObjectReferenceFrame(n, 5, a) - ObjectReferenceFrame(n, 4, a);
  }
  return f;
}
}  // namespace

void SetKeyAtCurrentFrame(int32_t n, int32_t trackMask, bool frameOnly) {
  int r = n - 1;
  if (KeyFrame.Empty() || r < 0 || r > KeyObjectCapacity) return;
  FrameRecord ref = ReferenceRecord(n);
  if (trackMask & 1) {
    int k = FindOrInsertKey(r, 0);
    if (k >= 0) {
      double x = ObjectFrame(n, 6, 0), y = ObjectFrame(n, 6, 1), z = ObjectFrame(n, 6, 2);
      TransformPointToFrame(ref, x, y, z);
      KeyPosition(k, r, 0) = x, KeyPosition(k, r, 1) = y, KeyPosition(k, r, 2) = z;
      ObjectRecordTable[n].TrackMask |= 1;
    }
  }
  if (trackMask & 2) {
    int k = FindOrInsertKey(r, 1);
    if (k >= 0) {
      // The three axes expressed in the reference frame (origin zero: directions).
      ref.e[0] = ref.e[1] = ref.e[2] = 0;
      for (int row = 0; row < 3; ++row) {
        double v[3];
        for (int a = 0; a < 3; ++a)
          v[a] = ObjectFrame(n, 2 * row + 1, a) - ObjectFrame(n, 2 * row, a);
        TransformPointToFrame(ref, v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, row, a) = v[a];
      }
      ObjectRecordTable[n].TrackMask |= 2;
    }
  }
}

void EvaluateAnimation() {}
