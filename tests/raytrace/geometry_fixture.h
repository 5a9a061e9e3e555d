#pragma once
// A camera-space scene for the intersection tests: fresh tables, objects placed by their box
// (corner P0 and edges E1, E2, E3) and centre as the camera pass leaves them, and the ray state
// of a new ray. HitFacing starts at a marker value so that a test sees whether a hit wrote it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "../model/object_scene.h"
#include "app/startup_defaults.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "raytrace/bound_tests.h"
#include "raytrace/ray_hierarchy.h"
#include "raytrace/ray_state.h"
#include "viewport/camera_space.h"

namespace ray_geometry_test {

using V = std::array<double, 3>;
constexpr double FacingMarker = 777;

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        ReleaseRayHierarchies();
        DimWorkTables();
        FillCellTables();
        MeshSectorsOn = 255;
        NewRay({0, 0, 0}, {0, 0, 1});
        NearestHitMode = 1;
        RayDepth = 3;
        for (int i = 0; i <= RayIndexLast; ++i) HitCacheObject[i] = 0;
    }

    // A fresh ray from o along d, nothing hit, nothing left by an earlier object.
    static void NewRay(V o, V d) {
        CurrentPointX = o[0], CurrentPointY = o[1], CurrentPointZ = o[2];
        RayDirX = d[0], RayDirY = d[1], RayDirZ = d[2];
        HitDistance = NoHitDistance;
        HitFound = 0, HitObject = 0, NearestHitObject = 0, HitPointSphere = 0;
        HitFacing = FacingMarker;
        HitCacheRefreshed = 0;
        IntersectFlagA = 0, IntersectFlagB = 0, IntersectFlagC = 0, BoundSphereHit = 0;
    }

    static V Unit(V d) {
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        return {d[0] / l, d[1] / l, d[2] / l};
    }

    // An object of the kind with the given points and facet count (facets all on the first
    // three points), placed by its camera-space box and centre; box planes, sector planes and
    // bounding sphere as the camera pass computes them.
    static int AddPlaced(int kind, V p0, V e1, V e2, V e3, V centre, const std::vector<V>& points = {{0, 0, 0}},
                         int facets = 0) {
        std::vector<test_scene::Point> pts(points.begin(), points.end());
        while (pts.size() < 3) pts.push_back({0, 0, 0});
        std::vector<test_scene::Facet> fs(facets, test_scene::Facet{1, 2, 3});
        const int n = test_scene::AddObject(pts, fs, kind);
        const V rows[4] = {p0, e1, e2, e3};
        for (int r = 0; r < 4; ++r)
            for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, r, a) = rows[r][a];
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = centre[a];
        ComputeObjectBoundingSphere(n, centre[0], centre[1], centre[2]);
        return n;
    }

    static V HitPoint() { return {HitPointX, HitPointY, HitPointZ}; }
    static V HitNormal() { return {HitNormalX, HitNormalY, HitNormalZ}; }
};

inline void ExpectNear(const V& got, const V& want, const char* what, double tol = 1e-9) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], tol) << what << " component " << a;
}

}  // namespace ray_geometry_test
