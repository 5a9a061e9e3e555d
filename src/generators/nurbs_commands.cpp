// The patch edit commands.
#include "generators/nurbs_commands.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "generators/generator_settings.h"
#include "generators/nurbs_patch.h"
#include "meshops/deform_pipeline.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/ui/message_box.h"
#include "project/undo_stack.h"
#include "render/render_window.h"
#include "tools/tool_services.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"

namespace {

constexpr int kRowsText = 64, kSubdivisionText = 66, kMeshText = 67;
constexpr int kQuestionSection = 243;
constexpr int kMinControlPoints = 3;

// One rebuild: the new counts, and how a new control point (u, v) finds its old one: the old
// column u - shiftU and row v - shiftV, or, outside the old patch, the nearest old border point
// moved on by (dx, dy, dz).
struct PatchEdit {
    int columns = 0, rows = 0, resolution = 0;
    // A shift of 1 means a border was put in front of the old ones, -1 that the first one was
    // removed, and 0 that the numbering from the front is unchanged.
    int shiftU = 0, shiftV = 0;
    double dx = 0, dy = 0, dz = 0;
    int captionText = kRowsText;
    bool subdivision = false;
    int du = 0, dv = 0;  // the skin lists' shift; remapped only when remap is set
    bool remap = false;
};

// Returns 0 when the current object is not a patch. Objects are numbered from 1, so callers can
// test the result as a truth value.
int CurrentPatch() {
    const int n = CurrentObject[ObjectGroup];
    return n >= 1 && n <= ObjectCount && ObjectKind[n] == KindPatch ? n : 0;
}

// Copies the current, rest and base positions together with the selection bits. Leaving one set
// out would give a moved object the positions or selection of another point.
void MovePoint(std::int64_t from, std::int64_t to) {
    PointX[to] = PointX[from], PointY[to] = PointY[from], PointZ[to] = PointZ[from];
    RestPointX[to] = RestPointX[from], RestPointY[to] = RestPointY[from], RestPointZ[to] = RestPointZ[from];
    BasePointX[to] = BasePointX[from], BasePointY[to] = BasePointY[from], BasePointZ[to] = BasePointZ[from];
    PointSelectionBits[to] = PointSelectionBits[from];
}

// Corners are absolute point numbers, so they change by dP even when the facet itself stays put.
// With dP = 20 the corners 100, 101, 105 become 120, 121, 125.
void MoveFacet(std::int64_t from, std::int64_t to, std::int32_t dP) {
    FacetCornerA[to] = FacetCornerA[from] + dP;
    FacetCornerB[to] = FacetCornerB[from] + dP;
    FacetCornerC[to] = FacetCornerC[from] + dP;
    FacetEdgeFlags[to] = FacetEdgeFlags[from];
    FacetFlatFlag[to] = FacetFlatFlag[from];
    FacetSelectionBits[to] = FacetSelectionBits[from];
}

// Moves every point column and facet of the objects after n by dP and dF places, from the end
// downwards when growing and from the front upwards when shrinking.
void ShiftLaterObjects(int n, std::int32_t dP, std::int32_t dF) {
    if (n >= ObjectCount) return;
    // The limits are read from the old ranges, which the last loop changes only after all the data
    // has moved.
    const std::int64_t p0 = ObjectFirstPoint[n + 1], p1 = ObjectLastPoint[ObjectCount];
    // The direction matters because source and target overlap. Moving points 10 to 14 up by 2 from
    // the front would overwrite point 12 before it had been copied.
    if (dP > 0)
        for (std::int64_t p = p1; p >= p0; --p) MovePoint(p, p + dP);
    else if (dP < 0)
        for (std::int64_t p = p0; p <= p1; ++p) MovePoint(p, p + dP);
    const std::int64_t f0 = ObjectFirstFacet[n + 1], f1 = ObjectLastFacet[ObjectCount];
    if (dF > 0)
        for (std::int64_t f = f1; f >= f0; --f) MoveFacet(f, f + dF, dP);
    else
        for (std::int64_t f = f0; f <= f1; ++f) MoveFacet(f, f + dF, dP);
    for (int i = n + 1; i <= ObjectCount; ++i) {
        ObjectFirstPoint[i] += dP, ObjectLastPoint[i] += dP;
        ObjectFirstFacet[i] += dF, ObjectLastFacet[i] += dF;
    }
}

// The old control points, u outer and v inner, into the work store from entry 1.
void SaveControlPoints(int n) {
    const NurbsRecord& r = NurbsRecordTable[n];
    // Entry k is (u - 1) * Rows + v, the formula that RestoreControlPoints applies with the old
    // row count. With 3 rows, point (2, 1) is entry 4.
    std::int64_t k = 1;
    for (int u = 1; u <= r.Columns; ++u)
        for (int v = 1; v <= r.Rows; ++v, ++k) {
            const std::int32_t i = NurbsControlPointIndex(n, u, v);
            MeshWorkX[k] = PointX[i], MeshWorkY[k] = PointY[i], MeshWorkZ[k] = PointZ[i];
        }
}

void RestoreControlPoints(int n, const PatchEdit& e, int oldColumns, int oldRows) {
    for (int u = 1; u <= e.columns; ++u)
        for (int v = 1; v <= e.rows; ++v) {
            // After inserting a column in front, shiftU is 1: new column 1 looks for old column 0,
            // is clamped to 1 and gets the step added, while new column 2 is old column 1
            // unchanged. After deleting the first column, shiftU is -1 and new column 1 takes old
            // column 2.
            const int ou = u - e.shiftU, ov = v - e.shiftV;
            const bool added = ou < 1 || ou > oldColumns || ov < 1 || ov > oldRows;
            const std::int64_t k =
                static_cast<std::int64_t>(std::clamp(ou, 1, oldColumns) - 1) * oldRows + std::clamp(ov, 1, oldRows);
            const std::int32_t i = NurbsControlPointIndex(n, u, v);
            PointX[i] = MeshWorkX[k] + (added ? e.dx : 0);
            PointY[i] = MeshWorkY[k] + (added ? e.dy : 0);
            PointZ[i] = MeshWorkZ[k] + (added ? e.dz : 0);
        }
}

// The body of every rebuild once room is there: the new ranges, the later objects moved,
// the control points back in their new places, the points between them, the facets, the box.
void ReshapePatch(int n, const PatchEdit& e, const NurbsCounts& c) {
    // A copy, not a reference: the table entry is replaced below, and the old counts are needed
    // after that.
    const NurbsRecord old = NurbsRecordTable[n];
    const auto dP = static_cast<std::int32_t>(c.points - ObjectPointCount[n]);
    const auto dF = static_cast<std::int32_t>(c.facets - ObjectFacetCount[n]);
    // Has to come before the shift and the new record. When the patch shrinks, the later objects
    // are moved down over its tail, and only the work store still holds those control points.
    SaveControlPoints(n);
    // An open patch has one strip fewer than it has point columns, while a closed one also has the
    // strip from the last column to the first: 7 columns give 6 or 7.
    ObjectRowCount[n] = static_cast<std::int32_t>(old.Closed == 1 ? c.p : c.p - 1);
    ObjectPointCount[n] += dP, ObjectLastPoint[n] += dP;
    ObjectFacetCount[n] += dF, ObjectLastFacet[n] += dF;
    ShiftLaterObjects(n, dP, dF);
    NurbsRecordTable[n] = NurbsRecord{static_cast<std::int16_t>(e.columns), static_cast<std::int16_t>(e.rows),
                                      static_cast<std::uint8_t>(e.resolution), old.Closed};
    RestoreControlPoints(n, e, old.Columns, old.Rows);
    // The points between come from the control points, so this follows their return, and the
    // bounds are taken only when all the points are in place.
    TessellateNurbsPatch(n, false);
    WriteNurbsFacets(n);
    ComputeObjectBounds(n, false);
    UpdateObjectBounds(n, false);
    ClearSubSelections(true);
    if (e.remap && ObjectRecordTable[n].CarriesBones) RemapSkinPoints(n, e.du, e.dv);
}

void RebuildPatch(int n, const PatchEdit& e) {
    SetMousePointer(2);
    MessageState = 0;
    const int frame = CurrentFrame;
    // Goes back to frame 0 and to the undeformed points, so that the rebuild does not fix an
    // animated or deformed pose into the patch.
    auto toBase = [frame] {
        if (frame > 0) {
            CurrentFrame = 0;
            EvaluateAnimation();
        }
        RestoreUndeformedPoints();
    };
    if (e.subdivision) toBase();
    const NurbsCounts c = NurbsMeshCounts(e.columns, e.rows, e.resolution, NurbsRecordTable[n].Closed == 1);
    // The differences are kept in 64 bits and compared with the limits before anything is narrowed
    // to 32.
    const std::int64_t dP = c.points - ObjectPointCount[n], dF = c.facets - ObjectFacetCount[n];
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max() / 2;
    // The record counts in 16 bits and the pools in 32: beyond either there is no room.
    const bool room =
        e.columns <= std::numeric_limits<std::int16_t>::max() && e.rows <= std::numeric_limits<std::int16_t>::max() &&
        ObjectLastPoint[ObjectCount] + dP < kMost && ObjectLastFacet[ObjectCount] + dF < kMost &&
        ((dP <= 0 && dF <= 0) || EnsureMeshCapacity(static_cast<std::int32_t>(std::max<std::int64_t>(dP, 0)),
                                                    static_cast<std::int32_t>(std::max<std::int64_t>(dF, 0))));
    if (!room) {
        QueueMeshMemoryMessage();
        // A subdivision has already gone to the base pose, so it must fall through to have the
        // frame and deformations restored. The other edits have changed nothing yet and can leave
        // at once.
        if (!e.subdivision) {
            MessageState = 0;
            SetMousePointer(0);
            return;
        }
    } else {
        if (!e.subdivision) toBase();
        ReshapePatch(n, e, c);
    }
    if (frame > 0) {
        // The bases are stored while CurrentFrame is still 0; only then is the user's frame set
        // again and evaluated on the new points.
        StoreAllAnimationBases();
        CurrentFrame = frame;
        EvaluateAnimation();
    } else {
        for (int i = 1; i <= ObjectCount; ++i) ObjectDirty[i] = 1;
        ApplyAllDeformations();
        MarkDeformedObjects();
    }
    // MessageState was cleared at the start, so a nonzero value here means that something was
    // reported on the way, and no undo step is recorded.
    if (MessageState == 0) {
        CallDeskHook(DeskHooks.RedrawAfterEdit);
        PushUndoStep(CommonText[e.captionText]);
    }
    MessageState = 0;
    SetMousePointer(0);
}

// Starts from the present counts with no shift, which maps every control point to itself, so a
// command sets only what it changes.
PatchEdit EditOf(int n) {
    const NurbsRecord& r = NurbsRecordTable[n];
    PatchEdit e;
    e.columns = r.Columns, e.rows = r.Rows, e.resolution = r.Resolution;
    return e;
}

// The mean over the border of (border point - neighbour point), from the control points as
// they are: along a column border (columns) or a row border.
void BorderStep(int n, bool columns, int border, int neighbour, PatchEdit& e) {
    const NurbsRecord& r = NurbsRecordTable[n];
    const int count = columns ? r.Rows : r.Columns;
    double x = 0, y = 0, z = 0;
    for (int k = 1; k <= count; ++k) {
        const std::int32_t a = columns ? NurbsControlPointIndex(n, border, k) : NurbsControlPointIndex(n, k, border);
        const std::int32_t b =
            columns ? NurbsControlPointIndex(n, neighbour, k) : NurbsControlPointIndex(n, k, neighbour);
        x += PointX[a] - PointX[b], y += PointY[a] - PointY[b], z += PointZ[a] - PointZ[b];
    }
    // One mean step serves the whole border, so the new row or column repeats the border's shape
    // moved on. If the border averages 50 further in x than its neighbour, each new point lies 50
    // beyond its border point.
    e.dx = x / count, e.dy = y / count, e.dz = z / count;
}

}  // namespace

void SetNurbsSubdivision(int k) {
    const int n = CurrentPatch();
    // Choosing the present subdivision does nothing, so it leaves no empty undo step.
    if (!n || k < 0 || k > NurbsMaxSubdivision || k == NurbsRecordTable[n].Resolution || !NurbsPatchIsSound(n)) return;
    PatchEdit e = EditOf(n);
    e.resolution = k;
    e.subdivision = true;
    e.captionText = kSubdivisionText;
    RebuildPatch(n, e);
}

void InsertNurbsRowOrColumn(int command) {
    const int n = CurrentPatch();
    if (!n || command < 240 || command > 243 || !NurbsPatchIsSound(n)) return;
    const NurbsRecord& r = NurbsRecordTable[n];
    const bool column = command == 240 || command == 241;
    // The columns of a closed patch run round in a ring, so there is no first or last border to
    // extend.
    if (column && r.Closed == 1) return;
    PatchEdit e = EditOf(n);
    const int U = r.Columns, V = r.Rows;
    switch (command) {
        case 240:
            BorderStep(n, true, 1, 2, e);
            // Every old control column moves up by one, so the skin lists need the same shift.
            // Adding at the far end leaves each old (u, v) as it was, and no remapping is
            // requested.
            e.columns = U + 1, e.shiftU = 1, e.du = 1, e.remap = true;
            break;
        case 241:
            BorderStep(n, true, U, U - 1, e);
            e.columns = U + 1;
            break;
        case 242:
            BorderStep(n, false, V, V - 1, e);
            e.rows = V + 1;
            break;
        default:
            BorderStep(n, false, 1, 2, e);
            e.rows = V + 1, e.shiftV = 1, e.dv = 1, e.remap = true;
            break;
    }
    RebuildPatch(n, e);
}

void DeleteNurbsRowOrColumn(int command) {
    const int n = CurrentPatch();
    if (!n || command < 244 || command > 247 || !NurbsPatchIsSound(n)) return;
    const NurbsRecord& r = NurbsRecordTable[n];
    const bool column = command == 244 || command == 245;
    if (column && r.Closed == 1) return;
    const int U = r.Columns - (column ? 1 : 0), V = r.Rows - (column ? 0 : 1);
    // Tests the counts that would remain: deleting one of 3 columns leaves 2 and is refused.
    if (U < kMinControlPoints || V < kMinControlPoints) {
        QueueMessage242();
        return;
    }
    PatchEdit e = EditOf(n);
    // The remapping is requested for deletions at the far end too, with a shift of 0: the
    // remaining (u, v) stay the same, but a border is gone.
    e.columns = U, e.rows = V, e.remap = true;
    if (command == 244) e.shiftU = -1, e.du = -1;
    if (command == 247) e.shiftV = -1, e.dv = -1;
    RebuildPatch(n, e);
}

void ConvertNurbsToMesh() {
    const int n = CurrentPatch();
    if (!n) return;
    SetMousePointer(0);
    ReadLanguageSection(kQuestionSection, 1, 7);
    std::string text;
    // The five lines are joined into one text in which each '|' stands for a line break.
    for (int line = 1; line <= 5; ++line) text += LanguageLine[line];
    std::replace(text.begin(), text.end(), '|', '\n');
    const std::vector<std::string> captions = {LanguageLine[6], LanguageLine[7]};
    MoveRenderWindowAside();
    const int answer = plat::MessageBoxCustom(0, text, ProgramTitle, captions, plat::BoxIcon::Question, 0, 1);
    if (answer == 0) {
        // Only the kind changes; points and facets are not rebuilt. From then on CurrentPatch no
        // longer accepts the object, so the patch commands ignore it.
        ObjectKind[n] = KindMesh;
        CallDeskHook(DeskHooks.RedrawAfterEdit);
        PushUndoStep(CommonText[kMeshText]);
    }
    MessageState = 0;
}
