// The move tool's drop command (tools/drop_selection.h).
#include "tools/drop_selection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/bound_tests.h"
#include "raytrace/hit_search.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_state.h"
#include "raytrace/sector_walk.h"
#include "render/facet_preparation.h"
#include "tools/move_commands.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "viewport/camera_space.h"
#include "viewport/cell_masks.h"
#include "viewport/viewport_redraw.h"

namespace {

// Finds how far the selection can fall by casting vertical rays between its points and the
// unselected objects below, then moves it by that distance. One value, drop, starts at "no
// contact" and shrinks with each nearer hit, and it also limits which objects and hits are still
// considered. DropSelection prepares the ray tables, takes the selection flags into a copy,
// gathers contacts in tree order and moves either once at the end or after each hierarchy. The ray
// routines communicate through globals, so the ray, the hit limit and the flags must be set before
// each cast.
constexpr int kDropStepText = 6;
constexpr double kRestGap = 0.001;

bool IsMeshLike(int n) { return ObjectKind[n] == KindMesh || ObjectKind[n] == KindPatch; }
bool VisibleInGroup(int n) { return (ObjectVisible(ObjectGroup, n) & 1) != 0; }
bool DrawnAsSpheres(int n) { return ObjectRecordTable[n].PointsAsSpheres != 0; }

// The oriented box of a mesh or patch surface: its box widened by the margin, as the corner
// (x-min, y-max, z-min) and the edges down, along x and along z.
void WidenedOrientedBox(int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    // The margin gives a flat mesh a box with thickness: a y range of 5 to 5 becomes 4 to 6.
    // Points drawn as spheres reach out by their radius as well.
    const double m = r.PointsAsSpheres ? r.PointSphereRadius + 1.0 : 1.0;
    const double x0 = ObjectBox(0, n) - m, x1 = ObjectBox(1, n) + m, y0 = ObjectBox(2, n) - m, y1 = ObjectBox(3, n) + m,
                 z0 = ObjectBox(4, n) - m, z1 = ObjectBox(5, n) + m;
    const double rows[4][3] = {{x0, y1, z0}, {0, y0 - y1, 0}, {x1 - x0, 0, 0}, {0, 0, z1 - z0}};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, k, a) = rows[k][a];
}

void PrepareFacetPlanes(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        // Facet numbers start at 1, so a range that begins at 0 has no facet there to prepare.
        if (f < 1) continue;
        const auto i = static_cast<std::size_t>(f);
        // The fetch leaves the normal and plane constant in the Surface globals, which the next
        // facet overwrites, so they are copied at once.
        FetchFacetVertices(f);
        FacetNormalX[i] = SurfaceNormalX, FacetNormalY[i] = SurfaceNormalY, FacetNormalZ[i] = SurfaceNormalZ;
        FacetPlaneD[i] = SurfacePlaneD;
    }
}

void TestFacet(int n, std::int32_t f) {
    CurrentFacet = f;
    ComputeFacetSphere(f);
    IntersectCachedFacet(n);
}

// Whether p may fall onto s: s lies below p's top, not further below than the drop distance,
// and under p in x and z.
bool MayStopOn(int p, int s, double drop) {
    // With p from y 10 to 12 and a drop of 4, an object whose top is at 7 is tried and one whose
    // top is at 5 is not (5 < 6). As drop shrinks, more objects fall out here without a ray being
    // cast.
    return ObjectBox(3, p) > ObjectBox(2, s) && ObjectBox(3, s) >= ObjectBox(2, p) - drop && BoxesOverlapXZ(p, s);
}

bool Falls(int p, const std::vector<std::uint8_t>& saved) {
    // The saved flags are read because DropSelection has cleared the live ones by now.
    if (saved[static_cast<std::size_t>(p)] == 0 || p == BackgroundObject) return false;
    return !(ObjectKind[p] == KindLight && LightKind[p] < 2);
}

void LowerOnto(int p, const std::vector<std::uint8_t>& saved, double& drop) {
    for (int s = 1; s <= ObjectCount; ++s) {
        // Objects that were selected do not stop one another, even when they fall as separate
        // hierarchies.
        if (!VisibleInGroup(s) || s == p || saved[static_cast<std::size_t>(s)] != 0 || ObjectKind[s] >= KindLight)
            continue;
        if (!MayStopOn(p, s, drop)) continue;
        CastDropRays(p, s, 1, drop);
        // Rays down from p's points miss a corner of s that pokes into the middle of a facet of p;
        // the rays up from s find it. With a sub-selection they are left out, as they could hit
        // parts of p that do not move.
        if (HasSubSelection == 0) CastDropRays(s, p, -1, drop);
    }
}

void SetSelection(int firstRow, int lastRow, const std::vector<std::uint8_t>* saved) {
    // Goes by tree rows, since a hierarchy is a run of rows while its object numbers may be
    // scattered.
    for (int r = firstRow; r <= lastRow; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        ObjectSelected(ObjectGroup, o) = saved ? (*saved)[static_cast<std::size_t>(o)] : 0;
    }
}

bool LastRowOfItsHierarchy(int r) {
    // The range test comes first, so the row after the last one is not read.
    return r >= ObjectCount || TreeRowState[static_cast<std::size_t>(r + 1)].depth == 0;
}

}  // namespace

void PrepareDropIntersections() {
    // The first pass finishes the boxes and corners of the visible objects before the second
    // builds masks, spheres and planes.
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!VisibleInGroup(n)) continue;
        if (IsMeshLike(n)) WidenedOrientedBox(n);
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, k, a) = ObjectOrientedBox(n, k, a);
    }
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!VisibleInGroup(n)) continue;
        if (ObjectFacetCount[n] > 39) {
            if (IsMeshLike(n) && DrawnAsSpheres(n))
                BuildSphereCellMasks(n);
            else if (IsMeshLike(n))
                BuildFacetCellMasks(n);
        }
        ComputeObjectBoundingSphere(n, ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2));
        PrepareFacetPlanes(n);
        if (!IsMeshLike(n)) PrepareAnalyticObject(n);
    }
}

bool BoxesOverlapXZ(int a, int b) {
    return ObjectBox(0, a) <= ObjectBox(1, b) && ObjectBox(0, b) <= ObjectBox(1, a) &&
           ObjectBox(4, a) <= ObjectBox(5, b) && ObjectBox(4, b) <= ObjectBox(5, a);
}

void IntersectObjectForDrop(int n) {
    NearestHitMode = 1;
    // Cleared for each ray; otherwise CastDropRays could take the previous ray's hit for a new
    // one.
    HitFound = 0;
    if (!IsMeshLike(n) || DrawnAsSpheres(n)) {
        if (IsMeshLike(n))
            IntersectMeshObject(n);
        else
            IntersectAnalyticObject(n);
        return;
    }
    RayHitsBoundingSphere(n, RayDirX, RayDirY, RayDirZ);
    if (BoundSphereHit == 1) {
        IntersectFlagC = 255;
        IntersectMeshFacets(n, RayDirX, RayDirY, RayDirZ);
    }
    if (IntersectFlagA != 1) return;
    // Small meshes have each facet tested in turn; from SectorFacetMinimum on, just the facets met
    // on the ray's way through the sectors are tested.
    if (ObjectFacetCount[n] < SectorFacetMinimum) {
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            if (f >= 1) TestFacet(n, f);
        return;
    }
    WalkRaySectorFacets(n, MeshSectorRayMask[static_cast<std::size_t>(n)], [n](std::int32_t f) {
        TestFacet(n, f);
        return false;
    });
}

void CastDropRays(int src, int dst, int direction, double& drop) {
    if (DropRaysObserver) DropRaysObserver(src, dst, direction);
    ParticleHitFlag = 255;
    RayDepth = 0;
    RayDirX = 0, RayDirY = -direction, RayDirZ = 0;
    // The two-sided and convex settings are changed for meshes alone and put back below, so an
    // early return added in between would leave the object altered.
    const bool mesh = ObjectKind[dst] == KindMesh;
    const bool twoSided = ObjectTwoSided[static_cast<std::size_t>(dst)];
    const std::uint8_t convex = ObjectRecordTable[dst].Convex;
    if (mesh) {
        // Facets seen from behind stop a ray too.
        ObjectTwoSided[static_cast<std::size_t>(dst)] = true;
        ObjectRecordTable[dst].Convex = 0;
    }
    const auto bit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
    for (std::int32_t i = ObjectFirstPoint[src]; i <= ObjectLastPoint[src]; ++i) {
        if (i < 1) continue;
        const auto k = static_cast<std::size_t>(i);
        if (HasSubSelection != 0 && (PointSelectionBits[k] & bit) == 0) continue;
        CurrentPointX = PointX[k], CurrentPointY = PointY[k], CurrentPointZ = PointZ[k];
        // The hit distance starts at the current drop, so a hit counts only if it is nearer than
        // the contacts found so far.
        HitDistance = drop;
        HitObject = 0;
        IntersectObjectForDrop(dst);
        // A first hit at 5 makes drop 4.999, and a later one at 3 makes it 2.999. A hit at 0.0004
        // would give -0.0006, a slight rise that restores the gap.
        if (HitFound && drop > HitDistance) drop = HitDistance - kRestGap;
    }
    if (mesh) {
        ObjectTwoSided[static_cast<std::size_t>(dst)] = twoSided;
        ObjectRecordTable[dst].Convex = convex;
    }
    ParticleHitFlag = 0;
}

void MoveSelectionDown(double d, bool& moved) {
    // Still at the starting distance means that nothing lies below, and the selection stays where
    // it is.
    if (d >= FarDistance) return;
    moved = true;
    double b = -d;
    const double m = std::nearbyint(SelectionBoxMin[1]), top = std::nearbyint(SelectionBoxMax[1]);
    // If the box bottom is 10 above -WorldLimit, a fall of 25 is cut to 10. The second branch
    // limits a rise, which a negative d causes.
    if (b < -WorldLimit - m)
        b = -WorldLimit - m;
    else if (b > WorldLimit - top)
        b = WorldLimit - top;
    MoveDeltaX = 0, MoveDeltaY = b, MoveDeltaZ = 0;
    MoveSelection(DropInProgress);
    // The deltas are shared with the other move commands, so none is left over for them.
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
}

void DropSelection() {
    double drop = kNoDropContact;
    std::vector<std::uint8_t> saved(static_cast<std::size_t>(ObjectCount) + 1, 0);
    DropInProgress = true;
    SetMousePointer(2);
    // One preparation is enough: each ray pairs an unselected object with a falling one whose
    // hierarchy has not moved yet.
    PrepareDropIntersections();
    for (int n = 1; n <= ObjectCount; ++n) {
        saved[static_cast<std::size_t>(n)] = ObjectSelected(ObjectGroup, n);
        ObjectSelected(ObjectGroup, n) = 0;
    }
    // If one hierarchy has contact at 5 and another at 3, moving separately they fall 4.999 and
    // 2.999; as one block both fall 2.999.
    const bool eachHierarchy = DropSelectionIndex == 1;
    bool moved = false;
    int hierarchyFirst = 1;
    for (int r = 1; r <= ObjectCount; ++r) {
        const int p = TreeObjectAt[static_cast<std::size_t>(r)];
        if (TreeRowState[static_cast<std::size_t>(r)].depth == 0) hierarchyFirst = r;
        if (Falls(p, saved)) LowerOnto(p, saved, drop);
        if (eachHierarchy && LastRowOfItsHierarchy(r)) {
            // MoveSelection works on the live flags, so just this hierarchy's are put back for the
            // move and cleared again after it.
            SetSelection(hierarchyFirst, r, &saved);
            MoveSelectionDown(drop, moved);
            drop = kNoDropContact;
            SetSelection(hierarchyFirst, r, nullptr);
        }
    }
    // Must come before the block move, which would otherwise find nothing selected.
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = saved[static_cast<std::size_t>(n)];
    if (!eachHierarchy) MoveSelectionDown(drop, moved);
    SetMousePointer(0);
    DropInProgress = false;
    if (!moved) return;
    UpdateSelectionBox();
    OffsetSelectionBox();
    ShowSelectionCoordinates(3);
    SetAllViewportsDirty(true);
    RedrawAllViewports();
    PushUndoStep(CommonText.size() > kDropStepText ? CommonText[kDropStepText] : std::string());
}
