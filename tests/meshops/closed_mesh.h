#pragma once
// Judging a triangle soup a closed, consistently wound surface, and its signed volume: for the
// boolean operations' results, independent of the code that made them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/scene_tables.h"

namespace closed_mesh {

using Vec = std::array<double, 3>;
using Triangle = std::array<Vec, 3>;

inline Vec Minus(const Vec& p, const Vec& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
inline Vec Cross(const Vec& p, const Vec& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}
inline double Dot(const Vec& p, const Vec& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }
inline double Length(const Vec& p) { return std::sqrt(Dot(p, p)); }

// The triangles of the listed objects as corner positions.
inline std::vector<Triangle> Triangles(std::initializer_list<int> objects) {
    auto at = [](std::int32_t p) { return Vec{PointX[p], PointY[p], PointZ[p]}; };
    std::vector<Triangle> t;
    for (int n : objects)
        if (n >= 1 && n <= ObjectCount)
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                t.push_back({at(FacetCornerA[f]), at(FacetCornerB[f]), at(FacetCornerC[f])});
    return t;
}

// The volume enclosed, positive for outward-facing triangles: the sum of the tetrahedra each
// triangle spans with the origin.
inline double SignedVolume(const std::vector<Triangle>& tris) {
    double sum = 0;
    for (const auto& t : tris) sum += Dot(t[0], Cross(t[1], t[2])) / 6;
    return sum;
}

// Gives "" when the soup is closed and consistently wound: points nearer than 1e-6 of the
// longest edge are one point, each edge is cut at the points lying on it within that distance,
// and then every directed edge piece must meet exactly one piece running the other way. Seams
// with double points and T-junctions pass; a hole, a flap or a doubled face does not.
inline std::string NotClosed(const std::vector<Triangle>& tris) {
    double longest = 0;
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k) longest = std::max(longest, Length(Minus(t[(k + 1) % 3], t[k])));
    // Cutting along whole lines leaves slivers: a vertex 0.2 from a long sliver edge is not on it,
    // so the distance stays far below the smallest feature the fixtures have.
    const double eps = 1e-6 * longest;
    std::vector<Vec> unique;
    auto id = [&](const Vec& p) {
        for (std::size_t i = 0; i < unique.size(); ++i)
            if (Length(Minus(unique[i], p)) < eps) return static_cast<int>(i);
        unique.push_back(p);
        return static_cast<int>(unique.size() - 1);
    };
    std::vector<std::array<int, 3>> ids;
    for (const auto& t : tris) ids.push_back({id(t[0]), id(t[1]), id(t[2])});
    std::map<std::pair<int, int>, int> pieces;
    for (const auto& t : ids)
        for (int k = 0; k < 3; ++k) {
            const int s = t[k], e = t[(k + 1) % 3];
            if (s == e) continue;
            const Vec d = Minus(unique[e], unique[s]);
            const double len = Length(d);
            std::vector<std::pair<double, int>> on{{0.0, s}, {len, e}};
            for (int q = 0; q < static_cast<int>(unique.size()); ++q) {
                if (q == s || q == e) continue;
                const Vec w = Minus(unique[q], unique[s]);
                const double along = Dot(w, d) / len;
                if (along <= eps || along >= len - eps) continue;
                if (Length(Cross(w, d)) / len < eps) on.push_back({along, q});
            }
            std::sort(on.begin(), on.end());
            for (std::size_t i = 0; i + 1 < on.size(); ++i) ++pieces[{on[i].second, on[i + 1].second}];
        }
    if (pieces.empty()) return "no surface";
    for (const auto& [edge, count] : pieces) {
        const auto back = pieces.find({edge.second, edge.first});
        const int partners = back == pieces.end() ? 0 : back->second;
        if (count != 1 || partners != 1)
            return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " runs " +
                   std::to_string(count) + " times, back " + std::to_string(partners);
    }
    return "";
}

}  // namespace closed_mesh
