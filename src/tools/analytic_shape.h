#pragma once
// Whether an object keeps the shape its kind describes under a linear map: the scale tool and
// the animation's scale step transform an object's points only where its kind stays a true
// sphere, disc, cylinder or tube afterwards, and otherwise only carry it with its centre.

// For the matrix in the rotation cache (RotationCache11..33): always true for meshes and patch
// surfaces, false for planes, lights, the camera and the background. For the other analytic
// kinds true only when n's three unit axes (from its ObjectFrame) stay perpendicular within
// 1e-9 under the matrix and their mapped lengths agree within 1e-9 where the shape needs it: a
// sphere all three, a disc X and Y, a closed or open cylinder and a tube X and Z. Any other kind
// is false.
bool KeepsAnalyticShapeUnderMatrix(int n);
// The same test for the scale along the world axes by ScaleFactorX, ScaleFactorY, ScaleFactorZ.
bool KeepsAnalyticShapeUnderScale(int n);
