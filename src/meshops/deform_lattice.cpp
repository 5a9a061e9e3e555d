/*
 * Deforms objects by moving the control points of a cubic lattice laid around them and then
 * mapping each position through it. BuildDeformLattice has to run first, since it derives the
 * sizes, centre and bend limits in the shared LatticeBox and resets the control points; the curve,
 * twist and bend steps then change the layers in place, each building on what the one before left.
 * ApplyLatticeToObject finally reads box and lattice together, so the box must not change in
 * between.
 */
#include "meshops/deform_lattice.h"

#include <cmath>

#include "meshops/mesh_edit_settings.h"
#include "model/scene_tables.h"
#include "ui/vector_angles.h"

namespace {

constexpr double QuarterTurn = 0.7853981633974483;  // pi / 4, the largest bend limit

// Scales layer j across the deformation axis by f about the box centre.
void ScaleLayer(int j, double f) {
    // The pivot is the box centre, not the layer's own mean, so a layer that was shifted earlier
    // has its offset scaled too.
    const double cx = LatticeBox.center[0], cz = LatticeBox.center[2];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            DeformLattice(i, j, k, 0) = cx + (DeformLattice(i, j, k, 0) - cx) * f;
            DeformLattice(i, j, k, 2) = cz + (DeformLattice(i, j, k, 2) - cz) * f;
        }
}

// Turns layer j by a about the deformation axis through the box centre.
void TwistLayer(int j, double a) {
    const double cx = LatticeBox.center[0], cz = LatticeBox.center[2];
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            // Both offsets are taken before either coordinate is written, because each result
            // needs the old x and the old z. A quarter turn with positive a carries +x to -z.
            const double dx = DeformLattice(i, j, k, 0) - cx, dz = DeformLattice(i, j, k, 2) - cz;
            DeformLattice(i, j, k, 0) = cx + c * dx + s * dz;
            DeformLattice(i, j, k, 2) = cz - s * dx + c * dz;
        }
}

// The mean of the 16 control points of layer j.
void LayerMean(int j, double q[3]) {
    for (int a = 0; a < 3; ++a) {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) sum += DeformLattice(i, j, k, a);
        q[a] = sum / 16;
    }
}

// Turns layer j by a about q in the plane of local axes e and h (x-y: 0, 1; y-z: 1, 2).
void BendLayer(int j, double a, const double q[3], int e, int h) {
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            const double de = DeformLattice(i, j, k, e) - q[e], dh = DeformLattice(i, j, k, h) - q[h];
            DeformLattice(i, j, k, e) = q[e] + c * de - s * dh;
            DeformLattice(i, j, k, h) = q[h] + s * de + c * dh;
        }
}

}  // namespace

void BuildDeformLattice(int bendMode) {
    DeformLatticeBox& b = LatticeBox;
    for (int a = 0; a < 3; ++a) {
        b.size[a] = b.max[a] - b.min[a];
        // LatticePoint divides by the size, so a flat box needs thickness: min and max both 5
        // become 4 and 6, with size 2 and the centre still 5.
        if (std::fabs(b.size[a]) <= 1e-9) {
            b.min[a] -= 1;
            b.max[a] += 1;
            b.size[a] += 2;
        }
        b.center[a] = (b.min[a] + b.max[a]) / 2;
    }
    // With bit 8 both ends bend, so each is allowed for with a sixth of the height instead of a
    // third; the limit is capped at 45 degrees either way.
    const double q = (bendMode & 8) ? 6 : 3;
    b.bendLimitXY = std::fmin(AngleOfVector(b.size[0] / 2, b.size[1] / q), QuarterTurn);
    b.bendLimitYZ = std::fmin(AngleOfVector(b.size[2] / 2, b.size[1] / q), QuarterTurn);
    if (DeformLattice.Upper(0) != 3) DeformLattice.Dim(3, 3, 3, 2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                // Evenly spaced control points make the cubic reproduce its input, so a lattice
                // that no later step changes leaves points where they were, apart from rounding.
                DeformLattice(i, j, k, 0) = b.min[0] + i * b.size[0] / 3;
                DeformLattice(i, j, k, 1) = b.min[1] + j * b.size[1] / 3;
                DeformLattice(i, j, k, 2) = b.min[2] + k * b.size[2] / 3;
            }
}

void CurveLattice(const DeformerRecord& d) {
    const double s = d.CurveScale;
    switch (d.CurveMode) {
        case 1:
            // The inner layers only pull on the shape: with s = 2 on both, the cross-section
            // halfway up grows by 2 * 0.125 + 2 * 2 * 0.375 = 1.75, while the end sections keep
            // their size.
            ScaleLayer(1, s);
            ScaleLayer(2, s);
            break;
        case 2:
            ScaleLayer(2, s);
            break;
        case 4:
            ScaleLayer(1, s);
            break;
        case 8:
            // Grows the factor evenly from the untouched layer 0: s = 4 gives 1, 2, 3, 4, which is
            // a straight taper. Mode 16 is the same taper from the other end.
            ScaleLayer(1, 1 + (s - 1) / 3);
            ScaleLayer(2, 1 + 2 * (s - 1) / 3);
            ScaleLayer(3, s);
            break;
        case 16:
            ScaleLayer(0, s);
            ScaleLayer(1, 1 + 2 * (s - 1) / 3);
            ScaleLayer(2, 1 + (s - 1) / 3);
            break;
        default:
            break;  // an unknown mode curves nothing
    }
}

void TwistLattice(const DeformerRecord& d) {
    const double theta = -d.TwistAngle * M_PI / 180;
    switch (d.TwistMode) {
        case 1:
            // Layer 0 stays put and the turn is shared out evenly: a TwistAngle of 90 gives -30,
            // -60 and -90 degrees for layers 1 to 3.
            for (int j = 1; j <= 3; ++j) TwistLayer(j, j * theta / 3);
            break;
        case 2:
            TwistLayer(3, theta);
            break;
        case 4:
            TwistLayer(0, theta);
            break;
        default:
            break;
    }
}

void BendLattice(const DeformerRecord& d) {
    const int axis = d.Axis, mode = d.BendMode;
    // BendMode carries two choices at once: bits 2 and 4 take part in choosing the plane, while 8,
    // 16 and 32 pick the ends. Which plane bit counts depends on the axis.
    const bool planeXY = (axis <= 1 && (mode & 4)) || (axis == 2 && (mode & 2));
    double beta = d.BendScale * (planeXY ? LatticeBox.bendLimitXY : LatticeBox.bendLimitYZ);
    if (!((axis == 1 && (mode & 4)) || axis == 2)) beta = -beta;
    const int e = planeXY ? 0 : 1, h = planeXY ? 1 : 2;
    double q[3];
    if (mode & (8 | 32)) {
        LayerMean(1, q);
        // The end layer turns twice as far as its inner neighbour, both about the inner layer's
        // mean: for beta of 20 degrees, 40 and 20. The upper end uses the opposite sign so that,
        // with bit 8, both ends lean to the same side.
        BendLayer(0, 2 * beta, q, e, h);
        BendLayer(1, beta, q, e, h);
    }
    if (mode & (8 | 16)) {
        LayerMean(2, q);
        BendLayer(2, -beta, q, e, h);
        BendLayer(3, -2 * beta, q, e, h);
    }
}

double BernsteinWeight(int i, double t) {
    // The four weights sum to 1 for any t, also outside 0 to 1; at t = 0.5 they are 0.125, 0.375,
    // 0.375 and 0.125.
    const double r = 1 - t;
    switch (i) {
        case 0:
            return r * r * r;
        case 1:
            return 3 * t * r * r;
        case 2:
            return 3 * t * t * r;
        default:
            return t * t * t;
    }
}

void EvaluateDeformLattice(double u, double v, double w, double& x, double& y, double& z) {
    double bu[4], bv[4], bw[4];
    for (int i = 0; i < 4; ++i) {
        bu[i] = BernsteinWeight(i, u);
        bv[i] = BernsteinWeight(i, v);
        bw[i] = BernsteinWeight(i, w);
    }
    // Reads the storage directly, so it depends on the 4 x 4 x 4 x 3 dimensions set in
    // BuildDeformLattice; control point (1, 2, 3) has its y at 1 + 8 + 48 + 64 = 121.
    const double* cp = DeformLattice.Data();  // first index fastest: i + 4 j + 16 k + 64 axis
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                const double b = bu[i] * bv[j] * bw[k];
                const int at = i + 4 * j + 16 * k;
                sx += b * cp[at];
                sy += b * cp[at + 64];
                sz += b * cp[at + 128];
            }
    x = sx, y = sy, z = sz;
}

namespace {

void LatticePoint(double& x, double& y, double& z) {
    const DeformLatticeBox& b = LatticeBox;
    // The same variables serve as input and output; this works because u, v and w are passed by
    // value and the results are written after the sums are complete.
    EvaluateDeformLattice((x - b.min[0]) / b.size[0], (y - b.min[1]) / b.size[1], (z - b.min[2]) / b.size[2], x, y, z);
}

}  // namespace

void ApplyLatticeToObject(int o) {
    if (ObjectKind[o] == KindMesh || ObjectKind[o] == KindPatch) {
        // Points are overwritten in place, so a second call would deform the already deformed
        // shape. An empty range, with last below first, does nothing.
        for (int32_t p = ObjectFirstPoint[o]; p <= ObjectLastPoint[o]; ++p)
            LatticePoint(PointX[p], PointY[p], PointZ[p]);
        return;
    }
    LatticePoint(ObjectCenter(o, 0), ObjectCenter(o, 1), ObjectCenter(o, 2));
}
