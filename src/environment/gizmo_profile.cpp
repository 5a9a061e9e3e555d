/*
 * Prepares the square profile from which gizmo meshes are extruded and lays a finished light mesh
 * out as a box. A build first keeps the extrusion settings, then loads the profile, which
 * overwrites them, and puts them back after extruding. Box layout and edge flags are separate
 * steps that both test the mesh with HasLightGizmoRange. They must agree on the facet order, since
 * the flags are chosen by a facet's position alone. All of them work directly on the shared
 * builder and scene tables.
 */
#include "environment/gizmo_profile.h"

#include <cstdint>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

constexpr double kSquare[4][2] = {{-15, 15}, {15, 15}, {15, -15}, {-15, -15}};

void SetPoint(std::int32_t p, double x, double y, double z) { PointX[p] = x, PointY[p] = y, PointZ[p] = z; }

void SetFacet(std::int32_t f, std::int32_t a, std::int32_t b, std::int32_t c) {
    FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
}

// Edge flags: bit 0 hides edge A-B, bit 2 edge C-A.
constexpr std::uint8_t kHideAB = 1, kHideCA = 4;

}  // namespace

KeptExtrusionSettings KeepExtrusionSettings() {
    // The values are matched to the struct by position, so this order must follow the order of its
    // fields.
    return {ExtrudeSteps, ExtrudeDepth, ExtrudeTwist, ExtrudeBevelFront, ExtrudeBevelBack, SpringExtrusion};
}

void PutBackExtrusionSettings(const KeptExtrusionSettings& kept) {
    ExtrudeSteps = kept.steps;
    ExtrudeDepth = kept.depth;
    ExtrudeTwist = kept.twist;
    ExtrudeBevelFront = kept.bevelFront;
    ExtrudeBevelBack = kept.bevelBack;
    SpringExtrusion = kept.spring;
}

// Must come after KeepExtrusionSettings. The lathe mode, the caps and the profile itself are not
// among the kept settings and stay as set here.
void LoadGizmoProfile(int steps, double depth) {
    LatheMode = 0;
    ExtrudeSteps = static_cast<std::int16_t>(steps);
    ExtrudeDepth = depth;
    ExtrudeTwist = 0;
    // A gizmo has exactly its rows: no bevel rows, no helix.
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    SpringExtrusion = 0;
    CapFront = CapBack = 1;
    ContourOpen = 0;
    ContourCount = 0;
    CurrentContour = 0;
    // The single contour has index 0, while its points are counted from 1 to 4; hence the k + 1
    // below.
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = 4;
    for (int k = 0; k < 4; ++k) {
        ProfileX[k + 1] = TemplateX[k + 1] = kSquare[k][0];
        ProfileY[k + 1] = TemplateY[k + 1] = kSquare[k][1];
        ProfileLineFlags[k + 1] = TemplateLineFlags[k + 1] = 0;
        ProfileSplineFlags[k + 1] = TemplateSplineFlags[k + 1] = 0;
    }
    ProfilePointCount = TemplatePointCount = 4;
}

bool HasLightGizmoRange(int n) {
    // Two rings make 8 points and 12 facets, a plain box. Each further ring adds 4 points and 8
    // facets.
    const std::int32_t points = ObjectPointCount[n];
    return points >= 4 && points % 4 == 0 && ObjectFacetCount[n] == 2 * points - 4;
}

void LayLightGizmoBox(int n, double r) {
    if (!HasLightGizmoRange(n)) return;
    const std::int32_t p = ObjectFirstPoint[n], steps = ObjectPointCount[n] / 4 - 1;
    const double cx = ObjectCenter(n, 0), cy = ObjectCenter(n, 1), cz = ObjectCenter(n, 2);
    for (std::int32_t k = 0; k <= steps; ++k) {
        // A single ring has no steps to divide by and lies at the top. With cy = 0, r = 10 and two
        // steps the rings lie at 10, 0 and -10.
        const double y = steps == 0 ? cy + r : cy + r - k * 2 * r / steps;
        const std::int32_t q = p + 4 * k;
        SetPoint(q, cx - r, y, cz - r);
        SetPoint(q + 1, cx - r, y, cz + r);
        SetPoint(q + 2, cx + r, y, cz + r);
        SetPoint(q + 3, cx + r, y, cz - r);
    }

    std::int32_t f = ObjectFirstFacet[n];
    SetFacet(f++, p, p + 1, p + 2);
    SetFacet(f++, p, p + 2, p + 3);
    for (std::int32_t k = 1; k <= steps; ++k)
        for (std::int32_t j = 1; j <= 4; ++j) {
            // q is point j of ring k, and q - 4 is the point above it.
            const std::int32_t q = p + 4 * k + j - 1;
            if (j < 4) {
                SetFacet(f++, q - 4, q, q + 1);
                SetFacet(f++, q - 4, q + 1, q - 3);
            } else {
                // The fourth side closes the ring: q + 1 would already belong to the next ring, so
                // the first points of this ring (q - 3) and of the one above (q - 7) are used.
                SetFacet(f++, q - 4, q, q - 3);
                SetFacet(f++, q - 4, q - 3, q - 7);
            }
        }
    const std::int32_t e = p + ObjectPointCount[n] - 1;
    // The corners run opposite to the top's so that the bottom faces outwards. This puts the
    // diagonal on A-B in the first facet and on C-A in the second, which SetLightGizmoEdgeFlags
    // allows for.
    SetFacet(f++, e - 3, e - 1, e - 2);
    SetFacet(f, e - 3, e, e - 1);
}

void SetLightGizmoEdgeFlags(int n) {
    if (!HasLightGizmoRange(n)) return;
    const std::int32_t first = ObjectFirstFacet[n], last = first + ObjectFacetCount[n] - 1;
    // Each quad is two facets: the first hides its edge C-A, the second its edge A-B; the
    // bottom quad the other way round.
    for (std::int32_t f = first; f <= last; ++f) {
        const bool firstOfQuad = (f - first) % 2 == 0, bottom = f >= last - 1;
        FacetEdgeFlags[f] = firstOfQuad != bottom ? kHideCA : kHideAB;
        FacetFlatFlag[f] = 0;
    }
}
