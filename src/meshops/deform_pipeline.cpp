/*
 * Bends, twists and curves objects by moving their points in place, then hands back world-space
 * geometry with fresh bounds. A rebuild first brings a whole subtree back to its rest copy, then
 * lets each active deformer in it take the points into its own frame, shape a lattice around them,
 * push them through it and turn them back. Points, centres, boxes, LatticeBox, CurrentRotation and
 * the rotation cache are shared global state, so the order of the steps matters. RestCopyStored
 * decides whether a swap restores the rest copy or stores one.
 */
#include "meshops/deform_pipeline.h"

#include <cmath>
#include <vector>

#include "meshops/deform_lattice.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"
#include "ui/vector_angles.h"

namespace {

// Surface kinds get their bounds measured again from their points in ToWorld; other kinds are
// shifted as a whole by the displacement of their centre.
bool IsSurfaceKind(int o) { return ObjectKind[o] == KindMesh || ObjectKind[o] == KindPatch; }

// Puts n's rest points, centre and (unless ViewportAnimationPass) boxes into the current tables.
void RestoreRestCopy(int n) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        PointX[p] = RestPointX[p];
        PointY[p] = RestPointY[p];
        PointZ[p] = RestPointZ[p];
    }
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = ObjectRestCenter(n, a);
    // The camera's position is held in separate variables as well, so they have to follow its
    // centre.
    if (ObjectKind[n] == KindCamera) {
        CameraPositionX = ObjectRestCenter(n, 0);
        CameraPositionY = ObjectRestCenter(n, 1);
        CameraPositionZ = ObjectRestCenter(n, 2);
    }
    if (ViewportAnimationPass) return;
    for (int k = 0; k < 6; ++k) ObjectBox(k, n) = ObjectRestBox(k, n);
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, e, a) = ObjectRestOrientedBox(n, e, a);
}

void StoreRestCopy(int n) {
    // From now on SwapRestPoints restores this object instead of storing it, until the flag is
    // cleared.
    RestCopyStored[n] = 1;
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        RestPointX[p] = PointX[p];
        RestPointY[p] = PointY[p];
        RestPointZ[p] = PointZ[p];
    }
    for (int a = 0; a < 3; ++a) ObjectRestCenter(n, a) = ObjectCenter(n, a);
    if (ViewportAnimationPass) return;
    for (int k = 0; k < 6; ++k) ObjectRestBox(k, n) = ObjectBox(k, n);
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) ObjectRestOrientedBox(n, e, a) = ObjectOrientedBox(n, e, a);
}

bool SubtreeHasDirtyObject(int first, int last) {
    for (int r = first; r <= last; ++r)
        if (ObjectDirty[TreeObjectAt[r]]) return true;
    return false;
}

// v := m v.
void Turn(const Matrix3& m, double& x, double& y, double& z) {
    // All three sums need the old x, y and z, so the results wait in a, b and c before any input
    // is overwritten.
    const double a = m(1, 1) * x + m(1, 2) * y + m(1, 3) * z;
    const double b = m(2, 1) * x + m(2, 2) * y + m(2, 3) * z;
    const double c = m(3, 1) * x + m(3, 2) * y + m(3, 3) * z;
    x = a, y = b, z = c;
}

// The frame rotation M that takes n's deformation axis onto local y (main point H onto local
// +z, the second point L across it onto local +x), and the frame centre c.
Matrix3 DeformFrame(int n, double c[3]) {
    // Indexed by axis: axis 0 takes frame points 5 and 2, axis 1 takes 5 and 1, axis 2 takes 2 and
    // 1. Point 6 serves as the centre.
    static constexpr int MainPoint[3] = {5, 5, 2}, SecondPoint[3] = {2, 1, 1};
    // An axis number above 2 falls back to 0, which keeps both table lookups in range.
    const int axis = DeformerRecordTable[n].Axis <= 2 ? DeformerRecordTable[n].Axis : 0;
    for (int a = 0; a < 3; ++a) c[a] = ObjectFrame(n, 6, a);
    double h[3], l[3];
    for (int a = 0; a < 3; ++a) {
        h[a] = ObjectFrame(n, MainPoint[axis], a) - c[a];
        l[a] = ObjectFrame(n, SecondPoint[axis], a) - c[a];
    }
    Matrix3 turnA, turnB, turnC, ba, m;
    BuildAxisRotationMatrix(3, AngleOfVector(h[0], h[1]), turnA);
    BuildAxisRotationMatrix(2, AngleOfVector(h[2], std::sqrt(h[0] * h[0] + h[1] * h[1])), turnB);
    MultiplyMatrix3(turnB, turnA, ba);
    // The third angle has to be measured after the first two turns, so the second point goes
    // through their product before turnC is built.
    Turn(ba, l[0], l[1], l[2]);
    BuildAxisRotationMatrix(3, AngleOfVector(l[0], l[1]), turnC);
    MultiplyMatrix3(turnC, ba, m);
    return m;
}

// Takes the objects of the rows to local coordinates about c, growing the lattice box by their
// points; remembers the world centres of the objects that are no mesh or patch.
void ToLocal(const Matrix3& m, const double c[3], int firstRow, int lastRow, std::vector<double>& centres) {
    DeformLatticeBox& b = LatticeBox;
    // The box starts inside out, so the first point sets both limits: a first v[0] of 3 makes min
    // and max 3, and a following -2 lowers only min.
    for (int a = 0; a < 3; ++a) b.min[a] = FarDistance, b.max[a] = -static_cast<double>(FarDistance);
    for (int r = firstRow; r <= lastRow; ++r) {
        const int o = TreeObjectAt[r];
        for (int32_t p = ObjectFirstPoint[o]; p <= ObjectLastPoint[o]; ++p) {
            double v[3] = {PointX[p] - c[0], PointY[p] - c[1], PointZ[p] - c[2]};
            Turn(m, v[0], v[1], v[2]);
            PointX[p] = v[0], PointY[p] = v[1], PointZ[p] = v[2];
            for (int a = 0; a < 3; ++a) b.min[a] = std::fmin(b.min[a], v[a]), b.max[a] = std::fmax(b.max[a], v[a]);
        }
        if (IsSurfaceKind(o)) continue;
        double v[3];
        for (int a = 0; a < 3; ++a) {
            // Three values are stored for each object that is no surface, in row order; ToWorld
            // relies on the same order to find them again.
            centres.push_back(ObjectCenter(o, a));
            v[a] = ObjectCenter(o, a) - c[a];
        }
        Turn(m, v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) ObjectCenter(o, a) = v[a];
    }
}

// Takes the objects of the rows back to world coordinates through the cached inverse frame
// rotation, renewing the bounds of meshes and patches and shifting every other object by the
// displacement of its centre.
void ToWorld(const double c[3], int firstRow, int lastRow, const std::vector<double>& centres) {
    // Moves on by three for each object that is no surface, matching what ToLocal stored; both
    // must walk the same rows.
    std::size_t next = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int o = TreeObjectAt[r];
        const bool surface = IsSurfaceKind(o);
        if (surface && !ViewportAnimationPass) ResetBoxAccumulators();
        for (int32_t p = ObjectFirstPoint[o]; p <= ObjectLastPoint[o]; ++p) {
            double x = PointX[p], y = PointY[p], z = PointZ[p];
            RotateVectorByCache(x, y, z);
            PointX[p] = c[0] + x, PointY[p] = c[1] + y, PointZ[p] = c[2] + z;
            if (surface && !ViewportAnimationPass) GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
        }
        if (surface) {
            if (!ViewportAnimationPass) UpdateObjectBounds(o, false);
            continue;
        }
        double v[3] = {ObjectCenter(o, 0), ObjectCenter(o, 1), ObjectCenter(o, 2)}, d[3];
        RotateVectorByCache(v[0], v[1], v[2]);
        for (int a = 0; a < 3; ++a) {
            ObjectCenter(o, a) = c[a] + v[a];
            // Displacement is the new world centre less the stored one: from (4, 0, 0) to (5, 0,
            // 2) it is (1, 0, 2).
            d[a] = ObjectCenter(o, a) - centres[next + a];
        }
        next += 3;
        ShiftAnalyticObject(o, d);
    }
}

}  // namespace

bool HasActiveDeformer(int n) {
    const DeformerRecord& d = DeformerRecordTable[n];
    return std::fabs(d.BendScale) > 1e-9 || std::fabs(d.TwistAngle) > 1e-9 || std::fabs(d.CurveScale - 1.0) > 1e-9;
}

void ApplyAllDeformations() {
    if (!ShowDeformations) return;
    int r = 1;
    while (r <= ObjectCount) {
        const int o = TreeObjectAt[r];
        if (!HasActiveDeformer(o)) {
            ++r;
            continue;
        }
        const int last = LastRowOfSubtree(r);
        if (SubtreeHasDirtyObject(r, last)) DeformHierarchy(o);
        // DeformHierarchy has dealt with any deformer nested in this subtree, so the walk jumps
        // past it: a subtree on rows 3 to 7 continues at row 8.
        r = last + 1;
    }
}

void DeformHierarchy(int n) {
    int top = TreeRowOfObject(n);
    // Climbs to the root without stopping at the first match, so the last active ancestor found is
    // the topmost one.
    for (int a = ParentObjectOf(n); a > 0; a = ParentObjectOf(a))
        if (HasActiveDeformer(a)) top = TreeRowOfObject(a);
    const int last = LastRowOfSubtree(top);
    // Every row is swapped before any deformer runs. Restoring an inner object later would wipe
    // out what an outer deformer had done to it.
    for (int r = top; r <= last; ++r) SwapRestPoints(TreeObjectAt[r]);
    for (int r = top; r <= last; ++r) {
        const int o = TreeObjectAt[r];
        if (HasActiveDeformer(o)) DeformObject(o, r, LastRowOfSubtree(r));
    }
}

void SwapRestPoints(int n) {
    // The first call takes the current points as the rest shape, so they must still be undeformed
    // then. Later calls restore that shape, which keeps repeated deformations from piling up.
    if (RestCopyStored[n])
        RestoreRestCopy(n);
    else
        StoreRestCopy(n);
}

void DeformObject(int n, int firstRow, int lastRow) {
    // CurrentRotation and its cache are borrowed for the way back to world space, so the caller's
    // rotation is kept here and put back at the end.
    CopyMatrix3(CurrentRotation, WorkMatrixH);
    double c[3];
    const Matrix3 m = DeformFrame(n, c);
    std::vector<double> centres;
    ToLocal(m, c, firstRow, lastRow, centres);
    const DeformerRecord& d = DeformerRecordTable[n];
    // Relies on LatticeBox, which ToLocal has just fitted to the points of these rows.
    BuildDeformLattice(d.BendMode);
    // Curve, twist and bend each work on the lattice the step before left, so changing their order
    // changes the shape. Neutral values skip their step.
    if (d.CurveScale != 1.0f) CurveLattice(d);
    if (d.TwistAngle != 0.0f) TwistLattice(d);
    if (d.BendScale != 0.0f) BendLattice(d);
    for (int r = firstRow; r <= lastRow; ++r) ApplyLatticeToObject(TreeObjectAt[r]);
    CopyMatrix3(m, CurrentRotation);
    // CurrentRotation is inverted in place and then cached, because ToWorld turns its vectors
    // through the cache.
    InvertMatrix3(CurrentRotation);
    CacheRotationMatrix();
    ToWorld(c, firstRow, lastRow, centres);
    CopyMatrix3(WorkMatrixH, CurrentRotation);
    CacheRotationMatrix();
}

void ShiftAnalyticObject(int o, const double d[3]) {
    for (int32_t p = ObjectFirstPoint[o]; p <= ObjectLastPoint[o]; ++p) {
        PointX[p] += d[0];
        PointY[p] += d[1];
        PointZ[p] += d[2];
    }
    if (ObjectKind[o] == KindCamera) {
        // The centre must already hold its new value: this function reads it but shifts only the
        // points and boxes.
        CameraPositionX = ObjectCenter(o, 0);
        CameraPositionY = ObjectCenter(o, 1);
        CameraPositionZ = ObjectCenter(o, 2);
    }
    if (ViewportAnimationPass) return;
    for (int a = 0; a < 3; ++a) {
        // Each axis owns two neighbouring box entries, so axis 1 shifts entries 2 and 3. Of the
        // oriented box only row 0 moves with the object.
        ObjectBox(2 * a, o) += d[a];
        ObjectBox(2 * a + 1, o) += d[a];
        ObjectOrientedBox(o, 0, a) += d[a];
    }
}

void MarkDeformedObjects() {
    int r = 1;
    while (r <= ObjectCount) {
        const int o = TreeObjectAt[r];
        if (ShowDeformations && HasActiveDeformer(o)) {
            const int last = LastRowOfSubtree(r);
            for (int i = r; i <= last; ++i) ObjectDeformed[TreeObjectAt[i]] = 1;
            r = last + 1;
            continue;
        }
        ObjectDeformed[o] = 0;
        // Without a stored copy, the next swap takes the object's geometry of that moment as its
        // new rest shape.
        RestCopyStored[o] = 0;
        ++r;
    }
}

void RestoreUndeformedPoints() {
    if (!ShowDeformations) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        // Both flags are needed: an object may be marked as deformed while no rest copy has been
        // stored for it. Clearing them afterwards lets an edit of the restored points become the
        // next rest shape.
        if (ObjectDeformed[n] && RestCopyStored[n]) RestoreRestCopy(n);
        ObjectDeformed[n] = 0;
        RestCopyStored[n] = 0;
    }
}
