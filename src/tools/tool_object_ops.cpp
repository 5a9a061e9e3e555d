#include "animation/track_services.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/tool_state.h"

void MoveObjectBy(int32_t n, bool whole, bool keepReference) {
  const double d[3] = {MoveDeltaX, MoveDeltaY, MoveDeltaZ};
  bool rest = ObjectDeformed[n] & 1;
  Table<double, 2>& box = rest ? ObjectRestBox : ObjectBox;
  Table<double, 2>& center = rest ? ObjectRestCenter : ObjectCenter;
  Table<double, 3>& oriented = rest ? ObjectRestOrientedBox : ObjectOrientedBox;
  std::vector<double>& px = rest ? RestPointX : PointX;
  std::vector<double>& py = rest ? RestPointY : PointY;
  std::vector<double>& pz = rest ? RestPointZ : PointZ;
  for (int a = 0; a < 3; ++a) {
    box(2 * a, n) += d[a];
    box(2 * a + 1, n) += d[a];
    center(n, a) += d[a];
    oriented(n, 0, a) += d[a];
  }
  for (int32_t i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) {
    px[i] += d[0];
    py[i] += d[1];
    pz[i] += d[2];
  }
  for (int p = 0; p <= 6; ++p)
    for (int a = 0; a < 3; ++a) {
      ObjectFrame(n, p, a) += d[a];
      if (!keepReference) ObjectReferenceFrame(n, p, a) += d[a];
    }
  if (CurrentFrame == 0 && !TextureLayerFrames.Empty())
    for (int layer = 0; layer <= 12; ++layer)
      for (int a = 0; a < 3; ++a) TextureLayerFrames(layer, n, 0, a) += d[a];
}

void MoveObjectAtFrameZero(int32_t n, double dx, double dy, double dz) {
  const int32_t frame = CurrentFrame;
  CurrentFrame = 0;
  MoveDeltaX = dx;
  MoveDeltaY = dy;
  MoveDeltaZ = dz;
  MoveObjectBy(n, true, false);
  MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
  CurrentFrame = frame;
}

void UpdateSelectionBox() {}
