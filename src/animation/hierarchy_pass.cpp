/*
 * Rebuilds the objects' frames, points and oriented boxes for the current frame from their base
 * copies and keys. EvaluateObjectHierarchy resets the reference frames, then walks the tree from
 * the top to place each object and carry its descendants' reference frames along. Skins are
 * deformed next, and a second walk applies the scale keys on top of the placed geometry. The steps
 * hand values on through shared transform registers (origin, target, axis frames, cached matrix),
 * so each must be filled before the call that reads it. RefreshMovedObjectBounds works apart from
 * the walks and derives an object's boxes and centre from where it now stands.
 */
#include "animation/hierarchy_pass.h"

#include <cmath>

#include "animation/animation_state.h"
#include "animation/bone_skin.h"
#include "animation/key_placement.h"
#include "animation/track_services.h"
#include "animation/transform_registers.h"
#include "meshops/skin_services.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/render_settings.h"
#include "tools/analytic_shape.h"
#include "tools/tool_services.h"

namespace {

// Serves both as the angle below which a placement counts as a pure shift and as the smallest
// scale or scale difference that is taken into account.
constexpr double Tiny = 1e-9;
constexpr int ScaleTrack = 2;

bool InScene(int n) { return n >= 1 && n <= ObjectCount; }
bool AnalyticKind(int n) { return ObjectKind[n] >= KindSphere && ObjectKind[n] <= KindTube; }
int Depth(int r) { return TreeRowState[r].depth; }
// Not needed by the animation render, so passed over while it runs.
bool RenderSkips(int n) { return AnimationRenderActive && RenderRelevantObject[n] == 0; }

// Whether the key tables hold the rest keys of object n's placement and scale.
bool HasKeyRows(int n) { return n - 1 <= KeyObjectCapacity && !KeyPosition.Empty() && n - 1 <= KeyPosition.Upper(1); }

// Never placed: the background and the lights without a place (ambient and parallel).
bool Unplaced(int n) { return ObjectKind[n] == KindBackground || (ObjectKind[n] == KindLight && LightKind[n] < 2); }

// The axis vector (0 X, 1 Y, 2 Z) of the seven-point frame of n in a frame table.
template <class Frames>
void AxisOf(const Frames& f, int n, int axis, double* v) {
    // Points 2 * axis and 2 * axis + 1 are the two ends of an axis, so Z runs from point 4 to
    // point 5; point 6 is the centre.
    for (int i = 0; i < 3; ++i) v[i] = f(n, 2 * axis + 1, i) - f(n, 2 * axis, i);
}

// v = m v.
void Apply(const Matrix3& m, double* v) {
    // The components are copied first because v is overwritten while the product is formed. Matrix
    // indices start at 1, those of v at 0.
    const double x = v[0], y = v[1], z = v[2];
    for (int i = 0; i < 3; ++i) v[i] = m(i + 1, 1) * x + m(i + 1, 2) * y + m(i + 1, 3) * z;
}

// Expects the target axes in AxisFrameA and the starting axes in AxisFrameB; the result is read
// from MatchMatrix and AxisFrameAngle. The options are set anew for each match because they are
// shared.
void MatchRotationOnly() {
    AxisFrameOptions = MatchRotation | MatchBuildMatrix;
    MatchAxisFrames();
}

void SetOrigin(const double* p) { TransformOriginX = p[0], TransformOriginY = p[1], TransformOriginZ = p[2]; }

// Point p of object n's placement: R (p - origin) + target, or p + d for a translation.
void Place(double& x, double& y, double& z, const double* d) {
    // A null d selects the rotation, which needs the cached matrix, the origin and the target to
    // be set beforehand.
    if (d) {
        x += d[0], y += d[1], z += d[2];
    } else {
        CarryPointByCache(x, y, z);
    }
}

// p becomes S (p - c) + c with S the cached matrix.
void ScaleAbout(double& x, double& y, double& z, const double* c) {
    x -= c[0], y -= c[1], z -= c[2];
    RotateVectorByCache(x, y, z);
    x += c[0], y += c[1], z += c[2];
}

// Moves every point of object n by d.
void ShiftPoints(int n, const double* d) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        PointX[p] += d[0], PointY[p] += d[1], PointZ[p] += d[2];
}

// Moves the seven points of object n in a frame table by d.
template <class Frames>
void ShiftFrame(Frames& f, int n, const double* d) {
    for (int k = 0; k < 7; ++k)
        for (int i = 0; i < 3; ++i) f(n, k, i) += d[i];
}

// Step 2 for object n at row r.
void PlaceObject(int r, int n) {
    // Makes two matches. The first, from the rest key to the present axes, tells how the object
    // moved within its parent's space and carries the descendants' reference frames. The second,
    // from the base axes to the present ones, moves the object's own geometry.
    Matrix3 L;
    double x[3], z[3];
    AxisOf(ObjectReferenceFrame, n, 0, x);
    AxisOf(ObjectReferenceFrame, n, 2, z);
    BuildFrameToWorldMatrix(x[0], x[1], x[2], z[0], z[1], z[2], L);
    const int k = n - 1;
    // The rest key in world terms: its axes, and its position as the transform origin.
    double rest[3] = {KeyPosition(0, k, 0), KeyPosition(0, k, 1), KeyPosition(0, k, 2)};
    // The key is relative to the reference frame, so it is turned by that frame's axes and then
    // moved by its centre.
    Apply(L, rest);
    for (int i = 0; i < 3; ++i) rest[i] += ObjectReferenceFrame(n, 6, i);
    InterpolateRotationAndPosition(n, L);
    double current[3][3];
    // The present axes are kept aside because AxisFrameA has to be loaded with them again for the
    // second match.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 3; ++i) {
            current[axis][i] = AxisFrameA[axis][i];
            AxisFrameB[axis][i] = KeyRotationFrame(0, k, axis, i);
        }
    for (auto& v : AxisFrameB) Apply(L, v);
    SetOrigin(rest);
    MatchRotationOnly();
    // Must run before the second match and the new origin below, since it reads MatchMatrix and
    // the transform origin of the first.
    CarryDescendantReferenceFrames(r);
    // From the base axes to the present ones, about the base centre.
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < 3; ++i) AxisFrameA[axis][i] = current[axis][i];
        AxisOf(ObjectBaseFrame, n, axis, AxisFrameB[axis]);
    }
    MatchRotationOnly();
    CopyMatrix3(MatchMatrix, CurrentRotation);
    CacheRotationMatrix();
    const double base[3] = {ObjectBaseFrame(n, 6, 0), ObjectBaseFrame(n, 6, 1), ObjectBaseFrame(n, 6, 2)};
    SetOrigin(base);
    ApplyAnimatedPlacement(n, AxisFrameAngle);
    if (ObjectRecordTable[n].CarriesBones) CarryBoneRestFrames(n);
}

// Step 5 for object n at row r; true when n belongs to a bone chain and was scaled.
bool ScaleObject(int r, int n) {
    const int k = n - 1;
    const double rest[3] = {KeyScale(0, k, 0), KeyScale(0, k, 1), KeyScale(0, k, 2)};
    // The rest scale is a divisor below, so a zero, negative or NaN component ends the scaling
    // here; the negated test is what catches NaN.
    if (!(rest[0] > Tiny && rest[1] > Tiny && rest[2] > Tiny)) return false;
    double c[3];
    InterpolateScaleKey(n, c[0], c[1], c[2]);
    if (!(c[0] > Tiny && c[1] > Tiny && c[2] > Tiny)) return false;
    if (std::fabs(c[0] - rest[0]) <= Tiny && std::fabs(c[1] - rest[1]) <= Tiny && std::fabs(c[2] - rest[2]) <= Tiny)
        return false;
    // The factors are relative to the rest key, as the placed geometry already has the rest size:
    // a rest scale of 2 and a present one of 3 give 1.5.
    BuildObjectAxisScaleMatrix(n, c[0] / rest[0], c[1] / rest[1], c[2] / rest[2], CurrentRotation);
    CacheRotationMatrix();
    ApplyAnimatedScale(r, n);
    if (!AnimMarked(n, BoneChainMark)) return false;
    // The scale matrix is kept for each bone, because CurrentRotation is overwritten by the next
    // object that is scaled.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ObjectAnimRotation(n, i, j) = CurrentRotation(i + 1, j + 1);
    SetAnimMark(n, BoneScaledMark);
    int skin = 0;
    if (ObjectRecordTable[n].BoneKind != 0) {
        skin = ObjectRecordTable[n].SkinObject;
    } else {
        // A chain member that is no bone itself finds its skin through the owning bone's tree row.
        // Without an owner the skin is 0, which InScene rejects.
        const int owner = BoneOwnerPosition(r);
        skin = owner > 0 ? TreeObjectAt[owner] : 0;
    }
    if (InScene(skin)) SetAnimMark(skin, SkinScaledMark);
    return true;
}

}  // namespace

// While a tool evaluates, objects not marked dirty are passed over as well.
bool SkippedInPass(int n) { return RenderSkips(n) || (ToolEvaluation && ObjectDirty[n] == 0); }

void EvaluateObjectHierarchy() {
    for (int n = 1; n <= ObjectCount; ++n) {
        // Marks are cleared even for objects that are passed over, so none survive from an earlier
        // pass. The reference frames start from their base copies because the carrying below
        // changes them in place and would otherwise add up from pass to pass.
        ClearAnimMarks(n);
        if (SkippedInPass(n)) continue;
        for (int p = 0; p < 7; ++p)
            for (int i = 0; i < 3; ++i) ObjectReferenceFrame(n, p, i) = ObjectBaseReferenceFrame(n, p, i);
    }
    // Rows run from parent to child, so when an object's turn comes its reference frame already
    // holds the movements of its ancestors.
    for (int r = 1; r <= ObjectCount; ++r) {
        const int n = TreeObjectAt[r];
        if (!InScene(n) || Unplaced(n) || SkippedInPass(n) || !HasKeyRows(n)) continue;
        PlaceObject(r, n);
    }
    if (SkinUpdatePending) DeformSkinsByBones();
    // The centres are recorded between placement and scaling, so they hold the positions before
    // any scale key is applied.
    for (int n = 1; n <= ObjectCount; ++n)
        for (int i = 0; i < 3; ++i) {
            AnimLinkVectorA(n, i) = ObjectReferenceFrame(n, 6, i);
            AnimLinkVectorB(n, i) = ObjectFrame(n, 6, i);
        }
    bool boneScaled = false;
    // Scaling needs a walk of its own after all placements, because ApplyAnimatedPlacement
    // rewrites the points from their base copies and would undo a scale applied earlier.
    for (int r = 1; r <= ObjectCount; ++r) {
        const int n = TreeObjectAt[r];
        if (!InScene(n) || !IsTrackAllowed(n, ScaleTrack) || SkippedInPass(n) || !HasKeyRows(n)) continue;
        if (ScaleObject(r, n)) boneScaled = true;
    }
    if (boneScaled) DeformSkinsByScaledBones();
}

// Reads the base copies and writes the working ones, so repeated evaluations don't accumulate. For
// a negligible angle, R (p - origin) + target reduces to p + (target - origin): with origin 1 and
// target 4 on X, a point at 2 lands at 5.
void ApplyAnimatedPlacement(int n, double angle) {
    ObjectDirty[n] = 1;
    const double shift[3] = {TransformTargetX - TransformOriginX, TransformTargetY - TransformOriginY,
                             TransformTargetZ - TransformOriginZ};
    const bool still = std::fabs(angle) < Tiny;
    // Lights, the camera and the background keep their drawn shapes' orientation.
    const double* pointShift = still || ObjectKind[n] > KindLastGeometric ? shift : nullptr;
    // The frame turns for every kind of object, even where the points are merely shifted.
    const double* frameShift = still ? shift : nullptr;
    for (int k = 0; k < 7; ++k) {
        double p[3] = {ObjectBaseFrame(n, k, 0), ObjectBaseFrame(n, k, 1), ObjectBaseFrame(n, k, 2)};
        Place(p[0], p[1], p[2], frameShift);
        for (int i = 0; i < 3; ++i) ObjectFrame(n, k, i) = p[i];
    }
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        PointX[p] = BasePointX[p], PointY[p] = BasePointY[p], PointZ[p] = BasePointZ[p];
        Place(PointX[p], PointY[p], PointZ[p], pointShift);
    }
    if (!AnalyticKind(n)) return;
    double corner[3] = {ObjectBaseOrientedBox(n, 0, 0), ObjectBaseOrientedBox(n, 0, 1), ObjectBaseOrientedBox(n, 0, 2)};
    Place(corner[0], corner[1], corner[2], frameShift);
    for (int i = 0; i < 3; ++i) ObjectOrientedBox(n, 0, i) = corner[i];
    // Row 0 of the box is a corner and takes the full placement; rows 1 to 3 are edge vectors,
    // which turn but must not be shifted.
    for (int e = 1; e <= 3; ++e) {
        double v[3] = {ObjectBaseOrientedBox(n, e, 0), ObjectBaseOrientedBox(n, e, 1), ObjectBaseOrientedBox(n, e, 2)};
        if (!still) RotateVectorByCache(v[0], v[1], v[2]);
        for (int i = 0; i < 3; ++i) ObjectOrientedBox(n, e, i) = v[i];
    }
}

// The descendants are the rows right after r that lie deeper. With depths 1, 2, 3, 2, 1 starting
// at r, the next three rows are carried and the fifth ends the loop. An object the render passes
// over doesn't end it, so those below are still reached.
void CarryDescendantReferenceFrames(int r) {
    const Matrix3& M = MatchMatrix;
    const double O[3] = {TransformOriginX, TransformOriginY, TransformOriginZ};
    const double T[3] = {TransformTargetX, TransformTargetY, TransformTargetZ};
    const int depth = Depth(r);
    for (int row = r + 1; row <= ObjectCount && Depth(row) > depth; ++row) {
        const int m = TreeObjectAt[row];
        if (!InScene(m) || RenderSkips(m)) continue;
        for (int k = 0; k < 7; ++k) {
            double p[3];
            for (int i = 0; i < 3; ++i) p[i] = ObjectReferenceFrame(m, k, i) - O[i];
            Apply(M, p);
            for (int i = 0; i < 3; ++i) ObjectReferenceFrame(m, k, i) = p[i] + T[i];
        }
    }
}

// Scales about the object's own centre with the matrix the caller has cached. Origin and target
// are both set to that centre, so it stays in place.
void ApplyAnimatedScale(int r, int n) {
    const double O[3] = {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)};
    SetOrigin(O);
    TransformTargetX = O[0], TransformTargetY = O[1], TransformTargetZ = O[2];
    const int last = LastRowOfSubtree(r);
    for (int row = r; row <= last; ++row) {
        const int m = TreeObjectAt[row];
        if (!InScene(m)) continue;
        ObjectDirty[m] = 1;
        if (RenderSkips(m)) continue;
        const bool keeps = KeepsAnalyticShapeUnderMatrix(m);
        const bool top = row == r;
        // d is how far the scaling moves this object's centre. With a factor of 2 along X about 1,
        // a centre at 4 goes to 7, so d is 3; for the scaled object itself it is 0.
        double d[3] = {ObjectFrame(m, 6, 0), ObjectFrame(m, 6, 1), ObjectFrame(m, 6, 2)};
        ScaleAbout(d[0], d[1], d[2], O);
        for (int i = 0; i < 3; ++i) d[i] -= ObjectFrame(m, 6, i);
        if (top) {
            // Point 6 is left out because it is the fixed point of the scaling.
            for (int k = 0; k < 6; ++k) ScaleAbout(ObjectFrame(m, k, 0), ObjectFrame(m, k, 1), ObjectFrame(m, k, 2), O);
        } else {
            // A descendant's frames move with its centre but keep the length and direction of
            // their axes.
            ShiftFrame(ObjectFrame, m, d);
            ShiftFrame(ObjectReferenceFrame, m, d);
        }
        if (keeps) {
            for (int32_t p = ObjectFirstPoint[m]; p <= ObjectLastPoint[m]; ++p)
                ScaleAbout(PointX[p], PointY[p], PointZ[p], O);
            if (!AnalyticKind(m)) continue;
            ScaleAbout(ObjectOrientedBox(m, 0, 0), ObjectOrientedBox(m, 0, 1), ObjectOrientedBox(m, 0, 2), O);
            for (int e = 1; e <= 3; ++e)
                RotateVectorByCache(ObjectOrientedBox(m, e, 0), ObjectOrientedBox(m, e, 1), ObjectOrientedBox(m, e, 2));
        } else if (!top) {
            // An object that can't take the matrix in its analytic shape moves as a whole; its box
            // edges stay, and only the corner is shifted.
            ShiftPoints(m, d);
            if (AnalyticKind(m))
                for (int i = 0; i < 3; ++i) ObjectOrientedBox(m, 0, i) += d[i];
        }
    }
}

// Either branch leaves its result in the shared box accumulators, from which everything below is
// derived.
void RefreshMovedObjectBounds(int n) {
    if (ObjectPointCount[n] <= 0) {
        // Nothing to bound (a camera without its gizmo): the object stands at its frame's centre.
        ResetBoxAccumulators();
        GrowBoxAccumulators(ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2));
    } else {
        ComputeObjectBounds(n, false);
    }
    const int kind = ObjectKind[n];
    // These kinds get a box along the world axes: the corner at lowest X, highest Y and lowest Z,
    // then the edges. For Y from 2 to 5 the corner is at 5 and the Y edge is -3. Other kinds keep
    // the oriented box they already have.
    if (kind == KindMesh || kind == KindPatch || kind > KindLastGeometric) {
        const double rows[4][3] = {{BoxMinX, BoxMaxY, BoxMinZ},
                                   {0, BoxMinY - BoxMaxY, 0},
                                   {BoxMaxX - BoxMinX, 0, 0},
                                   {0, 0, BoxMaxZ - BoxMinZ}};
        for (int e = 0; e < 4; ++e)
            for (int i = 0; i < 3; ++i) ObjectOrientedBox(n, e, i) = rows[e][i];
    }
    // The centre is the middle of the bounds, which may differ from the frame's centre at point 6;
    // the camera's position follows it.
    const double middle[3] = {(BoxMinX + BoxMaxX) / 2, (BoxMinY + BoxMaxY) / 2, (BoxMinZ + BoxMaxZ) / 2};
    for (int i = 0; i < 3; ++i) ObjectCenter(n, i) = middle[i];
    if (kind == KindCamera) CameraPositionX = middle[0], CameraPositionY = middle[1], CameraPositionZ = middle[2];
    const double box[6] = {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ};
    for (int i = 0; i < 6; ++i) ObjectBox(i, n) = box[i];
}
