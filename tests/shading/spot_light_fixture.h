#pragma once
// Lights in a camera-space scene for the volumetric cones and the lens effects: each light object
// owns the mesh range of a spot light's gizmo (five rings of four points, 36 facets), is hidden
// from the hit search as a render hides it, and has its camera-space position and direction
// where the camera pass leaves them (camera space is world space here).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../raytrace/ray_scene_fixture.h"
#include "environment/volumetric_spot_meshes.h"
#include "model/light_direction.h"
#include "model/object_columns.h"
#include "raytrace/raytrace_settings.h"
#include "render/facet_preparation.h"

namespace spot_light_test {

using ray_geometry_test::V;

constexpr int GizmoPoints = 20, GizmoFacets = 36;

// A white light of kind `kind` at p shining along the direction of the angles a1 (elevation) and
// a2 (azimuth), range 1000, no effects switched on.
inline int AddLight(int kind, V p, double a1 = 0, double a2 = 0, double spotAngle = 40) {
    std::vector<test_scene::Point> pts(GizmoPoints, test_scene::Point{0, 0, 0});
    std::vector<test_scene::Facet> fs(GizmoFacets, test_scene::Facet{1, 2, 3});
    const int n = test_scene::AddObject(pts, fs, KindLight);
    ObjectVisible(ObjectGroup, n) = 0;
    ++LightCount;
    LightList[LightCount] = static_cast<std::int16_t>(n);
    LightOn[n] = 1;
    LightKind[n] = static_cast<std::int16_t>(kind);
    LightRecord rec{};
    rec.GlobalScale = 1;
    rec.ColorR = rec.ColorG = rec.ColorB = 1;
    rec.HaloColorR = rec.HaloColorG = rec.HaloColorB = 1;
    rec.MaxDistance = 1000;
    rec.LensFlareIntensity = 100;
    LightRecordTable[n] = rec;
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = p[a], LightPosition(n, a) = p[a];
    LightDirectionAngle1[n] = a1, LightDirectionAngle2[n] = a2;
    SetLightDirection(n, a1, a2);
    for (int a = 0; a < 3; ++a) LightDirectionCamera(n, a) = LightDirectionVector(n, a);
    SpotAngle[n] = spotAngle;
    for (int i = 0; i < 4; ++i) LightSpots(n, i) = 0;
    return n;
}

// A volumetric spot light with its cone mesh built as a ray-traced render builds it.
inline int AddVolumetricSpot(V apex, double a1, double a2, double spotAngle = 40) {
    const int n = AddLight(3, apex, a1, a2, spotAngle);
    LightRecordTable[n].Volumetric = 1;
    ShadeMode = 2, VolumetricSpotlightOn = 1, AutostereoRender = 0;
    BuildSpotConeMesh(n);
    return n;
}

// Facet planes and spheres of every mesh, once the scene is complete (adding an object may
// regrow the pools).
inline void PrepareAllFacets() {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectFacetCount[n] == 0) continue;
        PrepareObjectFacets(n);
        ComputeObjectFacetSpheres(n);
    }
}

}  // namespace spot_light_test
