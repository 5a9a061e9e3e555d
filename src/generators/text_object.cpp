/*
 * Turns the glyph tables into one solid text object. Character by character, the contours are
 * wound alike, nested, split into parts (an outer contour with its holes), loaded into the profile
 * tables and extruded; from the second part on, each new object is merged into the one before it.
 * The result is then scaled, centred and registered, or dropped when the user declines a failed
 * bevel. ProfileX and ProfileY serve as scratch space for the winding and nesting tests as well as
 * for the profile, so a character is planned completely before its first part is loaded.
 */
#include "generators/text_object.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/glyph_outlines.h"
#include "generators/profile_buffers.h"
#include "generators/profile_checks.h"
#include "model/object_bounds.h"
#include "model/object_delete.h"
#include "model/object_join.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr double kInsideTolerance = 0.0001;
constexpr double kTextHeight = 150;
constexpr int kOversizedPartLine = 12;  // section 72: a part left out

// The state of one build.
struct TextBuild {
    // ExtrudeTextPart takes this by reference and lowers it again when a part yields no object, so
    // 1 stands for the first part really made.
    int parts = 0;
    bool bevelFailed = false;
    bool partRefused = false;
};

// Copies contour c of the glyph tables into the work contour from row 1; 0 when it does not
// fit there.
int CopyGlyphContourToWork(int c) {
    // Both ends are inclusive, so 5..8 gives 4 points. Row 0 of the work contour stays unused,
    // hence the limit of size - 1.
    const int n = GlyphContourLast[c] - GlyphContourFirst[c] + 1;
    if (n < 0 || n > static_cast<int>(ProfileX.size()) - 1) return 0;
    for (int k = 1; k <= n; ++k) {
        ProfileX[k] = GlyphX[GlyphContourFirst[c] + k - 1];
        ProfileY[k] = GlyphY[GlyphContourFirst[c] + k - 1];
    }
    return n;
}

int ContourPoints(int c) { return GlyphContourLast[c] - GlyphContourFirst[c] + 1; }

// (tx, ty) relative to the corner p2 with its edges e1 = p1 - p2 and e2 = p3 - p2.
bool InsideCorner(double tx, double ty, double px, double py, double e1x, double e1y, double e2x, double e2y,
                  double cross) {
    const double dx = tx - px, dy = ty - py;
    // s and u are the point's weights along e1 and e2, scaled by cross, which must be positive.
    // With e1 = (4, 0) and e2 = (0, 4), cross is 16: offset (1, 1) gives 4 and 4, inside; (2, 2)
    // gives 8 and 8, on the far edge and still inside; (1, 0) gives u = 0, outside.
    const double s = dx * e2y - dy * e2x, u = dy * e1x - dx * e1y;
    return s > 0 && u > 0 && s + u <= cross + kInsideTolerance;
}

// Whether (tx, ty) falls in an ear of the ear clipping of contour `outer`.
bool InEarOf(int outer, double tx, double ty) {
    // The clipping eats up the work contour, so each call needs a fresh copy. A contour that does
    // not fit comes back as 0 points and contains nothing.
    int n = CopyGlyphContourToWork(outer);
    int p1 = 1, p2 = 2, p3 = 3;
    while (n >= 3) {
        const double e1x = ProfileX[p1] - ProfileX[p2], e1y = ProfileY[p1] - ProfileY[p2];
        const double e2x = ProfileX[p3] - ProfileX[p2], e2y = ProfileY[p3] - ProfileY[p2];
        const double cross = e1x * e2y - e2x * e1y;
        // Positive means a convex corner only on a clockwise contour (y up): (0, 0), (0, 1), (1,
        // 1) gives e1 = (0, -1), e2 = (1, 0) and cross = 1. OrientGlyphContours therefore has to
        // run before any nesting test.
        bool ear = cross > 0;
        for (int q = p3 + 1; ear && q <= n; ++q)
            if (InsideCorner(ProfileX[q], ProfileY[q], ProfileX[p2], ProfileY[p2], e1x, e1y, e2x, e2y, cross))
                ear = false;
        if (ear) {
            if (InsideCorner(tx, ty, ProfileX[p2], ProfileY[p2], e1x, e1y, e2x, e2y, cross)) return true;
            for (int k = p2; k < n; ++k) ProfileX[k] = ProfileX[k + 1], ProfileY[k] = ProfileY[k + 1];
            --n;
            p1 = 1, p2 = 2, p3 = 3;
        } else if (p3 < n) {
            ++p1, ++p2, ++p3;
        } else {
            return false;
        }
    }
    return false;
}

bool LiesInside(int inner, int outer) {
    const int first = GlyphContourFirst[inner];
    // A first point on the outer contour's border can miss every ear, so the second is tried too.
    // An empty contour is never inside.
    for (int k = 0; k < 2 && k < ContourPoints(inner); ++k)
        if (InEarOf(outer, GlyphX[first + k], GlyphY[first + k])) return true;
    return false;
}

// Makes `container` the parent of `child` when it is the innermost container found so far.
void OfferParent(int child, int container) {
    const int present = ContourParent[child].parent;
    // A container whose own parent is the present one lies deeper and wins without another
    // geometry test. With 1 around 2 around 3, contour 3 is first given 1, then 2, because 2
    // already has 1 as its parent.
    if (present == -1 || ContourParent[container].parent == present || CompareContourNesting(container, present) == 1)
        ContourParent[child].parent = container;
}

// Each contour's innermost container among b..e.
void NestContours(int b, int e) {
    // All links are reset before the first pair is compared, because OfferParent reads the
    // container's parent as well as the child's.
    for (int c = b; c <= e; ++c) ContourParent[c] = {-1, 0};
    for (int i = b; i <= e; ++i)
        for (int j = i + 1; j <= e; ++j) {
            const int d = CompareContourNesting(j, i);
            if (d == 1)
                OfferParent(j, i);
            else if (d == 2)
                OfferParent(i, j);
        }
}

// Contour c goes into the part as its outer contour or as a hole.
void TakeContour(int c, int& remaining) {
    ContourParent[c].used = -1;
    --remaining;
}

// After hole l went into a part, the contours inside it become outer contours of later parts.
void FreeIslands(int l, int b, int e) {
    for (int k = b; k <= e; ++k)
        if (ContourParent[k].used == 0 && ContourParent[k].parent == l) ContourParent[k].parent = -1;
}

// One part, built or, when it does not fit the profile tables, left out.
void BuildPart(const GlyphPart& part, TextBuild& build) {
    if (!TextPartFits(part.outer, part.holes.data(), static_cast<int>(part.holes.size()))) {
        build.partRefused = true;
        return;
    }
    AddGlyphContourToProfile(part.outer, true);
    for (int l : part.holes) AddGlyphContourToProfile(l, false);
    ++build.parts;
    ExtrudeTextPart(build.parts);
    if (BevelCapFailed) build.bevelFailed = true;
}

void BuildCharacter(int b, int e, TextBuild& build) {
    OrientGlyphContours(b, e);
    for (const GlyphPart& part : PlanGlyphParts(b, e)) {
        BuildPart(part, build);
        if (MessageState == 3) return;
    }
}

// The message for parts left out, read without disturbing the lines a dialog holds.
std::string OversizedPartText() {
    // Gives an empty text rather than take over a language file that is already open.
    if (LanguageTextOpen() || !OpenLanguageText()) return std::string();
    SeekLanguageSection(72);
    std::string line;
    for (int k = 1; k <= kOversizedPartLine; ++k) line = ReadLanguageLine();
    CloseLanguageText();
    return LanguageLineText(line);
}

// Scales object n to the text height and centres it on the origin.
void ScaleAndCentre(int n) {
    ComputeObjectBounds(n, false);
    const double height = BoxMaxY - BoxMinY;
    // A height of 50 gives s = 3, used on all three axes to keep the proportions; a flat object
    // keeps its size instead of dividing by zero.
    const double s = height > 0 ? kTextHeight / height : 1;
    double* lo[3] = {&BoxMinX, &BoxMinY, &BoxMinZ};
    double* hi[3] = {&BoxMaxX, &BoxMaxY, &BoxMaxZ};
    double centre[3];
    for (int a = 0; a < 3; ++a) {
        *lo[a] *= s, *hi[a] *= s;
        // The centre comes from the scaled box, so points are scaled first and shifted after: y
        // from 0 to 50 becomes 0 to 150, centre 75, and ends as -75 to 75. The box variables move
        // along with the points.
        centre[a] = (*lo[a] + *hi[a]) / 2;
        *lo[a] -= centre[a], *hi[a] -= centre[a];
    }
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        PointX[p] = PointX[p] * s - centre[0];
        PointY[p] = PointY[p] * s - centre[1];
        PointZ[p] = PointZ[p] * s - centre[2];
    }
}

void FinishTextObject() {
    const int n = ObjectCount;
    SelectSingleObject(n);
    ScaleAndCentre(n);
    StoreObjectBoundingBox();
    TextPartsBuild = 0;
    TextObjectFinishing = 1;
    const std::uint8_t dialog = GeneratorDialogCreating;
    GeneratorDialogCreating = 1;
    NewObjectName = TrimTextBlanks(TextObjectString);
    // The object has had its tree row since its first part was registered.
    const std::int32_t key = NextTreeOrderKey;
    FinishNewObject();
    NextTreeOrderKey = key;
    NewObjectName.clear();
    GeneratorDialogCreating = dialog;
    TextObjectFinishing = 0;
}

// Takes the new object out again: the scene, its tree and the dialog's modified flags are as
// they were before the build.
void DropTextObject(std::uint8_t dialogModified, std::uint8_t treeChanged, std::int32_t key) {
    // The row is looked up through the object's number, so it goes while the object still exists.
    // The key and flags are put back last, after the removals that may touch them.
    RemoveTreeRow(TreeRowOfObject(ObjectCount));
    DeleteObject(ObjectCount);
    NextTreeOrderKey = key;
    DialogModified = dialogModified;
    TreeChanged = treeChanged;
}

}  // namespace

void OrientGlyphContours(int first, int last) {
    for (int c = first; c <= last; ++c) {
        const int n = CopyGlyphContourToWork(c);
        if (n < 3 || IsContourWindingOk(n)) continue;
        for (int i = GlyphContourFirst[c], j = GlyphContourLast[c]; i < j; ++i, --j) {
            std::swap(GlyphX[i], GlyphX[j]);
            std::swap(GlyphY[i], GlyphY[j]);
        }
    }
}

int CompareContourNesting(int a, int b) {
    // The first test wins: overlapping contours that each hold a point of the other report 1, so
    // parent links can form a cycle, which PlanGlyphParts has to break.
    if (LiesInside(a, b)) return 1;
    if (LiesInside(b, a)) return 2;
    return 0;
}

void AddGlyphContourToProfile(int c, bool start) {
    ProfilePointCount = 0;
    if (start) {
        TemplatePointCount = 0;
        // ContourCount is the highest index in use, not a count: -1 becomes 0 for the outer
        // contour. An outer of 4 points and a hole of 3 take template rows 1..4 and 5..7.
        ContourCount = -1;
    }
    ++ContourCount;
    ContourFirstPoint[ContourCount] = static_cast<std::int16_t>(TemplatePointCount + 1);
    for (std::int32_t p = GlyphContourFirst[c]; p <= GlyphContourLast[c]; ++p) {
        const std::int32_t t = ++TemplatePointCount, w = ++ProfilePointCount;
        TemplateX[t] = ProfileX[w] = GlyphX[p];
        TemplateY[t] = ProfileY[w] = GlyphY[p];
        TemplateLineFlags[t] = ProfileLineFlags[w] = 0;
        TemplateSplineFlags[t] = ProfileSplineFlags[w] = 0;
    }
    ContourLastPoint[ContourCount] = static_cast<std::int16_t>(TemplatePointCount);
    CurrentContour = ContourCount;
}

std::vector<GlyphPart> PlanGlyphParts(int b, int e) {
    NestContours(b, e);
    std::vector<GlyphPart> parts;
    int remaining = e - b + 1;
    while (remaining > 0) {
        bool started = false;
        for (int c = b; c <= e; ++c) {
            if (ContourParent[c].used != 0 || ContourParent[c].parent != -1) continue;
            started = true;
            GlyphPart part;
            part.outer = c;
            TakeContour(c, remaining);
            for (int l = b; l <= e; ++l) {
                if (ContourParent[l].used != 0 || ContourParent[l].parent != c) continue;
                part.holes.push_back(l);
                TakeContour(l, remaining);
                // A freed island numbered above c is reached later in this pass, a lower one in
                // the next pass. Its own holes still name it as parent and go with it.
                FreeIslands(l, b, e);
            }
            parts.push_back(std::move(part));
        }
        // Parent links in a cycle (overlapping contours): what is left stands alone.
        if (!started)
            for (int c = b; c <= e; ++c)
                if (ContourParent[c].used == 0) ContourParent[c].parent = -1;
    }
    return parts;
}

bool TextPartFits(int outer, const int* holes, int holeCount) {
    // Contour numbers run from 0 to ProfileContourLimit, one more slot than the limit itself.
    if (holeCount + 1 > ProfileContourLimit + 1) return false;
    long points = ContourPoints(outer);
    // An outer of 40 points with one hole of 20 needs 40 + 20 + 2 = 62 rows.
    for (int k = 0; k < holeCount; ++k) points += ContourPoints(holes[k]) + 2;
    return points <= ProfileTableLast() && points <= static_cast<long>(ProfileX.size()) - 1;
}

void ExtrudeTextPart(int& partCounter) {
    const int before = ObjectCount;
    const std::int16_t steps = ExtrudeSteps;
    const double twist = ExtrudeTwist, depth = ExtrudeDepth, bevelDepth = ExtrudeBevelDepth, scale = PathScale;
    LatheMode = 0;
    ExtrudeSteps = 1;
    ExtrudeTwist = 0;
    PathScale = 1;  // text is never tapered by the editor's end scale
    CapFront = CapBack = 1;
    ContourOpen = 0;
    ExtrudeBevelFront = TextBevelFront;
    ExtrudeBevelBack = TextBevelBack;
    const double d = TextBevelPercent / 100.0;
    const int bevels = (TextBevelFront ? 1 : 0) + (TextBevelBack ? 1 : 0);
    // The bevels are taken out of the total depth: with TextDepth 50, 10 percent and both bevels,
    // the body is 0.8 * 50 = 40 and each bevel 5, together 50 again.
    ExtrudeDepth = (1 - bevels * d) * TextDepth;
    if (bevels > 0) ExtrudeBevelDepth = d * TextDepth;
    if (TemplatePointCount > 0 && ProfilePointCount > 0) CreateExtrudedObject();
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    ExtrudeSteps = steps;
    ExtrudeBevelDepth = bevelDepth;
    ExtrudeDepth = depth;
    ExtrudeTwist = twist;
    PathScale = scale;
    if (ObjectCount == before) {
        --partCounter;
        return;
    }
    if (partCounter <= 1) return;
    // The newest object is the part and the one before it the text so far, so no other object may
    // be added between two parts.
    int text = ObjectCount - 1;
    AppendObjectMesh(text, ObjectCount);
    const double box[6] = {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ};
    for (int k = 0; k < 6; ++k) ObjectBox(k, text) = box[k];
}

void CreateTextObject() {
    const int before = ObjectCount;
    const std::uint8_t dialogModified = DialogModified, treeChanged = TreeChanged;
    const std::int32_t key = NextTreeOrderKey;
    MessageState = 0;
    SetMousePointer(2);
    TextPartsBuild = 1;
    TextBuild build;
    for (std::int32_t k = 1; k <= GlyphCharCount && MessageState != 3; ++k) {
        const GlyphCharRecord& r = GlyphChars[k];
        if (r.firstContour == -1) continue;
        BuildCharacter(r.firstContour, r.lastContour, build);
    }
    if (build.partRefused) QueueMessageText(OversizedPartText());
    if (ObjectCount != before) {
        // Clears a limit reported on the way, so that the parts made before it can still be
        // finished as an object.
        MessageState = 0;
        if (!build.bevelFailed || AskBevelQuestion())
            FinishTextObject();
        else
            DropTextObject(dialogModified, treeChanged, key);
    }
    MessageState = 0;
    TextPartsBuild = 0;
    SetMousePointer(0);
}
