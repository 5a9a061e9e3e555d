#pragma once
// The 4 x 4 x 4 cubic Bernstein lattice of the deformer: built around the local box of a
// hierarchy (the deformation axis is the local y axis), curved, twisted and bent by one
// object's deformer record, and evaluated at the box-relative position of a point.
#include "model/deformer_record.h"

// The work values of one deformation: the local box, its size and centre and the bend limit
// angles of the x-y and y-z planes (radians). The lattice itself is DeformLattice
// (meshops/mesh_edit_settings.h): [i, j, k, axis], i along local x, j along y, k along z.
struct DeformLatticeBox {
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    double size[3] = {0, 0, 0};
    double center[3] = {0, 0, 0};
    double bendLimitXY = 0;
    double bendLimitYZ = 0;
};
inline DeformLatticeBox LatticeBox;

// Sizes the box from LatticeBox.min and max (an axis thinner than 1e-9 is widened by 1 on both
// sides), works out its centre and bend limits (bendMode bit 3: both ends) and sets the
// control points evenly over it.
void BuildDeformLattice(int bendMode);
// Scales layers across the deformation axis by the record's CurveScale and CurveMode.
void CurveLattice(const DeformerRecord& d);
// Turns layers about the axis through the box centre by the record's TwistAngle and TwistMode.
void TwistLattice(const DeformerRecord& d);
// Bends the lower, the upper or both end layers by the record's BendScale, BendMode and axis.
void BendLattice(const DeformerRecord& d);

// The cubic Bernstein basis function i (0..3) at t.
double BernsteinWeight(int i, double t);
// The lattice at box-relative (u, v, w): the sum over i, j, k of B_i(u) B_j(v) B_k(w) times
// control point (i, j, k), summed with i outermost and k innermost.
void EvaluateDeformLattice(double u, double v, double w, double& x, double& y, double& z);
// Replaces every point of a mesh or patch, the centre of any other object, by the lattice at
// its position relative to the box (the object is in local coordinates). A centre outside the
// box is evaluated by the same polynomial.
void ApplyLatticeToObject(int o);
