// Inside the running program (headless, from a program folder of its own): the scenes of
// bench/raytrace and variants of them traced at 160 x 120 on one thread and on four give the same
// pictures byte for byte, and a render stopped while four threads trace it ends as a stopped
// one-thread render does and leaves the next render whole.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "../../bench/raytrace_scenes.h"
#include "picture_compare.h"
#include "animation/track_services.h"
#include "app/startup.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "environment/volumetric_spot_meshes.h"
#include "model/light_direction.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"
#include "platform/ui/keys.h"
#include "render/program_random.h"
#include "render/render_progress.h"
#include "shading/picture_blocks.h"

namespace {

namespace fs = std::filesystem;
using namespace raytrace_scenes;

constexpr int Width = 160, Height = 120;

// Message boxes take their default answer.
void AnswerWithDefaults() {
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
    });
}

// Runs `body` once the program, started headless from a fresh folder, waits in its first loop.
void InProgram(const std::function<void(plat::HeadlessHost&)>& body) {
    const fs::path folder = fs::temp_directory_path() / ("qv_row_threads_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    plat::SetProgramFolderOverride(folder.string() + "/");
    AnswerWithDefaults();
    {
        plat::HeadlessHost host(1280, 1024);
        bool started = false;
        host.SetIdleHandler([&] {
            if (started) return;  // a render pumps events; the idle turn comes back meanwhile
            started = true;
            body(host);
            host.CloseRequest();
        });
        char prog[] = "quorvane";
        char* args[] = {prog};
        RunProgram(1, args);
        EXPECT_TRUE(started) << "the program reached its loop";
    }
    plat::SetMessageBoxHook(nullptr);
    plat::SetProgramFolderOverride(std::nullopt);
    std::error_code ec;
    fs::remove_all(folder, ec);
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

// A still of the visible scene traced on `threads` threads.
std::vector<std::uint8_t> Still(int threads) {
    ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
    ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    ShadowCacheObject.Fill(0), ShadowCacheFacet.Fill(0);
    PhotonMapsBuilt = 0;
    RandomState = 0;  // the autostereogram's dots
    TraceStill();
    if (PhotonMapsBuilt) PhotonMapsBuilt = 0, ReleasePhotonMaps();
    return ImageBuffer;
}

// A volumetric spot light of 30 degrees high above scene (a), shining down at the spheres, with
// the cone mesh a ray-traced render gives it; hidden, so that it lights nothing until shown.
int AddBeam(double hw, double hh) {
    CreateLightObject(3);
    const int n = ObjectCount;
    const double at[3] = {0.1 * hw, 3 * hh, 0.9 * Depth};
    for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = at[a];
    LightDirectionAngle1[n] = -75, LightDirectionAngle2[n] = 100;
    SetLightDirection(n, LightDirectionAngle1[n], LightDirectionAngle2[n]);
    SpotAngle[n] = 30;
    LightRecord& rec = LightRecordTable[n];
    rec.Volumetric = 1, rec.MaxDistance = static_cast<std::int32_t>(6 * Depth), rec.SpotInterpolation = 0.3f;
    BuildSpotConeMesh(n);
    ObjectVisible(ObjectGroup, n) = 0;
    return n;
}

// Object n gets a colour layer of a seeded 8 x 8 picture.
void SeededBitmapLayer(int n, unsigned seed) {
    std::mt19937 random(seed);
    constexpr int side = 8, bytes = side * side * 3;
    auto* data = static_cast<std::uint8_t*>(std::malloc(bytes));
    for (int i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(random());
    BitmapLayerRecord& layer = BitmapLayerTable(0, n);
    layer = BitmapLayerRecord{};
    layer.On = 1, layer.ScaleX = layer.ScaleY = 40, layer.TileOn = 1, layer.BilinearOn = 1;
    SurfaceRecordTable[n].BitmapLayerCount = 1;
    LoadedBitmapPixels(0, n) = AdoptPictureBlock(data, bytes);
    LoadedBitmapWidth(0, n) = side, LoadedBitmapHeight(0, n) = side;
}

TEST(RowThreadsProgramTest, PicturesOnOneThreadAndOnFourAreTheSame) {
    InProgram([](plat::HeadlessHost&) {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(20000);
        SkipObjectNaming = 1;
        const std::vector<Scene> scenes{BuildSpheresScene(hw, hh), BuildMeshScene(hw, hh)};
        SkipObjectNaming = 0;
        const Scene& spheres = scenes[0];
        const Scene& mesh = scenes[1];
        const int beam = AddBeam(hw, hh);
        std::function<void()> undo;  // what a case's settings changed beyond the render settings
        struct Case {
            const char* name;
            const Scene& scene;
            std::function<void()> set;
        };
        const Case cases[] = {
            {"(a) glass, mirrors, soft shadows", spheres, [] {}},
            {"(b) smoothed mesh beside a mirror", mesh, [] {}},
            {"(c) global and caustic photons", spheres, [&] { SetPhotonSettings(spheres, 20000); }},
            {"adaptive anti-aliasing, depth 1", spheres, [] { SetRenderSettings(true), AntialiasDepth = 1; }},
            {"adaptive anti-aliasing, depth 2", mesh, [] { SetRenderSettings(true); }},
            {"fast anti-aliasing", spheres, [] { SetRenderSettings(true), AntialiasDepth = -1; }},
            {"background and ground fog", spheres, [] { RenderFlags[0] = 1, GroundFogOn = 1; }},
            {"autostereogram", mesh, [] { AutostereoRender = 1; }},
            {"a volumetric spot light in ground fog", spheres,
             [&] {
                 RenderFlags[0] = 1, GroundFogOn = 1;
                 VolumetricSpotlightOn = 1, VolumetricSpotlightIteration = 20, VolumetricSpotlightReflection = 0.5;
                 ObjectVisible(ObjectGroup, beam) = 1;
                 undo = [&] { ObjectVisible(ObjectGroup, beam) = 0; };
             }},
            {"a motion-blur sub-frame of a floor textured in moving water waves", spheres,
             [&] {
                 MotionBlurActive = 255, MotionBlurInbetweens = 3, CurrentFrame = 6;
                 TextureOn[spheres.floor] = 1, TextureScale[spheres.floor] = 1;
                 WaveRecordTable[spheres.floor] = {0.5f, 2, 0.3f, 40, 1, 1, {}};
                 undo = [&] {
                     MotionBlurActive = 0, MotionBlurInbetweens = 0, CurrentFrame = 0;
                     TextureOn[spheres.floor] = 0, WaveRecordTable[spheres.floor].On = 0;
                 };
             }},
            {"bitmap layers on the mesh and the floor", mesh,
             [&] {
                 SeededBitmapLayer(mesh.mesh, 5), SeededBitmapLayer(mesh.objects[0], 6);
                 undo = [&] {
                     for (const int n : {mesh.mesh, mesh.objects[0]})
                         BitmapLayerTable(0, n).On = 0, SurfaceRecordTable[n].BitmapLayerCount = 0;
                 };
             }},
        };
        for (const Case& c : cases) {
            ShowOnly(c.scene, scenes);
            SetRenderSettings(false);
            c.set();
            CameraRayCount = 0;
            const auto one = Still(1);
            const std::uint64_t oneCamera = CameraRayCount;
            CameraRayCount = 0;
            const auto four = Still(4);
            EXPECT_EQ(PixelsApart(one, four), 0) << c.name;
            EXPECT_EQ(CameraRayCount, oneCamera) << c.name << ": the workers' rays are counted";
            EXPECT_GT(LitPixels(one), Width * Height / 3) << c.name;
            CameraRayCount = 0;
            GroundFogOn = 0;
            PhotonMapOn = 0, CausticPhotonMapOn = 0;
            if (undo) undo(), undo = nullptr;
        }
    });
}

// Esc pressed as the render starts, and the stop question answered with stop: the render ends
// stopped, with rows left untraced, and the render after it gives the picture of a render never
// stopped.
TEST(RowThreadsProgramTest, RenderStoppedOnSeveralThreadsEndsAsOnOne) {
    InProgram([](plat::HeadlessHost& host) {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SkipObjectNaming = 1;
        const std::vector<Scene> scenes{BuildSpheresScene(hw, hh)};
        SkipObjectNaming = 0;
        ShowOnly(scenes[0], scenes);
        SetRenderSettings(false);
        const auto whole = Still(1);
        for (const int threads : {1, 4}) {
            int questions = 0;
            plat::SetMessageBoxHook([&](const plat::MessageBoxSpec&) -> std::optional<int> { return ++questions, 2; });  // the second button: stop
            host.Key(plat::vk::Escape, 27);
            CameraRayCount = 0;
            const auto stopped = Still(threads);
            AnswerWithDefaults();
            EXPECT_EQ(questions, 1) << threads;
            EXPECT_EQ(CancelMark, "Q") << threads;
            EXPECT_GT(CameraRayCount, 0u) << threads;
            EXPECT_LT(CameraRayCount, static_cast<std::uint64_t>(Width * Height / 2)) << threads << ": rows left untraced";
            EXPECT_GT(PixelsApart(stopped, whole), 0) << threads;
            EXPECT_EQ(PixelsApart(Still(threads), whole), 0) << threads << ": the next render is whole";
            CameraRayCount = 0;
        }
    });
}

}  // namespace
