/*
 * Moves selected points away from or towards the magnet centre, with a strength that falls
 * linearly to zero at the reach. For each object the points are moved first, then a patch is
 * tessellated, then the bounds are computed, because each step builds on the one before.
 * GeometryMoved records that rest points were moved, and the deformations run once after the loop
 * if so.
 */
#include "meshops/magnet.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "desk/viewport_mouse.h"
#include "generators/nurbs_patch.h"
#include "meshops/bones_tool_state.h"
#include "meshops/deform_pipeline.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_rebuild.h"
#include "model/nurbs_record.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/rotation_apply.h"
#include "viewport/viewport_redraw.h"

namespace {

// The points the magnet may move in object n: a mesh's whole range, a patch's control points.
std::vector<std::int32_t> CandidatePoints(int n) {
    std::vector<std::int32_t> points;
    if (ObjectKind[n] == KindPatch) {
        // An unsound patch yields an empty list, so nothing of it is moved or tessellated.
        if (!NurbsPatchIsSound(n)) return points;
        const NurbsRecord& r = NurbsRecordTable[static_cast<std::size_t>(n)];
        for (std::int32_t u = 1; u <= r.Columns; ++u)
            for (std::int32_t v = 1; v <= r.Rows; ++v) points.push_back(NurbsControlPointIndex(n, u, v));
    } else {
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) points.push_back(p);
    }
    return points;
}

// Moves n's selected candidates; returns whether the object counts as changed.
bool PullPoints(int n, std::uint8_t bit, double reach, double strength) {
    const bool rest = ObjectDeformed[n] != 0;
    bool changed = false;
    for (std::int32_t p : CandidatePoints(n)) {
        if (!(PointSelectionBits[p] & bit)) continue;
        // One selected control point is enough for a patch to count as changed, even when it lies
        // outside the reach.
        if (ObjectKind[n] == KindPatch) changed = true;
        const double dx = PointX[p] - MeshDragPointX, dy = PointY[p] - MeshDragPointY, dz = PointZ[p] - MeshDragPointZ;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Zero distance gives no direction and would divide by zero; from the reach outwards the
        // falloff would be zero or change sign.
        if (r == 0 || r >= reach) continue;
        // Dividing by r turns (dx, dy, dz) into a unit direction. With MagnetRadius 0.2, reach is
        // 100 and strength 10, so a point 25 away gets f = 10 * 0.75 / 25 = 0.3 and moves 7.5.
        const double f = strength * (1 - r / reach) / r;
        if (rest) {
            RestPointX[p] += f * dx, RestPointY[p] += f * dy, RestPointZ[p] += f * dz;
            GeometryMoved = 1;
        } else {
            PointX[p] += f * dx, PointY[p] += f * dy, PointZ[p] += f * dz;
        }
        changed = true;
    }
    return changed;
}

}  // namespace

void ApplyMagnet() {
    if (HasSubSelection != 1) return;
    GeometryMoved = 0;
    const std::uint8_t bit = CurrentGroupBit();
    // The reach ignores the sign, while the strength keeps it and so decides between pushing and
    // pulling.
    const double reach = std::fabs(MagnetRadius) * 500, strength = MagnetRadius * 50;
    for (int n = 1; n <= ObjectCount; ++n) {
        ObjectDirty[n] = 0;
        if (ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch) continue;
        if (ObjectSelected(ObjectGroup, n) != 1 || !(ObjectSubSelectionBits[n] & bit)) continue;
        MagnetDragDone = 1;
        const bool rest = ObjectDeformed[n] != 0;
        const bool changed = PullPoints(n, bit, reach, strength);
        if (changed && ObjectKind[n] == KindPatch) TessellateNurbsPatch(n, rest);
        if (changed) {
            ComputeObjectBounds(n, rest);
            ObjectDirty[n] = 1;
            UpdateObjectBounds(n, rest);
        }
        SceneModified = 1;
    }
    if (GeometryMoved) ApplyAllDeformations();
    SetAllViewportsDirty(true);
    RedrawAllViewports();
}
