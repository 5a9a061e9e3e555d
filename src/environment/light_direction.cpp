/*
 * Rotates by a2 about axis 2 and by -a1 about axis 3, then stores entries 11, 21 and 31 of the
 * cached product as light n's direction.
 */
#include "environment/light_direction.h"

#include "model/matrix.h"
#include "model/object_columns.h"
#include "ui/vector_angles.h"

void SetLightDirection(int32_t n, double a1, double a2) {
    BuildAxisRotationMatrix(2, a2 * DegreesToRadians, MatrixProductA);
    BuildAxisRotationMatrix(3, -a1 * DegreesToRadians, MatrixProductB);
    MultiplyMatrix3(MatrixProductA, MatrixProductB, CurrentRotation);
    CacheRotationMatrix();
    LightDirectionVector(n, 0) = RotationCache11;
    LightDirectionVector(n, 1) = RotationCache21;
    LightDirectionVector(n, 2) = RotationCache31;
}
