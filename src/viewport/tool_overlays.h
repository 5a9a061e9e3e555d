#pragma once
// The tool overlays drawn on a viewport window after its picture: which ones the current tool
// mode shows (one table of conditions) and the routines that draw each on DrawDC.
#include <cstdint>

#include "platform/ui/ui_types.h"
#include "viewport/overlay_pens.h"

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

// ---- The overlays (each draws on DrawDC, in the current plane view) ----
// The selection's box as a dotted rectangle widened by a pixel, with solid corner marks.
void DrawSelectionRectOverlay();
// A small marker at the selection's reference point.
void DrawReferencePointMarker();
// The faces of the selection box that face the viewer, dotted, with handles at the corners.
void DrawSelectionBoxOverlay();
// A crosshair over the whole view at the world point, with four corner markers.
void DrawCenterCrosshair(double x, double y, double z);
// A short cross at the centre of every selected object.
void DrawObjectCenterCrosses();
// The current object's three axes, S / 3.75 long, with labels.
void DrawObjectAxesOverlay();
// Object o's axes through its centre, S / k long where active and 0.4 of that in grey elsewhere.
void DrawObjectAxisSet(int o, bool activeX, bool activeY, bool activeZ, double k);
// DrawObjectAxisSet of the selected objects but the current one (the scale tool's axes with
// k = 15, the rotate tool's axis with k = 6), then DrawObjectAxesOverlay.
void DrawScaleAxesOverlay();
void DrawRotateAxesOverlay();
// The current texture layer's frame as a grid with its axes and labels.
void DrawTextureFrameOverlay();

// Joint axes of the current object (forward) or of its inverse-kinematics chain with the links
// between the members' centres.
void DrawForwardKinematicsOverlay();
void DrawInverseKinematicsOverlay();
void DrawJointAxes(int o);       // S / 3.75 long
void DrawChainJointAxes(int o);  // 40 pixels long
void DrawChainLink(int a, int b);
// Eight inverted circles about the mesh editor's drag point, each 1.5 times smaller.
void DrawMagnetRings();
// The anchor of the next bone and a line from it to the world point (the 3-D cursor).
void DrawBoneRubberBand(double x, double y, double z);
// The inner and outer influence zones of the current bone.
void DrawBoneZonesOverlay();
// A circle of 16 segments of radius r about the centre, perpendicular to d. With turn set its
// points are turned afresh; without, the points of the last turned call are used.
void DrawCircle3D(double r, const double* centre, const double* d, OverlayColor c, bool turn);
// The outline of a capsule of radius r about the bone from root to tip, its half circles in the
// plane of the object's frame point p (1 or 5) and the turning axis; turn as above.
void DrawBoneCapsule(int o, int p, double r, const double* root, const double* tip, OverlayColor c, bool turn);
