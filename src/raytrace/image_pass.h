#pragma once
// The ray-traced picture: every visible facet and every object's box is projected first, so
// that each row knows which facets can cover it and the pass knows the rectangle objects can
// cover; pixels outside it take the background without a ray, pixels inside are traced one by
// one. The pass fills ImageBuffer and, as the render needs them, the depth, object-id and
// sparkle buffers, draws each row one row late, reports progress, stops on CancelMark "Q", and
// ends with the post effects.
#include <cstdint>
#include <vector>

class HierarchyTeam;

// Per facet: first row - 1 and last row + 1 of its projection.
inline std::vector<std::int16_t> FacetTopRow, FacetBottomRow;
// Rows traced or filled so far (on a thread tracing rows for the pass: as far as its current row),
// and positions handled so far in the current row.
inline thread_local std::int32_t RowsTraced = 0;
inline thread_local std::int32_t PixelsInRow = 0;
// The pixel just traced and the previous traced pixel of the row.
inline thread_local double PixelColorR = 0, PixelColorG = 0, PixelColorB = 0;
inline thread_local double PrevPixelColorR = 0, PrevPixelColorG = 0, PrevPixelColorB = 0;
// Rows traced on several threads give way (their worker takes another row) also at every this
// many columns they trace, as where the row before is behind; 0: only there. For tests.
inline int RowsGiveWayEvery = 0;
// Set by the background row fills when they see the stop request.
inline std::uint8_t RayTraceStopped = 0;

// Writes pixel (column, row) of ImageBuffer from a colour of 0..1 per channel, rounded to bytes;
// a pixel outside the picture is left alone.
void WriteImagePixel(int column, int row, double r, double g, double b);
// Projects the facets and objects, prepares the analytic objects and runs RayTraceImage.
void PrepareRayTraceImage();
// The pass over the rows, then the post effects.
void RayTraceImage();
// ObjectScreenRect of object n from its camera-space box, widening the objects' rectangle.
void ProjectObjectScreenRect(int n);
// One box face (four corners in order around it) clipped to the view and projected into
// PolyPointListA / B; PolygonVertexCount 0 when fewer than three points remain.
void ClipProjectBoxFace(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                        double z3, double x4, double y4, double z4);
// Widens the object's work rectangle by the projected polygon.
void ExtendObjectScreenRect();
// The facets that can cover `row` (ScratchByteA above 2, FacetTopRow <= row <= FacetBottomRow)
// into MeshWorkIndex [1..RowFacetCount] in VisibleFacetList order, with the row's column
// coverage. Rows come in increasing order after StartRowFacetLists, which the pass calls once
// VisibleFacetList and the facets' rows are final; a row costs the facets it lists and those
// starting or ending near it, not the whole list.
void StartRowFacetLists();
// The same, with the lists of the rows from `firstRow` on sorted at once on `team` (the rows
// built after it are not above firstRow); the thread's lists then serve the render's workers too.
void StartRowFacetLists(int firstRow, HierarchyTeam& team);
void BuildRowFacetList(int row);
// Background fills of the pass, working on CurrentRow and CurrentColumn.
void FillBackgroundRowsAbove();
void FillBackgroundLeft();
void FillBackgroundRight();
void FillBackgroundRowsBelow();
