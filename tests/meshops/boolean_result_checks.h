#pragma once
// Judging the result of a boolean operation from its triangles and the two inputs' triangles
// alone: no facet of it crosses another, and its volume agrees with the volume both inputs
// enclose as estimated by sampling points and asking each input, by the parity of a ray's
// crossings, whether it holds them. None of it uses the program's own classification.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "closed_mesh.h"

namespace test_scene {

using TriangleList = std::vector<std::array<Point, 3>>;

struct Bounds {
    Point lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    void Take(const Point& p) {
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
};

inline Bounds BoundsOf(const TriangleList& tris) {
    Bounds b;
    for (const auto& t : tris)
        for (const Point& p : t) b.Take(p);
    return b;
}

// Whether the ray from c along a fixed slanted direction crosses the triangles an odd number of
// times (Moller-Trumbore); `sure` turns false when it passes within rounding of an edge.
inline bool OddCrossings(const TriangleList& tris, const Point& c, bool& sure) {
    static const Point d = {0.4713, 0.3187, 0.8223};
    bool odd = false;
    sure = true;
    for (const auto& t : tris) {
        const Point e1 = Minus(t[1], t[0]), e2 = Minus(t[2], t[0]);
        const Point pv = CrossP(d, e2);
        const double det = DotP(e1, pv);
        if (std::fabs(det) <= 1e-14 * Length(e1) * Length(e2)) continue;
        const Point s = Minus(c, t[0]);
        const double u = DotP(s, pv) / det;
        if (u < -1e-9 || u > 1 + 1e-9) continue;
        const Point qv = CrossP(s, e1);
        const double v = DotP(d, qv) / det;
        if (v < -1e-9 || u + v > 1 + 1e-9) continue;
        const double along = DotP(e2, qv) / det;
        if (along < 0) continue;
        if (u < 1e-9 || v < 1e-9 || u + v > 1 - 1e-9) sure = false;
        odd = !odd;
    }
    return odd;
}

// The volume that both inputs enclose, estimated on a jittered grid of n x n x n points over the
// common part of their boxes, with a bound on its error (four standard errors of plain sampling,
// which a jittered grid stays well within).
struct VolumeEstimate {
    double volume = 0, error = 0;
};

inline VolumeEstimate SampledCommonVolume(const TriangleList& a, const TriangleList& b, int n, unsigned seed) {
    const Bounds ba = BoundsOf(a), bb = BoundsOf(b);
    Point lo, hi;
    double box = 1;
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::max(ba.lo[k], bb.lo[k]), hi[k] = std::min(ba.hi[k], bb.hi[k]);
        if (hi[k] <= lo[k]) return {};
        box *= hi[k] - lo[k];
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    int inside = 0, total = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const int cell[3] = {i, j, k};
                // A point whose ray grazes an edge is drawn again within its cell.
                for (int attempt = 0; attempt < 8; ++attempt) {
                    Point c;
                    for (int m = 0; m < 3; ++m) c[m] = lo[m] + (hi[m] - lo[m]) * (cell[m] + unit(random)) / n;
                    bool sureA = true, sureB = true;
                    const bool inA = OddCrossings(a, c, sureA);
                    const bool inB = inA && OddCrossings(b, c, sureB);
                    if (!(sureA && sureB) && attempt < 7) continue;
                    inside += inA && inB;
                    ++total;
                    break;
                }
            }
    const double p = static_cast<double>(inside) / total;
    return {box * p, box * (4 * std::sqrt(std::max(p * (1 - p), 1.0 / total) / total) + 0.001)};
}

// Whether some edge of one triangle passes through the inside of another: its ends clearly on
// both sides of the other's plane and the crossing clearly within it. Edges along a seam, ends on
// a facet and touching corners do not count. Gives "" when none does.
inline std::string FacetsCrossing(const TriangleList& tris) {
    if (tris.empty()) return "";
    const Bounds all = BoundsOf(tris);
    double size = 0, total = 0;
    for (int k = 0; k < 3; ++k) size = std::max(size, all.hi[k] - all.lo[k]);
    for (const auto& t : tris) total += Length(Minus(t[1], t[0]));
    const double eps = 1e-9 * size;
    const double cell = std::max(2 * total / static_cast<double>(tris.size()), 1e-6 * size);
    PointGrid grid(cell);
    // Each triangle filed at its centroid; a query widens by the largest triangle's reach.
    double reach = 0;
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const auto& t = tris[i];
        const Point g = {(t[0][0] + t[1][0] + t[2][0]) / 3, (t[0][1] + t[1][1] + t[2][1]) / 3,
                         (t[0][2] + t[1][2] + t[2][2]) / 3};
        for (const Point& p : t) reach = std::max(reach, Length(Minus(p, g)));
        grid.Add(g, static_cast<int>(i));
    }
    auto pierces = [&](const Point& p, const Point& q, const std::array<Point, 3>& t) {
        const Point n = CrossP(Minus(t[1], t[0]), Minus(t[2], t[0]));
        const double nn = Length(n);
        if (nn == 0) return false;
        const double dp = DotP(n, Minus(p, t[0])) / nn, dq = DotP(n, Minus(q, t[0])) / nn;
        if (!((dp > eps && dq < -eps) || (dp < -eps && dq > eps))) return false;
        const double s = dp / (dp - dq);
        const Point x = {p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1]), p[2] + s * (q[2] - p[2])};
        // Barycentric coordinates of x as distances from the edges, each clearly inside.
        for (int k = 0; k < 3; ++k) {
            const Point& a = t[(k + 1) % 3];
            const Point& b = t[(k + 2) % 3];
            const Point e = Minus(b, a);
            const double inward = DotP(n, CrossP(e, Minus(x, a))) / nn / std::max(Length(e), 1e-300);
            if (inward < 1e-7 * size) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const auto& t = tris[i];
        Bounds b;
        for (const Point& p : t) b.Take(p);
        const Point lo = {b.lo[0] - reach, b.lo[1] - reach, b.lo[2] - reach};
        const Point hi = {b.hi[0] + reach, b.hi[1] + reach, b.hi[2] + reach};
        std::string found;
        grid.Near(lo, hi, [&](const Point&, int j) {
            if (!found.empty() || j == static_cast<int>(i)) return;
            for (int k = 0; k < 3; ++k)
                if (pierces(t[k], t[(k + 1) % 3], tris[static_cast<std::size_t>(j)])) {
                    found = "an edge of facet " + std::to_string(i) + " passes through facet " + std::to_string(j) +
                            " near " + std::to_string(t[k][0]) + ", " + std::to_string(t[k][1]) + ", " +
                            std::to_string(t[k][2]);
                    return;
                }
        });
        if (!found.empty()) return found;
    }
    return "";
}

}  // namespace test_scene
