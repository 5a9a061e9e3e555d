#pragma once
// Facets in camera space for the projection, clip and span tests: a point pool of the facets
// given, projection constants chosen by the test (f = 100, centre (50, 40), pyramid slopes 0.5),
// and the working lists at their start-up size.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/startup_defaults.h"
#include "desk/viewport_layout.h"
#include "model/facet_fetch.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "viewport/camera_space.h"
#include "viewport/facet_project.h"
#include "viewport/facet_spans.h"
#include "viewport/viewport_settings.h"

namespace facet_test {

using Vec = std::array<double, 3>;

class FacetTest : public ::testing::Test {
protected:
    void SetUp() override {
        DimWorkTables();
        FocalFactor = 100;
        ProjCenterX = 50, ProjCenterY = 40;
        ViewHalfWidthRatio = ViewHalfHeightRatio = 0.5;
        ViewRectLeft[0] = 0, ViewRectRight[0] = 99;
        ImageWidth = 100;
        ShadedCameraDrawing = 0;
        ClipCarriesValues = 0;
        PointX.clear(), PointY.clear(), PointZ.clear();
        FacetCornerA.clear(), FacetCornerB.clear(), FacetCornerC.clear();
    }

    void TearDown() override { ClipCarriesValues = 0, ShadedCameraDrawing = 0; }

    // Adds the facet A, B, C (three new points) and returns its number.
    static int AddFacet(const Vec& a, const Vec& b, const Vec& c) {
        const auto first = static_cast<std::int32_t>(PointX.size());
        for (const Vec& p : {a, b, c}) PointX.push_back(p[0]), PointY.push_back(p[1]), PointZ.push_back(p[2]);
        FacetCornerA.push_back(first), FacetCornerB.push_back(first + 1), FacetCornerC.push_back(first + 2);
        return static_cast<int>(FacetCornerA.size()) - 1;
    }

    static Vec ClipVertex(int k) { return {ClipListX[k], ClipListY[k], ClipListZ[k]}; }

    // A screen polygon of the given columns and rows.
    static void SetPolygon(const std::vector<std::array<int, 2>>& v) {
        for (std::size_t k = 0; k < v.size(); ++k) PolyPointListA[k] = v[k][0], PolyPointListB[k] = v[k][1];
    }
};

}  // namespace facet_test
