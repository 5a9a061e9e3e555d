#pragma once
// The one 2-D profile behind every extrusion, lathe, sweep and 3-D text: the work contour
// being edited (ProfileX ...), the template of all contours packed one after another
// (TemplateX ..., ContourFirstPoint / ContourLastPoint) and the work area (TemplateCopyX ...).
// The tables themselves are declared with the other generator tables.
//
// After packing, contour c lies at ContourFirstPoint[c]..ContourLastPoint[c] (an empty one has
// last = first - 1), contour 0 from 1 on, each right after the one before. The work buffers hold
// contour CurrentContour; the template copy of it is stale until the next packing.
// TemplatePointCount counts all contours, the work contour with its current length.
#include <cstdint>
#include <vector>

#include "generators/generator_settings.h"

inline std::int32_t TemplatePointCount = 0;
inline std::int16_t ContourCount = 0;           // index of the last contour
inline std::int16_t CurrentContour = 0;         // the contour held in the work buffers
inline std::int16_t ContourOpen = 0;            // 1: one open path (only while ContourCount is 0)
inline std::int16_t CapFront = 0, CapBack = 0;  // close the first / last row with a cap
// A builder works on the editor's own profile: it stores it for the mode, expands the splines
// and loads it back afterwards.
inline std::uint8_t ProfileEditorBuild = 0;
// Window pixel of the profile origin in the profile window (y downwards).
inline std::int32_t ProfileOriginX = 0, ProfileOriginY = 0;

// Highest index of the profile point tables (999 points and two per possible bridge).
int ProfileTableLast();

// Copies contour CurrentContour of the template into the work contour from 1, with the kinds
// and steps when asked; returns its number of points. ProfilePointCount is not changed.
int LoadWorkContour(bool withFlags);

// Copies every contour into consecutive template places from 1, the work contour for
// CurrentContour and the old template range for the others, and sets the ranges anew.
void PackProfileContours();
// Points of the profile after ExpandProfileSplines, read from the packed template.
std::int32_t CountProfileOutputPoints();
// Replaces the profile by its expanded form: every spline point followed by the inner points
// of its curve. The kinds and steps are left as they were and no longer match the points.
// A profile whose expansion would not fit the tables keeps its points unexpanded.
void ExpandProfileSplines();

// The point where the curve from point p of the contour first..last ends: p + 1, wrapped round
// a closed contour, clamped to an open one.
int SplineSegmentEnd(int p, int first, int last);
// Stages the four control points of the curve from spline point p of the contour first..last
// in SplineControlX / Y, the coordinates read from xs / ys and the kinds from TemplateLineFlags:
// the point before when it is a spline point (else p), p, p + 1, and p + 2 when p + 1 is a spline
// point (else p + 1 again).
void StageSplineControlPoints(int p, int first, int last, const std::vector<double>& xs, const std::vector<double>& ys);

// A solid one-pixel line into DrawDC from the origin plus (round(x1), round(y1)) to the origin
// plus (round(x2), round(y2)); y is downwards, so profile point (x, y) is passed as (x, -y).
void DrawProfileLine(int r, int g, int b, double x1, double y1, double x2, double y2);
// The same with the x offsets subtracted from the origin (the lathe editor's mirror image).
void DrawProfileLineMirrored(int r, int g, int b, double x1, double y1, double x2, double y2);
