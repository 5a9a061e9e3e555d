#pragma once
// A scene for the mesh editor's shaping commands (subdivision, refinement, extrusion, magnet):
// fresh tables, plenty of memory, the language texts for the messages, and the helpers that read
// objects back as coordinates. Every test ends with the pool layout checked.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../model/pool_invariants.h"
#include "meshops/mesh_edit_settings.h"
#include "model/capacity.h"
#include "platform/sys/memory.h"
#include "ui/language_text.h"

namespace shaping_test {

using test_scene::Point;
using Tri = std::array<Point, 3>;

inline Point At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }

inline std::vector<Tri> Triangles(int n) {
    std::vector<Tri> out;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        out.push_back({At(FacetCornerA[f]), At(FacetCornerB[f]), At(FacetCornerC[f])});
    return out;
}
inline std::vector<Point> Points(int n) {
    std::vector<Point> out;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) out.push_back(At(p));
    return out;
}
inline Point Mid(const Point& a, const Point& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }
inline Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Length(const Point& a) { return std::sqrt(Dot(a, a)); }
inline Point Normal(const Tri& t) { return Cross(Sub(t[1], t[0]), Sub(t[2], t[0])); }
inline Point Centroid(const Tri& t) {
    return {(t[0][0] + t[1][0] + t[2][0]) / 3, (t[0][1] + t[1][1] + t[2][1]) / 3, (t[0][2] + t[1][2] + t[2][2]) / 3};
}

// A w x h grid of points 1 apart in the x-y plane from (x0, 0), two triangles a cell, the cells
// row by row: (a, a + 1, a + w) and (a + 1, a + w + 1, a + w).
inline int AddGrid(int w, int h, double x0, std::vector<Point> extra = {}) {
    std::vector<Point> pts;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pts.push_back({x0 + i, double(j), 0});
    pts.insert(pts.end(), extra.begin(), extra.end());
    std::vector<test_scene::Facet> facets;
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            const int a = j * w + i + 1;
            facets.push_back({a, a + 1, a + w});
            facets.push_back({a + 1, a + w + 1, a + w});
        }
    return test_scene::AddObject(pts, facets);
}

inline void SelectPoints(int n, std::initializer_list<int> local) {
    for (int k : local) PointSelectionBits[ObjectFirstPoint[n] + k - 1] |= 1;
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] |= 1;
    HasSubSelection = 1;
}
inline void SelectFacets(int n, std::initializer_list<int> local) {
    for (int k : local) FacetSelectionBits[ObjectFirstFacet[n] + k - 1] |= 1;
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] |= 1;
    HasSubSelection = 1;
}
inline void SelectAllPoints(int n) {
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] |= 1;
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] |= 1;
    HasSubSelection = 1;
}

class ShapingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override {
        test_scene::FreshScene();
        plat::SetFreeMemoryOverride(1ull << 30);
        FreeMemoryCap = FreeMemoryCapDefault;
        FacetExtrudeDepth = 25;
        FacetExtrudeInset = 0;
        MagnetRadius = 0.15;
    }
    void TearDown() override {
        // A command that moves existing points leaves their base and rest columns to the undo
        // step and the deformation upkeep; the layout is then checked without them.
        if (movesPoints_)
            for (std::int32_t p = 1; ObjectCount > 0 && p <= ObjectLastPoint[ObjectCount]; ++p)
                BasePointX[p] = RestPointX[p] = PointX[p], BasePointY[p] = RestPointY[p] = PointY[p],
                BasePointZ[p] = RestPointZ[p] = PointZ[p];
        EXPECT_EQ(test_scene::PoolInvariantBroken(test_scene::BaseOffset, test_scene::RestOffset), "");
        plat::SetFreeMemoryOverride(std::nullopt);
        FreeMemoryCap = FreeMemoryCapDefault;
        WorldLimit = 8388608;
    }
    bool movesPoints_ = false;
    static bool Queued(int message) {
        for (int k = 1; k <= QueuedMessageCount; ++k)
            if (QueuedMessage[k].find(MessageSectionText(message, 1)) != std::string::npos) return true;
        return false;
    }
    // The local numbers of n's points selected in group 1, from 1.
    static std::vector<int> SelectedPoints(int n) {
        std::vector<int> out;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            if (PointSelectionBits[p] & 1) out.push_back(p - ObjectFirstPoint[n] + 1);
        return out;
    }
};

}  // namespace shaping_test
