// The camera's angles and a light's direction angles, derived from their
// frames and turned back into frames.
#include <cmath>
#include <vector>

#include "environment/light_direction.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/rotation_apply.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "shell/tree_rows.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/vector_angles.h"

namespace {
// p becomes c + M (p - c) for frame points first..last of object n, M the cache.
void TurnFramePointsAbout(int32_t n, int first, int last, double cx, double cy, double cz) {
    for (int p = first; p <= last; ++p) {
        // The offset is taken into locals because RotateVectorByCache turns its arguments in
        // place.
        double x = ObjectFrame(n, p, 0) - cx, y = ObjectFrame(n, p, 1) - cy, z = ObjectFrame(n, p, 2) - cz;
        RotateVectorByCache(x, y, z);
        ObjectFrame(n, p, 0) = cx + x;
        ObjectFrame(n, p, 1) = cy + y;
        ObjectFrame(n, p, 2) = cz + z;
    }
}

// Needs WorkMatrixH filled from CurrentRotation at the start of the caller. There is one such
// slot, so routines that save into it must not be nested. The cache is rebuilt too, since the
// callers have loaded it with their own matrices.
void RestoreCurrentRotation() {
    CurrentRotation = WorkMatrixH;
    CacheRotationMatrix();
}
}  // namespace

void DeriveCameraAngles() {
    WorkMatrixH = CurrentRotation;
    const int32_t n = CameraObject;
    // Frame points 0 and 1 are the two ends of the X axis, 4 and 5 those of the Z axis; the
    // differences give directions whose length does not matter to the angles.
    double ax = ObjectFrame(n, 1, 0) - ObjectFrame(n, 0, 0);
    double ay = ObjectFrame(n, 1, 1) - ObjectFrame(n, 0, 1);
    double az = ObjectFrame(n, 1, 2) - ObjectFrame(n, 0, 2);
    double zx = ObjectFrame(n, 5, 0) - ObjectFrame(n, 4, 0);
    double zy = ObjectFrame(n, 5, 1) - ObjectFrame(n, 4, 1);
    double zz = ObjectFrame(n, 5, 2) - ObjectFrame(n, 4, 2);
    // The angles are peeled off one at a time: a turn about y removes the x part of Z, a turn
    // about x removes its y part, and what is left of X in the x-y plane is the roll. The X axis
    // must go through both turns for a3 to be right.
    double a1 = AngleOfVector(zz, zx);
    BuildAxisRotationMatrix(2, a1, CurrentRotation);
    CacheRotationMatrix();
    RotateVectorByCache(ax, ay, az);
    RotateVectorByCache(zx, zy, zz);  // Z now lies in the y-z plane
    double a2 = AngleOfVector(zz, zy);
    BuildAxisRotationMatrix(1, -a2, CurrentRotation);
    CacheRotationMatrix();
    RotateVectorByCache(ax, ay, az);  // Z is now +z
    double a3 = AngleOfVector(ax, ay);
    CameraAngleX = WrapAngleDegrees(a2 * RadiansToDegrees);
    // The sign matches SetCameraFrameFromAngles, which turns by +CameraAngleY. A Z axis along +x
    // gives a1 = 90 and so the wrapped form of -90, which turns +z back onto +x there.
    CameraAngleY = WrapAngleDegrees(-a1 * RadiansToDegrees);
    CameraAngleZ = WrapAngleDegrees(a3 * RadiansToDegrees);
    RestoreCurrentRotation();
    // These are the factors of the opposite turn to the one SetCameraFrameFromAngles builds, hence
    // the reversed signs. They use the wrapped angles and do not touch the restored
    // CurrentRotation.
    BuildAxisRotationMatrix(1, -CameraAngleX * DegreesToRadians, CameraRotationX);
    BuildAxisRotationMatrix(2, -CameraAngleY * DegreesToRadians, CameraRotationY);
    BuildAxisRotationMatrix(3, CameraAngleZ * DegreesToRadians, CameraRotationZ);
}

void SetCameraFrameFromAngles() {
    // The ParticleRotMatrix entries serve as work space here and lose their contents.
    BuildAxisRotationMatrix(1, CameraAngleX * DegreesToRadians, ParticleRotMatrix[0]);
    BuildAxisRotationMatrix(2, CameraAngleY * DegreesToRadians, ParticleRotMatrix[1]);
    BuildAxisRotationMatrix(3, -CameraAngleZ * DegreesToRadians, ParticleRotMatrix[2]);
    MultiplyMatrix3(ParticleRotMatrix[1], ParticleRotMatrix[0], MatrixProductA);
    MultiplyMatrix3(MatrixProductA, ParticleRotMatrix[2], CurrentRotation);
    CacheRotationMatrix();
    double axes[3][3] = {{40, 0, 0}, {0, 40, 0}, {0, 0, 40}};
    for (auto& v : axes) RotateVectorByCache(v[0], v[1], v[2]);
    const int32_t n = CameraObject;
    for (int i = 0; i < 3; ++i)
        for (int a = 0; a < 3; ++a) {
            // Row i holds half of axis i, so its two ends lie 40 either side of the centre, point
            // 6. With zero angles and a centre at x = 10, points 0 and 1 get x = -30 and 50.
            // Earlier axis lengths are not kept.
            ObjectFrame(n, 2 * i, a) = ObjectFrame(n, 6, a) - axes[i][a];
            ObjectFrame(n, 2 * i + 1, a) = ObjectFrame(n, 6, a) + axes[i][a];
        }
}

void DeriveLightAngles(int32_t n, int16_t mode, double dx, double dy, double dz) {
    if (mode != 0 && mode != 1) return;
    WorkMatrixH = CurrentRotation;
    double a[3], d[3];
    if (mode == 0) {
        for (int i = 0; i < 3; ++i) {
            a[i] = ObjectFrame(n, 1, i) - ObjectFrame(n, 0, i);
            d[i] = ObjectFrame(n, 5, i) - ObjectFrame(n, 4, i);
        }
    } else {
        d[0] = dx, d[1] = dy, d[2] = dz;
        double ux = dx, uy = dy, uz = dz;
        NormalizeVector(ux, uy, uz);
        // A side axis perpendicular to the direction is needed. The usual choice (uy, -ux, 0)
        // shrinks to nothing as the direction nears the z axis, so there the perpendicular in the
        // x-z plane is used.
        if (std::fabs(uy) < 0.015625 && std::fabs(ux) < 0.015625)
            a[0] = -uz, a[1] = 0, a[2] = ux;
        else
            a[0] = uy, a[1] = -ux, a[2] = 0;
    }
    // D x (0, 1, 0); along y the side axis A serves instead.
    double axis[3] = {-d[2], 0, d[0]};
    // A direction along y makes the cross product vanish, and a zero axis defines no turn. In mode
    // 0 the replacement is the frame's own X axis.
    if (std::fabs(axis[0]) < 0.0001 && std::fabs(axis[1]) < 0.0001 && std::fabs(axis[2]) < 0.0001)
        axis[0] = a[0], axis[1] = a[1], axis[2] = a[2];
    // The elevation above the x-z plane: D = (1, 1, 0) gives 45 degrees, and the turn about (0, 0,
    // 1) by -45 lays it along +x.
    double m = AngleOfVector(std::sqrt(d[0] * d[0] + d[2] * d[2]), d[1]);
    BuildDirectionRotationMatrix(axis[0], axis[1], axis[2], m, CurrentRotation);
    CacheRotationMatrix();
    RotateVectorByCache(d[0], d[1], d[2]);  // now in the x-z plane
    double o = AngleOfVector(d[2], d[0]);
    double angle1 = WrapAngleDegrees(m * RadiansToDegrees);
    // The azimuth counts from +x: a direction along +x has o = 90 and gives 0, one along +z has o
    // = 0 and gives 90.
    double angle2 = WrapAngleDegrees(90 - o * RadiansToDegrees);
    LightDirectionAngle1[n] = angle1;
    LightDirectionAngle2[n] = angle2;
    SetLightDirection(n, angle1, angle2);
    RestoreCurrentRotation();
}

void OrientFrameByAngles(int32_t n, double a1, double a2) {
    WorkMatrixH = CurrentRotation;
    BuildAxisRotationMatrix(1, a1 * DegreesToRadians, MatrixProductA);
    // An untouched Z axis points along +z, which is azimuth 90, so the turn is a2 - 90. With a1 =
    // 0 and a2 = 0 it carries +z onto +x.
    BuildAxisRotationMatrix(2, (a2 - 90) * DegreesToRadians, MatrixProductB);
    MultiplyMatrix3(MatrixProductB, MatrixProductA, CurrentRotation);
    CacheRotationMatrix();
    double c[3] = {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)};
    // For kind 1 the result depends on the angles and centre alone, with axis ends reset to 30
    // from the centre. Other kinds are turned from the frame as it stands, so a repeated call
    // turns them further.
    if (LightKind[n] == 1) {
        // A parallel light always starts from the axis-aligned frame.
        for (int i = 0; i < 3; ++i)
            for (int a = 0; a < 3; ++a) {
                double off = (a == i) ? 30 : 0;
                ObjectFrame(n, 2 * i, a) = c[a] - off;
                ObjectFrame(n, 2 * i + 1, a) = c[a] + off;
            }
    }
    TurnFramePointsAbout(n, 0, 5, c[0], c[1], c[2]);
    RestoreCurrentRotation();
}

void TurnLightDirection(int32_t n, bool azimuth, double step) {
    double a1 = LightDirectionAngle1[n];
    double d = LightDirectionAngle2[n] - 90;
    double newA1 = azimuth ? a1 : a1 + step;
    double newD = azimuth ? d + step : d;
    // F(new) F(old)^-1 with F(a1, a2) = E_2(a2 - 90) E_1(a1).
    BuildAxisRotationMatrix(2, -d * DegreesToRadians, ToolRotationX);
    BuildAxisRotationMatrix(1, -a1 * DegreesToRadians, ToolRotationY);
    BuildAxisRotationMatrix(1, newA1 * DegreesToRadians, AxisRotationC);
    BuildAxisRotationMatrix(2, newD * DegreesToRadians, AxisRotationB);
    MultiplyMatrix3(ToolRotationY, ToolRotationX, MatrixProductC);
    MultiplyMatrix3(AxisRotationC, MatrixProductC, WorkMatrixD);
    MultiplyMatrix3(AxisRotationB, WorkMatrixD, CurrentRotation);
    PivotX = ObjectFrame(n, 6, 0);
    PivotY = ObjectFrame(n, 6, 1);
    PivotZ = ObjectFrame(n, 6, 2);

    // One group number serves the saving, the changes and the restoring below.
    const int32_t group = ObjectGroup;
    const int32_t savedSelectionExists = SelectionExists;
    const int16_t savedSubSelection = HasSubSelection;
    const int32_t savedCurrent = CurrentObject[group];
    std::vector<uint8_t> savedSelected(ObjectCount + 1);
    // The selection is borrowed to tell ApplyRotation what to turn, so it is saved and cleared
    // first; otherwise the user's selected objects would still be marked.
    for (int32_t o = 1; o <= ObjectCount; ++o) {
        savedSelected[o] = ObjectSelected(group, o);
        ObjectSelected(group, o) = 0;
    }
    int row = TreeRowOfObject(n);
    if (row == 0) {
        ObjectSelected(group, n) = 1;  // not in the tree: the light alone
    } else {
        int last = LastRowOfSubtree(row);
        // The light's own row is the first of the range, so it turns together with the objects
        // below it in the tree.
        for (int r = row; r <= last; ++r) ObjectSelected(group, TreeObjectAt[r]) = 1;
    }
    CurrentObject[group] = n;

    SelectionExists = 1;
    HasSubSelection = 0;
    TurningLightSubtree = true;
    ApplyRotation();
    TurningLightSubtree = false;

    SelectionExists = savedSelectionExists;
    HasSubSelection = savedSubSelection;
    CurrentObject[group] = savedCurrent;
    // The saved flags are sized before ApplyRotation, so ObjectCount must not grow during that
    // call. The pivot and CurrentRotation are not put back here.
    for (int32_t o = 1; o <= ObjectCount; ++o) ObjectSelected(group, o) = savedSelected[o];
}
