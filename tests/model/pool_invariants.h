#pragma once
// The layout every mesh operation keeps, checked as a whole: consecutive point and facet ranges
// from 1 in object order, counts that agree with them, corners inside their own object, the
// rest and base positions still beside their current ones, and the sub-selection summaries in
// step with the selection bits. Returns the first broken rule, empty when all hold.
//
// Column alignment: every point's base and rest positions lie at the offsets given from its
// current one, or on it (test_scene::SeparatePointSets writes (BaseOffset, RestOffset); a point
// made by an edit takes its position into all three, and an undo step at frame 0 takes the
// current positions as the base). A column moved one place against the others shows as another
// offset.
#include <cstdint>
#include <sstream>
#include <string>

#include "model/capacity.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"

namespace test_scene {

inline std::string PoolInvariantBroken(double baseOffset = 1000, double restOffset = 2000) {
    std::ostringstream why;
    std::int32_t nextPoint = 1, nextFacet = 1;
    bool groupHolds = false;
    const std::uint8_t groupBit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectFirstPoint[n] != nextPoint || ObjectFirstFacet[n] != nextFacet) {
            why << "object " << n << " does not start where " << n - 1 << " ends";
            return why.str();
        }
        if (ObjectPointCount[n] != ObjectLastPoint[n] - ObjectFirstPoint[n] + 1 || ObjectPointCount[n] < 0 ||
            ObjectFacetCount[n] != ObjectLastFacet[n] - ObjectFirstFacet[n] + 1 || ObjectFacetCount[n] < 0) {
            why << "object " << n << ": counts disagree with the ranges";
            return why.str();
        }
        nextPoint = ObjectLastPoint[n] + 1;
        nextFacet = ObjectLastFacet[n] + 1;
        if (nextPoint - 1 > PointPoolBound() || nextFacet - 1 > FacetPoolBound()) return "ranges beyond the pools";
        std::uint8_t bits = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
                if (c < ObjectFirstPoint[n] || c > ObjectLastPoint[n]) {
                    why << "facet " << f << " of object " << n << " names point " << c << " outside it";
                    return why.str();
                }
            bits |= FacetSelectionBits[f];
        }
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            bits |= PointSelectionBits[p];
            const double b[3] = {BasePointX[p] - PointX[p], BasePointY[p] - PointY[p], BasePointZ[p] - PointZ[p]};
            const double r[3] = {RestPointX[p] - PointX[p], RestPointY[p] - PointY[p], RestPointZ[p] - PointZ[p]};
            auto at = [](const double* d, double offset) {
                return (d[0] == offset && d[1] == offset && d[2] == offset) || (d[0] == 0 && d[1] == 0 && d[2] == 0);
            };
            if (!at(b, baseOffset) || !at(r, restOffset)) {
                why << "point " << p << " of object " << n << ": rest or base column out of step";
                return why.str();
            }
        }
        if (bits != ObjectSubSelectionBits[n]) {
            why << "object " << n << ": sub-selection bits " << int(ObjectSubSelectionBits[n])
                << " but points and facets " << int(bits);
            return why.str();
        }
        if (ObjectSubSelectionBits[n] & groupBit) groupHolds = true;
    }
    if ((HasSubSelection == 1) != groupHolds) return "HasSubSelection disagrees with the objects";
    return {};
}

}  // namespace test_scene
