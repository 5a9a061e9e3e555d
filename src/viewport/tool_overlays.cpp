/*
 * Picks the overlays that suit the current tool mode and state, then draws them on one window. A
 * pass points the shared DrawDC at the window, builds a list of overlay kinds and hands each entry
 * in turn to its drawing routine, so the order of the Add calls is the drawing order. The choice
 * only reads state and draws nothing. DrawDC is set just for the length of the pass, and the
 * drawing routines depend on it.
 */
#include "viewport/tool_overlays.h"

#include "animation/playback_state.h"
#include "desk/tool_mode.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "viewport/viewport_settings.h"

namespace {

using O = ToolOverlay;

// The group index is checked before it is used, and an entry of 0 means that the group has no
// current object.
bool HasCurrentObject() {
    return ObjectGroup >= 0 && ObjectGroup < static_cast<int>(CurrentObject.size()) && CurrentObject[ObjectGroup] > 0;
}

// The box of the selection: along the current object's axes when they are the tools' axes.
O Box() { return ObjectAxesMode == 1 && HasCurrentObject() ? O::SelectionBox : O::SelectionRect; }

void MoveOverlays(ToolOverlayList& l) {
    // The selection box is left out while a kinematics drag is being redrawn with objects shown as
    // boxes.
    const bool boxesWhileDragging = ShowAsBox == 1 && InteractiveRedraw != 0 && KinematicsMode != 0;
    if (!ObjectAxisEdit && !boxesWhileDragging) l.Add(Box());
    if (KinematicsMode == 0 && HasCurrentObject() && (ObjectAxesMode == 1 || ObjectAxisEdit == 1)) l.Add(O::ObjectAxes);
    if (KinematicsMode == 1) l.Add(O::ForwardKinematics);
    if (KinematicsMode == 2) l.Add(O::InverseKinematics);
    if (!ObjectAxisEdit) l.Add(O::ReferencePoint);
}

void ScaleOverlays(ToolOverlayList& l) {
    if (ObjectAxesMode == 1) {
        // Without a current object, or at selection level 0, the choice falls back to the axes of
        // the selected objects.
        if (HasCurrentObject() && SelectionLevel != 0)
            l.Add(O::ObjectAxes);
        else if (SelectionExists)
            l.Add(O::ScaleAxes);
    } else if (SelectionExists) {
        l.Add(ScaleOwnCenters ? O::ObjectCenterCrosses : O::ToolCenterCrosshair);
    }
    if (SelectionExists) l.Add(Box());
}

void RotateOverlays(ToolOverlayList& l) {
    if (ObjectAxesMode == 1) {
        // Axis editing wins over own centres, so the current object's axes alone are shown even
        // when each object turns about its own centre.
        if (HasCurrentObject() && (OwnCenters == 0 || ObjectAxisEdit == 1))
            l.Add(O::ObjectAxes);
        else if (OwnCenters == 1 && SelectionExists)
            l.Add(O::RotateAxes);
    } else if (SelectionExists) {
        l.Add(OwnCenters ? O::ObjectCenterCrosses : O::ToolCenterCrosshair);
    }
    if (!ObjectAxisEdit) l.Add(O::SelectionBox);
}

void Draw(O o) {
    switch (o) {
    case O::SelectionBox: DrawSelectionBoxOverlay(); break;
    case O::SelectionRect: DrawSelectionRectOverlay(); break;
    case O::ObjectAxes: DrawObjectAxesOverlay(); break;
    case O::ForwardKinematics: DrawForwardKinematicsOverlay(); break;
    case O::InverseKinematics: DrawInverseKinematicsOverlay(); break;
    case O::ReferencePoint: DrawReferencePointMarker(); break;
    case O::TextureFrame: DrawTextureFrameOverlay(); break;
    case O::ScaleAxes: DrawScaleAxesOverlay(); break;
    case O::ObjectCenterCrosses: DrawObjectCenterCrosses(); break;
    case O::ToolCenterCrosshair: DrawCenterCrosshair(ToolCenterX, ToolCenterY, ToolCenterZ); break;
    case O::CursorCrosshair: DrawCenterCrosshair(Cursor3dX, Cursor3dY, Cursor3dZ); break;
    case O::RotateAxes: DrawRotateAxesOverlay(); break;
    case O::MagnetRings: DrawMagnetRings(); break;
    case O::BoneZones: DrawBoneZonesOverlay(); break;
    case O::BoneRubberBand: DrawBoneRubberBand(Cursor3dX, Cursor3dY, Cursor3dZ); break;
    }
}

}  // namespace

ToolOverlayList ChooseToolOverlays() {
    ToolOverlayList l;
    const bool textures = TextureMode != 0;
    switch (ToolMode) {
    case 1:
        // In texture mode the frame replaces the tool's whole usual set, here and for modes 3 and
        // 4.
        if (textures) l.Add(O::TextureFrame);
        else MoveOverlays(l);
        break;
    case 3:
        if (textures) l.Add(O::TextureFrame);
        else ScaleOverlays(l);
        break;
    case 4:
        if (textures) l.Add(O::TextureFrame);
        else RotateOverlays(l);
        break;
    case 7:
        // The rings need both a selection and permission to drag points; the crosshair is
        // considered only when they are not shown.
        if (SelectionExists && MeshPointDragAllowed) l.Add(O::MagnetRings);
        else if (CurrentObjectOnly) l.Add(O::CursorCrosshair);
        break;
    case 9:
        if (DeformerObject != 0) l.Add(O::ObjectAxes), l.Add(O::SelectionBox);
        break;
    case 10:
        // Nothing is drawn over a running animation, whatever the skin mode.
        if (AnimPlaying) break;
        if (SkinMode == 1) l.Add(O::BoneZones);
        else if (SkinMode == 0) l.Add(O::CursorCrosshair), l.Add(O::BoneRubberBand);
        break;
    default:
        break;  // the view, camera and profile editor modes draw none
    }
    return l;
}

void DrawToolOverlays(plat::WindowId window) {
    if (!plat::WindowExists(window)) return;
    // The count goes up for a pass with an empty list too, but not for a window that no longer
    // exists.
    ++ToolOverlayPassCount;
    DrawDC = &plat::WindowDC(window);
    const ToolOverlayList l = ChooseToolOverlays();
    for (int k = 0; k < l.count; ++k) Draw(l.items[k]);
    // Clearing the pointer ends the pass: routines that test DrawDC then return without drawing if
    // called outside one.
    DrawDC = nullptr;
}
