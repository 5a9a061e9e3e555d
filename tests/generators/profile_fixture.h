#pragma once
// Profiles for the generator tests: fresh profile tables and defaults, contours written into
// the template the way a producer writes them, and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "animation/animation_settings.h"
#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/generator_defaults.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "model/capacity.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/table.h"
#include "viewport/viewport_settings.h"

namespace profile_test {

struct Pt {
    double x = 0, y = 0;
    std::uint8_t kind = 0;   // 1: spline point
    std::uint8_t steps = 0;  // sub-segments of a spline point's curve
    bool operator==(const Pt& o) const = default;
};
using Contour = std::vector<Pt>;

inline void PrintTo(const Pt& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << " kind " << int(p.kind) << " steps " << int(p.steps) << ")";
}

// The points without their kinds and steps.
inline std::vector<Pt> Coords(std::vector<Pt> c) {
    for (Pt& p : c) p.kind = p.steps = 0;
    return c;
}

// The start-up state of the profile, with the shared work tables sized and no switch set.
inline void FreshProfile() {
    SetGeneratorDefaults();
    DimVector(PolyPointListA, 1599);
    DimVector(SplineControlX, 3);
    DimVector(SplineControlY, 3);
    LatheMode = 0;
    GeneratorBuild = 0;
    TextPartsBuild = 0;
    BulkCreation = 0;
    NewObjectKind = 0;
    FireLampMode = 0;
    CreatingFromFile = 0;
    PreviewObjectsBuilding = 0;
    BuildAllowed = 0;
    BevelCapFailed = 0;
    DrawDC = nullptr;
}

// Writes the contours packed into the template and loads contour `current` into the work
// contour, as the editor leaves them after a redraw.
inline void SetContours(const std::vector<Contour>& contours, int current = 0) {
    int w = 1;
    for (std::size_t c = 0; c < contours.size(); ++c) {
        ContourFirstPoint[c] = static_cast<std::int16_t>(w);
        for (const Pt& p : contours[c]) {
            TemplateX[w] = p.x, TemplateY[w] = p.y;
            TemplateLineFlags[w] = p.kind, TemplateSplineFlags[w] = p.steps;
            ++w;
        }
        ContourLastPoint[c] = static_cast<std::int16_t>(w - 1);
    }
    TemplatePointCount = w - 1;
    ContourCount = static_cast<std::int16_t>(contours.size() - 1);
    CurrentContour = static_cast<std::int16_t>(current);
    ProfilePointCount = LoadWorkContour(true);
}

// Contour c of the template, with kinds and steps.
inline Contour TemplateContour(int c) {
    Contour out;
    for (int p = ContourFirstPoint[c]; p <= ContourLastPoint[c]; ++p)
        out.push_back({TemplateX[p], TemplateY[p], TemplateLineFlags[p], TemplateSplineFlags[p]});
    return out;
}

// Points 1..n of the work contour.
inline Contour WorkPoints(int n) {
    Contour out;
    for (int p = 1; p <= n; ++p) out.push_back({ProfileX[p], ProfileY[p], ProfileLineFlags[p], ProfileSplineFlags[p]});
    return out;
}

// Points 1..n of the template.
inline Contour TemplatePoints(int n) {
    Contour out;
    for (int p = 1; p <= n; ++p)
        out.push_back({TemplateX[p], TemplateY[p], TemplateLineFlags[p], TemplateSplineFlags[p]});
    return out;
}

// The square 4 x 4 clockwise (y upwards) and its 2 x 2 hole anticlockwise.
inline Contour Square4() { return {{0, 0}, {0, 4}, {4, 4}, {4, 0}}; }
inline Contour Hole2() { return {{1, 1}, {3, 1}, {3, 3}, {1, 3}}; }

inline Contour Scaled(Contour c, double k) {
    for (Pt& p : c) p.x *= k, p.y *= k;
    return c;
}

}  // namespace profile_test

namespace profile_test {

// Object 1 about to receive its cap facets: pools at their start size, its points after
// `base` others, `rows` row gaps, facets written from 1.
inline void PrepareCapObject(int base, int rows) {
    if (ObjectRowCount.empty()) DimSceneTables();
    EnsureMeshCapacity(-1, -1);
    ObjectCount = 1;
    ObjectRowCount[1] = rows;
    ObjectFirstFacet[1] = 1;
    NewObjectPointBase = base;
    CurrentFacetIndex = 1;
}

struct CapFacet {
    int a, b, c;
    int flags;
    bool operator==(const CapFacet&) const = default;
};
inline void PrintTo(const CapFacet& f, std::ostream* os) {
    *os << "(" << f.a << ", " << f.b << ", " << f.c << " flags " << f.flags << ")";
}

// Facets first..last as written.
inline std::vector<CapFacet> Facets(int first, int last) {
    std::vector<CapFacet> out;
    for (int f = first; f <= last; ++f)
        out.push_back({FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], FacetEdgeFlags[f]});
    return out;
}

}  // namespace profile_test
