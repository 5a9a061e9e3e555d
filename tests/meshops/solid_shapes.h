/*
 * Builds closed triangle meshes from a few dimensions and measures them. The builders number
 * corners by arithmetic on the order in which they append points, then finish through Outward,
 * which reads the sign of SolidVolume to settle the winding. Placed turns and moves the result
 * rigidly, so that winding still holds afterwards. WindingNumber and TriangleDistance take plain
 * corner triples, as Solid::Triangle returns them, so they also work on triangles that never were
 * a Solid. Nothing is shared between calls: solids are passed and returned by value.
 */
#pragma once
// Closed test solids built from their geometry, wound outwards: extruded polygons (boxes, prisms,
// cylinders, an L-shaped block), tessellated spheres and a torus, turned and moved as a whole.
// Each knows whether it is convex and can say where a point lies by its winding number.
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../model/object_scene.h"

namespace test_scene {

struct Solid {
    std::string name;
    std::vector<Point> points;
    std::vector<Facet> facets;  // corners from 1
    // Set by the builder, not worked out from the points; Extruded takes it on its caller's word.
    bool convex = true;

    // Here f counts from 0 while the stored corners count from 1, hence the - 1.
    std::array<Point, 3> Triangle(std::size_t f) const {
        return {points[facets[f][0] - 1], points[facets[f][1] - 1], points[facets[f][2] - 1]};
    }
};

// Sums the signed tetrahedra between the origin and each facet. For a closed set the parts outside
// the solid cancel, so the origin may lie anywhere; the total is negative when the facets wind
// inwards.
inline double SolidVolume(const Solid& s) {
    double v = 0;
    for (std::size_t f = 0; f < s.facets.size(); ++f) {
        const auto t = s.Triangle(f);
        v += (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
              t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0])) /
             6;
    }
    return v;
}

// Winds every facet outwards when the solid came out inside-out.
inline Solid Outward(Solid s) {
    if (SolidVolume(s) < 0)
        for (Facet& f : s.facets) std::swap(f[1], f[2]);
    return s;
}

// A polygon in the xy-plane (counter-clockwise; fanned from its first corner, which must see all
// the others) extruded from z = 0 to z = height.
inline Solid Extruded(const std::string& name, const std::vector<std::array<double, 2>>& polygon, double height,
                      bool convex) {
    Solid s{name, {}, {}, convex};
    const int n = static_cast<int>(polygon.size());
    for (double z : {0.0, height})
        for (const auto& p : polygon) s.points.push_back({p[0], p[1], z});
    // Corners 1..n are the bottom and n + 1..2n the top. The bottom fan runs backwards so that it
    // faces down: for n = 4 it is {1, 3, 2}, {1, 4, 3}, under a top of {5, 6, 7}, {5, 7, 8}.
    for (int i = 1; i + 1 < n; ++i) {
        s.facets.push_back({1, i + 2, i + 1});
        s.facets.push_back({n + 1, n + i + 1, n + i + 2});
    }
    for (int i = 0; i < n; ++i) {
        // The modulo closes the wall: for n = 4 the last side has a = 4, b = 1, giving {4, 1, 5}
        // and {4, 5, 8}.
        const int a = i + 1, b = (i + 1) % n + 1;
        s.facets.push_back({a, b, n + b});
        s.facets.push_back({a, n + b, n + a});
    }
    return Outward(s);
}

inline Solid BoxSolid(double x, double y, double z) {
    return Extruded("box", {{0, 0}, {x, 0}, {x, y}, {0, y}}, z, true);
}

inline Solid PrismSolid(double a, double b, double height) {
    return Extruded("prism", {{0, 0}, {a, 0}, {0.3 * a, b}}, height, true);
}

// The ring is inscribed, so the volume is below the true cylinder's: radius 1 with 4 sides has a
// base area of 2, not pi. It needs at least 3 sides.
inline Solid CylinderSolid(double radius, double height, int sides) {
    std::vector<std::array<double, 2>> ring;
    for (int i = 0; i < sides; ++i)
        ring.push_back({radius * std::cos(2 * M_PI * i / sides), radius * std::sin(2 * M_PI * i / sides)});
    return Extruded("cylinder", ring, height, true);
}

// An L of width w and arm thickness t, fanned from its inner corner.
inline Solid LBlockSolid(double w, double t, double height) {
    // These corners run clockwise (w = 2, t = 1 has signed area -3), so the facets first come out
    // inwards and Outward in Extruded turns them.
    return Extruded("L-block", {{t, t}, {w, t}, {w, 0}, {0, 0}, {0, w}, {t, w}}, height, false);
}

// Needs at least 2 rings, so that one circle of points lies between the poles, and at least 3
// segments.
inline Solid SphereSolid(double radius, int rings, int segments) {
    Solid s{"sphere", {{0, 0, radius}}, {}, true};
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double t = M_PI * i / rings, u = 2 * M_PI * j / segments;
            s.points.push_back({radius * std::sin(t) * std::cos(u), radius * std::sin(t) * std::sin(u),
                                radius * std::cos(t)});
        }
    s.points.push_back({0, 0, -radius});
    const int last = static_cast<int>(s.points.size());
    // Corner 1 is the top pole, so the circles start at 2. With 4 rings and 6 segments ring(3, 5)
    // = 19, the bottom pole is 20, and ring(1, 6) wraps to 2.
    auto ring = [&](int i, int j) { return 2 + (i - 1) * segments + j % segments; };
    for (int j = 0; j < segments; ++j) {
        s.facets.push_back({1, ring(1, j), ring(1, j + 1)});
        s.facets.push_back({last, ring(rings - 1, j + 1), ring(rings - 1, j)});
    }
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            s.facets.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            s.facets.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    return Outward(s);
}

// Keep minor below major, or the tube runs through itself at the axis.
inline Solid TorusSolid(double major, double minor, int around, int across) {
    Solid s{"torus", {}, {}, false};
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const double u = 2 * M_PI * i / around, v = 2 * M_PI * j / across;
            const double r = major + minor * std::cos(v);
            s.points.push_back({r * std::cos(u), r * std::sin(u), minor * std::sin(v)});
        }
    // Both indices wrap, which closes the surface in both directions: with 8 around and 6 across,
    // at(8, 0) = 1 and at(7, 6) = 43.
    auto at = [&](int i, int j) { return (i % around) * across + j % across + 1; };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            s.facets.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            s.facets.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return Outward(s);
}

// Turns the solid about its centre of points by the three angles (radians) and moves that
// centre to `to`.
inline Solid Placed(Solid s, const Point& angles, const Point& to) {
    // This is the mean of the points, not the centre of volume: for an L-block with w = 2, t = 1
    // it lies at x = 1, the volume's at 5/6.
    Point centre{0, 0, 0};
    for (const Point& p : s.points)
        for (int k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<double>(s.points.size());
    const double cx = std::cos(angles[0]), sx = std::sin(angles[0]), cy = std::cos(angles[1]),
                 sy = std::sin(angles[1]), cz = std::cos(angles[2]), sz = std::sin(angles[2]);
    for (Point& p : s.points) {
        double x = p[0] - centre[0], y = p[1] - centre[1], z = p[2] - centre[2];
        // The turns go about x, then y, then z, and changing that order changes the result. t
        // holds each new coordinate until the old one has been used.
        double t = cx * y - sx * z;
        z = sx * y + cx * z, y = t;
        t = cy * x + sy * z;
        z = -sy * x + cy * z, x = t;
        t = cz * x - sz * y;
        y = sz * x + cz * y, x = t;
        p = {x + to[0], y + to[1], z + to[2]};
    }
    return s;
}

// The winding number of a closed triangle set about c: the facets' solid angles over 4 pi.
inline double WindingNumber(const std::vector<std::array<Point, 3>>& tris, const Point& c) {
    double sum = 0;
    for (const auto& t : tris) {
        Point a, b, d;
        for (int k = 0; k < 3; ++k) a[k] = t[0][k] - c[k], b[k] = t[1][k] - c[k], d[k] = t[2][k] - c[k];
        const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        const double ld = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double triple = a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                              a[2] * (b[0] * d[1] - b[1] * d[0]);
        const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2], ad = a[0] * d[0] + a[1] * d[1] + a[2] * d[2],
                     bd = b[0] * d[0] + b[1] * d[1] + b[2] * d[2];
        // atan2 yields half the facet's signed solid angle, and stays right when the second
        // argument turns negative, for angles over 2 pi. From a cube's centre each of the 12
        // facets gives pi / 3, 4 pi in all.
        sum += 2 * std::atan2(triple, la * lb * ld + ab * ld + ad * lb + bd * la);
    }
    return sum / (4 * M_PI);
}

// The distance from c to the triangle (a, b, d).
inline double TriangleDistance(const std::array<Point, 3>& t, const Point& c) {
    auto sub = [](const Point& p, const Point& q) { return Point{p[0] - q[0], p[1] - q[1], p[2] - q[2]}; };
    auto dot = [](const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    const Point ab = sub(t[1], t[0]), ad = sub(t[2], t[0]), ac = sub(c, t[0]);
    // The nearest point by its barycentric region (Ericson, Real-Time Collision Detection 5.1.5).
    const double d1 = dot(ab, ac), d2 = dot(ad, ac);
    auto dist = [&](const Point& q) {
        const Point e = sub(c, q);
        return std::sqrt(dot(e, e));
    };
    auto lerp = [](const Point& p, const Point& q, double s) {
        return Point{p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1]), p[2] + s * (q[2] - p[2])};
    };
    if (d1 <= 0 && d2 <= 0) return dist(t[0]);
    const Point bc = sub(c, t[1]);
    const double d3 = dot(ab, bc), d4 = dot(ad, bc);
    if (d3 >= 0 && d4 <= d3) return dist(t[1]);
    const double vc = d1 * d4 - d3 * d2;
    // vc <= 0 puts c beyond edge ab, and d1 - d3 is that edge's squared length. For (0,0,0),
    // (4,0,0), (0,4,0) and c = (1,-3,0): d1 = 4, d3 = -12, so s = 0.25 and the distance is 3.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return dist(lerp(t[0], t[1], d1 / (d1 - d3)));
    const Point dc = sub(c, t[2]);
    const double d5 = dot(ab, dc), d6 = dot(ad, dc);
    if (d6 >= 0 && d5 <= d6) return dist(t[2]);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return dist(lerp(t[0], t[2], d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return dist(lerp(t[1], t[2], (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // Only points over the interior get here. The sum is the squared length of ab x ad, so the
    // triangle must have an area. With the same triangle and c = (1,1,2), va = 128 and vb = vc =
    // 64, so v = w = 0.25 and the distance is 2.
    const double den = 1 / (va + vb + vc), v = vb * den, w = vc * den;
    return dist({t[0][0] + ab[0] * v + ad[0] * w, t[0][1] + ab[1] * v + ad[1] * w, t[0][2] + ab[2] * v + ad[2] * w});
}

}  // namespace test_scene
