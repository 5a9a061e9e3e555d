// Inside the running program (headless, from a program folder of its own): the scenes of
// bench/raytrace and variants of them traced at 160 x 120 on one thread and on four give the same
// pictures byte for byte, and a render stopped while four threads trace it ends as a stopped
// one-thread render does and leaves the next render whole.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "../../bench/raytrace_scenes.h"
#include "in_program.h"
#include "picture_compare.h"
#include "../render/seeded_bitmap_layer.h"
#include "animation/track_services.h"
#include "app/startup.h"
#include "environment/active_lights.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "environment/volumetric_spot_meshes.h"
#include "model/light_direction.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "raytrace/ray_counters.h"
#include "raytrace/image_pass.h"
#include "raytrace/ray_hierarchy.h"
#include "platform/ui/keys.h"
#include "animation/animation_settings.h"
#include "render/program_random.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "shading/picture_blocks.h"
#include "shading/shading_tables.h"

namespace {

using namespace raytrace_scenes;

constexpr int Width = 160, Height = 120;

// Runs `body` inside the program; the thread count a test set goes with it.
void InProgram(const std::function<void(plat::HeadlessHost&)>& body) {
    ::InProgram("row_threads", body);
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

// The object lights the scene from its points as a luminous object does.
void MakeLuminous(int n) {
    ObjectRecordTable[n].AreaLight = 1;
    LightRecord& light = LightRecordTable[n];
    light.ColorR = light.ColorG = light.ColorB = 0.6;
    light.MaxDistance = static_cast<std::int32_t>(Depth * 6);
    light.NoShadow = 1;
    CollectActiveLights();
}

// The depth buffer (and the object ids, the sparkle, the depth of field's rows) kept beside the
// picture, as a render whose effects need them keeps them.
void KeepBuffers(bool ids, bool sparkle, bool depthOfField) {
    const int w = Width - 1, h = Height - 1;
    DepthBuffer.Dim(w, h), DepthBufferNeeded = 255;
    if (ids) ObjectIdBuffer.Dim(w, h), ObjectIdBufferNeeded = 255;
    if (sparkle) SparkleBuffer.Dim(w, h), GlowLayer.Dim(w, h), SparkleBufferNeeded = 255;
    if (depthOfField) DepthOfFieldRows.Dim(w, 4, 2), DepthOfFieldRowsNeeded = 255, DepthOfFocusOn = 1;
}

// The frame renders as the first (0) or the second (1) field of a video frame of an animation:
// every other row.
void SetFields(int field) {
    FieldRenderingActive = 1, FieldDominance = 1;
    AnimEndFrame = 10, RenderedFrameCount = field;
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
int AddBeam() {
    const double hw = ViewHalfWidthRatio * Depth, hh = ViewHalfHeightRatio * Depth;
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

// The rows of the picture with a pixel that is not black.
int LitRows(const std::vector<std::uint8_t>& picture) {
    int rows = 0;
    for (int r = 0; r < Height; ++r) {
        const auto row = picture.begin() + static_cast<std::ptrdiff_t>(r) * Width * 3;
        rows += std::any_of(row, row + Width * 3, [](std::uint8_t b) { return b != 0; }) ? 1 : 0;
    }
    return rows;
}

// A picture to render on one thread and on four: in the spheres of (a) or the mesh of (b), with
// the settings `set` makes (from the full-quality still's); at least 1 / litShare of its pixels
// are lit (a field: half as many); `undo` puts back what `set` changed beyond the render settings.
struct PictureCase {
    const char* name;
    bool mesh;
    std::function<void(const Scene& spheres, const Scene& mesh)> set;
    int litShare = 3;
    std::function<void(const Scene& spheres, const Scene& mesh)> undo = {};
};

// The anti-aliasing's row cache as a render leaves it (RowCacheA..C and RowSupersampled), for the
// rows traced after it.
std::vector<double> LeftRowCache() {
    std::vector<double> left;
    for (const auto* row : {&RowCacheA, &RowCacheB, &RowCacheC}) left.insert(left.end(), row->begin(), row->end());
    left.insert(left.end(), RowSupersampled.begin(), RowSupersampled.end());
    return left;
}

// The settings of a case shown and set.
void ShowCase(const PictureCase& c, const Scene& spheres, const Scene& mesh, const std::vector<Scene>& all) {
    ShowOnly(c.mesh ? mesh : spheres, all);
    SetRenderSettings(false);
    c.set(spheres, mesh);
}

// What a case changed beyond the render settings put back.
void Undo(const PictureCase& c, const Scene& spheres, const Scene& mesh) {
    GroundFogOn = 0;
    PhotonMapOn = 0, CausticPhotonMapOn = 0;
    if (c.undo) c.undo(spheres, mesh);
    ObjectRecordTable[mesh.mesh].AreaLight = 0;
    CollectActiveLights();
    AutostereoMode = 0, DepthOfFocusOn = 0, DepthOfFieldRowsNeeded = 0, AnimEndFrame = 0, RenderedFrameCount = 0;
}

void WithScenes(const std::function<void(const Scene& spheres, const Scene& mesh, const std::vector<Scene>& all)>& body);

// Each case rendered on one thread and on four gives the same picture, the same count of camera
// rays and the same row cache left behind.
void ExpectSamePictures(const std::vector<PictureCase>& cases) {
    WithScenes([&](const Scene& spheres, const Scene& mesh, const std::vector<Scene>& scenes) {
        for (const PictureCase& c : cases) {
            ShowCase(c, spheres, mesh, scenes);
            CameraRayCount = 0;
            const auto one = Still(1);
            const std::uint64_t oneCamera = CameraRayCount;
            const std::vector<double> oneCache = LeftRowCache();
            CameraRayCount = 0;
            const auto four = Still(4);
            EXPECT_EQ(PixelsApart(one, four), 0) << c.name;
            EXPECT_TRUE(LeftRowCache() == oneCache) << c.name << ": the row cache left for the rows after";
            EXPECT_EQ(CameraRayCount, oneCamera) << c.name << ": the workers' rays are counted";
            EXPECT_GT(LitPixels(one), Width * Height / c.litShare) << c.name;
            CameraRayCount = 0;
            Undo(c, spheres, mesh);
        }
    });
}

// The scenes of a test case built, and `body` run on them inside the program.
void WithScenes(const std::function<void(const Scene& spheres, const Scene& mesh, const std::vector<Scene>& all)>& body) {
    InProgram([&](plat::HeadlessHost&) {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(20000);
        SkipObjectNaming = 1;
        const std::vector<Scene> scenes{BuildSpheresScene(hw, hh), BuildMeshScene(hw, hh)};
        SkipObjectNaming = 0;
        body(scenes[0], scenes[1], scenes);
    });
}

using SceneRef = const Scene&;

TEST(RowThreadsProgramTest, PicturesOnOneThreadAndOnFourAreTheSame) {
    ExpectSamePictures({
        {"(a) glass, mirrors, soft shadows", false, [](SceneRef, SceneRef) {}},
        {"(b) smoothed mesh beside a mirror", true, [](SceneRef, SceneRef) {}},
        {"(c) global and caustic photons", false, [](SceneRef spheres, SceneRef) { SetPhotonSettings(spheres, 20000); }},
        {"adaptive anti-aliasing, depth 1", false, [](SceneRef, SceneRef) { SetRenderSettings(true), AntialiasDepth = 1; }},
        {"adaptive anti-aliasing, depth 2", true, [](SceneRef, SceneRef) { SetRenderSettings(true); }},
        {"fast anti-aliasing", false, [](SceneRef, SceneRef) { SetRenderSettings(true), AntialiasDepth = -1; }},
        {"background and ground fog", false, [](SceneRef, SceneRef) { RenderFlags[0] = 1, GroundFogOn = 1; }},
        {"autostereogram", true, [](SceneRef, SceneRef) { AutostereoRender = 1; }},
    });
}

// Effects traced along the rays (a volumetric spot), between frames (motion blur) and from
// pictures (bitmap layers).
TEST(RowThreadsProgramTest, EffectPicturesAreTheSameOnOneThreadAndOnFour) {
    int beam = 0;
    ExpectSamePictures({
        {"a volumetric spot light in ground fog", false,
         [&](SceneRef, SceneRef) {
             beam = AddBeam();
             RenderFlags[0] = 1, GroundFogOn = 1;
             VolumetricSpotlightOn = 1, VolumetricSpotlightIteration = 20, VolumetricSpotlightReflection = 0.5;
             ObjectVisible(ObjectGroup, beam) = 1;
         },
         3, [&](SceneRef, SceneRef) { ObjectVisible(ObjectGroup, beam) = 0, VolumetricSpotlightOn = 0; }},
        {"a motion-blur sub-frame of a floor textured in moving water waves", false,
         [](SceneRef spheres, SceneRef) {
             MotionBlurActive = 255, MotionBlurInbetweens = 3, CurrentFrame = 6;
             TextureOn[spheres.floor] = 1, TextureScale[spheres.floor] = 1;
             WaveRecordTable[spheres.floor] = {0.5f, 2, 0.3f, 40, 1, 1, {}};
         },
         3,
         [](SceneRef spheres, SceneRef) {
             MotionBlurActive = 0, MotionBlurInbetweens = 0, CurrentFrame = 0;
             TextureOn[spheres.floor] = 0, WaveRecordTable[spheres.floor].On = 0;
         }},
        {"bitmap layers on the mesh and the floor", true,
         [](SceneRef, SceneRef mesh) { SeededBitmapLayer(mesh.mesh, 5, 40), SeededBitmapLayer(mesh.objects[0], 6, 40); }, 3,
         [](SceneRef, SceneRef mesh) {
             for (const int n : {mesh.mesh, mesh.objects[0]}) DropSeededBitmapLayer(n);
         }},
    });
}

// The pictures whose rows read the rows above them: anti-aliasing.
TEST(RowThreadsProgramTest, AntiAliasedPicturesAreTheSameOnOneThreadAndOnFour) {
    ExpectSamePictures({
        {"fast anti-aliasing over a background", true,
         [](SceneRef, SceneRef) { SetRenderSettings(true), AntialiasDepth = -1, RenderFlags[0] = 1; }},
        {"fast anti-aliasing with depth and object ids", false,
         [](SceneRef, SceneRef) { SetRenderSettings(true), AntialiasDepth = -1, KeepBuffers(true, false, false); }},
        {"adaptive anti-aliasing over a background with depth and sparkle", false,
         [](SceneRef, SceneRef) { SetRenderSettings(true), AntialiasDepth = 1, RenderFlags[0] = 1, KeepBuffers(false, true, false); }},
        {"adaptive anti-aliasing of the photons", false,
         [](SceneRef spheres, SceneRef) { SetPhotonSettings(spheres, 5000), AntialiasOn = 1, AntialiasDepth = 1; }},
    });
}

// Anti-aliased rows that give way every few columns, so that each row is put back and taken up
// again many times, by whichever worker comes (64 rows in flight on four threads): each row
// carries its own tracer values from one worker to the next.
TEST(RowThreadsProgramTest, AntiAliasedRowsPutBackEveryFewColumnsGiveThePicturesOfOneThread) {
    const auto every = [](int columns, std::function<void()> set) {
        return [columns, set](SceneRef, SceneRef) { set(), RowsGiveWayEvery = columns; };
    };
    const auto undo = [](SceneRef, SceneRef) { RowsGiveWayEvery = 0; };
    ExpectSamePictures({
        {"adaptive anti-aliasing, depth 2, of the mesh, every column", true,
         every(1, [] { SetRenderSettings(true); }), 3, undo},
        {"adaptive anti-aliasing of the photons, every 3 columns", false,
         [](SceneRef spheres, SceneRef) {
             SetPhotonSettings(spheres, 5000), AntialiasOn = 1, AntialiasDepth = 1;
             RowsGiveWayEvery = 3;
         },
         3, undo},
        {"adaptive anti-aliasing over a background with depth and sparkle, every 2 columns", false,
         every(2, [] { SetRenderSettings(true), AntialiasDepth = 1, RenderFlags[0] = 1, KeepBuffers(false, true, false); }), 3,
         undo},
        {"fast anti-aliasing over a background, every 4 columns", true,
         every(4, [] { SetRenderSettings(true), AntialiasDepth = -1, RenderFlags[0] = 1; }), 3, undo},
        {"a luminous mesh in ground fog, adaptive anti-aliasing, every 5 columns", true,
         [](SceneRef, SceneRef mesh) {
             MakeLuminous(mesh.mesh), GroundFogOn = 1, SetRenderSettings(true), AntialiasDepth = 1;
             RowsGiveWayEvery = 5;
         },
         3, undo},
        {"video fields with fast anti-aliasing, every 3 columns", true,
         every(3, [] { SetFields(1), AntialiasOn = 1, AntialiasDepth = -1; }), 6, undo},
    });
}

// The pictures whose rows the calling thread finishes (autostereograms) or whose rows draw at
// random (luminous objects).
TEST(RowThreadsProgramTest, StereogramsAndRandomlyLitPicturesAreTheSameOnOneThreadAndOnFour) {
    ExpectSamePictures({
        {"grey autostereogram of the spheres", false, [](SceneRef, SceneRef) { AutostereoRender = 1, AutostereoMode = 1; }},
        {"a luminous mesh of more than 200 points in ground fog", true,
         [](SceneRef, SceneRef mesh) { MakeLuminous(mesh.mesh), GroundFogOn = 1; }},
    });
}

// Video fields: each field's rows, alone and with what reads other rows.
TEST(RowThreadsProgramTest, FieldPicturesAreTheSameOnOneThreadAndOnFour) {
    ExpectSamePictures({
        {"video fields", false, [](SceneRef, SceneRef) { SetFields(0); }, 6},
        {"video fields, the other field", true, [](SceneRef, SceneRef) { SetFields(1); }, 6},
        {"video fields with adaptive anti-aliasing", false,
         [](SceneRef, SceneRef) { SetFields(0), AntialiasOn = 1, AntialiasDepth = 1; }, 6},
        {"video fields with fast anti-aliasing", true, [](SceneRef, SceneRef) { SetFields(1), AntialiasOn = 1, AntialiasDepth = -1; }, 6},
        {"video fields with depth of field", false, [](SceneRef, SceneRef) { SetFields(0), KeepBuffers(false, false, true); }, 6},
        {"video fields with object halos (the other field's ids)", true,
         [](SceneRef, SceneRef) { SetFields(1), KeepBuffers(true, false, false), AntialiasOn = 1, AntialiasDepth = 1; }, 6},
    });
}

// The workers' threads are kept from one render to the next: renders of different scenes and
// settings one after another on four threads, each on the threads the render before left, give
// the pictures of one thread, rendered before any of them.
TEST(RowThreadsProgramTest, RendersOneAfterAnotherOnFourThreadsGiveThePicturesOfOneThread) {
    const std::vector<PictureCase> cases{
        {"(c) global and caustic photons, adaptive anti-aliasing", false,
         [](SceneRef spheres, SceneRef) { SetPhotonSettings(spheres, 5000), AntialiasOn = 1, AntialiasDepth = 1; }},
        {"(b) smoothed mesh, adaptive anti-aliasing, depth 2", true, [](SceneRef, SceneRef) { SetRenderSettings(true); }},
        {"(a) over a background in ground fog", false, [](SceneRef, SceneRef) { RenderFlags[0] = 1, GroundFogOn = 1; }},
        {"(b) smoothed mesh", true, [](SceneRef, SceneRef) {}},
        {"a luminous mesh", true, [](SceneRef, SceneRef mesh) { MakeLuminous(mesh.mesh); }},
        {"(a) fast anti-aliasing with depth and object ids", false,
         [](SceneRef, SceneRef) { SetRenderSettings(true), AntialiasDepth = -1, KeepBuffers(true, false, false); }},
        {"(a) glass, mirrors, soft shadows", false, [](SceneRef, SceneRef) {}},
        {"autostereogram of the mesh", true, [](SceneRef, SceneRef) { AutostereoRender = 1; }},
        {"video fields with adaptive anti-aliasing", false,
         [](SceneRef, SceneRef) { SetFields(0), AntialiasOn = 1, AntialiasDepth = 1; }, 6},
    };
    WithScenes([&](const Scene& spheres, const Scene& mesh, const std::vector<Scene>& scenes) {
        std::vector<std::vector<std::uint8_t>> one;
        for (const PictureCase& c : cases) {
            ShowCase(c, spheres, mesh, scenes);
            one.push_back(Still(1));
            EXPECT_GT(LitPixels(one.back()), Width * Height / c.litShare) << c.name;
            Undo(c, spheres, mesh);
        }
        for (std::size_t k = 0; k < cases.size(); ++k) {
            ShowCase(cases[k], spheres, mesh, scenes);
            EXPECT_EQ(PixelsApart(Still(4), one[k]), 0) << cases[k].name;
            Undo(cases[k], spheres, mesh);
        }
    });
}

// Esc pressed as the render starts, and the stop question answered with stop: the render ends
// stopped, with rows left untraced (the threads waiting for a row above end too, and rows put
// back are left), and the render after it gives the picture of a render never stopped.
TEST(RowThreadsProgramTest, RenderStoppedOnSeveralThreadsEndsAsOnOne) {
    InProgram([](plat::HeadlessHost& host) {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SkipObjectNaming = 1;
        const std::vector<Scene> scenes{BuildSpheresScene(hw, hh)};
        SkipObjectNaming = 0;
        ShowOnly(scenes[0], scenes);
        // Each way the pass hands rows to its threads: rows apart, rows that wait for the row
        // above (anti-aliasing), rows the calling thread finishes (an autostereogram, whose rows
        // of depths cost so little that four threads may trace them all before the stop is seen:
        // what the stop ends there is the building of the rows).
        struct Kind {
            const char* name;
            std::function<void()> set;
            bool rowsLeft;  // rows are left untraced
        };
        const Kind kinds[] = {
            {"plain", [] { SetRenderSettings(false); }, true},
            {"adaptive anti-aliasing", [] { SetRenderSettings(true), AntialiasDepth = 1; }, true},
            {"fast anti-aliasing", [] { SetRenderSettings(true), AntialiasDepth = -1; }, true},
            {"adaptive anti-aliasing, rows put back every 2 columns",
             [] { SetRenderSettings(true), AntialiasDepth = 1, RowsGiveWayEvery = 2; }, true},
            {"autostereogram", [] { SetRenderSettings(false), AutostereoRender = 1; }, false},
        };
        for (const auto& [name, set, rowsLeft] : kinds) {
            RowsGiveWayEvery = 0;
            set();
            const auto whole = Still(1);
            for (const int threads : {1, 4}) {
                int questions = 0;
                plat::SetMessageBoxHook([&](const plat::MessageBoxSpec&) -> std::optional<int> { return ++questions, 2; });  // the second button: stop
                host.Key(plat::vk::Escape, 27);
                CameraRayCount = 0;
                const auto stopped = Still(threads);
                const int rowsShown = RowsTraced;
                AnswerWithDefaults();
                EXPECT_EQ(questions, 1) << name << ", " << threads;
                EXPECT_EQ(CancelMark, "Q") << name << ", " << threads;
                // On several threads the stop may be seen before a worker traced its first ray
                // (under the ThreadSanitizer, starting a thread takes that long).
                if (threads == 1) {
                    EXPECT_GT(CameraRayCount, 0u) << name;
                }
                // One thread sees the stop within its first rows; four threads trace on while the
                // calling thread waits its turn at the processor, but not through the whole picture.
                if (rowsLeft || threads == 1) {
                    EXPECT_LT(CameraRayCount, static_cast<std::uint64_t>(Width * Height / (threads == 1 ? 2 : 1)))
                        << name << ", " << threads << ": rows left untraced";
                }
                EXPECT_GT(PixelsApart(stopped, whole), 0) << name << ", " << threads;
                // The wall behind the spheres lights every row: the stopped picture holds the rows
                // the render showed (and the one it stopped in), none that the workers traced beyond.
                EXPECT_LE(LitRows(stopped), rowsShown + 1) << name << ", " << threads;
                EXPECT_EQ(PixelsApart(Still(threads), whole), 0) << name << ", " << threads << ": the next render is whole";
                CameraRayCount = 0;
            }
        }
        AutostereoRender = 0, RowsGiveWayEvery = 0;
    });
}

}  // namespace
