#pragma once
// Building 3-D text from the glyph tables (generators/glyph_outlines.h): each character's
// contours are turned to one winding and nested, every outer contour goes with its holes into
// the profile as one part, the part is extruded and merged into the text object, and the
// object is scaled to 150 units high, centred on the origin and named after its text.
#include <cstdint>
#include <vector>

// Set while the finished text object is registered (its name box comes over the dialog).
inline std::uint8_t TextObjectFinishing = 0;

// Builds the text object from the glyph tables as they stand. ObjectCount is one higher when
// an object was made and unchanged otherwise. A part whose contours do not fit the profile
// tables is left out with one message for the build; when the builders report the object
// limit or lack of memory (MessageState 3) the build ends with what was made so far. When a
// bevelled cap had to fall back to the plain profile, the user is asked once whether to keep
// the object; dropping it leaves the scene as before.
void CreateTextObject();

// Reverses, in the glyph tables, every contour of first..last that does not wind like an
// outer contour (clockwise with y up), so that all of them do.
void OrientGlyphContours(int first, int last);
// 1 when contour a lies inside contour b, 2 when b lies inside a, 0 when neither: the first
// or second point of the inner candidate falls in an ear of the outer one's ear clipping.
int CompareContourNesting(int a, int b);
// One part of a character: an outer contour and its holes.
struct GlyphPart {
    int outer = -1;
    std::vector<int> holes;
};
// The parts of one character's contours b..e (oriented), in the order they are built: each
// contour gets its innermost container as parent (ContourParent); passes then take every
// contour without a parent with the contours whose parent it is as its holes, and a contour
// inside such a hole becomes an outer contour of a later part. When parent links form a cycle,
// the contours left become outer contours of their own.
std::vector<GlyphPart> PlanGlyphParts(int b, int e);
// Appends contour c to the template and, alone, to the work contour; start begins a new part
// (the template empty), else c follows as a hole.
void AddGlyphContourToProfile(int c, bool start);
// Extrudes the profile as one part of TextDepth with the text's bevels and merges it into the
// text object built so far. The part counter goes back by one when nothing was made.
void ExtrudeTextPart(int& partCounter);

// Whether an outer contour with these holes fits the profile tables: all their points plus
// two per hole for the bridges, and at most as many contours as the tables hold.
bool TextPartFits(int outer, const int* holes, int holeCount);
