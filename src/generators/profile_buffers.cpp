/*
 * Keeps the contours of a 2-D profile packed in the template tables and turns spline points into
 * runs of plain points. The contour being edited lives in the work buffers, so PackProfileContours
 * has to merge it back before anything reads the template as a whole. ExpandProfileSplines does
 * that first, then asks CountProfileOutputPoints whether the result fits, and finally rewrites the
 * template and reloads the work contour. Point indices start at 1, contour indices at 0. The two
 * line functions at the end draw relative to the profile origin.
 */
#include "generators/profile_buffers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "animation/animation_settings.h"
#include "model/catmull_rom.h"
#include "ui/draw_primitives.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_settings.h"

namespace {

// Place 0 of the tables is unused, so the highest index is also the number of points that fit; an
// empty table gives -1.
int Bound(const std::vector<double>& v) { return static_cast<int>(v.size()) - 1; }

// Highest point index that the template, its work area and the work contour all hold.
int PointBound() { return std::min({Bound(TemplateX), Bound(TemplateCopyX), Bound(ProfileX)}); }

// The last contour that the contour tables hold.
int LastContour() { return std::min<int>(ContourCount, static_cast<int>(ContourFirstPoint.size()) - 1); }

// Index i brought into the contour first..last: wrapped round a closed contour, clamped to an
// open one.
int IntoContour(int i, int first, int last) {
    // For a closed contour 5..8, index 9 becomes 5, 10 becomes 6 and 4 becomes 8. Callers go at
    // most one place below first and two above last.
    if (ContourOpen) return std::clamp(i, first, last);
    if (i < first) return last;
    if (i > last) return i - last + first - 1;
    return i;
}

// Whether template point p of the contour first..last starts a curve of its own.
bool StartsCurve(int p, int first, int last) {
    // With fewer than three points a spline flag has no effect. The last point of an open path has
    // no following point to curve towards.
    return TemplateLineFlags[p] != 0 && last - first + 1 >= 3 && !(ContourOpen && p == last);
}

}  // namespace

int SplineSegmentEnd(int p, int first, int last) { return IntoContour(p + 1, first, last); }

void StageSplineControlPoints(int p, int first, int last, const std::vector<double>& xs,
                              const std::vector<double>& ys) {
    const int before = IntoContour(p - 1, first, last);
    const int next = IntoContour(p + 1, first, last);
    // The outer two control points reach past a neighbour only when that neighbour is itself a
    // spline point. Beside a corner the end point is doubled instead, so the shape beyond the
    // corner does not influence this curve.
    const int idx[4] = {TemplateLineFlags[before] != 0 ? before : p, p, next,
                        TemplateLineFlags[next] != 0 ? IntoContour(p + 2, first, last) : next};
    for (int k = 0; k < 4; ++k) {
        SplineControlX[k] = xs[idx[k]];
        SplineControlY[k] = ys[idx[k]];
    }
}

int ProfileTableLast() { return TemplateWorkPointLimit + 2 * ProfileContourLimit; }

int LoadWorkContour(bool withFlags) {
    const int c = CurrentContour;
    if (c < 0 || c > LastContour()) return 0;
    // k is raised before it is used, so the contour lands in 1..k and an empty range returns 0.
    int k = 0;
    for (int p = ContourFirstPoint[c]; p <= ContourLastPoint[c]; ++p) {
        ++k;
        ProfileX[k] = TemplateX[p];
        ProfileY[k] = TemplateY[p];
        if (withFlags) {
            ProfileLineFlags[k] = TemplateLineFlags[p];
            ProfileSplineFlags[k] = TemplateSplineFlags[p];
        }
    }
    return k;
}

// Goes through the work area because the edited contour may have grown or shrunk: writing straight
// into the template could overwrite points of later contours that are still to be read.
void PackProfileContours() {
    const int bound = PointBound();
    int w = 1;
    // Points past the tables' end are dropped: every producer stays within them.
    auto put = [&](double x, double y, std::uint8_t kind, std::uint8_t steps) {
        if (w > bound) return;
        TemplateCopyX[w] = x;
        TemplateCopyY[w] = y;
        TemplateCopyFlags(w, 0) = kind;
        TemplateCopyFlags(w, 1) = steps;
        ++w;
    };
    for (int c = 0; c <= LastContour(); ++c) {
        const int first = w;
        if (c == CurrentContour) {
            const int n = std::min(ProfilePointCount, bound);
            for (int p = 1; p <= n; ++p) put(ProfileX[p], ProfileY[p], ProfileLineFlags[p], ProfileSplineFlags[p]);
        } else {
            // The old range is read here, before the new one is stored in the same tables below.
            const int last = std::min<int>(ContourLastPoint[c], bound);
            for (int p = std::max<int>(ContourFirstPoint[c], 1); p <= last; ++p)
                put(TemplateX[p], TemplateY[p], TemplateLineFlags[p], TemplateSplineFlags[p]);
        }
        // A contour without points gets last = first - 1, which the loops over first..last skip.
        ContourFirstPoint[c] = static_cast<std::int16_t>(first);
        ContourLastPoint[c] = static_cast<std::int16_t>(w - 1);
    }
    for (int p = 1; p < w; ++p) {
        TemplateX[p] = TemplateCopyX[p];
        TemplateY[p] = TemplateCopyY[p];
        TemplateLineFlags[p] = TemplateCopyFlags(p, 0);
        TemplateSplineFlags[p] = TemplateCopyFlags(p, 1);
    }
}

std::int32_t CountProfileOutputPoints() {
    std::int64_t total = 0;
    for (int c = 0; c <= LastContour(); ++c) {
        const int first = ContourFirstPoint[c], last = ContourLastPoint[c];
        // A curve of n steps yields its start point and n - 1 inner points, n in all; its end
        // point is counted as the next point. Steps of 0 still count the point itself.
        for (int p = first; p <= last; ++p)
            total += StartsCurve(p, first, last) ? std::max<int>(TemplateSplineFlags[p], 1) : 1;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

void ExpandProfileSplines() {
    PackProfileContours();
    const int bound = PointBound();
    // The profile is left packed but unexpanded, and the work contour is not reloaded.
    if (CountProfileOutputPoints() > bound) return;
    // The packed points are the source from here on.
    const int count = LastContour() >= 0 ? ContourLastPoint[LastContour()] : 0;
    // Writing runs ahead of reading once a curve has been expanded, so the coordinates need a
    // separate source. The flags are not rewritten and can still be read at the packed index p.
    for (int p = 1; p <= count; ++p) {
        TemplateCopyX[p] = TemplateX[p];
        TemplateCopyY[p] = TemplateY[p];
    }
    int w = 1;
    for (int c = 0; c <= LastContour(); ++c) {
        const int first = ContourFirstPoint[c], last = ContourLastPoint[c];
        const int newFirst = w;
        for (int p = first; p <= last; ++p) {
            TemplateX[w] = TemplateCopyX[p];
            TemplateY[w] = TemplateCopyY[p];
            ++w;
            if (!StartsCurve(p, first, last)) continue;
            const int steps = TemplateSplineFlags[p];
            if (steps < 2) continue;
            StageSplineControlPoints(p, first, last, TemplateCopyX, TemplateCopyY);
            for (int k = 1; k < steps; ++k) {
                // With 4 steps the inner points lie at t = 0.25, 0.5 and 0.75; t = 0 is the point
                // already written, and t = 1 is left to the next point.
                const double t = static_cast<double>(k) / steps;
                TemplateX[w] = CatmullRomSegment(t, t * t, t * t * t, SplineControlX[0], SplineControlX[1],
                                                 SplineControlX[2], SplineControlX[3]);
                TemplateY[w] = CatmullRomSegment(t, t * t, t * t * t, SplineControlY[0], SplineControlY[1],
                                                 SplineControlY[2], SplineControlY[3]);
                ++w;
            }
        }
        ContourFirstPoint[c] = static_cast<std::int16_t>(newFirst);
        ContourLastPoint[c] = static_cast<std::int16_t>(w - 1);
    }
    TemplatePointCount = w - 1;
    // The work contour must follow the expanded template, or the next packing would put the old
    // points back.
    ProfilePointCount = LoadWorkContour(false);
}

void DrawProfileLine(int r, int g, int b, double x1, double y1, double x2, double y2) {
    if (!DrawDC) return;
    DrawLineRGB(*DrawDC, 0, r, g, b, ProfileOriginX + RoundToInt30(x1), ProfileOriginY + RoundToInt30(y1),
                ProfileOriginX + RoundToInt30(x2), ProfileOriginY + RoundToInt30(y2));
}

void DrawProfileLineMirrored(int r, int g, int b, double x1, double y1, double x2, double y2) {
    if (!DrawDC) return;
    DrawLineRGB(*DrawDC, 0, r, g, b, ProfileOriginX - RoundToInt30(x1), ProfileOriginY + RoundToInt30(y1),
                ProfileOriginX - RoundToInt30(x2), ProfileOriginY + RoundToInt30(y2));
}
