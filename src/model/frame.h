#pragma once
// Matching of axis frames (which rotation and which scaling along its own axes
// take one frame onto another), object-axis scale and rotation matrices, and
// points carried into and out of frame records.

#include <cstdint>

#include "model/matrix.h"

// Two axis frames: [axis 0..2 = X, Y, Z][component 0..2 = x, y, z]. Not
// necessarily of unit length. The caller fills both before every match; the
// match uses them as scratch.
inline double AxisFrameA[3][3] = {};
inline double AxisFrameB[3][3] = {};

// Option bits of MatchAxisFrames.
inline constexpr int32_t MatchRotation = 1;
inline constexpr int32_t MatchScale = 2;
inline constexpr int32_t MatchBuildMatrix = 8;
inline int32_t AxisFrameOptions = 0;

// The rotation found: angle in radians (0..pi) and axis (not always of unit length).
inline double AxisFrameAngle = 0;
inline double AxisFrameAxis[3] = {};

// Receives sqrt(Zx^2 + Zy^2) of the object's Z axis in BuildObjectAxisRotationMatrix.
inline double ScratchRealA = 0;

// An origin followed by the X, Y and Z axis directions.
struct FrameRecord {
    double e[12] = {};
};

// The rotation and scaling that turn frame B onto frame A, as AxisFrameOptions
// asks: MatchMatrix B_v gives A_v for an orthogonal frame B. Overwrites
// MatrixProductA..C, WorkMatrixD..F and AxisRotationA..C.
void MatchAxisFrames();

// m scales by sx, sy, sz along object n's own X, Y and Z axes (a linear map;
// the caller applies it about the centre).
void BuildObjectAxisScaleMatrix(int32_t n, double sx, double sy, double sz, Matrix3& m);
// CurrentRotation = the Euler rotation by (x, y, z) degrees taken in object n's
// own axes. The pivot is not touched and the cache is stale: the caller calls
// CacheRotationMatrix.
void BuildObjectAxisRotationMatrix(int32_t n, double x, double y, double z);

// The point becomes its coordinates in the frame: T (p - origin), T built from
// the frame's X and Z axes; T is left in MatrixProductC.
void TransformPointToFrame(const FrameRecord& f, double& x, double& y, double& z);
// The point in the frame's coordinates becomes a world point: T^-1 p + origin;
// T^-1 is left in MatrixProductC.
void TransformPointFromFrame(const FrameRecord& f, double& x, double& y, double& z);
