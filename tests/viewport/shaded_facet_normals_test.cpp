// Facet normals, plane constants and the smoothed corner normals that the lit views read, on a
// fold of two facets whose normals lie 35.26 degrees apart.
#include <gtest/gtest.h>

#include <cmath>

#include "../model/object_scene.h"
#include "model/pool_tables.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"

namespace {

class FacetNormalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        ObjectInterpolationOn = 1;
        // Facet 1 in z = 0; facet 2 rises to z = 5 at (10, 10): N2 = (-50, -50, 100).
        n_ = test_scene::AddObject({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 5}}, {{1, 2, 3}, {2, 4, 3}});
        f_ = ObjectFirstFacet[n_];
    }
    int n_ = 0, f_ = 0;
};

TEST_F(FacetNormalsTest, PlanesOfEveryObject) {
    ObjectRecordTable[n_].Smooth = 0;
    FacetFlatFlag[f_] = 7;
    PrepareObjectFacets(n_);
    EXPECT_DOUBLE_EQ(FacetNormalZ[f_], 100);
    EXPECT_DOUBLE_EQ(FacetPlaneD[f_], 0);
    EXPECT_DOUBLE_EQ(FacetNormalX[f_ + 1], -50);
    EXPECT_DOUBLE_EQ(FacetNormalY[f_ + 1], -50);
    EXPECT_DOUBLE_EQ(FacetNormalZ[f_ + 1], 100);
    EXPECT_DOUBLE_EQ(FacetPlaneD[f_ + 1], -500);  // B . N2
    EXPECT_EQ(FacetFlatFlag[f_], 7);               // not smooth: left alone
}

TEST_F(FacetNormalsTest, CornerNormalsWithinTheSmoothingAngle) {
    ObjectRecordTable[n_].Smooth = 1;
    ObjectRecordTable[n_].SmoothingAngle = 40;
    PrepareObjectFacets(n_);
    const double u = 50 / std::sqrt(15000.0);  // |x| and |y| of N2's unit vector
    // Corner A of facet 1 lies on no other facet: its own unit normal; B and C carry both.
    EXPECT_EQ(FacetCornerNormalAX[f_], 0);
    EXPECT_EQ(FacetCornerNormalAZ[f_], 1);
    EXPECT_NEAR(FacetCornerNormalBX[f_], -u, 1e-12);
    EXPECT_NEAR(FacetCornerNormalBZ[f_], 1 + 2 * u, 1e-12);
    EXPECT_NEAR(FacetCornerNormalCY[f_], -u, 1e-12);
    EXPECT_NEAR(FacetCornerNormalAZ[f_ + 1], 1 + 2 * u, 1e-12);  // facet 2's corner B
    EXPECT_NEAR(FacetCornerNormalBX[f_ + 1], -u, 1e-12);         // its corner at (10, 10, 5)
    EXPECT_EQ(FacetFlatFlag[f_], 0);
    EXPECT_EQ(FacetFlatFlag[f_ + 1], 0);

    ObjectRecordTable[n_].SmoothingAngle = 30;  // the fold is sharper: both facets flat
    PrepareObjectFacets(n_);
    EXPECT_EQ(FacetFlatFlag[f_], 2);
    EXPECT_EQ(FacetFlatFlag[f_ + 1], 2);
    EXPECT_EQ(FacetCornerNormalBZ[f_], 1);
}

}  // namespace
