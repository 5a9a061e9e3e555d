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
inline thread_local double PivotX = 0, PivotY = 0, PivotZ = 0;  // each render worker clips with its own
// While set, BuildRotationMatrix does nothing, so that a caller's own
// CurrentRotation and pivot survive nested calls.
inline bool KeepRotationMatrix = false;
// While set (the align-to-world-axes command), the object-axes matrix is the
// alignment of the current object's axes onto the world axes.
inline bool AlignAxesMode = false;

// CurrentRotation = T^-1 R T, the rotation R (held in MatrixProductA) taken in
// the axes of the frame with X axis direction X and Z axis direction Z, or T
// itself when align is set. Returns sqrt(Zx^2 + Zy^2). Leaves ToolRotationX =
// E_3(-alpha), ToolRotationY = E_2(-beta), MatrixProductB = E_3(-gamma), the
// alignment factors in AxisRotationA..C, and the cache holding E_2(beta) E_3(alpha).
double BuildRotationInFrameAxes(double xx, double xy, double xz, double zx, double zy, double zz, bool align);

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
void BuildWorldToFrameMatrix(double x1, double y1, double z1, double x2, double y2, double z2, Matrix3& m);
// m = T^-1: frame coordinates back into world coordinates. Also overwrites
// WorkMatrixD.
void BuildFrameToWorldMatrix(double x1, double y1, double z1, double x2, double y2, double z2, Matrix3& m);

// The azimuth, elevation and roll of the frame alignment T = E_3(gamma)
// E_2(beta) E_3(alpha) of a frame with X axis direction X and Z axis direction Z.
// Leaves AxisRotationA = E_3(alpha), AxisRotationB = E_2(beta) and
// MatrixProductC = E_2(beta) E_3(alpha).
void FindFrameAlignmentAngles(double xx, double xy, double xz, double zx, double zy, double zz, double& alpha,
                              double& beta, double& gamma);

// CurrentRotation from RotateAngleX..Z in world axes or, with axesMode 1 (the
// tools' object axes) and a current object, in that object's axes; the pivot
// becomes that object's centre, in world axes the tools' centre (cx, cy, cz).
// Does not refresh the cache.
void BuildRotationMatrix(int16_t axesMode, double cx, double cy, double cz);
// The same in the axes of texture layer `layer` of the current object; leaves
// the pivot alone and ignores KeepRotationMatrix.
void BuildTextureRotationMatrix(int16_t axesMode, int16_t layer);

// Camera angles and matrices from the camera object's frame; CurrentRotation
// and its cache are unchanged.
void DeriveCameraAngles();
// The camera object's frame points 0..5 from its centre and the camera angles;
// leaves CurrentRotation (cached) holding the camera orientation.
void SetCameraFrameFromAngles();

// Light n's two direction angles and direction vector, from its frame (mode 0)
// or from the direction (dx, dy, dz) (mode 1); CurrentRotation and the cache
// are unchanged.
void DeriveLightAngles(int32_t n, int16_t mode, double dx = 0, double dy = 0, double dz = 0);
// Turns the axis ends of object n's frame so that its Z axis points along the
// light direction of the angles a1 (elevation) and a2 (azimuth), in degrees.
void OrientFrameByAngles(int32_t n, double a1, double a2);
