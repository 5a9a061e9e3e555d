// The overlays of linked objects and deformations on a plane view's window: joint axes of forward
// and inverse kinematics, the mesh editor's magnet rings, the bones tool's rubber band and the
// influence zones of the current bone.
#include <algorithm>
#include <cmath>
#include <vector>

#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_settings.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "model/vector.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster_ops.h"
#include "tools/tool_settings.h"
#include "ui/draw_primitives.h"
#include "ui/vector_angles.h"
#include "viewport/overlay_pens.h"
#include "viewport/tool_overlays.h"
#include "viewport/viewport_settings.h"

namespace {

using P = OverlayPoint;

constexpr double Pi = 3.14159265358979323846;

// The circle and capsule points of the last call with the turn flag set.
double CirclePoints[16][3];
// Both tables hold unit-length offsets without centre or radius, so one turned call can serve
// later calls with another radius or centre. They keep only the latest orientation, whichever
// object it came from.
double CapsulePoints[16][3];

// A row of 0 or less counts as not being in the tree. When the root's row is also the last row of
// the hierarchy, the object stands alone and has no joints to show.
bool InLinkedHierarchy(int o) {
    const int r = TreeRowOfObject(o);
    return r > 0 && RootRowOf(r) != LastRowOfHierarchy(r);
}

// Limits lie in pairs: columns 0 and 1 for axis 0, 2 and 3 for axis 1, 4 and 5 for axis 2. One
// non-zero limit of a pair is enough, and objects above the table's upper bound count as having no
// range.
bool AxisHasRange(int o, int axis) {
    if (o > JointLimits.Upper(0)) return false;
    return std::abs(JointLimits(o, 2 * axis)) > 1e-9 || std::abs(JointLimits(o, 2 * axis + 1)) > 1e-9;
}

// Objects past the end of the lock table count as unlocked.
bool Locked(int o) { return o < static_cast<int>(JointLocked.size()) && JointLocked[o] != 0; }

P ProjectCentre(int o) { return OverlayProject(ObjectFrame(o, 6, 0), ObjectFrame(o, 6, 1), ObjectFrame(o, 6, 2)); }

// The joint axes of o, full length `pixels`; an axis without a range gets `shortShare` of it.
void DrawJointFigure(int o, double pixels, double shortShare) {
    if (!DrawDC || Zoom == 0) return;
    // Dividing by Zoom turns pixels into world units, so the figure keeps its screen size when the
    // zoom changes: 40 pixels at Zoom 2 become 20 units. The test above keeps a zero Zoom out of
    // this division.
    const double full = pixels / Zoom;
    const double cx = ObjectFrame(o, 6, 0), cy = ObjectFrame(o, 6, 1), cz = ObjectFrame(o, 6, 2);
    for (int k = 0; k < 3; ++k) {
        const bool range = AxisHasRange(o, k);
        // Frame point 6 is the centre, and points 0, 2 and 4 give the axis directions. The vector
        // runs towards the minus end; the plus end is its mirror image through the centre.
        double x = ObjectFrame(o, 2 * k, 0) - cx, y = ObjectFrame(o, 2 * k, 1) - cy, z = ObjectFrame(o, 2 * k, 2) - cz;
        NormalizeVector(x, y, z);
        ScaleVector(range ? full : shortShare * full, x, y, z);
        const P minus = OverlayProject(cx + x, cy + y, cz + z), centre = OverlayProject(cx, cy, cz),
                plus = OverlayProject(cx - x, cy - y, cz - z);
        // The halo goes down first so that the axis lines drawn next lie on top of it.
        OverlayHalo(minus, plus);
        if (range) {
            OverlayLine(OverlayPen::Solid, 1, AxisColor(k), centre, plus);
            OverlayLine(OverlayPen::Dotted, 1, AxisColor(k), centre, minus);
            OverlayAxisLabel(k, plus, minus);
        } else {
            OverlayInvertedLine(1, minus, plus);
        }
    }
    const P c = ProjectCentre(o);
    plat::SavedDrawState keep(*DrawDC);
    DrawDC->SetMixMode(plat::R2Not);
    FillRectColor(*DrawDC, 0, c.x - 2, c.y - 2, c.x + 2, c.y + 2);
}

// The inverse-kinematics chain of o upwards: o, then each parent while it is selected, or hidden
// below a selected ancestor.
std::vector<int> InverseKinematicsChain(int o) {
    // The walk stops at the first parent that fails the test, even if a selected one follows
    // higher up. With 5 under a hidden 4, under a selected 3, under a visible unselected 2, the
    // chain is 5, 4, 3.
    std::vector<int> chain{o};
    for (int p = ParentObjectOf(o); p > 0; p = ParentObjectOf(p)) {
        const bool selected = (ObjectSelected(ObjectGroup, p) & 1) != 0;
        const bool hidden = (ObjectVisible(ObjectGroup, p) & 1) == 0;
        if (!selected && !(hidden && HasSelectedAncestor(p))) break;
        chain.push_back(p);
    }
    return chain;
}

// The points of the closed polyline centre + r q_i, joined in order.
void DrawWorldPolyline(const double (*points)[3], const int* order, int count, double r, const double* centre,
                       OverlayColor c) {
    std::vector<P> screen;
    for (int i = 0; i < count; ++i) {
        const double* q = points[order[i]];
        screen.push_back(OverlayProject(centre[0] + r * q[0], centre[1] + r * q[1], centre[2] + r * q[2]));
    }
    // This joins count points with count - 1 segments and adds no closing one. A closed outline
    // must repeat its first index at the end of order, as the circle does; the capsule's halves
    // stay open.
    for (int i = 0; i + 1 < count; ++i) OverlayLine(OverlayPen::Solid, 1, c, screen[i], screen[i + 1]);
}

OverlayColor InnerZoneColor() {
    const OverlayColor s = SelectedPointerColor();
    // Red is kept while green and blue are lowered, which shifts the pointer colour towards red:
    // (200, 200, 100) becomes (200, 160, 70).
    return {s.r, static_cast<int>(std::nearbyint(0.8 * s.g)), static_cast<int>(std::nearbyint(0.7 * s.b))};
}

OverlayColor OuterZoneColor() {
    const OverlayColor s = SelectedPointerColor(), b = ViewportBackgroundColor();
    // Each channel's two weights add up to 1, so the blend stays between pointer and background. A
    // red of 255 over 0 gives 178.5, cut down to 178.
    return {static_cast<int>(std::floor(0.7 * s.r + 0.3 * b.r)), static_cast<int>(std::floor(0.6 * s.g + 0.4 * b.g)),
            static_cast<int>(std::floor(0.5 * s.b + 0.5 * b.b))};
}

void PointOf(int p, bool rest, double* out) {
    if (rest) out[0] = RestPointX[p], out[1] = RestPointY[p], out[2] = RestPointZ[p];
    else out[0] = PointX[p], out[1] = PointY[p], out[2] = PointZ[p];
}

}  // namespace

void DrawJointAxes(int o) { DrawJointFigure(o, OverlayViewLength() / 3.75, 0.5); }

// An axis without a range comes out at 0.66 of 40, about 26 pixels.
void DrawChainJointAxes(int o) { DrawJointFigure(o, 40, 0.66); }

void DrawChainLink(int a, int b) { OverlayInvertedLine(2, ProjectCentre(a), ProjectCentre(b)); }

void DrawForwardKinematicsOverlay() {
    const int o = OverlayCurrentObject();
    if (o == 0 || !InLinkedHierarchy(o) || Locked(o)) return;
    DrawJointAxes(o);
}

void DrawInverseKinematicsOverlay() {
    const int o = OverlayCurrentObject();
    if (o == 0 || !InLinkedHierarchy(o) || !DrawDC) return;
    std::vector<int> drawn;
    // Locked members are dropped before the links are made, so a link spans the gap: a chain 5, 4,
    // 3 with 4 locked gets one link from 5 to 3.
    for (int m : InverseKinematicsChain(o))
        if (!Locked(m)) drawn.push_back(m);
    // Links come before the axes, so the joint figures end up over the ends of the lines.
    for (std::size_t i = 1; i < drawn.size(); ++i) DrawChainLink(drawn[i - 1], drawn[i]);
    for (int m : drawn) DrawChainJointAxes(m);
}

void DrawMagnetRings() {
    if (!DrawDC) return;
    const P c = OverlayProject(MeshDragPointX, MeshDragPointY, MeshDragPointZ);
    const OverlayColor g = ObjectGridColor();
    plat::SavedDrawState keep(*DrawDC);
    DrawDC->SetMixMode(plat::R2Not);
    int r = static_cast<int>(std::abs(std::nearbyint(500 * MagnetRadius)));
    for (int k = 1; k <= 8; ++k) {
        // The division comes before the drawing, so the starting radius itself is not shown, and
        // each rounded result feeds the next step. A MagnetRadius of 0.3 starts at 150 and gives
        // 100, 67, 45, 30, 20, 13, 9 and 6 world units.
        r = static_cast<int>(std::nearbyint(r / 1.5));
        // The lower bound keeps a ring at least one pixel in radius when zoomed far out.
        const int pixels = std::max(1, static_cast<int>(std::nearbyint(r * Zoom)));
        DrawCircleRGB(*DrawDC, 0, g.r, g.g, g.b, c.x, c.y, pixels);
    }
}

void DrawBoneRubberBand(double x, double y, double z) {
    if (!DrawDC) return;
    double anchor[3];
    const int o = OverlayCurrentObject();
    // A start point already set takes precedence over the current bone's reference point. With
    // neither there is nothing to stretch the band from, and nothing is drawn.
    if (BoneStartSet) {
        anchor[0] = BoneStartX, anchor[1] = BoneStartY, anchor[2] = BoneStartZ;
    } else if (o != 0 && ObjectRecordTable[o].BoneKind != 0) {
        BoneReferencePoint(anchor[0], anchor[1], anchor[2]);
    } else {
        return;
    }
    const P a = OverlayProject(anchor[0], anchor[1], anchor[2]), cursor = OverlayProject(x, y, z);
    const OverlayColor pointer = SelectedPointerColor(), grid = SelectedObjectGridColor();
    FillCircleRGB(*DrawDC, 0, pointer.r, pointer.g, pointer.b, grid.r, grid.g, grid.b, a.x, a.y, 5);
    // The wide line must come first: the thin one then covers its middle and leaves a
    // grid-coloured edge on both sides.
    OverlayLine(OverlayPen::Solid, 3, grid, a, cursor);
    OverlayLine(OverlayPen::Solid, 1, pointer, a, cursor);
}

void DrawBoneZonesOverlay() {
    const int o = OverlayCurrentObject();
    if (o == 0 || !DrawDC) return;
    const ObjectRecord& rec = ObjectRecordTable[o];
    // For a deformed object the zones are placed on the rest position instead of the current one.
    // Objects past the end of the flag table count as not deformed.
    const bool deformed = o < static_cast<int>(ObjectDeformed.size()) && ObjectDeformed[o] != 0;
    const OverlayColor inner = InnerZoneColor(), outer = OuterZoneColor();
    if (rec.BoneKind == 2) {
        double c[3];
        for (int a = 0; a < 3; ++a) c[a] = deformed ? ObjectRestCenter(o, a) : ObjectCenter(o, a);
        for (int p : {1, 3, 5}) {
            double d[3];
            for (int a = 0; a < 3; ++a) d[a] = ObjectFrame(o, p, a) - ObjectFrame(o, 6, a);
            // The inner circle is drawn with turn set and leaves its orientation for the outer
            // one, which has the same normal. Swapping the two calls would draw the outer circle
            // with the previous direction.
            DrawCircle3D(rec.BoneRadius1, c, d, inner, true);
            DrawCircle3D(rec.BoneRadius2, c, d, outer, false);
        }
        return;
    }
    if (rec.BoneKind != 1) return;
    const int first = ObjectFirstPoint[o];
    // The bone's ends are its first point and the one two places on, so both indices must exist: a
    // first point of 7 uses 7 and 9 and needs at least 10 entries.
    if (first < 1 || first + 2 >= static_cast<int>(PointX.size())) return;
    double root[3], tip[3], d[3];
    PointOf(first, deformed, root);
    PointOf(first + 2, deformed, tip);
    for (int a = 0; a < 3; ++a) d[a] = tip[a] - root[a];
    // One turned call serves all four circles, since both ends and both radii share the direction
    // d.
    DrawCircle3D(rec.BoneRadius1, root, d, inner, true);
    DrawCircle3D(rec.BoneRadius1, tip, d, inner, false);
    DrawCircle3D(rec.BoneRadius2, root, d, outer, false);
    DrawCircle3D(rec.BoneRadius2, tip, d, outer, false);
    DrawBoneCapsule(o, 1, rec.BoneRadius1, root, tip, inner, true);
    DrawBoneCapsule(o, 1, rec.BoneRadius2, root, tip, outer, false);
    // Frame point 5 puts the outline in another plane than point 1, so the capsule has to be
    // turned again before its outer twin can reuse the points.
    DrawBoneCapsule(o, 5, rec.BoneRadius1, root, tip, inner, true);
    DrawBoneCapsule(o, 5, rec.BoneRadius2, root, tip, outer, false);
}

// The circle's normal turned onto d: Rz(phi) Ry(theta) with theta the angle of d from z and phi
// the angle of its xy part from x.
void DrawCircle3D(double r, const double* centre, const double* d, OverlayColor c, bool turn) {
    if (turn) {
        const double theta = AngleOfVector(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
        const double phi = AngleOfVector(d[0], d[1]);
        Matrix3 ry, rz, m;
        BuildAxisRotationMatrix(2, -theta, ry);
        BuildAxisRotationMatrix(3, -phi, rz);
        // The y turn acts first, then the z turn. For d along x, theta is 90 degrees and phi 0, so
        // the circle's normal moves from z onto x.
        MultiplyMatrix3(rz, ry, m);
        for (int i = 0; i < 16; ++i) {
            const double a = i * 22.5 * Pi / 180, q[3] = {std::cos(a), std::sin(a), 0};
            for (int row = 0; row < 3; ++row)
                CirclePoints[i][row] = m(row + 1, 1) * q[0] + m(row + 1, 2) * q[1] + m(row + 1, 3) * q[2];
        }
    }
    // Index 0 is repeated at the end to close the ring with its sixteenth segment.
    static constexpr int order[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    DrawWorldPolyline(CirclePoints, order, 17, r, centre, c);
}

// Half circles about the root (through the frame's +y side) and the tip, joined by two lines.
void DrawBoneCapsule(int o, int p, double r, const double* root, const double* tip, OverlayColor c, bool turn) {
    if (turn) {
        double u[3], axis[3];
        // The half circles are swept about the direction of frame point 5 when p is 1, and about
        // that of point 0 otherwise. The sweep stays in one plane only if that axis is
        // perpendicular to the direction of point p.
        const int about = p == 1 ? 5 : 0;
        for (int a = 0; a < 3; ++a) {
            u[a] = ObjectFrame(o, p, a) - ObjectFrame(o, 6, a);
            axis[a] = ObjectFrame(o, about, a) - ObjectFrame(o, 6, a);
        }
        NormalizeVector(u[0], u[1], u[2]);
        Matrix3 m;
        BuildDirectionRotationMatrix(axis[0], axis[1], axis[2], -Pi / 8, m);
        for (int a = 0; a < 3; ++a) CapsulePoints[0][a] = u[a];
        // Each point is the one before turned by a sixteenth of a circle, so point 8 lies half a
        // turn from point 0, on the opposite side of the bone.
        for (int i = 1; i < 16; ++i) {
            const double* q = CapsulePoints[i - 1];
            for (int row = 0; row < 3; ++row)
                CapsulePoints[i][row] = m(row + 1, 1) * q[0] + m(row + 1, 2) * q[1] + m(row + 1, 3) * q[2];
        }
    }
    static constexpr int rootHalf[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The tip's half starts where the root's half ends and runs back to 0, so the two together use
    // the full turn.
    static constexpr int tipHalf[9] = {8, 9, 10, 11, 12, 13, 14, 15, 0};
    DrawWorldPolyline(CapsulePoints, rootHalf, 9, r, root, c);
    DrawWorldPolyline(CapsulePoints, tipHalf, 9, r, tip, c);
    // Points 0 and 8 are the ends of both half circles; joining them from root to tip gives the
    // capsule's straight sides.
    for (int i : {0, 8}) {
        const double* q = CapsulePoints[i];
        OverlayLine(OverlayPen::Solid, 1, c, OverlayProject(root[0] + r * q[0], root[1] + r * q[1], root[2] + r * q[2]),
                    OverlayProject(tip[0] + r * q[0], tip[1] + r * q[1], tip[2] + r * q[2]));
    }
}
