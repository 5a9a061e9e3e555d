#pragma once
// Photon-mapped scenes in camera space: a floor plane under lights that shoot photons, with the
// maps built the way the ray-traced picture builds them. Lights take the last object slots
// below the fixture's ambient light, which no test scene reaches.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/light_records.h"
#include "ray_scene_fixture.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_emission.h"
#include "raytrace/photon_gather.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_records.h"
#include "render/render_buffers.h"
#include "ui/messages.h"

namespace ray_geometry_test {

constexpr double FloorY = -10;

class PhotonScene : public RayScene {
public:
    void SetUp() override {
        RayScene::SetUp();
        ShadowFilterColor.Dim(10, 2);
        FillSoftShadowSamples();
        PhotonMapOn = 1, CausticPhotonMapOn = 0, PhotonMapIllumination = 1, PhotonMapStatic = 0;
        PhotonMapPoolNo = 50, CausticPhotonMapPoolNo = 50;
        ObjectTextureOn = 0, ObjectShineOn = 0;
        PhotonMapsBuilt = 0, PhotonMapsActive = 0, CausticPhase = 0;
        QueuedMessageCount = 0, MessageState = 0;
        nextLight_ = AmbientLight - 1;
        Floor = PlaneAt(FloorY);
        Colour(Floor, 0.8, 0.8, 0.8);
        ObjectRecordTable[Floor].NoPhotonMap = 0;  // planes start outside the photon map
    }
    void TearDown() override {
        PhotonMapsBuilt = 0;
        ReleasePhotonMaps();
        FreeMemoryCap = FreeMemoryCapDefault;
        CancelMark.clear();
        QueuedMessageCount = 0, MessageState = 0;
        PhotonMapOn = 0, CausticPhotonMapOn = 0, PhotonMapIllumination = 0;
        RayScene::TearDown();
    }

    // A light of the kind, white, range 1000, shooting `photons`, listed after the others.
    int AddLight(int kind, V at, std::int32_t photons) {
        const int o = nextLight_--;
        LightList[++LightCount] = static_cast<std::int16_t>(o);
        LightOn[o] = 1;
        LightKind[o] = static_cast<std::int16_t>(kind);
        LightRecord& r = LightRecordTable[o];
        r = LightRecord{};
        r.ColorR = r.ColorG = r.ColorB = 1;
        r.MaxDistance = 1000, r.GlobalScale = 1, r.ShadowFeeler = 1;
        r.PhotonCount = photons;
        r.PhotonEnergyCorrection = r.CausticEnergyCorrection = 1;
        r.CausticPhotons = 1, r.CausticPhotonFactor = 4;
        BitmapLayerTable(0, o).On = 0;
        ObjectName[o] = "Lamp" + std::to_string(o);
        for (int a = 0; a < 3; ++a) LightPosition(o, a) = at[a];
        for (int i = 0; i <= RayIndexLast; ++i) ShadowCacheObject(o, i) = 0, ShadowCacheFacet(o, i) = 0;
        return o;
    }
    // A spot at `at` aimed along the unit d.
    int AddSpot(V at, V d, double angle, std::int32_t photons) {
        const int o = AddLight(3, at, photons);
        for (int a = 0; a < 3; ++a) LightDirectionCamera(o, a) = d[a];
        SpotAngle[o] = angle;
        return o;
    }
    // A sphere whose points span its box, as the scene's bounds read them.
    static int Ball(V c, double r) {
        const int n = test_scene::AddObject({{c[0] - r, c[1] - r, c[2] - r}, {c[0] + r, c[1] + r, c[2] + r}}, {}, KindSphere);
        PlaceBox(n, {c[0] - r, c[1] + r, c[2] - r}, {2 * r, 0, 0}, {0, -2 * r, 0}, {0, 0, 2 * r}, c);
        return n;
    }
    // A clear glass sphere that focuses caustics.
    int GlassBall(V c, double r) {
        const int n = Ball(c, r);
        Glass(n, 1, 1.5);
        Colour(n, 1, 1, 1);
        SurfaceRecordTable[n].FresnelBase = 0.04f;  // ((1 - 1.5) / (1 + 1.5))^2
        ObjectRecordTable[n].CausticFocus = 1;
        return n;
    }

    // The scene preparation and the photon build of a ray-traced picture, without the picture.
    static void BuildMaps() {
        PrepareSceneForRender();
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] != 0 && ObjectKind[n] != 7 && ObjectKind[n] < 111) PrepareAnalyticObject(n);
        BuildPhotonMaps();
    }

    using RecordKey = std::tuple<float, float, float, int, int, int, int, int, int, int, int, int, int>;
    static RecordKey Key(const PhotonRecord& p) {
        return {p.PositionX, p.PositionY, p.PositionZ, p.DirectionX, p.DirectionY, p.DirectionZ,
                p.NormalX,   p.NormalY,   p.NormalZ,   p.Light,      p.PowerR,     p.PowerG,     p.PowerB};
    }
    // The records in use of a map, every field but the tree's flags, sorted; only those of
    // `light` when it is not 0.
    static std::vector<RecordKey> Records(const std::vector<PhotonRecord>& map, std::int32_t count, int light = 0) {
        std::vector<RecordKey> keys;
        for (std::int32_t i = 0; i < count; ++i)
            if (light == 0 || map[i].Light == light) keys.push_back(Key(map[i]));
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    int Floor = 0;

private:
    int nextLight_ = 0;
};

}  // namespace ray_geometry_test
