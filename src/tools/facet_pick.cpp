// The facet picks and the facet bands.
#include <array>
#include <cmath>

#include "model/object_naming.h"  // DialogModified
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "shading/shading_state.h"  // ScratchX, ScratchY, ScratchZ
#include "tools/pick_state.h"
#include "tools/sub_element_pick.h"
#include "tools/tool_settings.h"
#include "tools/view_plane.h"
#include "ui/messages.h"

namespace {

// Selects and deselects facets by click, by wheel step and by rectangle, keeping three bit tables
// in step: facets, their corner points and the objects that hold them. A click or wheel step runs
// a race in which each candidate facet under the point competes by depth, and the winner is then
// switched on or off. A wheel step starts from LastPickedFacet, so that facet must be a real one,
// and the Last... values left by one pick feed the next. Because corners are shared between
// facets, switching a facet off is followed by reselecting the corners that other selected facets
// still use.
std::array<std::int32_t, 3> CornersOf(std::int32_t f) {
    const auto i = static_cast<std::size_t>(f);
    return {FacetCornerA[i], FacetCornerB[i], FacetCornerC[i]};
}

bool FacetSelected(std::int32_t f) { return (FacetSelectionBits[static_cast<std::size_t>(f)] & PickGroupBit()) != 0; }
template <class Bits>
void SetBit(Bits& bits, std::int32_t i, bool on) {
    std::uint8_t& b = bits[static_cast<std::size_t>(i)];
    // Just the current group's bit changes, so the selections that other groups keep in the same
    // byte survive.
    b = static_cast<std::uint8_t>(on ? b | PickGroupBit() : b & ~PickGroupBit());
}
// The facet with its three corners.
void SetFacet(std::int32_t f, bool on) {
    SetBit(FacetSelectionBits, f, on);
    for (std::int32_t p : CornersOf(f)) SetBit(PointSelectionBits, p, on);
}
void SetObjectBit(int n, bool on) { SetBit(ObjectSubSelectionBits, n, on); }
// HasSubSelection is raised together with the object bit, so a marked object does not go unnoticed
// by code that tests the global flag first.
void KeepObject(int n) {
    SetObjectBit(n, true);
    HasSubSelection = 1;
}
bool AnyPointSelected(int n) {
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        if (PointSelectionBits[static_cast<std::size_t>(p)] & PickGroupBit()) return true;
    return false;
}
// Corners are shared: after a facet went, the corners of the facets still selected come back.
void ReselectCornersOfSelectedFacets(int n) {
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (FacetSelected(f))
            for (std::int32_t p : CornersOf(f)) SetBit(PointSelectionBits, p, true);
}

// The projected corners of f in the pick's view, and t = s x the mean corner depth.
struct Projected {
    double u[3], v[3];
    double t;
};
Projected Project(std::int32_t f, int s) {
    // ProjectedPointCoords answers through the Scratch globals, so each corner is read out before
    // the next is projected. With s = -1 and corner depths 2, 4 and 6, t is -4.
    Projected r{};
    double depth = 0;
    const auto c = CornersOf(f);
    for (int k = 0; k < 3; ++k) {
        ProjectedPointCoords(c[static_cast<std::size_t>(k)]);
        r.u[k] = ScratchX, r.v[k] = ScratchY;
        depth += ScratchZ;
    }
    r.t = s * depth / 3;
    return r;
}

// The mean of the corners decides, not the corners themselves: u values of 0, 0 and 9 count as 3,
// so a facet can be taken while one corner lies outside. Points on the border count as inside.
bool MeanInRect(const Projected& p, double uMin, double vMax, double uMax, double vMin) {
    const double u = (p.u[0] + p.u[1] + p.u[2]) / 3, v = (p.v[0] + p.v[1] + p.v[2]) / 3;
    return u >= uMin && u <= uMax && v >= vMin && v <= vMax;
}

bool OnWheelSide(double t, double tr) {
    // Both comparisons are strict, so a facet at the same depth as the last one is on neither
    // side.
    return (WheelStepDirection == 1 && t < tr) || (WheelStepDirection == -1 && t > tr);
}

// The facet race: on a wheel step the smallest |t - tr| on the wheel's side, on a click the
// largest t (nearest to the viewer).
struct FacetRace {
    // Set for a click, where the largest t wins; StartRace turns it into a large positive value
    // for a wheel step, where the smallest distance wins.
    double best = -1e8, tr = 0;
    std::int32_t winner = 0;
    int winnerObject = 0;
};
FacetRace StartRace(int s) {
    FacetRace r;
    if (PickStepByWheel) {
        r.best = 1e8;
        r.tr = Project(LastPickedFacet, s).t;
    }
    return r;
}
void Compete(FacetRace& r, int n, std::int32_t f, int s, double u, double v) {
    const Projected p = Project(f, s);
    if (!InsideTriangle(p.u, p.v, u, v)) return;
    // With tr = 5 and the wheel at 1, facets at t = 4, 2 and 7 give: 4 wins with a distance of 1,
    // 2 loses with 3, and 7 is on the wrong side. On a tie the facet tried first stays.
    if (PickStepByWheel) {
        const double e = std::fabs(p.t - r.tr);
        if (!(e < r.best && OnWheelSide(p.t, r.tr))) return;
        r.best = e;
    } else {
        if (!(p.t > r.best)) return;
        r.best = p.t;
    }
    r.winner = f, r.winnerObject = n;
}

// Keeps the point and view of a click, so that later wheel steps can go through the depths at the
// same place. Wheel steps do not call it.
void NoteClick(int s, double u, double v) {
    LastPickDepthSign = static_cast<std::int16_t>(s);
    LastPickViewType = PickViewType;
    LastPickU = u, LastPickV = v;
}

// Objects whose facets the selecting picks try: geometric kinds, analytic shapes until message
// 207 was shown, patch surfaces until message 239 was.
bool FacetSelectingTakesPart(int n) {
    if (!SubPickTakesPart(n) || ObjectKind[n] > KindLastGeometric) return false;
    // Once the message has been shown such objects drop out of the race, so the next pick can
    // reach a mesh behind them.
    if (IsAnalyticKind(n) && NotSelectableReported) return false;
    return !(ObjectKind[n] == KindPatch && NurbsFacetReported);
}

// Message 239 or 207 for a facet of a patch surface or an analytic object; false for a mesh.
bool RefuseFacetOf(int n) {
    if (ObjectKind[n] == KindPatch) {
        QueueNurbsFacetMessage();
        NurbsFacetReported = 1;
        return true;
    }
    if (IsAnalyticKind(n)) {
        QueueNotSelectableMessage();
        NotSelectableReported = 1;
        return true;
    }
    return false;
}

}  // namespace

void PickNearestFacet(int mode, int s, double u, double v) {
    FacetRace race = StartRace(s);
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!FacetSelectingTakesPart(n)) continue;
        // Mode 0 starts a new selection, so the old one is cleared on the objects taking part;
        // other modes add to it.
        if (mode == 0) {
            for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
                SetBit(PointSelectionBits, p, false);
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                SetBit(FacetSelectionBits, f, false);
        }
        bool keeps = false;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            // Facets already selected do not compete, so in an adding mode a second click at the
            // same place takes the next one behind.
            if (FacetSelected(f))
                keeps = true;
            else
                Compete(race, n, f, s, u, v);
        }
        if (keeps) KeepObject(n);
    }
    // A refusal comes before any bit is set for the winner, so a patch or analytic facet is not
    // selected even for a moment.
    if (race.winner == 0 || RefuseFacetOf(race.winnerObject)) return;
    SetFacet(race.winner, true);
    KeepObject(race.winnerObject);
    if (PickStepByWheel) {
        // The wheel moves the selection on: the new facet is already on and the old one goes off.
        // If they share an edge, this also clears two corners of the new facet, which the
        // reselection below brings back.
        SetFacet(LastPickedFacet, false);
        if (LastPickedObject > 0) {
            ReselectCornersOfSelectedFacets(LastPickedObject);
            // The object left behind loses its mark only if none of its points is selected any
            // longer.
            if (race.winnerObject != LastPickedObject && !AnyPointSelected(LastPickedObject))
                SetObjectBit(LastPickedObject, false);
        }
    } else {
        LastPickSelects = 1;
        NoteClick(s, u, v);
    }
    LastPickedFacet = race.winner;
    LastPickedObject = race.winnerObject;
    DialogModified = 255;
}

void DeselectNearestFacet(int s, double u, double v) {
    std::array<std::uint8_t, 3> cornerBits{};
    if (PickStepByWheel) {
        const auto c = CornersOf(LastPickedFacet);
        // The corner bits are saved before the facet goes back on, since some may be set by
        // neighbouring facets and a plain clearing would lose those.
        for (std::size_t k = 0; k < 3; ++k) cornerBits[k] = PointSelectionBits[static_cast<std::size_t>(c[k])];
        // A deselecting wheel step first gives back the facet it took last, so that the count and
        // the reselected corners include it.
        SetFacet(LastPickedFacet, true);
    }
    FacetRace race = StartRace(s);
    int total = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!SubPickTakesPart(n) || ObjectKind[n] != KindMesh) continue;
        ObjectMark[n] = 0;
        int count = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            if (!FacetSelected(f)) continue;
            ++count;
            // The facet just given back must not win, or the wheel would stay where it is.
            if (!(PickStepByWheel && f == LastPickedFacet)) Compete(race, n, f, s, u, v);
        }
        total += count;
        if (count > 0) KeepObject(n);
        // Marks an object that holds a single selected facet: if that one wins, the object has
        // none left and its own bit goes too.
        if (count == 1) ObjectMark[n] = 1;
    }
    if (race.winner != 0) {
        SetFacet(race.winner, false);
        ReselectCornersOfSelectedFacets(race.winnerObject);
        // The total was counted with the winner still on; at 0 the sub-selection as a whole ends
        // below.
        --total;
        if (ObjectMark[race.winnerObject] == 1) {
            SetObjectBit(race.winnerObject, false);
            LastPickedFacet = 0;
        } else {
            LastPickedFacet = race.winner;
            LastPickedObject = race.winnerObject;
            if (!PickStepByWheel) {
                LastPickSelects = 0;
                NoteClick(s, u, v);
            }
        }
        DialogModified = 255;
    } else if (PickStepByWheel) {
        // Nothing lies further along in the wheel's direction, so the facet given back is taken
        // off again and its corners get their saved bits.
        const auto c = CornersOf(LastPickedFacet);
        for (std::size_t k = 0; k < 3; ++k) PointSelectionBits[static_cast<std::size_t>(c[k])] = cornerBits[k];
        SetBit(FacetSelectionBits, LastPickedFacet, false);
    }
    if (total == 0) HasSubSelection = 0;
}

void AddFacetsInRect(double uMin, double vMax, double uMax, double vMin) {
    const int s = ViewDepthSign(PickViewType);
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!FacetSelectingTakesPart(n)) continue;
        bool keeps = false;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            if (FacetSelected(f)) {
                keeps = true;
                continue;
            }
            if (!MeanInRect(Project(f, s), uMin, vMax, uMax, vMin)) continue;
            // One refusal ends the object, as its other facets would be refused too. The flag it
            // sets keeps later objects of that sort out of the loop, so a rectangle across ten of
            // them asks for one message.
            if (RefuseFacetOf(n)) break;
            SetFacet(f, true);
            keeps = true;
            DialogModified = 255;
        }
        if (keeps) KeepObject(n);
    }
}

void RemoveFacetsInRect(double uMin, double vMax, double uMax, double vMin) {
    const int s = ViewDepthSign(PickViewType);
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!SubPickTakesPart(n) || ObjectKind[n] != KindMesh) continue;
        bool removed = false, keeps = false;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            if (!FacetSelected(f)) continue;
            if (MeanInRect(Project(f, s), uMin, vMax, uMax, vMin)) {
                SetFacet(f, false);
                removed = true;
                DialogModified = 255;
            } else {
                keeps = true;
            }
        }
        if (!keeps) continue;
        SetObjectBit(n, true);
        // Done after the whole object has been gone through: a facet removed late could otherwise
        // clear a corner that had already been brought back.
        if (removed) ReselectCornersOfSelectedFacets(n);
        HasSubSelection = 1;
    }
}
