// Finding points again by position: the hashed lookup answers exactly as a walk over every
// registered point from the first would, for points on and near cell borders, clusters within
// the tolerance, exact repeats and points just outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "meshops/point_lookup.h"

namespace {

struct Point {
    double x, y, z;
};

// The lowest registered number within the tolerance, by a walk over the whole list.
std::int32_t WalkFind(const std::vector<Point>& points, const Point& q) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::fabs(points[i].x - q.x) < 1e-6 && std::fabs(points[i].y - q.y) < 1e-6 &&
            std::fabs(points[i].z - q.z) < 1e-6)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Seeded points of a mesh-like spread, with clusters within the tolerance, exact repeats and
// points on multiples of small powers of two (cell borders whatever the cell size).
std::vector<Point> SeededPoints(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wide(-100, 100), near(-1.6e-6, 1.6e-6);
    std::uniform_int_distribution<int> kind(0, 4), grid(-50, 50);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const int k = points.empty() ? 0 : kind(rng);
        if (k == 0) {
            points.push_back({wide(rng), wide(rng), wide(rng)});
        } else if (k == 1 || k == 2) {
            Point p = points[std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(rng)];
            p.x += near(rng), p.y += near(rng), p.z += near(rng);
            points.push_back(p);
        } else if (k == 3) {
            points.push_back(points[std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(rng)]);
        } else {
            points.push_back({grid(rng) * 0x1p-17, grid(rng) * 0x1p-18, grid(rng) * 0x1p-20});
        }
    }
    return points;
}

TEST(PointLookup, FindsWhatAWalkOverEveryPointFinds) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::vector<Point> points = SeededPoints(seed, 3000);
        PointLookup lookup;
        if (seed == 2) lookup.Reserve(points.size());
        std::vector<Point> added;
        std::mt19937 rng(seed + 100);
        std::uniform_real_distribution<double> near(-1.6e-6, 1.6e-6);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Queries before each registration: the point itself and a neighbour of it.
            const Point q = points[i];
            const Point r{q.x + near(rng), q.y + near(rng), q.z + near(rng)};
            ASSERT_EQ(lookup.Find(q.x, q.y, q.z), WalkFind(added, q)) << "seed " << seed << " point " << i;
            ASSERT_EQ(lookup.Find(r.x, r.y, r.z), WalkFind(added, r)) << "seed " << seed << " near " << i;
            lookup.Add(static_cast<std::int32_t>(i), q.x, q.y, q.z);
            added.push_back(q);
        }
    }
}

TEST(PointLookup, ClearForgetsEveryPoint) {
    PointLookup lookup;
    lookup.Add(0, 1, 2, 3);
    EXPECT_EQ(lookup.Find(1, 2, 3 + 0.5e-6), 0);
    EXPECT_EQ(lookup.Find(1, 2, 3 + 1.5e-6), -1);
    lookup.Clear();
    EXPECT_EQ(lookup.Find(1, 2, 3), -1);
    lookup.Add(7, 1, 2, 3);
    EXPECT_EQ(lookup.Find(1, 2, 3), 7);
}

}  // namespace
