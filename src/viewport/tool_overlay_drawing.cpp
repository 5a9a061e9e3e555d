// Stand-in: the tool overlays draw nothing yet; lacks selection boxes and rectangles, axes,
// centre crosses, texture frames, kinematics, magnet and bone overlays.
#include "viewport/tool_overlays.h"

void DrawSelectionBoxOverlay() {}
void DrawSelectionRectOverlay() {}
void DrawObjectAxesOverlay() {}
void DrawForwardKinematicsOverlay() {}
void DrawInverseKinematicsOverlay() {}
void DrawReferencePointMarker() {}
void DrawTextureFrameOverlay() {}
void DrawScaleAxesOverlay() {}
void DrawObjectCenterCrosses() {}
void DrawCenterCrosshair(double, double, double) {}
void DrawRotateAxesOverlay() {}
void DrawMagnetRings() {}
void DrawBoneZonesOverlay() {}
void DrawBoneRubberBand() {}
