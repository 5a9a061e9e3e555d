// Inside the running program (headless, from a program folder of its own): the scenes of
// bench/raytrace and variants of them traced at 160 x 120 on one thread and on four give the same
// pictures byte for byte, and a render stopped while four threads trace it ends as a stopped
// one-thread render does and leaves the next render whole.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../../bench/raytrace_scenes.h"
#include "picture_compare.h"
#include "app/startup.h"
#include "environment/sky_values.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"
#include "platform/ui/keys.h"
#include "render/program_random.h"
#include "render/render_progress.h"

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

TEST(RowThreadsProgramTest, PicturesOnOneThreadAndOnFourAreTheSame) {
    InProgram([](plat::HeadlessHost&) {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(20000);
        SkipObjectNaming = 1;
        const std::vector<Scene> scenes{BuildSpheresScene(hw, hh), BuildMeshScene(hw, hh)};
        SkipObjectNaming = 0;
        const Scene& spheres = scenes[0];
        const Scene& mesh = scenes[1];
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
