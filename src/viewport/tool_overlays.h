#pragma once
// The tool overlays drawn on a viewport window after its picture: which ones the current tool
// mode shows (one table of conditions) and the routines that draw each on DrawDC.
#include <cstdint>

#include "platform/ui/ui_types.h"

enum class ToolOverlay : std::uint8_t {
    SelectionBox,       // the box along the current object's axes
    SelectionRect,      // the screen rectangle of the selection
    ObjectAxes,
    ForwardKinematics,
    InverseKinematics,
    ReferencePoint,
    TextureFrame,
    ScaleAxes,
    ObjectCenterCrosses,
    ToolCenterCrosshair,  // crosshair at ToolCenterX/Y/Z
    CursorCrosshair,      // crosshair at the 3-D cursor
    RotateAxes,
    MagnetRings,
    BoneZones,
    BoneRubberBand,
};

struct ToolOverlayList {
    ToolOverlay items[6];
    int count = 0;
    void Add(ToolOverlay o) { items[count++] = o; }
};

// The overlays of the current ToolMode and tool state, in drawing order.
ToolOverlayList ChooseToolOverlays();
// Draws them on the window's DC (as DrawDC).
void DrawToolOverlays(plat::WindowId window);
// How many times the overlays were drawn on a window since start.
inline long ToolOverlayPassCount = 0;

// ---- The overlays ----
void DrawSelectionBoxOverlay();
void DrawSelectionRectOverlay();
void DrawObjectAxesOverlay();
void DrawForwardKinematicsOverlay();
void DrawInverseKinematicsOverlay();
void DrawReferencePointMarker();
void DrawTextureFrameOverlay();
void DrawScaleAxesOverlay();
void DrawObjectCenterCrosses();
void DrawCenterCrosshair(double x, double y, double z);
void DrawRotateAxesOverlay();
void DrawMagnetRings();
void DrawBoneZonesOverlay();
void DrawBoneRubberBand();
