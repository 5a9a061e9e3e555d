// Moving the scene camera by dragging, by offsets and orbits, aiming it, and keying it.
#include "tools/camera_drag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "model/frame.h"
#include "model/matrix.h"
#include "model/object_bounds.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "tools/camera_services.h"
#include "tools/camera_tool.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/vector_angles.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_redraw.h"

namespace {

// Track bits for the key mask: an orbit also turns the camera, so it needs bit 2 besides the
// position bit.
constexpr int kPositionTrack = 1, kMoveTracks = 3;
constexpr int kCameraDataBit = 8;
constexpr int kMoveCameraText = 19;

double ClampToWorld(double v) { return std::clamp<double>(v, -WorldLimit, WorldLimit); }

void ClampCameraPosition() {
    CameraPositionX = ClampToWorld(CameraPositionX);
    CameraPositionY = ClampToWorld(CameraPositionY);
    CameraPositionZ = ClampToWorld(CameraPositionZ);
}

// The camera's axes in world space: about axis 2 by +Y, times about axis 1 by +X, times about
// axis 3 by -Z.
Matrix3 CameraAxesInWorld() {
    Matrix3 x, y, z, yx, r;
    BuildAxisRotationMatrix(1, CameraAngleX * DegreesToRadians, x);
    BuildAxisRotationMatrix(2, CameraAngleY * DegreesToRadians, y);
    BuildAxisRotationMatrix(3, -CameraAngleZ * DegreesToRadians, z);
    // The product is Y X Z, so a vector is turned about axis 3 first. MoveCamera multiplies (a, b,
    // c) by it to get a world offset.
    MultiplyMatrix3(y, x, yx);
    MultiplyMatrix3(yx, z, r);
    return r;
}

// p becomes c + m (p - c).
void TurnAbout(const Matrix3& m, const double c[3], double p[3]) {
    // All three differences are taken before p is overwritten, since each new coordinate needs
    // every old one.
    const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    for (int r = 0; r < 3; ++r) p[r] = c[r] + m(r + 1, 1) * d[0] + m(r + 1, 2) * d[1] + m(r + 1, 3) * d[2];
}

// The drag's redraw: with ShowAsBox only the camera views now, the others at the release.
void RedrawAfterCameraDrag() {
    InteractiveRedraw = 255;
    if (ShowAsBox == 1) {
        DrawCameraViewports(0);
        // The plane views show the camera's gizmo: they follow at the release.
        if (CameraObject > 0 && ObjectVisible(ObjectGroup, CameraObject) == 1) SetPlaneViewportsDirty(true);
        RedrawDirtyOnRelease = 255;
    } else {
        RedrawAfterCameraChange();
    }
    InteractiveRedraw = 0;
}

}  // namespace

void AddCameraOffset() {
    // The offset itself is not cut, so at the world limit the camera moves by less than
    // CameraOffsetX, Y, Z say.
    CameraPositionX = ClampToWorld(CameraPositionX + CameraOffsetX);
    CameraPositionY = ClampToWorld(CameraPositionY + CameraOffsetY);
    CameraPositionZ = ClampToWorld(CameraPositionZ + CameraOffsetZ);
}

void MoveCamera(double a, double b, double c) {
    if (CameraDragMode == 0) {
        CameraOffsetX = a, CameraOffsetY = b, CameraOffsetZ = c;
        // In mode 2 a non-zero c is the dolly and shares the camera-axes move, so the orbits below
        // run only with c zero.
        AddCameraOffset();
    } else if (CameraDragMode == 1 || c != 0) {
        const Matrix3 r = CameraAxesInWorld();
        CameraOffsetX = r(1, 1) * a + r(1, 2) * b + r(1, 3) * c;
        CameraOffsetY = r(2, 1) * a + r(2, 2) * b + r(2, 3) * c;
        CameraOffsetZ = r(3, 1) * a + r(3, 2) * b + r(3, 3) * c;
        AddCameraOffset();
    } else if (a != 0) {
        // a wins over b: with both non-zero, only the turn about the vertical is made.
        OrbitStep = a;
        OrbitCamera(2);
    } else if (b != 0) {
        // OrbitCamera negates the step once more for its matrix, so b = 5 gives OrbitStep -5 and a
        // matrix angle of +5 degrees.
        OrbitStep = -b;
        OrbitCamera(1);
    }
}

// Changes the camera's position values, angles and frame directions. The object itself is carried
// to the new position afterwards by MoveCameraToPoint.
void OrbitCamera(int k) {
    const int n = CameraObject;
    if (n < 1 || n > ObjectCount) return;
    double c[3];
    // The result is ignored: with no other object selected, the camera orbits the origin.
    SelectionCenter(c[0], c[1], c[2]);
    double p[3] = {CameraPositionX, CameraPositionY, CameraPositionZ};
    if (k == 1) {
        // About the camera's own X axis: the position and the axis ends turn about the centre.
        const Matrix3 saved = CurrentRotation;
        BuildObjectAxisRotationMatrix(n, -OrbitStep, 0, 0);
        const Matrix3 r = CurrentRotation;
        // The build call leaves its matrix in CurrentRotation, so the earlier one is put back and
        // the cache refreshed; otherwise later users of either would work with the orbit step.
        CurrentRotation = saved;
        CacheRotationMatrix();
        TurnAbout(r, c, p);
        // Point 6 is the frame's centre. The axis ends turn about it and not about the orbit
        // centre, so the frame changes direction here without shifting.
        const double centre[3] = {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)};
        for (int q = 0; q <= 5; ++q) {
            double e[3] = {ObjectFrame(n, q, 0), ObjectFrame(n, q, 1), ObjectFrame(n, q, 2)};
            TurnAbout(r, centre, e);
            for (int a = 0; a < 3; ++a) ObjectFrame(n, q, a) = e[a];
        }
        // This branch turns the frame directly, so the angles have to be derived from it
        // afterwards; the vertical orbit below goes the other way, from angle to frame.
        DeriveCameraAngles();
        for (int axis = 0; axis < 3; ++axis) ShowCameraAngle(axis);
    } else if (k == 2) {
        Matrix3 r;
        BuildAxisRotationMatrix(2, OrbitStep * DegreesToRadians, r);
        TurnAbout(r, c, p);
        // Y is the leftmost factor of CameraAxesInWorld, so a turn about the world's vertical
        // simply adds to CameraAngleY and leaves X and Z alone.
        CameraAngleY = WrapAngleDegrees(CameraAngleY + OrbitStep);
        // CameraRotationY holds the world-to-camera turn, hence the minus, while r turned the
        // position by the plus angle.
        BuildAxisRotationMatrix(2, -CameraAngleY * DegreesToRadians, CameraRotationY);
        ShowCameraAngle(1);
        SetCameraFrameFromAngles();
    }
    CameraPositionX = p[0], CameraPositionY = p[1], CameraPositionZ = p[2];
    ClampCameraPosition();
}

void AimCameraAt(double x, double y, double z) {
    const double dx = x - CameraPositionX, dy = y - CameraPositionY, dz = z - CameraPositionZ;
    CameraAngleY = WrapAngleDegrees(-(AngleOfVector(dz, dx) * RadiansToDegrees));
    // h is the horizontal distance, against which the height difference gives the tilt. From (0,
    // 100, -1000) to the origin, dx is 0, dz and h are 1000 and dy is -100: the Y angle is 0 and
    // the camera tilts about 5.7 degrees down.
    const double h = std::sqrt(dz * dz + dx * dx);
    CameraAngleX = WrapAngleDegrees(AngleOfVector(h, dy) * RadiansToDegrees);
    BuildAxisRotationMatrix(1, -CameraAngleX * DegreesToRadians, CameraRotationX);
    BuildAxisRotationMatrix(2, -CameraAngleY * DegreesToRadians, CameraRotationY);
    ShowCameraAngle(0);
    ShowCameraAngle(1);
}

bool SelectionCenter(double& x, double& y, double& z) {
    ResetBoxAccumulators();
    bool found = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        // The camera is left out even when selected, or its own box would pull the orbit centre
        // towards it.
        if (n == CameraObject || ObjectSelected(ObjectGroup, n) != 1) continue;
        // The box values are stored in pairs per axis, so 0, 2, 4 make one corner and 1, 3, 5 the
        // opposite one; together they span the whole box.
        GrowBoxAccumulators(ObjectBox(0, n), ObjectBox(2, n), ObjectBox(4, n));
        GrowBoxAccumulators(ObjectBox(1, n), ObjectBox(3, n), ObjectBox(5, n));
        found = true;
    }
    // This is the middle of the joint box, not the mean of the objects' centres: x ranges 0 to 10
    // and 10 to 100 give 50, not 30.
    x = (BoxMinX + BoxMaxX) / 2;
    y = (BoxMinY + BoxMaxY) / 2;
    z = (BoxMinZ + BoxMaxZ) / 2;
    return found;
}

void MoveCameraToPoint() {
    const int n = CameraObject, g = ObjectGroup;
    if (n < 1 || n > ObjectCount) return;
    // MoveSelection acts on the selection, so the camera becomes the sole selected object for that
    // call. Objects count from 1, hence the extra element.
    std::vector<std::uint8_t> selected(static_cast<std::size_t>(ObjectCount) + 1);
    for (int o = 1; o <= ObjectCount; ++o) {
        selected[static_cast<std::size_t>(o)] = ObjectSelected(g, o);
        ObjectSelected(g, o) = 0;
    }
    const int current = CurrentObject[static_cast<std::size_t>(g)];
    const std::int16_t shiftLater = MoveRelativeOn;
    const std::int16_t subSelection = HasSubSelection;
    ObjectSelected(g, n) = 1;
    CurrentObject[static_cast<std::size_t>(g)] = n;
    MoveRelativeOn = 0;
    HasSubSelection = 0;
    // The move is the gap between the wanted position and the object's present centre, so a camera
    // already in place gets a zero move.
    MoveDeltaX = CameraPositionX - ObjectCenter(n, 0);
    MoveDeltaY = CameraPositionY - ObjectCenter(n, 1);
    MoveDeltaZ = CameraPositionZ - ObjectCenter(n, 2);
    CameraMoveActive = true;
    MoveSelection(true);
    CameraMoveActive = false;
    // The saved flags cover the object count at entry, so the move must not add objects.
    for (int o = 1; o <= ObjectCount; ++o) ObjectSelected(g, o) = selected[static_cast<std::size_t>(o)];
    CurrentObject[static_cast<std::size_t>(g)] = current;
    MoveRelativeOn = shiftLater;
    HasSubSelection = subSelection;
}

void SetCameraKeys(int mask) {
    const int n = CameraObject;
    if (n < 1 || n > ObjectCount) return;
    const int row = TreeRowOfObject(n);
    int first = row, last = row;
    // The range starts at the root row, so parents and siblings of the camera are keyed too, not
    // just its children.
    if (ForceTrackTree == 1 && row >= 1) {
        first = RootRowOf(row);
        last = LastRowOfHierarchy(row);
    }
    // Without a tree row there is no hierarchy to walk, and the camera alone is keyed.
    if (row < 1) {
        SetKeyAtCurrentFrame(n, mask, true);
        return;
    }
    for (int r = first; r <= last; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        // The lens bit goes to the camera alone: mask 11 stays 11 for it and becomes 3 for the
        // others.
        if (o == n)
            SetKeyAtCurrentFrame(o, mask, true);
        else
            SetKeyAtCurrentFrame(o, mask & ~kCameraDataBit, false);
    }
}

void DragCamera(plat::WindowId) {
    // The test is for equality, so holding a second button as well stops the camera drag.
    if (!ObjectDragPending || plat::MouseButtons() != plat::kLeftButton) return;
    if (DragFirstStep) {
        DragFirstStep = 0;
        DragPreviousX = MouseX;
        DragPreviousY = MouseY;
        return;
    }
    // Window y grows downwards, so dy is reversed to make an upward move positive.
    const double dx = MouseX - DragPreviousX, dy = DragPreviousY - MouseY;
    // A longer lens moves the camera less per pixel: focus 100 gives 0.5 units, focus 200 gives
    // 0.25. The focus must not be zero.
    const double s = 1.0 / (CameraFocus * 2 / 100);
    const bool alt = SelectionModifier == 6;
    // At most one of the three is set in mode 2, as MoveCamera would drop b beside a; the larger
    // pixel move decides, and a tie goes to the horizontal.
    double a = 0, b = 0, c = 0;
    if (CameraDragMode != 2) {
        a = s * dx;
        (alt ? c : b) = s * dy;
    } else if (!alt) {
        // Pixels, which the orbit takes as degrees.
        if (std::fabs(dx) >= std::fabs(dy))
            a = dx;
        else
            b = dy;
    } else {
        // The larger move keeps its sign: at focus 100, dx -8 and dy 3 give c = -4.
        c = std::fabs(s * dx) >= std::fabs(s * dy) ? s * dx : s * dy;
    }
    // Key room is secured before anything changes, so a refusal leaves the camera where it was.
    EnsureKeyRoomForHierarchy(CameraObject, kMoveTracks);
    if (KeyCapacityOk) {
        SetPendingUndoCaption(CommonText.size() > kMoveCameraText ? CommonText[kMoveCameraText] : std::string());
        MoveCamera(a, b, c);
        // Must be set before MoveCameraToPoint, which keys these tracks. Offsets and the dolly
        // leave the angles alone and need the position track only.
        KeyTrackMask = CameraDragMode == 2 && !alt ? kMoveTracks : kPositionTrack;
        MoveCameraToPoint();
        RedrawAfterCameraDrag();
    } else {
        DragRefused = 255;  // nothing moved: the release records no step
    }
    if (ToolMode == 6) RefreshCameraPosition();
    // Taken over after a refused step too, so a later step covers just its own pixels and does not
    // jump.
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
    DragInProgress = 255;
}
