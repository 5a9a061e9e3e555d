#pragma once
// Moving one object rigidly by the transform registers (animation/transform_registers.h): every
// piece of it that lives in world space turns by the cached rotation R about the origin O and
// is carried to the target T, and its axis-aligned box is rebuilt.

// Object n moves: each point p (its points, centre, seven frame points, the origins of its
// texture frame and bitmap layers, its oriented box's corner) becomes R (p - O) + T, each
// direction v (the texture and bitmap layer axes, the oriented box's edges) becomes R v. The
// camera's position follows its centre. Its box is rebuilt: a light's from its centre and the
// larger of its radius and halo radius, the camera's from its centre and 15, any other's from
// its moved points (the reset box accumulators when it has none). Keys, reference frames, the
// animation base and the rest points stay as they are. The caller sets R (CacheRotationMatrix),
// O and T first.
void RigidTransformObject(int n);
