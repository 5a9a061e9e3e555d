// The sectors a ray marks in a mesh's camera-space box and the cells the mesh's facets were
// sorted into before the move into camera space come from one and the same box: a ray never
// misses a facet it really crosses because the two disagree, also near the box faces.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "../viewport/camera_fixture.h"
#include "model/builtin_tables.h"
#include "model/pool_tables.h"
#include "raytrace/bound_tests.h"
#include "raytrace/ray_state.h"
#include "viewport/camera_view.h"

namespace ray_grid_test {
namespace {

using camera_test::CameraSceneTest;
using P = test_scene::Point;

class OneGridTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        FillCellTables();
        ShadeMode = 2, ShadowOn = 1;
        PlaceCamera({3, -2, -40}, {10, 20, 5});
    }

    // A mesh of count small triangles scattered through a w x h x d block about c, turned any
    // way; the outermost ones fix its box.
    static int ScatteredMesh(std::mt19937& rng, P c, P size, int count) {
        std::uniform_real_distribution<double> u(-0.5, 0.5), jitter(-0.7, 0.7);
        std::vector<P> points;
        std::vector<test_scene::Facet> facets;
        for (int k = 0; k < count; ++k) {
            const P m{c[0] + size[0] * u(rng), c[1] + size[1] * u(rng), c[2] + size[2] * u(rng)};
            for (int j = 0; j < 3; ++j) points.push_back({m[0] + jitter(rng), m[1] + jitter(rng), m[2] + jitter(rng)});
            facets.push_back({3 * k + 1, 3 * k + 2, 3 * k + 3});
        }
        const int n = AddMesh(points, facets);
        // The pivot at the middle of the box, so that the bounding sphere holds the box.
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = (ObjectBox(2 * a, n) + ObjectBox(2 * a + 1, n)) / 2;
        return n;
    }

    // The ray o + t d crosses facet f at t > 1e-5 (the facet's corners in camera space).
    static bool Crosses(int f, const P& o, const P& d, P& at) {
        const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
        const P A{PointX[a], PointY[a], PointZ[a]}, B{PointX[b], PointY[b], PointZ[b]}, C{PointX[c], PointY[c], PointZ[c]};
        const P e1{B[0] - A[0], B[1] - A[1], B[2] - A[2]}, e2{C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        const P h{d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
        if (std::fabs(det) < 1e-12) return false;
        const P s{o[0] - A[0], o[1] - A[1], o[2] - A[2]};
        const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / det;
        if (u < 0 || u > 1) return false;
        const P q{s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        if (v < 0 || u + v > 1) return false;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        if (t <= 1e-5) return false;
        at = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
        return true;
    }
};

TEST_F(OneGridTest, EveryFacetARayCrossesLiesInASectorOfTheRay) {
    std::mt19937 rng(3838);
    std::vector<int> meshes;
    meshes.push_back(ScatteredMesh(rng, {0, 0, 0}, {12, 8, 10}, 60));
    meshes.push_back(ScatteredMesh(rng, {-4, 3, 5}, {3, 14, 6}, 40));
    meshes.push_back(ScatteredMesh(rng, {6, -2, -3}, {20, 2, 4}, 90));
    ProjectionPassOnly = 255;
    DrawCameraViewports(0);
    ProjectionPassOnly = 0;
    TransformSceneToCamera();

    std::uniform_real_distribution<double> u(-1, 1);
    int crossings = 0;
    for (int n : meshes) {
        ASSERT_NE(MeshSectorMask[n], 0u);
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            // Aim at the facet's centroid, from the camera and from a point near or inside the mesh.
            const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
            const P target{(PointX[a] + PointX[b] + PointX[c]) / 3, (PointY[a] + PointY[b] + PointY[c]) / 3,
                           (PointZ[a] + PointZ[b] + PointZ[c]) / 3};
            const P near{ObjectCenter(n, 0) + 8 * u(rng), ObjectCenter(n, 1) + 8 * u(rng), ObjectCenter(n, 2) + 8 * u(rng)};
            for (const P& o : {P{0, 0, 0}, near}) {
                P d{target[0] - o[0], target[1] - o[1], target[2] - o[2]};
                const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                d = {d[0] / l, d[1] / l, d[2] / l};
                CurrentPointX = o[0], CurrentPointY = o[1], CurrentPointZ = o[2];
                HitDistance = NoHitDistance;
                NearestHitMode = 1;
                RayHitsBoundingSphere(n, d[0], d[1], d[2]);
                ASSERT_EQ(BoundSphereHit, 1) << "facet " << f;
                IntersectFlagC = 255;
                IntersectMeshFacets(n, d[0], d[1], d[2]);
                ASSERT_EQ(IntersectFlagA, 1) << "facet " << f;
                const std::uint64_t ray = MeshSectorRayMask[n];
                for (int g = ObjectFirstFacet[n]; g <= ObjectLastFacet[n]; ++g) {
                    P at;
                    if (!Crosses(g, o, d, at)) continue;
                    ++crossings;
                    EXPECT_NE(FacetSectorMask[g] & ray, 0u) << "mesh " << n << " facet " << g << " ray to " << f;
                }
            }
        }
    }
    EXPECT_GT(crossings, 380);
    TransformSceneToWorld();
}

}  // namespace
}  // namespace ray_grid_test
