#pragma once
// Rotation matrices from Euler angles, about a direction and between world
// and frame axes; the camera and light angles derived from frames and back.
//
// Euler angles (x, y, z) in degrees give R = Rz(-z) Ry(y) Rx(x) with the usual
// right-handed elementary rotations: a point turns about x by x, then about y
// by y, then about z by -z, all about world axes.

#include <cstdint>

#include "model/matrix.h"

// The three angles in degrees that the rotate tool and the animation turn by.
inline double RotateAngleX = 0, RotateAngleY = 0, RotateAngleZ = 0;
// The centre about which the rotation routines turn points.
inline double PivotX = 0, PivotY = 0, PivotZ = 0;
// While set, BuildRotationMatrix does nothing, so that a caller's own
// CurrentRotation and pivot survive nested calls.
inline bool KeepRotationMatrix = false;
// While set (the align-to-world-axes command), the object-axes matrix is the
// alignment of the current object's axes onto the world axes.
inline bool AlignAxesMode = false;

// R(x, y, z) into MatrixProductA; the factors are left in ToolRotationX =
// E_1(-x), ToolRotationY = E_2(-y), ToolRotationZ = E_3(z) and their product
// ToolRotationZ ToolRotationY in MatrixProductC.
void BuildEulerRotation(double x, double y, double z);

// m = the turn by -d (radians) about the direction (x, y, z), right-handed,
// i.e. clockwise by d seen from the direction's tip. The direction need not be
// of unit length. m must not be MatrixProductA or MatrixProductB.
void BuildDirectionRotationMatrix(double x, double y, double z, double d, Matrix3& m);

// m = the frame alignment T: world coordinates into the coordinates of the
// frame with X axis direction (x1, y1, z1) and Z axis direction (x2, y2, z2).
// Overwrites AxisRotationA..C and MatrixProductC; m must be none of them.
void BuildWorldToFrameMatrix(double x1, double y1, double z1, double x2, double y2, double z2,
                             Matrix3& m);
// m = T^-1: frame coordinates back into world coordinates. Also overwrites
// WorkMatrixD.
void BuildFrameToWorldMatrix(double x1, double y1, double z1, double x2, double y2, double z2,
                             Matrix3& m);

// The azimuth, elevation and roll of the frame alignment T = E_3(gamma)
// E_2(beta) E_3(alpha) of a frame with X axis direction X and Z axis direction Z.
// Leaves AxisRotationA = E_3(alpha), AxisRotationB = E_2(beta) and
// MatrixProductC = E_2(beta) E_3(alpha).
void FindFrameAlignmentAngles(double xx, double xy, double xz, double zx, double zy, double zz,
                              double& alpha, double& beta, double& gamma);
