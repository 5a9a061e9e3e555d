#pragma once
// The transform registers of the animation: with the rotation R cached from CurrentRotation, a
// point p goes to R (p - origin) + target and a vector v to R v. The placement interpolation
// leaves an object's interpolated centre in the target.
#include "model/matrix.h"

inline double TransformOriginX = 0, TransformOriginY = 0, TransformOriginZ = 0;
inline double TransformTargetX = 0, TransformTargetY = 0, TransformTargetZ = 0;

// The point (x, y, z) becomes R (p - origin) + target, R the cached rotation; in place.
inline void CarryPointByCache(double& x, double& y, double& z) {
    x -= TransformOriginX, y -= TransformOriginY, z -= TransformOriginZ;
    RotateVectorByCache(x, y, z);
    x += TransformTargetX, y += TransformTargetY, z += TransformTargetZ;
}
