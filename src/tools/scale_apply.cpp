// Applying a scale step to the selection (see tools/scale_apply.h).
#include "tools/scale_apply.h"

#include <cmath>
#include <vector>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "generators/nurbs_patch.h"
#include "meshops/deform_pipeline.h"
#include "model/frame.h"
#include "model/matrix.h"
#include "model/nurbs_record.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/analytic_shape.h"
#include "tools/rotation_apply.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr std::int32_t PositionTrack = 1;
constexpr std::int32_t ScaleTrack = 4;
constexpr double Tolerance = 1e-9;

using Column = PoolColumn<double>;

bool InGroup(std::uint8_t bits) { return (bits >> (ObjectGroup - 1)) & 1u; }

int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// How a point is carried: p -> P + S (p - P) with the diagonal of the factors, or P + M (p - P)
// with the cached matrix.
enum class Step { World, Matrix };

void MapVector(Step step, double& x, double& y, double& z) {
    if (step == Step::Matrix) {
        RotateVectorByCache(x, y, z);
        return;
    }
    x *= ScaleFactorX;
    y *= ScaleFactorY;
    z *= ScaleFactorZ;
}

void MapPoint(Step step, double& x, double& y, double& z) {
    x -= PivotX, y -= PivotY, z -= PivotZ;
    MapVector(step, x, y, z);
    x += PivotX, y += PivotY, z += PivotZ;
}

void MapTablePoint(Step step, Table<double, 3>& t, int n, int p) { MapPoint(step, t(n, p, 0), t(n, p, 1), t(n, p, 2)); }

// Where frame point 6 of n goes under the step, less where it is.
void FrameCentreDisplacement(Step step, int n, double d[3]) {
    double c[3] = {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)};
    MapPoint(step, c[0], c[1], c[2]);
    for (int a = 0; a < 3; ++a) d[a] = c[a] - ObjectFrame(n, 6, a);
}

bool TextureFramesHeld(int n) { return !TextureLayerFrames.Empty() && n <= TextureLayerFrames.Upper(1); }

bool UniformFactors() {
    return std::fabs(ScaleFactorY - ScaleFactorZ) <= Tolerance && std::fabs(ScaleFactorX - ScaleFactorY) <= Tolerance;
}

// The 13 texture frames' origins follow the step; a uniform step also scales the procedural
// texture (when it is on) and every bitmap layer of the material.
void ScaleTextures(Step step, int n) {
    if (TextureFramesHeld(n))
        for (int layer = 0; layer <= 12; ++layer)
            MapPoint(step, TextureLayerFrames(layer, n, 0, 0), TextureLayerFrames(layer, n, 0, 1),
                     TextureLayerFrames(layer, n, 0, 2));
    if (!UniformFactors()) return;
    if (TextureOn[n] != 0) TextureScale[n] *= ScaleFactorX;
    const int layers = SurfaceRecordTable[static_cast<std::size_t>(n)].BitmapLayerCount;
    for (int k = 0; k < layers && k < 12; ++k) {
        BitmapLayerTable(k, n).ScaleX *= ScaleFactorX;
        BitmapLayerTable(k, n).ScaleY *= ScaleFactorX;
    }
}

struct Geometry {
    Column &x, &y, &z;
    Table<double, 2>& box;
    Table<double, 2>& center;
    Table<double, 3>& oriented;
};

// The current geometry of n, or its rest copy while it is deformed (GeometryMoved is then set).
Geometry GeometryOf(int n) {
    const bool rest = ObjectDeformed[n] & 1;
    if (rest) GeometryMoved = 1;
    if (rest) return {RestPointX, RestPointY, RestPointZ, ObjectRestBox, ObjectRestCenter, ObjectRestOrientedBox};
    return {PointX, PointY, PointZ, ObjectBox, ObjectCenter, ObjectOrientedBox};
}

// World axes, shape kept: points, centre and the oriented box's corner are carried, each box
// value on its own axis, each oriented edge component-wise.
void ScaleGeometryWorld(int n) {
    Geometry g = GeometryOf(n);
    for (std::int32_t i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i)
        MapPoint(Step::World, g.x[i], g.y[i], g.z[i]);
    MapPoint(Step::World, g.center(n, 0), g.center(n, 1), g.center(n, 2));
    MapTablePoint(Step::World, g.oriented, n, 0);
    for (int e = 1; e <= 3; ++e) MapVector(Step::World, g.oriented(n, e, 0), g.oriented(n, e, 1), g.oriented(n, e, 2));
    const double pivot[3] = {PivotX, PivotY, PivotZ}, factor[3] = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
    for (int k = 0; k < 6; ++k) g.box(k, n) = pivot[k / 2] + factor[k / 2] * (g.box(k, n) - pivot[k / 2]);
}

// Object axes, shape kept: points, centre and corner by the matrix, the box from the carried
// points (from the old box's carried corners when n has none), the oriented edges by the matrix.
void ScaleGeometryByMatrix(int n) {
    Geometry g = GeometryOf(n);
    ResetBoxAccumulators();
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    for (std::int32_t i = first; i <= last; ++i) {
        MapPoint(Step::Matrix, g.x[i], g.y[i], g.z[i]);
        GrowBoxAccumulators(g.x[i], g.y[i], g.z[i]);
    }
    if (last < first)
        for (int c = 0; c < 8; ++c) {
            double v[3] = {g.box(c & 1, n), g.box(2 + ((c >> 1) & 1), n), g.box(4 + ((c >> 2) & 1), n)};
            MapPoint(Step::Matrix, v[0], v[1], v[2]);
            GrowBoxAccumulators(v[0], v[1], v[2]);
        }
    const double bounds[6] = {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ};
    for (int k = 0; k < 6; ++k) g.box(k, n) = bounds[k];
    MapPoint(Step::Matrix, g.center(n, 0), g.center(n, 1), g.center(n, 2));
    MapTablePoint(Step::Matrix, g.oriented, n, 0);
    for (int e = 1; e <= 3; ++e) RotateVectorByCache(g.oriented(n, e, 0), g.oriented(n, e, 1), g.oriented(n, e, 2));
}

void ShiftFrames(int n, const double d[3], bool reference) {
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) {
            ObjectFrame(n, p, a) += d[a];
            if (reference) ObjectReferenceFrame(n, p, a) += d[a];
        }
}

// An object the step would distort is carried whole by the displacement of its frame centre:
// box, centre, oriented corner, points (or rest copies), the camera position, both frames and
// the texture origins.
void CarryByFrameCentre(Step step, int n) {
    double d[3];
    FrameCentreDisplacement(step, n, d);
    Geometry g = GeometryOf(n);
    for (int a = 0; a < 3; ++a) {
        g.box(2 * a, n) += d[a];
        g.box(2 * a + 1, n) += d[a];
        g.center(n, a) += d[a];
        g.oriented(n, 0, a) += d[a];
    }
    for (std::int32_t i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) {
        g.x[i] += d[0];
        g.y[i] += d[1];
        g.z[i] += d[2];
    }
    if (ObjectKind[n] == KindCamera) {
        CameraPositionX = g.center(n, 0);
        CameraPositionY = g.center(n, 1);
        CameraPositionZ = g.center(n, 2);
    }
    ShiftFrames(n, d, true);
    if (TextureFramesHeld(n))
        for (int layer = 0; layer <= 12; ++layer)
            for (int a = 0; a < 3; ++a) TextureLayerFrames(layer, n, 0, a) += d[a];
}

void ScaleSelectedPoints(Step step, int n) {
    const bool rest = ObjectDeformed[n] & 1;
    Column& px = rest ? RestPointX : PointX;
    Column& py = rest ? RestPointY : PointY;
    Column& pz = rest ? RestPointZ : PointZ;
    bool any = false;
    if (ObjectKind[n] == KindPatch) {
        const NurbsRecord& record = NurbsRecordTable[n];
        for (std::int32_t u = 1; u <= record.Columns; ++u)
            for (std::int32_t v = 1; v <= record.Rows; ++v) {
                const std::int32_t p = NurbsControlPointIndex(n, u, v);
                if (!InGroup(PointSelectionBits[p])) continue;
                MapPoint(step, px[p], py[p], pz[p]);
                any = true;
            }
        if (!any) return;
        TessellateNurbsPatch(n, rest);
        ComputeObjectBounds(n, rest);
    } else {
        ResetBoxAccumulators();
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (InGroup(PointSelectionBits[p])) {
                MapPoint(step, px[p], py[p], pz[p]);
                any = true;
            }
            GrowBoxAccumulators(px[p], py[p], pz[p]);
        }
        if (!any) return;
    }
    if (rest) GeometryMoved = 1;
    UpdateObjectBounds(n, rest);
}

// ---- the pass ----------------------------------------------------------------------------

// Selected (with a point or facet selection of the group when there is one; never a plane, nor
// in object axes a camera without a selected ancestor), or a hidden follower of a selected
// ancestor that has a place (not the background, not an ambient or parallel light).
bool TakesPart(int n, bool ancestor) {
    const int g = ObjectGroup;
    if (ObjectSelected(g, n) == 1) {
        if (HasSubSelection != 0 && !InGroup(ObjectSubSelectionBits[n])) return false;
        if (ObjectAxesMode == 1 && ObjectKind[n] == KindCamera && !ancestor) return false;
        return ObjectKind[n] != KindPlane;
    }
    if (ObjectVisible(g, n) != 0 || ObjectKind[n] == KindBackground) return false;
    if (ObjectKind[n] == KindLight && LightKind[n] < 2) return false;
    return HasSubSelection == 0 && ancestor;
}

void SetPivotToFrameCentre(int n) {
    PivotX = ObjectFrame(n, 6, 0);
    PivotY = ObjectFrame(n, 6, 1);
    PivotZ = ObjectFrame(n, 6, 2);
}

void BuildAxisMatrix(int n) {
    BuildObjectAxisScaleMatrix(n, ScaleFactorX, ScaleFactorY, ScaleFactorZ, CurrentRotation);
    CacheRotationMatrix();
    SetPivotToFrameCentre(n);
}

// The pivot (and in object axes the matrix) for n; a descendant keeps what was last set.
void ChoosePivot(int n, bool ancestor, bool& firstOfPass) {
    const bool first = firstOfPass;
    firstOfPass = false;
    if (ObjectAxesMode != 1) {
        if (ScaleOwnCenters == 0) {
            PivotX = ToolCenterX, PivotY = ToolCenterY, PivotZ = ToolCenterZ;
        } else if (!ancestor) {
            SetPivotToFrameCentre(n);
        }
        return;
    }
    if (HasSubSelection != 0) {
        // The current object's axes; without one, the first object's own.
        const int c = CurrentOfGroup();
        if (first) BuildAxisMatrix(c != 0 ? c : n);
        return;
    }
    if (!ancestor) BuildAxisMatrix(n);
}

bool Forced() { return ForceTrackChildren != 0 || ForceTrackTree != 0; }

void ScaleAndKeyObjectAxes(int n, bool top) {
    if (top || (CurrentFrame == 0 && ScaleWithoutChildren == 0)) ScaleObjectInObjectAxes(n, top);
    if (CurrentFrame == 0 || HasSubSelection != 0 || !(top || Forced())) return;
    KeyCaptureOptions = top && RelativeScaleKeys != 0 ? 4 : 0;
    SetKeyAtCurrentFrame(n, ScaleTrack, top);
}

void ScaleAndKeyWorldAxes(int n, bool top) {
    if (top || ScaleWithoutChildren == 0) ScaleObjectInWorldAxes(n, top);
    if (HasSubSelection != 0 || !(top || Forced())) return;
    KeyCaptureOptions = 0;
    SetKeyAtCurrentFrame(n, PositionTrack, top);
}

void KeyStayingObject(int n) {
    if (ForceTrackTree == 0 || HasSubSelection != 0 || CurrentFrame <= 0 || !HierarchyHasSelection(n)) return;
    KeyCaptureOptions = 0;
    SetKeyAtCurrentFrame(n, ScaleTrack, false);
}

// Every hierarchy holding a changed object is marked changed from its top-level row to the last
// row of its subtree.
void MarkChangedHierarchies() {
    for (int r = 1; r <= ObjectCount;) {
        const int last = LastRowOfSubtree(r);
        bool any = false;
        for (int k = r; k <= last; ++k) any = any || ObjectDirty[TreeObjectAt[k]] != 0;
        if (any)
            for (int k = r; k <= last; ++k) ObjectDirty[TreeObjectAt[k]] = 1;
        r = last + 1;
    }
}

bool BoxBeyondWorldLimit() {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectDirty[n] == 0) continue;
        for (int k = 0; k < 6; ++k)
            if (std::fabs(ObjectBox(k, n)) > WorldLimit) return true;
    }
    return false;
}

void RecomputeSelectionBox() {
    RecomputingSelectionBox = true;
    UpdateSelectionBox();
    RecomputingSelectionBox = false;
}

}  // namespace

void ScaleSelectionObjects() {
    GeometryMoved = 0;
    PivotX = ToolCenterX, PivotY = ToolCenterY, PivotZ = ToolCenterZ;
    bool firstOfPass = true;
    for (int row = 1; row <= ObjectCount; ++row) {
        const int n = TreeObjectAt[row];
        ObjectDirty[n] = 0;
        const bool ancestor = HasSelectedAncestor(n);
        if (!TakesPart(n, ancestor)) {
            KeyStayingObject(n);
            continue;
        }
        ObjectDirty[n] = 1;
        ChoosePivot(n, ancestor, firstOfPass);
        if (ObjectAxesMode == 1)
            ScaleAndKeyObjectAxes(n, !ancestor);
        else
            ScaleAndKeyWorldAxes(n, !ancestor);
    }
    if (CurrentFrame > 0) {
        MarkChangedHierarchies();
        ToolEvaluation = true;
        EvaluateAnimation();
        ToolEvaluation = false;
    } else if (GeometryMoved) {
        ApplyAllDeformations();
    }
}

void ApplyScale() {
    if (SelectionExists != 1) return;
    ScaleSelectionObjects();
    // The limit is judged by this step alone, not by a message state left from before.
    const bool beyond = BoxBeyondWorldLimit();
    if (beyond) {
        QueueWorldLimitMessage();
        const double kept[3] = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
        ScaleFactorX = 1 / kept[0], ScaleFactorY = 1 / kept[1], ScaleFactorZ = 1 / kept[2];
        ScaleSelectionObjects();
        ScaleFactorX = kept[0], ScaleFactorY = kept[1], ScaleFactorZ = kept[2];
    }
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    RecomputeSelectionBox();
    if (beyond) {
        MessageState = 0;  // the queued message stays and is shown at the loop's next turn
        RedrawPlaneViewports();
    } else if (ShowAsBox == 1) {
        RedrawPlaneViewports();
    } else if (DragInProgress) {
        RedrawAfterDragStep();  // a drag's step redraws what it changed
    } else {
        SetAllViewportsDirty(true);
        RedrawAllViewports();
    }
}

void ScaleObjectInWorldAxes(int n, bool top) {
    if (HasSubSelection != 0) {
        ScaleSelectedPointsInWorldAxes(n);
        return;
    }
    if (!KeepsAnalyticShapeUnderScale(n)) {
        if (!(top && ScaleOwnCenters != 0)) CarryByFrameCentre(Step::World, n);
        return;
    }
    double d[3];
    FrameCentreDisplacement(Step::World, n, d);
    ScaleGeometryWorld(n);
    ShiftFrames(n, d, !top);  // the frame keeps its axis lengths
    ScaleTextures(Step::World, n);
}

void ScaleObjectInObjectAxes(int n, bool top) {
    if (HasSubSelection != 0) {
        ScaleSelectedPointsByMatrix(n);
        return;
    }
    if (CurrentFrame >= 1) {
        // The geometry follows from the scale key and the animation's evaluation.
        if (top)
            for (int p = 0; p <= 6; ++p) MapTablePoint(Step::Matrix, ObjectFrame, n, p);
        return;
    }
    if (!KeepsAnalyticShapeUnderMatrix(n)) {
        // A top object is not distorted along its own axes; a descendant rides along.
        if (!top) CarryByFrameCentre(Step::Matrix, n);
        return;
    }
    double d[3];
    FrameCentreDisplacement(Step::Matrix, n, d);
    ScaleGeometryByMatrix(n);
    if (!top) ShiftFrames(n, d, true);  // a top object's frame centre is the pivot
    ScaleTextures(Step::Matrix, n);
}

void ScaleSelectedPointsInWorldAxes(int n) { ScaleSelectedPoints(Step::World, n); }

void ScaleSelectedPointsByMatrix(int n) { ScaleSelectedPoints(Step::Matrix, n); }
