/*
 * Binds the points of a mesh or patch to bones and edits their weights, by hand or from a bone's
 * envelope. A bone's stored list is first turned into the point selection and a weight array;
 * edits change these, and the list is then rebuilt from them. MeshMarkByte is the shared scratch
 * for that: it is cleared over the skin's points, set for the points meant, and read before
 * anything else marks points. SkinPointWeights and BonePointMarks are indexed from the skin's
 * first point, not by pool number.
 */
#include "meshops/skin_editing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "generators/nurbs_patch.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/matrix.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/language_text.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_redraw.h"

namespace {

bool ValidObject(int n) { return n >= 1 && n <= ObjectCount; }
bool IsBone(int o) { return ValidObject(o) && ObjectRecordTable[o].BoneKind != 0; }
// Group 1 is the lowest bit, so group 3 gives 4; the byte has room for groups 1 to 8.
uint8_t GroupBit() { return static_cast<uint8_t>(1u << (ObjectGroup - 1)); }
bool Selected(int32_t p) { return (PointSelectionBits[p] & GroupBit()) != 0; }

int Current() {
    return ObjectGroup >= 0 && ObjectGroup < static_cast<int>(CurrentObject.size()) ? CurrentObject[ObjectGroup] : 0;
}

// The skin the tool edits, 0 when there is none.
int Skin() {
    const int s = ToolSkinObject;
    return ValidObject(s) && (ObjectKind[s] == KindMesh || ObjectKind[s] == KindPatch) ? s : 0;
}

// The current bone when it is bound to the skin s, else 0.
int BoneOfSkin(int s) {
    const int b = Current();
    // The test of s comes first because a bone bound to nothing has SkinObject 0 and would
    // otherwise match a missing skin.
    return s != 0 && IsBone(b) && ObjectRecordTable[b].SkinObject == s ? b : 0;
}

// Guards each use of SkinPointWeights by point: the array must be switched on and reach the skin's
// last point.
bool WeightsReady(int s) {
    return SkinPointWeightsOn && static_cast<int32_t>(SkinPointWeights.size()) >= ObjectPointCount[s];
}

// Gives null for a bone without a list, with no entries, or whose stored list is shorter than
// SkinPointCount, so a loop up to that count stays inside the list.
const std::vector<SkinListEntry>* ListOf(int bone) {
    const ObjectRecord& r = ObjectRecordTable[bone];
    if (r.SkinListHandle == 0 || r.SkinPointCount <= 0) return nullptr;
    const std::vector<SkinListEntry>* list = SkinListData(r.SkinListHandle);
    return list != nullptr && static_cast<int32_t>(list->size()) >= r.SkinPointCount ? list : nullptr;
}

// Calls f(entry, point) for every entry of bone's list that names a point of skin s.
template <class F>
void ForListPoints(int s, int bone, F f) {
    const std::vector<SkinListEntry>* list = ListOf(bone);
    if (list == nullptr) return;
    for (int32_t i = 0; i < ObjectRecordTable[bone].SkinPointCount; ++i) {
        const int32_t p = SkinEntryPoint(s, (*list)[i]);
        // A negative number means the entry names no point of s; it is passed over and the rest
        // still count.
        if (p >= 0) f((*list)[i], p);
    }
}

void ClearMarks(int s) {
    for (int32_t p = ObjectFirstPoint[s]; p <= ObjectLastPoint[s]; ++p) MeshMarkByte[p] = 0;
}

// Marks the points of bone's list on s (cleared first) and rebuilds the list from the marks.
void RebuildFromOwnPoints(int s, int bone) {
    ClearMarks(s);
    ForListPoints(s, bone, [](const SkinListEntry&, int32_t p) { MeshMarkByte[p] = 1; });
    // The marks come from the old list, so the bone keeps the same points and a selected point
    // outside the list is not added here.
    BuildSkinList(s, bone, ObjectRecordTable[bone].SkinPointCount);
}

void PushSkinUndoStep(int entry) {
    // An entry number at or past the end of CommonText still records the step, with an empty
    // label.
    PushUndoStep(static_cast<int>(CommonText.size()) > entry ? CommonText[entry] : std::string());
}

void ReleasePointWeights() {
    SkinPointWeights.clear();
    SkinPointWeightsOn = 0;
}

// Where a point or centre is read: the rest copy of a deformed object, else the current tables.
void PointPosition(int o, int32_t p, double q[3]) {
    // Chosen for each object by itself; the envelope reads the bone and the skin both through the
    // rest copy when they are deformed, so bending does not alter which points lie inside.
    const bool rest = ObjectDeformed[o] != 0;
    q[0] = rest ? RestPointX[p] : PointX[p];
    q[1] = rest ? RestPointY[p] : PointY[p];
    q[2] = rest ? RestPointZ[p] : PointZ[p];
}

double Distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The envelope of bone b: an end point is a ball about its centre, a bone the capsule around
// its first and third points, both of radius BoneRadius2.
struct Envelope {
    bool endPoint = false;
    double p0[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
    Matrix3 turn;       // takes the bone's direction onto local +z
    double length = 0;  // local z of the bone's direction
    double r2 = 0;

    explicit Envelope(int b) {
        r2 = ObjectRecordTable[b].BoneRadius2;
        // An end point needs only its centre; p2, turn and length keep their defaults, and Inside
        // returns before it would read them.
        if (ObjectRecordTable[b].BoneKind == 2) {
            endPoint = true;
            for (int a = 0; a < 3; ++a) p0[a] = ObjectDeformed[b] ? ObjectRestCenter(b, a) : ObjectCenter(b, a);
            return;
        }
        PointPosition(b, ObjectFirstPoint[b], p0);
        PointPosition(b, ObjectFirstPoint[b] + 2, p2);
        const double d[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        Matrix3 azimuth, elevation;
        // The first turn, about axis 3, takes out the direction's angle in the xy plane, the
        // second, about axis 2, its tilt from z. The length is then the local z of d: (3, 0, 4)
        // gives 5.
        BuildAxisRotationMatrix(3, AngleOfVector(d[0], d[1]), azimuth);
        BuildAxisRotationMatrix(2, AngleOfVector(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1])), elevation);
        MultiplyMatrix3(elevation, azimuth, turn);
        length = turn(3, 1) * d[0] + turn(3, 2) * d[1] + turn(3, 3) * d[2];
    }

    // Whether q lies inside; d is the distance the falloff is measured at.
    bool Inside(const double q[3], double& d) const {
        if (endPoint) return (d = Distance(q, p0)) <= r2;
        const double v[3] = {q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]};
        const double x = turn(1, 1) * v[0] + turn(1, 2) * v[1] + turn(1, 3) * v[2];
        const double y = turn(2, 1) * v[0] + turn(2, 2) * v[1] + turn(2, 3) * v[2];
        const double h = turn(3, 1) * v[0] + turn(3, 2) * v[1] + turn(3, 3) * v[2];
        // Beside the bone the distance is taken from its axis, past an end from that end point.
        // With p0 at the origin, p2 at (0, 0, 10) and r2 = 2, the point (1, 0, 5) gives d = 1, and
        // (0, 0, 11) also gives 1, from p2. A distance equal to r2 is inside.
        if (h >= 0 && h <= length) return (d = std::sqrt(x * x + y * y)) <= r2;
        if (h < 0 && (d = Distance(q, p0)) <= r2) return true;
        return (d = Distance(q, p2)) <= r2;
    }
};

}  // namespace

// Weights and selection are dropped before the bone is looked up, so without a bound current bone
// both stay empty. Otherwise the array starts at -1, the value for an unselected point, and the
// list's points get their assigned weights.
void LoadBonePointsAsSelection() {
    ReleasePointWeights();
    ClearSubSelections(false);
    const int s = SkinMode == 1 ? Skin() : 0;
    const int b = BoneOfSkin(s);
    if (b == 0) return;
    const int32_t first = ObjectFirstPoint[s];
    SkinPointWeights.assign(static_cast<std::size_t>(ObjectPointCount[s]), -1);
    SkinPointWeightsOn = 1;
    bool any = false;
    ForListPoints(s, b, [&](const SkinListEntry& e, int32_t p) {
        PointSelectionBits[p] |= GroupBit();
        SkinPointWeights[p - first] = AssignedWeight(e);
        any = true;
    });
    if (!any) return;
    HasSubSelection = 1;
    ObjectSubSelectionBits[s] |= GroupBit();
}

// Brings the weights in line with a changed selection: newly selected points take the current
// weight, kept ones hold theirs, and deselected ones return to -1. With a current weight of 1000,
// the values -1, 500 and 300, the last point deselected, become 1000, 500 and -1.
void SyncNewPointWeights() {
    const int s = Skin();
    if (BoneOfSkin(s) == 0 || !WeightsReady(s)) return;
    const int32_t first = ObjectFirstPoint[s];
    for (int32_t p = first; p <= ObjectLastPoint[s]; ++p) {
        int16_t& w = SkinPointWeights[p - first];
        if (Selected(p) && w == -1)
            w = CurrentSkinWeight;
        else if (!Selected(p) || w < 0)
            w = -1;
    }
}

void ApplyWeightToSelection() {
    const int s = Skin();
    const int b = BoneOfSkin(s);
    if (b == 0 || !WeightsReady(s)) return;
    const int32_t first = ObjectFirstPoint[s];
    bool any = false;
    for (int32_t p = first; p <= ObjectLastPoint[s]; ++p)
        if (Selected(p)) SkinPointWeights[p - first] = CurrentSkinWeight, any = true;
    // The new weights stay in the array even when the bone has no list yet; only the rebuild and
    // the undo step are left out.
    if (!any || ListOf(b) == nullptr) return;
    RebuildFromOwnPoints(s, b);
    PushSkinUndoStep(76);
}

void KeepOnlyBonePointsSelected() {
    const int s = Skin();
    const int b = Current();
    if (s == 0 || HasSubSelection != 1 || !(ObjectSubSelectionBits[s] & GroupBit())) return;
    if (!IsBone(b) || ObjectRecordTable[b].SkinObject == 0 || ListOf(b) == nullptr) return;
    // The marks serve as a set of the bone's points, so one pass over the skin can drop the
    // selected points outside it.
    ClearMarks(s);
    ForListPoints(s, b, [](const SkinListEntry&, int32_t p) { MeshMarkByte[p] = 1; });
    for (int32_t p = ObjectFirstPoint[s]; p <= ObjectLastPoint[s]; ++p)
        if (Selected(p) && !MeshMarkByte[p]) PointSelectionBits[p] &= static_cast<uint8_t>(~GroupBit());
}

void AssignSelectedSkinPoints() {
    const int s = Skin();
    const int b = Current();
    if (s == 0 || !ValidObject(b)) return;
    // A current object not bound to this skin loses its list instead of gaining one, and no undo
    // step is recorded.
    if (ObjectRecordTable[b].SkinObject != s) {
        FreeSkinList(b);
        return;
    }
    ClearMarks(s);
    int32_t marked = 0;
    // Selection bits count only while both flags say the skin has a sub-selection; otherwise the
    // list is built from zero marks.
    if (HasSubSelection && (ObjectSubSelectionBits[s] & GroupBit()))
        for (int32_t p = ObjectFirstPoint[s]; p <= ObjectLastPoint[s]; ++p)
            if (Selected(p)) MeshMarkByte[p] = 1, ++marked;
    BuildSkinList(s, b, marked);
    PushSkinUndoStep(75);
}

void MarkBoundSkinPoints() {
    BoundPointCount = 0;
    BonePointMarks.clear();
    BonePointMarksOn = 0;
    const int s = Skin();
    if (s == 0) return;
    const int32_t first = ObjectFirstPoint[s];
    BonePointMarks.assign(static_cast<std::size_t>(ObjectPointCount[s]), 0);
    BonePointMarksOn = 1;
    ClearMarks(s);
    const int current = Current();
    int32_t selectedEntries = 0;
    int16_t firstSelectedWeight = 0;
    const int last = std::min(SkeletonLastRow, ObjectCount);
    for (int r = std::max(SkeletonFirstRow, 1); r <= last; ++r) {
        const int o = TreeObjectAt[r];
        if (!IsBone(o)) {
            // Jumps over the whole subtree of an object that is neither bone nor helper; below a
            // helper the walk goes on, so bones under it are still found.
            if (!ObjectRecordTable[o].HelperObject) r = LastRowOfSubtree(r);
            continue;
        }
        if (ObjectRecordTable[o].SkinObject != s) continue;
        // Kind 1 shows the points of every bone of the skin met in the walk, kind 2 those of the
        // current bone alone.
        const bool shown = LastSkinEditKind == 1 || (LastSkinEditKind == 2 && o == current);
        ForListPoints(s, o, [&](const SkinListEntry& e, int32_t p) {
            MeshMarkByte[p] = 1;
            if (shown) BonePointMarks[p - first] = 1;
            if (LastSkinEditKind == 2 && o == current && Selected(p)) {
                if (selectedEntries++ == 0) firstSelectedWeight = AssignedWeight(e);
            }
        });
    }
    // Counting marks rather than list entries makes a point bound to two bones count once.
    for (int32_t p = first; p <= ObjectLastPoint[s]; ++p) BoundPointCount += MeshMarkByte[p] ? 1 : 0;
    // The current weight follows the selection only when exactly one entry is selected; with
    // several, the weights may differ and it stays as it was.
    if (SkinEditKind == 2 && selectedEntries == 1) CurrentSkinWeight = firstSelectedWeight;
}

void AssignPointsByEnvelope() {
    const int s = Skin();
    const int b = Current();
    if (s == 0 || !IsBone(b)) return;
    const Envelope envelope(b);
    const bool assign = SkinEditKind == 1, paint = SkinEditKind == 2;
    const bool patch = ObjectKind[s] == KindPatch;
    const int32_t first = ObjectFirstPoint[s];
    const bool weights = WeightsReady(s);
    bool anyInside = false;
    for (int32_t p = first; p <= ObjectLastPoint[s]; ++p) {
        if (patch && !IsNurbsControlPoint(s, p)) continue;
        // Assigning looks only at points not yet selected, painting only at selected ones, so
        // assigning never recomputes the weight of a point already chosen.
        if (!((assign && !Selected(p)) || (paint && Selected(p)))) continue;
        double q[3], d = 0;
        PointPosition(s, p, q);
        if (!envelope.Inside(q, d)) continue;
        anyInside = true;
        if (assign) PointSelectionBits[p] |= GroupBit();
        // A falloff of 1 becomes 32767, the largest value the 16-bit weight holds, and 0 becomes
        // 0, which still differs from the unselected -1.
        if (weights) SkinPointWeights[p - first] = static_cast<int16_t>(RoundToInt32(BoneFalloffWeight(b, d) * 32767));
    }
    if (!anyInside) return;
    if (assign) {
        // Both flags must be set before the call below, which would otherwise mark nothing. It
        // builds the list from the whole selection, points outside the envelope included, and
        // records the undo step itself.
        HasSubSelection = 1;
        ObjectSubSelectionBits[s] |= GroupBit();
        AssignSelectedSkinPoints();
        SumSkinWeights(s);
        MarkBoundSkinPoints();
        MarkAndRedrawPlaneViewports();
        return;
    }
    if (ListOf(b) == nullptr) return;
    // Painting changes weights, not membership, so the list is rebuilt from its own points before
    // the weights are summed.
    RebuildFromOwnPoints(s, b);
    SumSkinWeights(s);
    PushSkinUndoStep(76);
}
