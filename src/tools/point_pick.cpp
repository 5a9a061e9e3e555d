// The point picks, the point bands and the click-or-band dispatch of the sub-element picks.
#include <cmath>

#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "generators/nurbs_patch.h"
#include "meshops/mesh_edit_settings.h"  // CurrentObjectOnly
#include "model/object_naming.h"         // DialogModified
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "shading/shading_state.h"  // ScratchX, ScratchY, ScratchZ
#include "tools/pick_state.h"
#include "tools/sub_element_pick.h"
#include "tools/tool_settings.h"
#include "tools/view_plane.h"
#include "ui/messages.h"

namespace {

// Distances are squared view units: near enough below 40 / Zoom, a near tie within 0.5 / Zoom.
double PointTolerance() { return 40.0 / Zoom; }
// With Zoom 2 a point has to lie within the square root of 20, about 4.5 view units, and two
// points tie when their squared distances differ by less than 0.25.
double TieTolerance() { return 0.5 / Zoom; }

bool Selected(std::int32_t p) { return (PointSelectionBits[static_cast<std::size_t>(p)] & PickGroupBit()) != 0; }
// The groups share one byte per point, so setting or clearing touches the current group's bit and
// leaves the selections of the other groups alone.
void SetPoint(std::int32_t p, bool on) {
    std::uint8_t& b = PointSelectionBits[static_cast<std::size_t>(p)];
    b = static_cast<std::uint8_t>(on ? b | PickGroupBit() : b & ~PickGroupBit());
}
void SetObjectBit(int n, bool on) {
    std::uint8_t& b = ObjectSubSelectionBits[static_cast<std::size_t>(n)];
    b = static_cast<std::uint8_t>(on ? b | PickGroupBit() : b & ~PickGroupBit());
}
// SelectSubElementsInRect clears the object bits and HasSubSelection first; each point routine
// then calls this for the objects that still hold a selected point, which builds both up again.
void KeepObject(int n) {
    SetObjectBit(n, true);
    HasSubSelection = 1;
}

bool AnyPointSelected(int n) {
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        if (Selected(p)) return true;
    return false;
}

// Of a patch surface just the control points can be picked; the rest of its points are passed
// over.
bool Pickable(int n, std::int32_t p) { return ObjectKind[n] != KindPatch || IsNurbsControlPoint(n, p); }

// The competition of the point picks: the reference (ur, vr, tr) and the best candidate so far.
struct PointRace {
    double ur = 0, vr = 0, tr = 0;
    double best = 1e8, winnerT = 0;
    // Point 0 stands for no winner yet.
    std::int32_t winner = 0;
    int winnerObject = 0;
};

// The reference: the last picked point's projection on a wheel step, else (u, v) at depth 0.
PointRace StartRace(int s, double u, double v) {
    PointRace r;
    if (PickStepByWheel) {
        ProjectedPointCoords(LastPickedPoint);
        // ProjectedPointCoords leaves its result in the shared Scratch variables, so the reference
        // is copied here before the next projection overwrites it.
        r.ur = ScratchX, r.vr = ScratchY, r.tr = s * ScratchZ;
    } else {
        r.ur = u, r.vr = v;
    }
    return r;
}

bool OnWheelSide(double t, double tr) {
    // A larger t is nearer to the viewer. The strict comparisons shut out points at the reference
    // depth, so a step cannot stay on the point it started from.
    return (WheelStepDirection == 1 && t < tr) || (WheelStepDirection == -1 && t > tr);
}

// Point p of object n against the winner so far.
void Compete(PointRace& r, int n, std::int32_t p, int s) {
    ProjectedPointCoords(p);
    const double du = ScratchX - r.ur, dv = ScratchY - r.vr;
    const double d2 = du * du + dv * dv;
    if (!(d2 < PointTolerance())) return;
    const double t = s * ScratchZ;
    bool wins = false;
    if (PickStepByWheel) {
        // A wheel step ranks by distance in depth as well: with d2 1 and a depth gap of 3 the
        // score is 10, which beats d2 4 with a gap of 5, score 29. The tolerance above still
        // applies to the view distance alone.
        const double e = d2 + (t - r.tr) * (t - r.tr);
        if (e < r.best && OnWheelSide(t, r.tr)) r.best = e, wins = true;
    } else if (r.winner != 0 && std::fabs(d2 - r.best) < TieTolerance()) {
        // In a near tie the nearer point to the viewer wins, but best stays as it was, so a chain
        // of ties cannot drift away from the cursor. With Zoom 1 and best 2.0, a nearer point at
        // 2.3 wins; one at 2.6 is then compared with 2.0 and loses.
        wins = t > r.winnerT;
    } else if (d2 < r.best) {
        r.best = d2, wins = true;
    }
    if (wins) r.winner = p, r.winnerT = t, r.winnerObject = n;
}

void NoteClick(int s) {
    LastPickDepthSign = static_cast<std::int16_t>(s);
    LastPickViewType = PickViewType;
}

// Tests the point projected last, so ProjectedPointCoords must run just before. The edges count as
// inside, and vMax comes before vMin in the parameters.
bool InRect(double uMin, double vMax, double uMax, double vMin) {
    return ScratchX >= uMin && ScratchX <= uMax && ScratchY >= vMin && ScratchY <= vMax;
}

}  // namespace

// Group 1 gives 1, group 3 gives 4. The result is one byte, so ObjectGroup has to be 1 to 8 for
// the bit to exist.
std::uint8_t PickGroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }

bool SubPickTakesPart(int n) {
    if (ObjectSelected(ObjectGroup, n) == 0) return false;
    if (ToolMode == 7 && CurrentObjectOnly != 0 && CurrentObject[static_cast<std::size_t>(ObjectGroup)] != n)
        return false;
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(n)];
    return r.HelperObject == 0 && r.BoneKind == 0;
}

// Relies on the analytic kinds being numbered without a gap from KindSphere to KindTube.
bool IsAnalyticKind(int n) { return ObjectKind[n] >= KindSphere && ObjectKind[n] <= KindTube; }

// Runs one click or band at point level (1) or facet level. For a click, uMin and vMax are the
// cursor position and the other two bounds are not used.
void SelectSubElementsInRect(int level, int s, double uMin, double vMax, double uMax, double vMin) {
    const bool click = ClickInMode != 0;
    const int modifier = SelectionModifier;
    // A band without Ctrl or Shift selects nothing, and so it changes nothing either.
    if (!click && modifier != 1 && modifier != 4) return;
    const std::int16_t entry = HasSubSelection;
    if (HasSubSelection != 0) {
        HasSubSelection = 0;
        for (int n = 1; n <= ObjectCount; ++n) SetObjectBit(n, false);
    }
    // Forgotten before the pick, so a click that hits no point leaves no old point from which a
    // wheel step could start.
    LastPickedFacet = LastPickedPoint = 0;
    LastPickedObject = 0;
    const bool points = level == 1;
    if (click) {
        if (modifier == 0 || modifier == 4) {
            // Mode 0 drops the old selection of the group, 255 adds to it.
            const int mode = modifier == 0 ? 0 : 255;
            points ? PickNearestPoint(mode, s, uMin, vMax) : PickNearestFacet(mode, s, uMin, vMax);
        } else if (modifier == 1) {
            points ? DeselectNearestPoint(s, uMin, vMax) : DeselectNearestFacet(s, uMin, vMax);
        }
    } else if (modifier == 4) {
        points ? AddPointsInRect(uMin, vMax, uMax, vMin) : AddFacetsInRect(uMin, vMax, uMax, vMin);
    } else {
        points ? RemovePointsInRect(uMin, vMax, uMax, vMin) : RemoveFacetsInRect(uMin, vMax, uMax, vMin);
    }
    // Catches a plain click on empty space: PickNearestPoint clears the points and returns without
    // a winner, so the fall of HasSubSelection from 1 to 0 is the sign that something changed.
    if (HasSubSelection != entry) DialogModified = 255;
}

void PickNearestPoint(int mode, int s, double u, double v) {
    PointRace race = StartRace(s, u, v);
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!SubPickTakesPart(n) || ObjectKind[n] > KindLastGeometric) continue;
        // Until the message has been shown, analytic objects compete like the others so that a
        // click on one can be answered; afterwards they no longer hide the points of other
        // objects. Wheel steps pass them over from the start.
        if (IsAnalyticKind(n) && (PickStepByWheel || NotSelectableReported)) continue;
        bool keeps = false;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (!Pickable(n, p)) continue;
            if (mode == 0) SetPoint(p, false);
            // With mode 0 the bit has just been cleared, so every pickable point competes.
            // Otherwise selected points stand aside and a Ctrl click reaches the nearest
            // unselected one.
            if (Selected(p)) {
                keeps = true;
                continue;
            }
            Compete(race, n, p, s);
        }
        if (keeps) KeepObject(n);
    }
    if (race.winner == 0) return;
    if (IsAnalyticKind(race.winnerObject)) {
        QueueNotSelectableMessage();
        NotSelectableReported = 1;
        return;
    }
    SetPoint(race.winner, true);
    KeepObject(race.winnerObject);
    if (PickStepByWheel) {
        // A step moves the selection from the last point to the new one. The last point must be
        // cleared before AnyPointSelected looks, or its object, which the scan above may have kept
        // because of that point, would stay marked with nothing selected.
        SetPoint(LastPickedPoint, false);
        if (race.winnerObject != LastPickedObject && LastPickedObject > 0 && !AnyPointSelected(LastPickedObject))
            SetObjectBit(LastPickedObject, false);
    } else {
        LastPickSelects = 1;
        NoteClick(s);
    }
    LastPickedPoint = race.winner;
    LastPickedObject = race.winnerObject;
    DialogModified = 255;
}

void DeselectNearestPoint(int s, double u, double v) {
    // The last point was taken out of the selection by the click; a step puts it back first and
    // then removes another point in its place. It is kept out of the race below, and removed again
    // if no other point is found.
    if (PickStepByWheel) SetPoint(LastPickedPoint, true);
    PointRace race = StartRace(s, u, v);
    int total = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!SubPickTakesPart(n) || (ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch)) continue;
        ObjectMark[n] = 0;
        int count = 0;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (!Selected(p)) continue;
            ++count;
            if (Pickable(n, p) && !(PickStepByWheel && p == LastPickedPoint)) Compete(race, n, p, s);
        }
        total += count;
        if (count > 0) KeepObject(n);
        // ObjectMark 1 means exactly one selected point: removing it empties the object, so its
        // bit is dropped and no point is left for wheel steps.
        if (count == 1) ObjectMark[n] = 1;
    }
    if (race.winner != 0) {
        SetPoint(race.winner, false);
        --total;
        if (ObjectMark[race.winnerObject] == 1) {
            SetObjectBit(race.winnerObject, false);
            LastPickedPoint = 0;
        } else {
            LastPickedPoint = race.winner;
            LastPickedObject = race.winnerObject;
            if (!PickStepByWheel) {
                LastPickSelects = 0;
                NoteClick(s);
            }
        }
        DialogModified = 255;
    } else if (PickStepByWheel) {
        SetPoint(LastPickedPoint, false);
    }
    // KeepObject has set HasSubSelection during the scan, before the removal; when the last
    // selected point of all scanned objects is gone it must be taken back here.
    if (total == 0) HasSubSelection = 0;
}

void AddPointsInRect(double uMin, double vMax, double uMax, double vMin) {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!SubPickTakesPart(n) || ObjectKind[n] > KindLastGeometric) continue;
        const bool analytic = IsAnalyticKind(n);
        if (analytic && NotSelectableReported) continue;
        bool keeps = false;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (!Pickable(n, p)) continue;
            if (Selected(p)) {
                keeps = true;
                continue;
            }
            ProjectedPointCoords(p);
            if (!InRect(uMin, vMax, uMax, vMin)) continue;
            if (analytic) {
                // The first point of an analytic object inside the band is enough for the message.
                // The flag then makes the loop skip the analytic objects that follow, so one band
                // queues it once.
                QueueNotSelectableMessage();
                NotSelectableReported = 1;
                break;
            }
            SetPoint(p, true);
            keeps = true;
            DialogModified = 255;
        }
        if (keeps) KeepObject(n);
    }
}

void RemovePointsInRect(double uMin, double vMax, double uMax, double vMin) {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!SubPickTakesPart(n) || (ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch)) continue;
        bool keeps = false;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            // Pickable is not asked here: a selected patch point that is no control point can
            // still be removed by a band.
            if (!Selected(p)) continue;
            ProjectedPointCoords(p);
            if (InRect(uMin, vMax, uMax, vMin)) {
                SetPoint(p, false);
                DialogModified = 255;
            } else {
                keeps = true;
            }
        }
        if (keeps) KeepObject(n);
    }
}
