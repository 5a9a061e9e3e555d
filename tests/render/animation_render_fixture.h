/*
 * Replaces the frame renderer with a lambda that stamps the current frame number into the picture
 * and logs the pass, then runs the real animation render over it. SetUp puts the process-wide
 * render, camera and particle settings into a known state, and TearDown resets those that could
 * reach the next test. A test places objects, keys or a particle system, calls Render, then
 * compares the logged passes, the recorded calls and the bytes of the cache file.
 */
#pragma once
// The animation render over small scenes with a test renderer that writes the (stretched) frame
// number into every byte of the picture, so that every pass and every cached frame can be told
// apart; helpers for keys, particle systems and the cached frames.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "app/startup_defaults.h"
#include "desk/viewport_layout.h"
#include "model/capacity.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "platform/sys/disk.h"
#include "project/project_state.h"
#include "project/tree_order.h"
#include "render/animation_render.h"
#include "render/render_buffers.h"
#include "render_window_fixture.h"
#include "shell/shell_defaults.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "viewport/viewport_settings.h"

namespace render_test {

namespace fs = std::filesystem;

class AnimationRenderTest : public RenderWindowTest {
protected:
    void SetUp() override {
        RenderWindowTest::SetUp();
        test_scene::FreshScene();
        InitViewportColors();
        DimWorkTables();
        DimVector(ParticleSeed, 99);  // the particle tables start-up sizes
        DimVector(ParticleSystemName, 99);
        LiveParticle.Dim(MaxObjects, 2);
        ViewportRecordTable.assign(11, ViewportRecord{});
        ShadeMode = 1, ShadeConstReal = 1, ObjectTextureOn = 1, ShadowOn = 0;
        AutostereoRender = QuickRenderMode = 0;
        RenderOutputKind = 2;
        AnimationRenderActive = 255;
        RenderFieldsFile = RenderFieldsScreen = 0;
        FieldDominance = 0;
        MotionBlurOn = 0;
        ParticleSystemOn = 0;
        LiveParticleCount = 0;
        TempFolderMode = 0;
        AnimFramesPerSecond = 25;
        CameraZoom = 2000, CameraFocus = 100;
        BuildCameraAxisMatrices();
        BuildCameraMatrix();
        ImageWidth = 6, ImageHeight = 4;
        ImageBuffer.assign(std::size_t{640} * 480 * 3, 0);  // the picture start-up makes
        // The lambda captures this fixture, so it must not outlive the test; TearDown clears it
        // first.
        AnimationFrameRenderer = [this] {
            // Fills the whole buffer, whatever size it has at that moment. One byte holds the
            // number, so frames 1 to 255 stay distinct, but frame 200 looks like the fill of
            // MakeOldCache.
            for (auto& b : ImageBuffer) b = static_cast<std::uint8_t>(CurrentFrame);
            passes_.push_back(CurrentFrame);
            StandInCalls.push_back("Render(" + std::to_string(CurrentFrame) + ")");
            // Runs after the picture is written and the pass logged, so a hook that changes state
            // in mid-render already finds this pass in both logs.
            if (onFrame_) onFrame_();
        };
        // Cleared last, so that calls recorded during the set-up don't show up in a test's
        // expectations.
        StandInCalls.clear();
    }
    void TearDown() override {
        AnimationFrameRenderer = nullptr;
        PlaybackPlaying = 0;
        DeleteFrameCache();
        // A render may have moved FrameCacheFile on to another file, so the earlier cache is
        // removed by its remembered path. If it is already gone, remove just returns false.
        if (!oldCache_.empty()) fs::remove(oldCache_);
        // SetUp doesn't touch the disk space override or the memory cap, so a test that changes
        // them relies on this reset.
        plat::ClearFreeDiskSpaceOverride();
        FreeMemoryCap = FreeMemoryCapDefault;
        ParticleSystemOn = 0;
        ParticleSystemCount = 0;
        LiveParticleCount = 0;
        AnimationRenderActive = 0;
        RenderOutputKind = 0;
        QueuedMessageCount = 0;
        RenderWindowTest::TearDown();
    }

    void Render(int start, int end) {
        AnimStartFrame = start;
        AnimEndFrame = end;
        RenderAnimation();
    }
    // A cache of `frames` frames left by an earlier render.
    void MakeOldCache(int frames) {
        AnimStartFrame = 1, AnimEndFrame = frames;
        RenderWindowImageWidth = ImageWidth, RenderWindowImageHeight = ImageHeight;
        // The buffer is cut to exactly one frame, 6 x 4 x 3 = 72 bytes at the default size, each
        // byte 200.
        ImageBuffer.assign(static_cast<std::size_t>(ImageWidth) * ImageHeight * 3, 200);
        // A failed assertion leaves only this helper, not the calling test; oldCache_ then stays
        // empty.
        ASSERT_TRUE(CreateFrameCache());
        for (int k = 0; k < frames; ++k) AppendFrameToCache();
        oldCache_ = FrameCacheFile;
    }
    // Frame k of the cache, one byte per pixel row (the first byte of the row).
    std::vector<int> CachedRows(int k) const {
        std::ifstream in(FrameCacheFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t row = static_cast<std::size_t>(ImageWidth) * 3;
        const std::size_t frame = row * ImageHeight;
        std::vector<int> rows;
        for (int r = 0; r < ImageHeight; ++r) {
            // Frames count from 1 and lie back to back without a header. At 6 x 4 a row has 18
            // bytes and a frame 72, so frame 2, row 1 starts at 72 + 18 = 90.
            const std::size_t at = (k - 1) * frame + r * row;
            // A row beyond the end of the file gives -1, which no stored byte can equal; the cast
            // keeps bytes above 127 positive.
            rows.push_back(at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : -1);
        }
        return rows;
    }
    // Keeps the render passes beside the calls that start with the prefix, in recorded order, so a
    // test can see between which passes a call fell.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : StandInCalls)
            if (c.rfind(prefix, 0) == 0 || c.rfind("Render(", 0) == 0) out.push_back(c);
        return out;
    }
    // Only the upper end is checked: an index past the queue gives an empty text.
    std::string QueuedText(int i) const { return i <= QueuedMessageCount ? QueuedMessage[static_cast<std::size_t>(i)] : ""; }

    // A mesh (one triangle) visible or hidden in group 1.
    static int Mesh(bool visible) {
        const int n = test_scene::AddTriangle(0);
        ObjectVisible(1, n) = visible ? 1 : 0;
        return n;
    }
    static void SetKeys(int n, int track, const std::vector<int>& frames) {
        // Objects count from 1 but the track tables from 0, while keys count from 1. SetKeys(3, t,
        // {5, 9}) stores count 2 at (2, t), then 5 and 9 as keys 1 and 2. Keys beyond a shorter
        // new count aren't erased; the count alone ends the list.
        TrackKeyCount(n - 1, track) = static_cast<std::int16_t>(frames.size());
        for (std::size_t k = 0; k < frames.size(); ++k) KeyFrame(static_cast<int>(k + 1), n - 1, track) = frames[k];
    }
    static std::vector<int> Keys(int n, int track) {
        std::vector<int> v;
        for (int k = 1; k <= TrackKeyCount(n - 1, track); ++k) v.push_back(KeyFrame(k, n - 1, track));
        return v;
    }
    // One particle system with settings of more decimals than a rounding would keep.
    static void OneParticleSystem(int start, int end) {
        // Fills slot 1 only and leaves ParticleSystemOn as it is, which is 0 after SetUp.
        ParticleSystemCount = 1;
        ParticleRefObject[1] = 0;
        ParticleNo[1] = 1, ParticleNoVar[1] = 0;
        ParticleStartFrame[1] = start, ParticleEndFrame[1] = end;
        ParticleGenEveryNFrame[1] = 3, ParticleGenEveryNFrameVar[1] = 1;
        ParticleLifetime[1] = 7, ParticleLifetimeVar[1] = 2;
        ParticleVVectorVelocity[1] = 1.23456789, ParticleVVectorVelocityVar[1] = 0.0123;
        ParticleRotation[1] = {0.333333, -1.05, 2.0001};
        ParticleRotationVar[1] = {0.01, 0.02, 0.037};
        ParticleWhirlInnerVelocity[1] = 3.14159, ParticleWhirlInnerVelocityVar[1] = 0.001;
        ParticleWhirlOuterVelocity[1] = 2.71828, ParticleWhirlOuterVelocityVar[1] = 0.005;
        ParticleTurbulenceStrength[1] = 0.123456;
        ParticleAcceleration[1] = 9.87654321, ParticleAccelerationVar[1] = 0.0777;
        ParticleRandom[1] = 0.5;
    }

    std::vector<int> passes_;
    std::function<void()> onFrame_;
    std::string oldCache_;
};

}  // namespace render_test
