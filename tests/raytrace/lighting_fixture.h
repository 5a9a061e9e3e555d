#pragma once
// A lit point for the lighting tests: the point P0 on a small convex mesh facing the camera
// (facet and shading normal (0, 0, -1)), its surface colour, a ray arriving along +z, and lights
// placed relative to P0. Light objects take the last object slots, which no test scene reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "environment/active_lights.h"
#include "environment/sky_tables.h"
#include "geometry_fixture.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/illumination.h"
#include "raytrace/photon_gather.h"
#include "raytrace/photon_maps.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "shading/shading_state.h"

namespace lighting_test {

using ray_geometry_test::V;
using Rgb = std::array<double, 3>;

inline constexpr V P0 = {0, 0, 10};
inline constexpr Rgb Surface = {0.5, 0.6, 0.7};
inline constexpr Rgb White = {1, 1, 1};
inline constexpr Rgb Black = {0, 0, 0};

// Lists object slot o as a light of the kind and colour (range 1000, global scale 1, one
// shadow sample, no map), switched on.
inline void ListLight(int o, int kind, const Rgb& colour) {
    LightList[++LightCount] = static_cast<std::int16_t>(o);
    LightOn[o] = 1;
    LightKind[o] = static_cast<std::int16_t>(kind);
    LightRecord& r = LightRecordTable[o];
    r = LightRecord{};
    r.ColorR = static_cast<float>(colour[0]), r.ColorG = static_cast<float>(colour[1]);
    r.ColorB = static_cast<float>(colour[2]);
    r.MaxDistance = 1000;
    r.GlobalScale = 1;
    r.ShadowFeeler = 1;
    BitmapLayerTable(0, o).On = 0;
}

class LightingTest : public ray_geometry_test::GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        FillSoftShadowSamples();
        ShadowFilterColor.Dim(10, 2);
        // A small square around P0 in the plane z = 10, facing the camera.
        target_ = test_scene::AddObject({{-1, -1, 10}, {-1, 1, 10}, {1, -1, 10}}, {{1, 2, 3}}, KindMesh);
        ObjectRecordTable[target_].Convex = 1;
        const std::int32_t f = ObjectFirstFacet[target_];
        FacetNormalX[f] = 0, FacetNormalY[f] = 0, FacetNormalZ[f] = -4;  // AB x AC, not unit
        FacetPlaneD[f] = -40;
        Fresh();
    }

    // The settings, the target's material and the lit point as every case starts from, and no
    // lights: cheaper than a fresh scene, for the tables of cases.
    virtual void Fresh() {
        ShadowOn = 0, SoftShadowOn = 0, ObjectShineOn = 0, ObjectTextureOn = 0;
        PhotonMapsActive = 0, PhotonMapIllumination = 0, CausticPhotonMapOn = 0;
        SparkleBufferNeeded = 255, ShadeMode = 2, TransparentOn = 1;
        LightCount = 0, LuminousObjectCount = 0;
        SunDistance = 536870.912;
        nextLight_ = MaxObjects;
        SurfaceRecord& s = SurfaceRecordTable[target_];
        s.Reflection = 0, s.Shininess = 0, s.Transparency = 0, s.TransparentOn = 0, s.GleamOn = 0, s.Gleaming = 0;
        s.SpecularR = 1, s.SpecularG = 0.5f, s.SpecularB = 0.25f;
        ObjectRecordTable[target_].NoPhotonMap = 0;
        AtPoint(Surface);
        RayDepth = 0;
        ShadowRayCount = 0;
    }

    // The shaded point P0 of the target with the surface colour c, as the shading leaves it.
    void AtPoint(const Rgb& c, V normal = {0, 0, -1}) const {
        CurrentPointX = P0[0], CurrentPointY = P0[1], CurrentPointZ = P0[2];
        SurfaceNormalX = normal[0], SurfaceNormalY = normal[1], SurfaceNormalZ = normal[2];
        SurfaceColorR = c[0], SurfaceColorG = c[1], SurfaceColorB = c[2];
        RayDirX = 0, RayDirY = 0, RayDirZ = 1;
        HitObject = static_cast<std::int16_t>(target_);
        ShadedFacet = ObjectFirstFacet[target_];
        HitSide = 1;
        HitTransparencyMapOn = HitReflectionMapOn = HitLandscapeLayersOn = HitGlowOn = 0;
        HitTransparencyOff = 0;
        TexelSampleFlag = 0;
    }

    // A light of the kind and colour, switched on and listed; point-like lights at P0 + offset.
    int AddLight(int kind, const Rgb& colour, V offset = {0, 0, 0}, std::int32_t range = 1000) {
        const int o = nextLight_--;
        ListLight(o, kind, colour);
        LightRecordTable[o].MaxDistance = range;
        for (int a = 0; a < 3; ++a) LightPosition(o, a) = P0[a] + offset[a];
        return o;
    }
    // A parallel light shining along the direction d (unit).
    int AddParallel(const Rgb& colour, V d) {
        const int o = AddLight(1, colour, {-1000 * d[0], -1000 * d[1], -1000 * d[2]});
        for (int a = 0; a < 3; ++a) LightDirectionCamera(o, a) = d[a];
        return o;
    }
    // A spot at P0 + offset aimed along the direction d (unit).
    int AddSpot(const Rgb& colour, V offset, V d, double angle, double interpolation) {
        const int o = AddLight(3, colour, offset);
        for (int a = 0; a < 3; ++a) LightDirectionCamera(o, a) = d[a];
        SpotAngle[o] = angle;
        LightRecordTable[o].SpotInterpolation = static_cast<float>(interpolation);
        return o;
    }
    // A luminous mesh with the given points (camera space) and light colour.
    static int AddLuminous(const std::vector<V>& points, const Rgb& colour, std::int32_t range = 1000) {
        std::vector<test_scene::Point> pts(points.begin(), points.end());
        const int n = test_scene::AddObject(pts, {}, KindMesh);
        ObjectRecordTable[n].AreaLight = 1;
        LuminousObjectList[++LuminousObjectCount] = static_cast<std::int16_t>(n);
        LightRecord& r = LightRecordTable[n];
        r.ColorR = static_cast<float>(colour[0]), r.ColorG = static_cast<float>(colour[1]);
        r.ColorB = static_cast<float>(colour[2]);
        r.MaxDistance = range;
        r.ShadowFeeler = 1;
        return n;
    }
    static void Photons(int light, double weight, const Rgb& colour) {
        float* w = LightRecordTable[light].PhotonWork;
        w[PhotonGlobalWeight] = static_cast<float>(weight);
        w[PhotonGlobalR] = static_cast<float>(colour[0]), w[PhotonGlobalG] = static_cast<float>(colour[1]);
        w[PhotonGlobalB] = static_cast<float>(colour[2]);
    }

    // Hands every emitter's photon values, as the test set them, to the lighting through the
    // gathering's reuse of an estimate at this very point.
    static void OfferPhotonValues() {
        if (!(PhotonMapsActive & 1)) return;
        CreatePhotonGatherTables();
        int i = 0;
        auto offer = [&](int n) {
            const float* w = LightRecordTable[n].PhotonWork;
            GatherCacheLight(RayDepth, i++) = {w[PhotonGlobalWeight], w[PhotonGlobalR],       w[PhotonGlobalG],
                                               w[PhotonGlobalB],      w[PhotonCausticWeight], w[PhotonCausticR],
                                               w[PhotonCausticG],     w[PhotonCausticB]};
        };
        for (int l = 1; l <= LightCount; ++l)
            if (LightOn[LightList[l]] != 0) offer(LightList[l]);
        for (int l = 1; l <= LuminousObjectCount; ++l) offer(LuminousObjectList[l]);
        GatherCachePoint[RayDepth] = {CurrentPointX, CurrentPointY, CurrentPointZ, GatherNormalX,
                                      GatherNormalY, GatherNormalZ, HitObject};
        IrradianceReuseOn = 255;
    }

    static Rgb Lit(bool transparent = false) {
        OfferPhotonValues();
        IlluminatePoint(transparent, true);
        IrradianceReuseOn = 0;
        return {ResultColorR, ResultColorG, ResultColorB};
    }

    SurfaceRecord& Material() const { return SurfaceRecordTable[target_]; }

    int target_ = 0;
    int nextLight_ = 0;
};

// A spot of range 1000 at `spot`, aimed along the unit `axis`, with a cone of `angle` degrees: the
// share of its light on a point p of unit normal n, worked out from the spot's rules. Fall-off
// 0.2 a + 0.8 (1 - d / 1000) with a = 0.01 (1000 / d)^2 (a^0.15 above 1); within the inner cone,
// (1 - interpolation) x half the angle off the axis, all of it, then falling linearly to none at
// half the angle; times N . L, limited to 1. `offAxis` gets the point's angle off the axis.
inline double SpotShare(V spot, V axis, double angle, double interpolation, V p, V n, double& offAxis) {
    const V v{spot[0] - p[0], spot[1] - p[1], spot[2] - p[2]};
    const double d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    offAxis = std::acos(-(axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2]) / d) * 180 / 3.14159265358979323846;
    const double half = angle / 2, inner = (1 - interpolation) * half;
    if (offAxis >= half) return 0;
    const double k = offAxis <= inner ? 1 : 1 - (offAxis - inner) / (half - inner);
    if (k < 0.005) return 0;
    double a = 0.01 * (1000 / d) * (1000 / d);
    if (a > 1) a = std::pow(a, 0.15);
    const double f = 0.2 * a + 0.8 * (1 - d / 1000);
    if (f <= 0.005) return 0;
    const double w = (n[0] * v[0] + n[1] * v[1] + n[2] * v[2]) / d * f * k;
    return w <= 0 ? 0 : std::min(w, 1.0);
}

inline Rgb Times(double k, const Rgb& a, const Rgb& b = {1, 1, 1}) {
    return {k * a[0] * b[0], k * a[1] * b[1], k * a[2] * b[2]};
}

inline void ExpectColour(const Rgb& got, const Rgb& want, const std::string& what, double tol = 1e-6) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " channel " << c;
}

}  // namespace lighting_test
