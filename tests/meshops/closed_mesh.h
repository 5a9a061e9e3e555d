#pragma once
// Judging the meshes a boolean operation leaves: their triangles, signed volume and whether they
// close up, worked out from the corner positions alone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../model/object_scene.h"
#include "model/scene_tables.h"

namespace test_scene {

inline Point At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }
inline Point Minus(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
inline Point CrossP(const Point& p, const Point& q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}
inline double DotP(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }
inline double Length(const Point& p) { return std::sqrt(DotP(p, p)); }

// The triangles of the listed objects as corner positions.
inline std::vector<std::array<Point, 3>> Triangles(std::initializer_list<int> objects) {
    std::vector<std::array<Point, 3>> t;
    for (int n : objects)
        if (n >= 1 && n <= ObjectCount)
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                t.push_back({At(FacetCornerA[f]), At(FacetCornerB[f]), At(FacetCornerC[f])});
    return t;
}

inline double SignedVolume(const std::vector<std::array<Point, 3>>& tris) {
    double sum = 0;
    for (const auto& t : tris) sum += DotP(t[0], CrossP(t[1], t[2])) / 6;
    return sum;
}

// The points of a triangle soup filed by the cells of a grid, for finding those near a spot or
// an edge without visiting them all.
class PointGrid {
public:
    explicit PointGrid(double cell) : cell_(cell > 0 ? cell : 1) {}
    void Add(const Point& p, int id) { cells_[Key(Cell(p))].push_back({p, id}); }
    // Calls f(point, id) for the points filed in the cells the box [lo, hi] meets.
    template <class F>
    void Near(const Point& lo, const Point& hi, F f) const {
        const auto a = Cell(lo), b = Cell(hi);
        for (long long i = a[0]; i <= b[0]; ++i)
            for (long long j = a[1]; j <= b[1]; ++j)
                for (long long k = a[2]; k <= b[2]; ++k) {
                    const auto it = cells_.find(Key({i, j, k}));
                    if (it == cells_.end()) continue;
                    for (const auto& [p, id] : it->second) f(p, id);
                }
    }

private:
    std::array<long long, 3> Cell(const Point& p) const {
        return {static_cast<long long>(std::floor(p[0] / cell_)), static_cast<long long>(std::floor(p[1] / cell_)),
                static_cast<long long>(std::floor(p[2] / cell_))};
    }
    static std::array<long long, 3> Key(const std::array<long long, 3>& c) { return c; }
    double cell_;
    std::map<std::array<long long, 3>, std::vector<std::pair<Point, int>>> cells_;
};

// Judges a triangle soup closed and consistently wound: points nearer than 1e-7 (and than 1e-7 of
// the longest edge) are one point, each edge is cut at the points lying on it within that distance, and then
// every directed edge piece must meet exactly one piece running the other way. Seams with double
// points and T-junctions pass; a hole, a flap or a doubled face does not. Gives "" when closed.
inline std::string NotClosed(const std::vector<std::array<Point, 3>>& tris) {
    double longest = 0, total = 0;
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k) {
            const double len = Length(Minus(t[(k + 1) % 3], t[k]));
            longest = std::max(longest, len);
            total += len;
        }
    // Cutting along whole lines leaves slivers: a vertex 0.2 from a long sliver edge is not on it,
    // and a plane that meets a facet almost along an edge leaves a strip a ten-thousandth wide, so
    // the distance stays far below the smallest feature a cut can make. The two meshes' copies of
    // a seam point, each worked out by its own cut, differ by rounding, and points nearer than
    // 1e-7 (less on a mesh under a unit across) are one point. The weld makes the points of one
    // mesh within 0.00001 on each axis one point, except where a facet would fold: the points it
    // keeps apart for a thin facet, however near, are two corners of that facet, not one point
    // that folds the facet onto its neighbours (on a box 280 across, a cut's two points 0.000023
    // apart; beside a sphere, two 0.0000045 apart). A point splits an edge only when it lies on
    // it within rounding: beside a sliver a few millionths wide, a point ending on one of its long
    // edges is not on the other.
    const double eps = 1e-7 * std::min(longest, 1.0);
    const double onEdge = 1e-9 * longest;
    PointGrid grid(tris.empty() ? 1 : std::max(total / (3.0 * static_cast<double>(tris.size())), 4 * eps));
    std::vector<Point> unique;
    auto id = [&](const Point& p) {
        int found = -1;
        grid.Near({p[0] - eps, p[1] - eps, p[2] - eps}, {p[0] + eps, p[1] + eps, p[2] + eps},
                  [&](const Point& q, int i) {
                      if (Length(Minus(q, p)) < eps && (found < 0 || i < found)) found = i;
                  });
        if (found >= 0) return found;
        unique.push_back(p);
        grid.Add(p, static_cast<int>(unique.size() - 1));
        return static_cast<int>(unique.size() - 1);
    };
    std::vector<std::array<int, 3>> ids;
    for (const auto& t : tris) ids.push_back({id(t[0]), id(t[1]), id(t[2])});
    std::map<std::pair<int, int>, int> pieces;
    for (const auto& t : ids)
        for (int k = 0; k < 3; ++k) {
            const int s = t[k], e = t[(k + 1) % 3];
            if (s == e) continue;
            const Point d = Minus(unique[e], unique[s]);
            const double len = Length(d);
            std::vector<std::pair<double, int>> on{{0.0, s}, {len, e}};
            Point lo, hi;
            for (int c = 0; c < 3; ++c)
                lo[c] = std::min(unique[s][c], unique[e][c]) - eps, hi[c] = std::max(unique[s][c], unique[e][c]) + eps;
            grid.Near(lo, hi, [&](const Point& p, int q) {
                if (q == s || q == e) return;
                const Point w = Minus(p, unique[s]);
                const double along = DotP(w, d) / len;
                if (along <= eps || along >= len - eps) return;
                if (Length(CrossP(w, d)) / len < onEdge) on.push_back({along, q});
            });
            std::sort(on.begin(), on.end());
            for (std::size_t i = 0; i + 1 < on.size(); ++i) ++pieces[{on[i].second, on[i + 1].second}];
        }
    for (const auto& [edge, count] : pieces) {
        const auto back = pieces.find({edge.second, edge.first});
        const int partners = back == pieces.end() ? 0 : back->second;
        if (count != 1 || partners != 1)
            return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " runs " +
                   std::to_string(count) + " times, back " + std::to_string(partners) + " near " +
                   std::to_string(unique[edge.first][0]) + ", " + std::to_string(unique[edge.first][1]) + ", " +
                   std::to_string(unique[edge.first][2]) + " (to " + std::to_string(unique[edge.second][0]) + ", " +
                   std::to_string(unique[edge.second][1]) + ", " + std::to_string(unique[edge.second][2]) + ")";
    }
    return "";
}

}  // namespace test_scene
