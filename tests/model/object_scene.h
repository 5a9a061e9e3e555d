#pragma once
// A small scene for the object tests: fresh tables, pools and key tables, and meshes made the way
// a generator makes them.

#include <array>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "generators/generator_defaults.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "render/render_services.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "viewport/viewport_defaults.h"
#include "ui/messages.h"

namespace test_scene {

using Point = std::array<double, 3>;
using Facet = std::array<int, 3>;  // corners relative to the object, from 1

inline void FreshScene() {
    // Lights and the background build their gizmos with the extruder and its cap triangulation.
    SetGeneratorDefaults();
    DimViewportWorkTables();
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    EnsureAnimationKeyCapacity(50, -1, 29, false);
    ObjectGroup = 1;
    LightCount = 0;
    ParticleSystemCount = 0;
    DepthOfFocusObject = 0;
    CameraObject = 0;
    BackgroundObject = 0;
    CurrentFrame = 0;
    HasSubSelection = 0;
    SelectionLevel = 0;
    DuplicateMode = 0;
    NewObjectKind = 0;
    FireLampMode = 0;
    HelperObjectBuild = 0;
    CreatingFromFile = 0;
    SkipObjectNaming = 0;
    NewObjectName.clear();
    EditObjectNameInBox = nullptr;
    MessageState = 0;
    QueuedMessageCount = 0;
    LanguageCode = "GB";
    FarDistance = 16777216;
    WorldLimit = 8388608;
}

// Appends an object of the kind with its points (current, base and rest sets alike; see
// SeparatePointSets) and
// facets, registers it like a program-made object and names it.
inline int AddObject(const std::vector<Point>& points, const std::vector<Facet>& facets, int kind = KindMesh,
                     const std::string& name = "") {
    EnsureMeshCapacity(static_cast<int32_t>(points.size()), static_cast<int32_t>(facets.size()));
    const int n = ObjectCount + 1;
    ObjectCount = n;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = static_cast<int32_t>(points.size());
    ObjectLastPoint[n] = ObjectFirstPoint[n] + ObjectPointCount[n] - 1;
    for (size_t i = 0; i < points.size(); ++i) {
        const int32_t p = ObjectFirstPoint[n] + static_cast<int32_t>(i);
        PointX[p] = BasePointX[p] = RestPointX[p] = points[i][0];
        PointY[p] = BasePointY[p] = RestPointY[p] = points[i][1];
        PointZ[p] = BasePointZ[p] = RestPointZ[p] = points[i][2];
    }
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectFacetCount[n] = static_cast<int32_t>(facets.size());
    ObjectLastFacet[n] = ObjectFirstFacet[n] + ObjectFacetCount[n] - 1;
    const int32_t base = ObjectFirstPoint[n] - 1;
    for (size_t j = 0; j < facets.size(); ++j) {
        const int32_t f = ObjectFirstFacet[n] + static_cast<int32_t>(j);
        FacetCornerA[f] = base + facets[j][0];
        FacetCornerB[f] = base + facets[j][1];
        FacetCornerC[f] = base + facets[j][2];
        FacetEdgeFlags[f] = 7;
        FacetFlatFlag[f] = 0;
    }
    NewObjectKind = static_cast<int16_t>(kind);
    SkipObjectNaming = 1;
    FinishNewObject();
    SkipObjectNaming = 0;
    NewObjectKind = 0;
    ObjectName[n] = name.empty() ? "OB" + std::to_string(n) : name;
    return n;
}

// A triangle at x offset dx.
inline int AddTriangle(double dx, const std::string& name = "") {
    return AddObject({{dx, 0, 0}, {dx + 1, 0, 0}, {dx, 1, 0}}, {{1, 2, 3}}, KindMesh, name);
}

// The unit cube with twelve outward-wound facets.
inline std::vector<Point> CubePoints() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}
inline std::vector<Facet> CubeFacets() {
    return {{1, 3, 2}, {1, 4, 3}, {5, 6, 7}, {5, 7, 8}, {1, 2, 6}, {1, 6, 5},
            {2, 3, 7}, {2, 7, 6}, {3, 4, 8}, {3, 8, 7}, {4, 1, 5}, {4, 5, 8}};
}

inline std::array<int32_t, 3> Corners(int32_t f) { return {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}; }

// Offsets of the base and rest sets from the current set that SeparatePointSets writes: a
// point set moved against the others by even one point shows as another offset.
inline constexpr double BaseOffset = 1000, RestOffset = 2000;

// Gives object n base points = current + BaseOffset and rest points = current + RestOffset.
inline void SeparatePointSets(int n) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        BasePointX[p] = PointX[p] + BaseOffset;
        BasePointY[p] = PointY[p] + BaseOffset;
        BasePointZ[p] = PointZ[p] + BaseOffset;
        RestPointX[p] = PointX[p] + RestOffset;
        RestPointY[p] = PointY[p] + RestOffset;
        RestPointZ[p] = PointZ[p] + RestOffset;
    }
}

// True when every point of object n keeps the offsets SeparatePointSets gave it.
inline bool PointSetsStayApart(int n) {
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double base[3] = {BasePointX[p] - PointX[p], BasePointY[p] - PointY[p], BasePointZ[p] - PointZ[p]};
        const double rest[3] = {RestPointX[p] - PointX[p], RestPointY[p] - PointY[p], RestPointZ[p] - PointZ[p]};
        for (int a = 0; a < 3; ++a)
            if (base[a] != BaseOffset || rest[a] != RestOffset) return false;
    }
    return true;
}

}  // namespace test_scene
