#include <algorithm>

#include "animation/track_services.h"
#include "model/call_record.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/tool_settings.h"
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

void UpdateSelectionBox() {
  bool any = false;
  for (int o = 1; o <= ObjectCount; ++o) {
    if (ObjectSelected(ObjectGroup, o) != 1 || ObjectKind[o] == KindBackground) continue;
    for (int a = 0; a < 3; ++a) {
      const double lo = ObjectBox(2 * a, o), hi = ObjectBox(2 * a + 1, o);
      SelectionBoxMin[a] = any ? std::min(SelectionBoxMin[a], lo) : lo;
      SelectionBoxMax[a] = any ? std::max(SelectionBoxMax[a], hi) : hi;
    }
    any = true;
  }
  if (!any)
    for (int a = 0; a < 3; ++a) SelectionBoxMin[a] = SelectionBoxMax[a] = 0;
  for (int a = 0; a < 3; ++a) SelectionReference[a] = (SelectionBoxMin[a] + SelectionBoxMax[a]) / 2;
  // Corners 0-3 on the near z face counter-clockwise from the minimum, 4-7 behind them.
  for (int c = 0; c < 8; ++c) {
    const bool hx = c == 1 || c == 2 || c == 5 || c == 6, hy = (c & 3) >= 2, hz = c >= 4;
    SelectionBoxCorners[c][0] = hx ? SelectionBoxMax[0] + 1 : SelectionBoxMin[0] - 1;
    SelectionBoxCorners[c][1] = hy ? SelectionBoxMax[1] + 1 : SelectionBoxMin[1] - 1;
    SelectionBoxCorners[c][2] = hz ? SelectionBoxMax[2] + 1 : SelectionBoxMin[2] - 1;
  }
  for (int a = 0; a < 3; ++a) SelectionBoxExtent[a] = SelectionBoxMax[a] - SelectionBoxMin[a] + 2;
}

void ApplyMoveToSelectionBox() {
  double* pan[3] = {&ViewPanX, &ViewPanY, &ViewPanZ};
  const double limit = WorldLimit;
  if (MoveToolKind == 1) {
    for (int a = 0; a < 3; ++a) *pan[a] = std::clamp(SelectionReference[a], -limit, limit);
    return;
  }
  double d[3];
  for (int a = 0; a < 3; ++a) {
    d[a] = *pan[a] - SelectionReference[a];
    if (SelectionBoxMax[a] + d[a] > limit) d[a] = limit - SelectionBoxMax[a];
    if (SelectionBoxMin[a] + d[a] < -limit) d[a] = -limit - SelectionBoxMin[a];
  }
  MoveDeltaX = d[0];
  MoveDeltaY = d[1];
  MoveDeltaZ = d[2];
  for (int o = 1; o <= ObjectCount; ++o)
    if (ObjectSelected(ObjectGroup, o) == 1 && ObjectKind[o] != KindBackground) MoveObjectBy(o, true, false);
  MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
}

void UpdateMoveTool() { RecordStandInCall("UpdateMoveTool"); }
void UpdateScaleTool() { RecordStandInCall("UpdateScaleTool"); }
void UpdateRotateTool() { RecordStandInCall("UpdateRotateTool"); }
void UpdateOrbitButtons() { RecordStandInCall("UpdateOrbitButtons"); }
