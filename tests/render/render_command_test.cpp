// The render commands in the running program: which render each command makes, the question
// before an animation replaces an unsaved one, refused buffers, and the scene exactly as it was
// after every still render.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/staged_shell_fixture.h"
#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "environment/light_defaults.h"
#include "environment/sky_values.h"
#include "generators/generator_services.h"
#include "materials/material_editor_state.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "platform/sys/memory.h"
#include "platform/ui/window.h"
#include "project/default_scene.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project/tree_order.h"
#include "raytrace/raytrace_settings.h"
#include "render/fire_flicker.h"
#include "render/frame_cache.h"
#include "render/playback.h"
#include "render/render_buffers.h"
#include "render/render_command.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_visibility.h"
#include "render/render_window.h"
#include "render/still_render.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "ui/messages.h"
#include "viewport/camera_space.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;

// Everything a still render must give back: the positions within a tolerance (0: bit for bit),
// the rest exactly.
struct SceneState {
    std::vector<double> points, centres;
    std::vector<std::uint8_t> visible;
    std::vector<std::int16_t> lightOn;
    std::vector<LightRecord> lights;
    std::int16_t background = 0, shadow = 0, texture = 0, lens = 0, halo = 0;
    std::int32_t start = 0, end = 0;
    static bool Near(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(std::fabs(a[i] - b[i]) <= tolerance)) return false;
        return true;
    }
    bool SameAs(const SceneState& o, double tolerance) const {
        return Near(points, o.points, tolerance) && Near(centres, o.centres, tolerance) && visible == o.visible &&
               lightOn == o.lightOn &&
               std::memcmp(lights.data(), o.lights.data(), lights.size() * sizeof(LightRecord)) == 0 &&
               lights.size() == o.lights.size() && background == o.background && shadow == o.shadow &&
               texture == o.texture && lens == o.lens && halo == o.halo && start == o.start && end == o.end;
    }
};

SceneState Snapshot() {
    SceneState s;
    for (std::int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
        s.points.insert(s.points.end(), {PointX[p], PointY[p], PointZ[p]});
    for (int n = 1; n <= ObjectCount; ++n) {
        for (int a = 0; a < 3; ++a) s.centres.push_back(ObjectCenter(n, a));
        s.visible.push_back(ObjectVisible(ObjectGroup, n));
        s.lightOn.push_back(LightOn[n]);
        s.lights.push_back(LightRecordTable[n]);
    }
    s.background = RenderFlags[0];
    s.shadow = ShadowOn, s.texture = ObjectTextureOn;
    s.lens = LensReflectionOn, s.halo = ObjectHaloOn;
    s.start = AnimStartFrame, s.end = AnimEndFrame;
    return s;
}

class RenderCommandTest : public shell_test::StagedShellTest {
protected:
    // A small picture, a cube in front of the camera, a fire with its lamp, a bone and a helper.
    void MakeScene() {
        ImageWidth = 64, ImageHeight = 48;
        // The camera's turn back to world space, as the render will use it, to place the objects.
        BuildCameraMatrix();
        CopyMatrix3(CurrentRotation, CameraMatrix);
        InvertMatrix3(CameraMatrix);
        cube_ = InFront(0, 400);
        MaterialColor1R[cube_] = 0.9, MaterialColor1G[cube_] = 0.1, MaterialColor1B[cube_] = 0.1;
        other_ = InFront(60, 400);
        fire_ = InFront(-60, 400);
        lamp_ = AddLamp();
        bone_ = InFront(0, 300);
        ObjectRecordTable[bone_].BoneKind = 1;
        helper_ = InFront(0, 500);
        ObjectRecordTable[helper_].HelperObject = 1;
        // Rest keys and animation bases as a modelled scene holds them, so that every frame
        // shows the scene as it stands.
        for (int n = 1; n <= ObjectCount; ++n)
            if (n != CameraObject) ResetObjectTracks(n);
        StoreAllAnimationBases();
        RenderFlags[1] = 0;
        AnimStartFrame = 1, AnimEndFrame = 20;
        CurrentFrame = 0;
        AnimationNotSaved = 0;
        RenderOutputKind = 0;
        PictureRendered = 0;
        boxes_.clear();
    }
    // A unit cube scaled by 40 at depth z in camera space, x across.
    static int InFront(double x, double z) {
        std::vector<test_scene::Point> pts;
        for (const auto& p : test_scene::CubePoints()) {
            const double c[3] = {x + 40 * p[0] - 20, 40 * p[1] - 20, z + 40 * p[2] - 20};
            test_scene::Point w;
            for (int i = 0; i < 3; ++i)
                w[i] = CameraMatrix(i + 1, 1) * c[0] + CameraMatrix(i + 1, 2) * c[1] + CameraMatrix(i + 1, 3) * c[2];
            w[0] += CameraPositionX, w[1] += CameraPositionY, w[2] += CameraPositionZ;
            pts.push_back(w);
        }
        const int n = test_scene::AddObject(pts, test_scene::CubeFacets());
        ObjectVisible(ObjectGroup, n) = 1;
        ResetBoxAccumulators();
        for (const auto& w : pts) GrowBoxAccumulators(w[0], w[1], w[2]);
        StoreObjectBoundingBox();  // its centre and frame, as the generators give them
        return n;
    }
    int AddLamp() {
        const double c[3] = {ObjectCenter(fire_, 0), ObjectCenter(fire_, 1), ObjectCenter(fire_, 2)};
        const int n = test_scene::AddObject({{c[0], c[1], c[2]}}, {}, KindLight);
        ResetBoxAccumulators();
        GrowBoxAccumulators(c[0], c[1], c[2]);
        StoreObjectBoundingBox();
        LightKind[n] = 2;
        LightRecordTable[n].ColorR = LightRecordTable[n].ColorG = LightRecordTable[n].ColorB = 0.5f;
        LightList[++LightCount] = static_cast<std::int16_t>(n);
        ObjectVisible(ObjectGroup, n) = 1;
        TreeRowState[TreeRowOfObject(n)].depth = 1;
        ObjectRecordTable[n].FireChild = 1;
        ObjectRecordTable[fire_].IsFire = 1;
        SurfaceRecordTable[fire_].FireFlicker = 1, SurfaceRecordTable[fire_].FireScale = 1;
        SurfaceRecordTable[fire_].FireVelocity = 0.5f;
        return n;
    }
    void Run(std::function<void()> step) {
        Then(std::move(step));
        ThenStop();
        RunUntilEnd();
    }
    int cube_ = 0, other_ = 0, fire_ = 0, lamp_ = 0, bone_ = 0, helper_ = 0;
};

TEST_F(RenderCommandTest, EveryStillRenderGivesTheSceneBack) {
    struct Case {
        const char* what;
        int kind, shadeMode, constReal;
        bool stop;
    } cases[] = {
        {"scan lines, flat", 843, 1, 0, false}, {"scan lines, per pixel", 843, 1, 1, false},
        {"ray traced", 843, 2, 1, false},       {"ray traced, stopped", 843, 2, 1, true},
        {"quick preview", 841, 1, 0, false},    {"autostereogram", 903, 1, 0, false},
    };
    // A level camera turns the scene by the identity and back, so nothing may change at all; the
    // start-up camera, tilted down, brings the points back up to the rounding of two turns.
    struct Camera {
        const char* what;
        bool level;
        double tolerance;
    } cameras[] = {{"level camera", true, 0}, {"start-up camera", false, 1e-9}};
    Run([&] {
        for (const Camera& cam : cameras) {
            SCOPED_TRACE(cam.what);
            ClearScene();
            CreateDefaultSceneObjects();
            if (cam.level) {
                CameraAngleX = 0;
                SetCameraFrameFromAngles();
                BuildCameraAxisMatrices();
            }
            MakeScene();
            for (const Case& c : cases) {
                ShadeMode = static_cast<std::int16_t>(c.shadeMode);
                ShadeConstReal = static_cast<std::int16_t>(c.constReal);
                ShadowOn = 1, ObjectTextureOn = 1;
                LensReflectionOn = 1, ObjectHaloOn = 1;  // no light or object uses them
                PictureRendered = 0;
                const SceneState before = Snapshot();
                if (c.stop) CancelMark = "Q";  // emptied when the render starts: it still renders
                RunRenderCommand(c.kind);
                EXPECT_TRUE(Snapshot().SameAs(before, cam.tolerance)) << c.what;
                EXPECT_NE(PictureRendered, 0) << c.what;
                EXPECT_EQ(RenderRunning, 0) << c.what;
                EXPECT_EQ(ImageBuffer.size(), 64u * 48 * 3) << c.what;
                EXPECT_TRUE(GlowLayer.Empty() && DepthBuffer.Empty()) << c.what;
                EXPECT_EQ(QuickRenderMode | AutostereoRender, 0) << c.what;
            }
        }
    });
}

// The fire lamp flickers before the scene moves into camera space, and the sky is prepared
// after the camera pass, from the render's own projection.
// The keys of the tool modes: "f" renders the picture, "s" a quick preview.
TEST_F(RenderCommandTest, TypedKeysRenderTheStillPictureAndThePreview) {
    struct Case {
        const char* key;
        int shadeMode;
        bool scanLines;
    } cases[] = {{"f", 1, true}, {"f", 2, false}, {"s", 1, false}};
    for (const Case& c : cases) {
        Then([&] {
            MakeScene();
            ShadeMode = static_cast<std::int16_t>(c.shadeMode), ShadeConstReal = 1;
            // Only the cube in front: a quick preview would show the bone before it.
            ObjectVisible(ObjectGroup, bone_) = ObjectVisible(ObjectGroup, helper_) = 0;
            ImageBuffer.clear();
            plat::SetFocus(MainWindow);
            host_->Type(c.key);
        });
        Then([&] {
            EXPECT_NE(PictureRendered, 0) << c.key;
            ASSERT_EQ(ImageBuffer.size(), 64u * 48 * 3) << c.key;
            // The red cube in the middle of the picture (columns 24..40, rows 16..32), lit or drawn
            // like the camera view. Probed off its centre: the preview marks the lights at the
            // origin there, which the start-up camera looks at.
            const std::uint8_t* p = &ImageBuffer[(20 * 64 + 28) * 3];
            EXPECT_GT(p[0], p[1]) << c.key;
            EXPECT_GT(p[0], p[2]) << c.key;
        });
    }
    ThenStop();
    RunUntilEnd();
}

TEST_F(RenderCommandTest, TheFullRenderRunsItsStepsInOrder) {
    Run([&] {
        MakeScene();
        // Textures on, so that the fire's noise table is filled for the render.
        ShadeMode = 1, ShadeConstReal = 1, ObjectTextureOn = 1;
        ASSERT_GT(BackgroundObject, 0);
        ObjectVisible(ObjectGroup, BackgroundObject) = 1;  // a sky in the render
        BackgroundType = 1;
        SurfaceRecordTable[fire_].FireFlicker = 0;
        RunRenderCommand(843);
        const double still[3] = {LightPosition(lamp_, 0), LightPosition(lamp_, 1), LightPosition(lamp_, 2)};
        // The same flicker on its own: how far the lamp moves at frame 0.
        SurfaceRecordTable[fire_].FireFlicker = 1;
        LightOn[lamp_] = 1;
        FlickerFireLamps(1);
        double moved = 0;
        for (int a = 0; a < 3; ++a) moved += std::pow(ObjectCenter(lamp_, a) - LightDirectionVector(lamp_, a), 2);
        FlickerFireLamps(0);
        LightOn[lamp_] = 0;
        ASSERT_GT(moved, 1e-6);
        RunRenderCommand(843);
        double seen = 0;
        for (int a = 0; a < 3; ++a) seen += std::pow(LightPosition(lamp_, a) - still[a], 2);
        EXPECT_NEAR(seen, moved, 1e-6);  // the camera turns the offset without changing its length
        // Corner 0 of the picture is (-W/2, H/2, F) turned by the camera, F the render's own.
        const double f[3] = {-ImagePlaneWidth / 2, ImagePlaneHeight / 2, FocalFactor};
        for (int i = 0; i < 3; ++i) {
            const double v =
                CameraMatrix(i + 1, 1) * f[0] + CameraMatrix(i + 1, 2) * f[1] + CameraMatrix(i + 1, 3) * f[2];
            EXPECT_NEAR(ImagePlaneCorners(0, i), v, 1e-9) << i;
        }
        EXPECT_GT(ObjectFrustumCode[cube_], 0);  // projected into the picture
    });
}

TEST_F(RenderCommandTest, EachCommandMakesItsRender) {
    struct Case {
        const char* what;
        int kind, frame;
        bool editorPreview, notSaved;
        int answer;    // index of the button a question gets; -1 none expected
        int output;    // RenderOutputKind afterwards: 0 no animation render
        bool picture;  // a still picture was rendered
    } cases[] = {
        {"843 at frame 5: one frame to files", 843, 5, false, true, -1, 2, false},
        {"843 at frame 0: still", 843, 0, false, true, -1, 0, true},
        {"843 from an editor preview at frame 5: still", 843, 5, true, false, -1, 0, true},
        {"802 asks, Cancel", 802, 0, false, true, 2, 0, false},
        {"802 asks, No", 802, 0, false, true, 1, 1, false},
        {"803 saved: no question", 803, 0, false, false, -1, 2, false},
        {"803 asks, Cancel", 803, 0, false, true, 2, 0, false},
        {"unknown number", 999, 0, false, true, -1, 0, false},
    };
    Run([&] {
        MakeScene();
        ShadeMode = 1, ShadeConstReal = 0;
        for (const Case& c : cases) {
            CurrentFrame = c.frame;
            EditorPreviewRender = c.editorPreview ? 255 : 0;
            if (c.editorPreview) ImageBuffer.assign(64 * 48 * 3, 0);
            AnimationNotSaved = c.notSaved ? 255 : 0;
            RenderOutputKind = 0;
            PictureRendered = 0;
            boxes_.clear();
            if (c.answer >= 0) answers_.push_back(c.answer == 1 ? plat::kIdNo : plat::kIdCancel);
            RunRenderCommand(c.kind);
            EXPECT_EQ(RenderOutputKind, c.output) << c.what;
            if (c.answer >= 0) {
                ASSERT_EQ(boxes_.size(), 1u) << c.what;
                EXPECT_NE(boxes_[0].find("AVI"), std::string::npos) << c.what;
            } else {
                EXPECT_TRUE(boxes_.empty()) << c.what;
            }
            EXPECT_EQ(AnimStartFrame, 1) << c.what;
            EXPECT_EQ(AnimEndFrame, 20) << c.what;
            if (!c.editorPreview && c.output == 0) {
                EXPECT_EQ(PictureRendered != 0, c.picture) << c.what;
            }
            answers_.clear();
            EditorPreviewRender = 0;
        }
    });
}

TEST_F(RenderCommandTest, TheQuestionPutsTheRenderWindowAsideAndNoIsItsDefault) {
    Run([&] {
        MakeScene();
        RunRenderCommand(841);
        ASSERT_NE(RenderWindowHandle, 0);
        ASSERT_FALSE(plat::IsMinimized(RenderWindowHandle));
        AnimationNotSaved = 255;
        // One frame: a range would end in playback, whose polling never lets this loop idle.
        AnimStartFrame = AnimEndFrame = 1;
        RunRenderCommand(802);  // unanswered: the default button
        EXPECT_EQ(boxes_.size(), 1u);
        // The render itself brings the window back, so its being put aside for the question
        // cannot be seen from here any more.
        EXPECT_EQ(RenderOutputKind, 1);  // No: rendered without saving
    });
}

TEST_F(RenderCommandTest, AnAnimationRenderedWithMotionBlurBlendsItsSubframes) {
    // Nothing moves between frames here, so every sub-frame is the same picture P and a blended
    // byte c, the sum of c x w over the weights of its sub-frames rounded once, stays c.
    const fs::path temp = fs::temp_directory_path() / ("qv_blur_cmd_" + std::to_string(::getpid()));
    fs::create_directories(temp);
    Run([&] {
        MakeScene();
        ShadeMode = 1, ShadeConstReal = 1;
        SurfaceRecordTable[fire_].FireFlicker = 0;
        TempFolderMode = 1;
        TempFolder = temp.string() + "/";
        AnimStartFrame = 1, AnimEndFrame = 2;
        auto cachedFrames = [] {
            PlaybackPlaying = 0;
            std::ifstream in(FrameCacheFile, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        MotionBlurOn = 0;
        RunRenderCommand(803);
        const std::string sharp = cachedFrames();
        const std::size_t frame = 64 * 48 * 3;
        ASSERT_EQ(sharp.size(), 2 * frame);
        // Two frames with one in-between: frame 2 blends stretched frames 1, 2 and 3 with the raw
        // weights 0.4, 0.4 + 0.6 / 2 and 1.5.
        MotionBlurOn = 1, MotionBlurFrames = 2, MotionBlurInbetweens = 1;
        AnimationNotSaved = 0;
        RunRenderCommand(803);
        const std::string blurred = cachedFrames();
        ASSERT_EQ(blurred.size(), 2 * frame);
        EXPECT_EQ(blurred.substr(0, frame), sharp.substr(0, frame));  // no history: unblended
        std::size_t lit = 0;
        for (std::size_t i = 0; i < frame; ++i) {
            ASSERT_EQ(blurred[frame + i], sharp[frame + i]) << i;
            lit += sharp[frame + i] != 0;
        }
        EXPECT_GT(lit, frame / 10);  // the picture is not just the black background
        EXPECT_EQ(AnimStartFrame, 1);
        EXPECT_EQ(AnimEndFrame, 2);
        // Only the frame cache is left in the temporary folder.
        for (const auto& e : fs::directory_iterator(temp)) EXPECT_EQ(e.path().string(), FrameCacheFile);
        MotionBlurOn = 0;
        TempFolderMode = 0;
        TempFolder.clear();
    });
    DeleteFrameCache();
    fs::remove_all(temp);
}

TEST_F(RenderCommandTest, RefusedBuffersRenderNothingAndRestoreTheSwitches) {
    Run([&] {
        MakeScene();
        RunRenderCommand(843);  // a first picture of this size
        const int light = LightList[1];
        LightRecordTable[light].StarOn = 1;  // lens effects in use: the glow layer is wanted
        LightKind[light] = 1;
        ObjectVisible(ObjectGroup, light) = 1;
        LensReflectionOn = 1;
        PictureRendered = 0;
        QueuedMessageCount = 0;
        const SceneState before = Snapshot();
        plat::SetFreeMemoryOverride(64 * 48 * 4 + 1000);
        RunRenderCommand(843);
        plat::SetFreeMemoryOverride(1ull << 32);
        EXPECT_EQ(PictureRendered, 0);
        ASSERT_GE(QueuedMessageCount, 1);
        EXPECT_NE(QueuedMessage[1].find("picture buffers"), std::string::npos) << QueuedMessage[1];
        EXPECT_TRUE(Snapshot().SameAs(before, 0));
    });
}

TEST_F(RenderCommandTest, AnObjectSwitchedOffAtTheFrameIsLeftOutOfTheFullRenderOnly) {
    Run([&] {
        MakeScene();
        TrackKeyCount(other_ - 1, 4) = 1;
        KeyFrame(1, other_ - 1, 4) = 3;
        KeyOff(1, other_ - 1) = 0;
        CurrentFrame = 5;
        EditorPreviewRender = 255;  // a still render at frame 5
        ImageBuffer.assign(64 * 48 * 3, 0);
        RunRenderCommand(843);
        EXPECT_EQ(ObjectFrustumCode[other_], 0);  // not projected: not rendered
        EXPECT_GT(ObjectFrustumCode[cube_], 0);
        EXPECT_EQ(ObjectVisible(ObjectGroup, other_), 1);
        EditorPreviewRender = 0;
        RunRenderCommand(841);
        EXPECT_GT(ObjectFrustumCode[other_], 0);  // the quick preview shows it
    });
}

TEST_F(RenderCommandTest, HidingCoversLightsCameraBackgroundHelpersAndBones) {
    Run([&] {
        MakeScene();
        ASSERT_GT(CameraObject, 0);
        ASSERT_GT(BackgroundObject, 0);
        ObjectVisible(ObjectGroup, CameraObject) = 1;
        ObjectVisible(ObjectGroup, BackgroundObject) = 1;
        const int light = LightList[1];
        ObjectVisible(ObjectGroup, light) = 1;
        const SceneState before = Snapshot();
        HideNonRenderObjects(1);
        for (int n : {light, static_cast<int>(CameraObject), static_cast<int>(BackgroundObject), bone_, helper_})
            EXPECT_EQ(ObjectVisible(ObjectGroup, n), 0) << n;
        EXPECT_EQ(LightOn[light], 1);
        EXPECT_EQ(RenderFlags[0], 1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, cube_), 1);
        HideNonRenderObjects(0);
        EXPECT_TRUE(Snapshot().SameAs(before, 0));
        EXPECT_EQ(LightOn[light], 0);
        EXPECT_EQ(RenderFlags[0], 0);

        QuickRenderMode = 255;  // a quick render shows helpers and bones
        HideNonRenderObjects(1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, bone_), 1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, helper_), 1);
        HideNonRenderObjects(0);
        QuickRenderMode = 0;
        RenderFlags[1] = 255;  // bones rendered
        HideNonRenderObjects(1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, bone_), 1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, helper_), 0);
        HideNonRenderObjects(0);
        EXPECT_TRUE(Snapshot().SameAs(before, 0));
    });
}

TEST_F(RenderCommandTest, TheQuickPreviewTakesTheCameraViewportsLook) {
    Run([&] {
        MakeScene();
        const int saved = ViewportCount;
        ViewportCount = 0;  // no camera viewport open: lines, shading 0
        bool failed = true;
        SetUpPreviewView(failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(ViewportRecordTable[0].Lines, 2);
        EXPECT_EQ(ViewportRecordTable[0].Shading, 0);
        EXPECT_TRUE(ViewportRecordTable[0].DepthBuffer.empty());
        ViewportCount = saved;

        ASSERT_GE(ViewportRecordTable.size(), 3u);
        ViewportCount = std::max(ViewportCount, 2);
        ViewportRecordTable[1].ViewType = 2;
        ViewportRecordTable[2].ViewType = 0;
        ViewportRecordTable[2].Shading = 3;
        ViewportRecordTable[2].Lines = 4;
        SetUpPreviewView(failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(ViewportRecordTable[0].Shading, 3);
        EXPECT_EQ(ViewportRecordTable[0].Lines, 4);
        EXPECT_EQ(ViewportRecordTable[0].DepthBuffer.size(), 64u * 48);

        // Room for the larger picture (9 MB beyond the 2 MiB reserve) but not for the 12 MB depth
        // buffer: message 137, and the preview draws nothing.
        ImageWidth = 2000, ImageHeight = 1500;
        QueuedMessageCount = 0;
        const SceneState before = Snapshot();
        plat::SetFreeMemoryOverride(11500000);
        PictureRendered = 0;
        RunRenderCommand(841);
        plat::SetFreeMemoryOverride(1ull << 32);
        EXPECT_EQ(PictureRendered, 0);
        ASSERT_GE(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedMessage[1].rfind("The object cannot be created", 0), 0u) << QueuedMessage[1];
        EXPECT_TRUE(Snapshot().SameAs(before, 0));
        EXPECT_EQ(RenderRunning, 0);
    });
}

// A plane is stretched for the render and intersected exactly; its box gives it a normal that
// points down, which the ray tracer turns towards a camera above it. Lit by the scene's sun, the
// floor must look like a mesh floor at the same height (two-sided, flat, the same material).
TEST_F(RenderCommandTest, AnAnalyticPlaneSeenFromAboveIsLitLikeAMeshFloor) {
    auto floorPixels = [&](int kind) {
        MakeScene();
        for (int n : {cube_, other_, fire_, lamp_, bone_, helper_}) ObjectVisible(ObjectGroup, n) = 0;
        const double W = kind == KindPlane ? WorldLimit : 20000, y = -50;
        const int n =
            test_scene::AddObject({{-W, y, -W}, {W, y, -W}, {W, y, W}, {-W, y, W}}, {{1, 2, 3}, {1, 3, 4}}, kind);
        const double box[6] = {-W, W, y, y, -W, W};
        for (int k = 0; k < 6; ++k) ObjectBox(k, n) = box[k];
        ObjectTwoSided[n] = true;
        ObjectRecordTable[n].Smooth = 0;
        ObjectVisible(ObjectGroup, n) = 1;
        MaterialColor1R[n] = MaterialColor1G[n] = MaterialColor1B[n] = 0.6;
        ShadeMode = 2, ShadeConstReal = 1;
        ShadowOn = 0, ReflectionOn = 0, TransparentOn = 0, ObjectTextureOn = 0;
        RunRenderCommand(843);
        std::vector<int> rows;
        for (int r = 30; r < 48; ++r)
            for (int k = 0; k < 3; ++k) rows.push_back(ImageBuffer[(r * 64 + 32) * 3 + k]);
        return rows;
    };
    Run([&] {
        const std::vector<int> plane = floorPixels(KindPlane);
        ClearScene();
        CreateDefaultSceneObjects();
        const std::vector<int> mesh = floorPixels(KindMesh);
        EXPECT_EQ(plane, mesh);
        const int grey = mesh[3 * 17];
        EXPECT_GT(grey, 0.25 * 0.6 * 255 + 10) << "the sun lights the mesh floor";
    });
}

}  // namespace
}  // namespace render_test
