/*
 * Turns the current profile into an extruded mesh object, or into one more part of the DXF
 * reader's open object. CreateExtrudedObject saves the caller's profile, reserves space, runs the
 * checks and then builds caps, side facets and points in that order. The checks and caps rework
 * the shared template and work contour, so the steps go back to the template copy through
 * RestoreTemplateCopy, and a check that changes the profile for good must save that copy again.
 * BuildAllowed carries refusals between the steps, and CurrentFacetIndex is the running write
 * position for caps and sides alike.
 */
#include "generators/extrusion_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/cap_triangulation.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/helix_sweep.h"
#include "generators/object_space.h"
#include "generators/profile_buffers.h"
#include "generators/profile_checks.h"
#include "generators/profile_snapshot.h"
#include "generators/profile_staging.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/ui/message_box.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool SpringMode() { return SpringExtrusion != 0; }
bool AnyBevel() { return ExtrudeBevelFront == 1 || ExtrudeBevelBack == 1; }

// Row gaps of the object: steps plus bevel rows, or the helix's rings after the first.
std::int32_t ExtrusionRowCount() {
    // Counts gaps, not rows: 2 steps with both bevels give 4 gaps and 5 rows. The bevel flags are
    // added as numbers and so must be 0 or 1.
    if (SpringMode()) return static_cast<std::int32_t>(std::nearbyint(double(SpringTurns) * SpringStepsPerTurn));
    return ExtrudeSteps + ExtrudeBevelFront + ExtrudeBevelBack;
}

// ContourCount is the index of the last contour, so 0 means a single one. A profile with further
// contours counts as closed.
bool OpenProfile() { return ContourOpen == 1 && ContourCount == 0; }

// Clockwise contour first..last with y up: previous and next point of i, wrapping round.
int PreviousPoint(int i, int first, int last) { return i == first ? last : i - 1; }
int NextPoint(int i, int first, int last) { return i == last ? first : i + 1; }

// Moves the flags along with the coordinates but leaves the contour ranges to the caller.
void DeleteTemplatePoint(int i) {
    for (int p = i; p < TemplatePointCount; ++p) {
        TemplateX[p] = TemplateX[p + 1];
        TemplateY[p] = TemplateY[p + 1];
        TemplateLineFlags[p] = TemplateLineFlags[p + 1];
        TemplateSplineFlags[p] = TemplateSplineFlags[p + 1];
    }
    --TemplatePointCount;
}

// k counts within the work contour, not within the whole template.
void DeleteWorkPoint(int k) {
    for (int p = k; p < ProfilePointCount; ++p) {
        ProfileX[p] = ProfileX[p + 1];
        ProfileY[p] = ProfileY[p + 1];
        ProfileLineFlags[p] = ProfileLineFlags[p + 1];
        ProfileSplineFlags[p] = ProfileSplineFlags[p + 1];
    }
    --ProfilePointCount;
}

// Checks of the profile before a build (NewObjectKind 0). The bridging counts as a crossing
// when no free bridge is left. Returns with BuildAllowed cleared for a refusal.
bool BridgeAndCheck(bool testCrossings) {
    if (ContourCount > 0 && !BridgeContourHoles()) {
        BuildAllowed = 0;
        return false;
    }
    // Skipped when the bridging has already failed. The result is read from BuildAllowed, which
    // the crossing check clears.
    if (testCrossings) CheckProfileCrossings();
    return BuildAllowed != 0;
}

void CheckCappedProfile() {
    const bool text = TextPartsBuild != 0;
    // Text is spared the crossing test on its plain profile, but not the one on the bevelled
    // profile below.
    if (!BridgeAndCheck(!text)) {
        if (!BulkCreation) {
            QueueMessage140();
        } else if (ExtrudeSteps > 0) {
            BuildAllowed = 1;  // the entity is built open
            CapFront = CapBack = 0;
        }
        return;
    }
    if (!AnyBevel()) return;
    RestoreTemplateCopy();
    // Also fills BevelProfilePoints, which the caps and the bevel rows read later. The template
    // must be the plain one here, or the offset would start from the wrong points.
    OffsetBevelProfile(-1);
    if (BridgeAndCheck(true)) return;
    // Makes BuildCap and CapPointTemplateIndex use the plain profile. The bevel rows of the body
    // still take the bevelled points.
    BevelCapFailed = 1;
    if (text || BulkCreation)
        BuildAllowed = 1;
    else
        BuildAllowed = AskBevelQuestion() ? 1 : 0;
}

void CheckProfile() {
    // Every later restore reads the saved copy, so a change to the template has to be saved at
    // once or the next restore would undo it.
    if ((TextPartsBuild || AnyBevel()) && RemoveCollinearPoints()) SaveTemplateCopy();
    FixContourWindings();
    if (ContourWindingChanged) SaveTemplateCopy();
    if (CapFront == 1 || CapBack == 1) CheckCappedProfile();
}

// Registers object ObjectCount + 1 with its row count and the start of its facets and points.
void RegisterNewObject() {
    // Skipped under BulkCreation, where the object is already open and the point base and facet
    // index must already be in place.
    const int n = ++ObjectCount;
    ObjectRowCount[n] = ExtrusionRowCount();
    ObjectFirstFacet[n] = n == 1 ? 1 : ObjectLastFacet[n - 1] + 1;
    NewObjectPointBase = n == 1 ? 0 : ObjectLastPoint[n - 1];
    CurrentFacetIndex = ObjectFirstFacet[n];
}

void BuildCap(int side, std::int16_t bevel) {
    // The checks or an earlier cap may have left the template offset and the work contour bridged
    // or clipped, so each cap starts from the saved profile.
    RestoreTemplateCopy();
    if (bevel == 1 && !BevelCapFailed) OffsetBevelProfile(0);
    if (ContourCount > 0) BridgeContourHoles();
    TriangulateProfileCap(side);
}

void BuildObject() {
    if (!BulkCreation) RegisterNewObject();
    const int n = ObjectCount;
    const std::int32_t firstFacet = CurrentFacetIndex;
    if (CapFront == 1) BuildCap(-1, ExtrudeBevelFront);
    // With no steps and no helix the object is flat, and the front cap alone covers it.
    if (CapBack == 1 && (SpringMode() || ExtrudeSteps > 0)) BuildCap(0, ExtrudeBevelBack);
    RestoreTemplateCopy();
    // Comes before the body because the straight rows start at BoxMinZ, and after the restore
    // because it measures the plain template rather than the bevelled one.
    ComputeExtrusionBox();
    if (!BulkCreation || SpringMode() || ExtrudeTwist != 0) StoreObjectBoundingBox();
    BuildExtrusionBody();
    // The box above is that of the untwisted shape. Turned rows can reach beyond it, as a square's
    // corners do at 45 degrees, so it is measured again.
    if (!SpringMode() && ExtrudeTwist != 0) {
        ComputeObjectBounds(n, false);
        StoreObjectBoundingBox();
    }
    // Covers caps and sides together; under BulkCreation only the facets of this entity.
    for (std::int32_t f = firstFacet; f < CurrentFacetIndex; ++f) FacetSelectionBits[f] = 0;
    if (!BulkCreation) FinishBuiltObject();
}

void WriteSideFacet(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t flags) {
    const std::int32_t f = CurrentFacetIndex++;
    FacetCornerA[f] = NewObjectPointBase + a;
    FacetCornerB[f] = NewObjectPointBase + b;
    FacetCornerC[f] = NewObjectPointBase + c;
    FacetEdgeFlags[f] = flags;
    FacetFlatFlag[f] = 0;
}

void WriteSideFacets(std::int32_t rows) {
    const std::int32_t t = TemplatePointCount;
    for (int c = 0; c <= ContourCount; ++c) {
        const int first = ContourFirstPoint[c], last = ContourLastPoint[c];
        // An open profile of 4 points has 3 edges. The loop then stops before its last point, so
        // the wrap to the first never happens.
        const int m = OpenProfile() ? ProfilePointCount - 1 : last - first + 1;
        for (std::int32_t r = 1; r <= rows; ++r)
            for (int k = first; k <= first + m - 1; ++k) {
                // With 4 points in a single closed contour, k = 4 in gap 1 gives a = 4, b = 8, c2
                // = 1 and d = 5, joining the last point to the first.
                const std::int32_t a = (r - 1) * t + k, b = r * t + k;
                const std::int32_t c2 = k == last ? (r - 1) * t + first : a + 1;
                const std::int32_t d = k == last ? r * t + first : b + 1;
                // Flags 2 and 4 hide the same edge, the diagonal b-c2, from both of its sides.
                WriteSideFacet(a, b, c2, 2);
                WriteSideFacet(b, d, c2, 4);
            }
    }
}

// The points of the straight extrusion, row by row from BoxMinZ on.
std::int32_t WriteStraightRows(int n, std::int32_t first, std::int32_t rows) {
    const double cx = ObjectCenter(n, 0), cy = ObjectCenter(n, 1);
    // Needing at least one step also keeps rows above zero for the division below.
    const bool scaled = ExtrudeSteps >= 1 && PathScale != 1;
    const bool twisted = ExtrudeTwist != 0;
    std::int32_t p = first;
    double z = BoxMinZ;
    for (std::int32_t r = 0; r <= rows; ++r) {
        // Rounds the total turn of the row, not the turn per row, so rounding errors do not add
        // up: a twist of 12.4 gives 37 degrees at row 3.
        const double a = std::fmod(std::nearbyint(ExtrudeTwist * r), 360.0) * kPi / 180;
        const double ca = std::cos(a), sa = std::sin(a);
        const bool bevelRow = (ExtrudeBevelFront == 1 && r == 0) || (ExtrudeBevelBack == 1 && r == rows);
        for (int k = 1; k <= TemplatePointCount; ++k) {
            double x = bevelRow ? BevelProfilePoints(k, 0) : TemplateX[k];
            double y = bevelRow ? BevelProfilePoints(k, 1) : TemplateY[k];
            if (scaled || twisted) {
                double u = x - cx, v = y - cy;
                if (scaled) {
                    // Scales evenly from 1 at the first row to PathScale at the last: with 0.5 and
                    // 4 gaps, row 2 is at 0.75.
                    u -= r * (u - u * PathScale) / rows;
                    v -= r * (v - v * PathScale) / rows;
                }
                if (twisted) {
                    const double tu = u * ca + v * sa;
                    v = -u * sa + v * ca;
                    u = tu;
                }
                x = cx + u, y = cy + v;
            }
            PointX[p] = x, PointY[p] = y, PointZ[p] = z;
            PointSelectionBits[p] = 0;
            ++p;
        }
        // The front bevel's gap follows row 0 and the back bevel's gap precedes the last row. Two
        // steps of 10 between bevels of 5 put the rows at -15, -10, 0, 10 and 15.
        const bool bevelGap = (ExtrudeBevelFront == 1 && r == 0) || (ExtrudeBevelBack == 1 && r == rows - 1);
        z += bevelGap ? ExtrudeBevelDepth : ExtrudeDepth;
    }
    return p - first;
}

}  // namespace

bool RemoveCollinearPoints() {
    bool removed = false;
    for (int c = 0; c <= ContourCount; ++c) {
        int i = ContourFirstPoint[c];
        while (i <= ContourLastPoint[c]) {
            const int first = ContourFirstPoint[c], last = ContourLastPoint[c];
            const int p = PreviousPoint(i, first, last), q = NextPoint(i, first, last);
            const double cross = (TemplateX[p] - TemplateX[i]) * (TemplateY[q] - TemplateY[i]) -
                                 (TemplateY[p] - TemplateY[i]) * (TemplateX[q] - TemplateX[i]);
            // The cross product is also zero for a point that coincides with a neighbour, so
            // duplicates go too.
            if (!(std::fabs(cross) < 0.00001) || last - first + 1 <= 3) {
                ++i;
                continue;
            }
            // i stays where it is, because the next point has moved into its place.
            DeleteTemplatePoint(i);
            --ContourLastPoint[c];
            // The later contours lie behind the deleted point and slide down by one.
            for (int later = c + 1; later <= ContourCount; ++later) {
                --ContourFirstPoint[later];
                --ContourLastPoint[later];
            }
            if (c == CurrentContour) DeleteWorkPoint(i - first + 1);
            removed = true;
        }
    }
    return removed;
}

void OffsetBevelProfile(int mode) {
    if ((mode & 1) == 0) {
        for (int k = 1; k <= TemplatePointCount; ++k) {
            TemplateX[k] = ProfileX[k] = BevelProfilePoints(k, 0);
            TemplateY[k] = ProfileY[k] = BevelProfilePoints(k, 1);
        }
        return;
    }
    // The moved points are collected aside, since each corner must be computed from neighbours
    // that have not moved.
    std::vector<double> mx(TemplatePointCount + 1), my(TemplatePointCount + 1);
    for (int c = 0; c <= ContourCount; ++c) {
        const int first = ContourFirstPoint[c], last = ContourLastPoint[c];
        for (int i = first; i <= last; ++i) {
            const int p = PreviousPoint(i, first, last), q = NextPoint(i, first, last);
            double ux = TemplateX[p] - TemplateX[i], uy = TemplateY[p] - TemplateY[i];
            double vx = TemplateX[q] - TemplateX[i], vy = TemplateY[q] - TemplateY[i];
            const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
            if (lu != 0) ux /= lu, uy /= lu;
            if (lv != 0) vx /= lv, vy /= lv;
            double wx = ux + vx, wy = uy + vy;
            const double lw = std::hypot(wx, wy);
            // The depth is measured along the bisector, not across the edges: at a square corner a
            // depth of 5 moves the point by 3.54 in x and in y. On a straight line the two
            // directions cancel and the point stays.
            if (lw != 0) wx *= ExtrudeBevelDepth / lw, wy *= ExtrudeBevelDepth / lw;
            // On a clockwise contour an outward corner has a positive cross product and follows
            // the bisector. At an inward corner the bisector points out of the shape, so the sign
            // is turned.
            const double side = ux * vy - uy * vx > 0 ? 1 : -1;
            mx[i] = TemplateX[i] + side * wx;
            my[i] = TemplateY[i] + side * wy;
        }
    }
    for (int k = 1; k <= TemplatePointCount; ++k) {
        TemplateX[k] = BevelProfilePoints(k, 0) = mx[k];
        TemplateY[k] = BevelProfilePoints(k, 1) = my[k];
    }
    LoadWorkContour(false);
}

void ComputeExtrusionBox() {
    BoxMinX = BoxMinY = FarDistance;
    BoxMaxX = BoxMaxY = -FarDistance;
    for (int k = 1; k <= TemplatePointCount; ++k) {
        BoxMinX = std::min(BoxMinX, TemplateX[k]), BoxMaxX = std::max(BoxMaxX, TemplateX[k]);
        BoxMinY = std::min(BoxMinY, TemplateY[k]), BoxMaxY = std::max(BoxMaxY, TemplateY[k]);
    }
    // Must agree with the gaps that WriteStraightRows adds up, or the object would not be centred
    // on z = 0.
    const double h = ExtrudeSteps * ExtrudeDepth + (ExtrudeBevelFront + ExtrudeBevelBack) * ExtrudeBevelDepth;
    BoxMinZ = -h / 2;
    BoxMaxZ = h / 2;
}

void BuildExtrusionBody() {
    const int n = ObjectCount;
    const std::int32_t rows = ObjectRowCount[n];
    WriteSideFacets(rows);
    ObjectLastFacet[n] = CurrentFacetIndex - 1;
    if (BulkCreation) {
        // The open object grows by this entity's facets, counted from BulkFirstFacet so that its
        // caps are included.
        ObjectFacetCount[n] += ObjectLastFacet[n] - BulkFirstFacet + 1;
    } else {
        // The inside can be seen when the side wall is open, a cap is missing or the object is
        // flat.
        if ((OpenProfile() && (SpringMode() || ExtrudeSteps > 0)) || CapFront == 0 || CapBack == 0 || rows == 0)
            ObjectTwoSided[n] = true;
        ObjectFacetCount[n] = ObjectLastFacet[n] - ObjectFirstFacet[n] + 1;
    }
    if (!BulkCreation) ObjectFirstPoint[n] = n == 1 ? 1 : ObjectLastPoint[n - 1] + 1;
    const std::int32_t first = BulkCreation ? BulkFirstPoint : ObjectFirstPoint[n];
    if (SpringMode()) {
        // The point columns below are filled for straight rows only.
        PlaceProfileOnHelix();
        return;
    }
    const std::int32_t written = WriteStraightRows(n, first, rows);
    if (BulkCreation) {
        ObjectPointCount[n] += written;
        ObjectLastPoint[n] += written;
    } else {
        ObjectPointCount[n] = written;
        ObjectLastPoint[n] = first + written - 1;
    }
}

bool AskBevelQuestion() {
    SetMousePointer(0);
    // The question may come in the middle of a dialog's work: its lines are read aside.
    const std::vector<std::string> kept(LanguageLine.begin() + 1, LanguageLine.begin() + 5);
    ReadLanguageSection(237, 1, 4);
    std::string text = LanguageLine[1] + LanguageLine[2];
    std::replace(text.begin(), text.end(), '|', '\n');
    const std::vector<std::string> captions = {LanguageLine[3], LanguageLine[4]};
    // Puts the four lines back before the box opens, so the caller's dialog texts are unchanged
    // whatever the answer.
    std::copy(kept.begin(), kept.end(), LanguageLine.begin() + 1);
    if (RenderWindowOpen) MoveRenderWindowAside();
    const int answer = plat::MessageBoxCustom(0, text, ProgramTitle, captions, plat::BoxIcon::Question, 0, 1);
    if (answer != 0) return false;
    SetMousePointer(2);
    return true;
}

void CreateExtrudedObject() {
    // The checks only ever set this flag, so each build has to clear it first.
    BevelCapFailed = 0;
    if (ProfilePointCount < 3 && NewObjectKind == 0) return;
    // Every per-object table ends at the object limit: refused before anything changes, except
    // that an importer's entity goes into the object it has open.
    if (!BulkCreation && ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    // The two refusals above return before this point and so have nothing to restore.
    ProfileSnapshot caller;
    BeginProfileBuild(caller);
    SaveTemplateCopy();
    // Cleared first because the reservation reports a lack of room by setting it to 1.
    BuildAllowed = 0;
    // The pools must hold the object (or the importer's entity) before anything is written.
    ReserveObjectSpaceFor(0);
    // Zero here means there is room. From this line on the flag has its other meaning, and a check
    // that clears it prevents the build.
    if (BuildAllowed == 0) {
        BuildAllowed = 1;
        if (NewObjectKind == 0) CheckProfile();
        if (BuildAllowed == 1) BuildObject();
    }
    // The editor gets its stored (unexpanded) profile back, any other caller its own buffers.
    if (ProfileEditorBuild)
        LoadModeProfile();
    else
        caller.Restore();
    BuildAllowed = 0;
}
