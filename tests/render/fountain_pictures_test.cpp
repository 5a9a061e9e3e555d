// The fountain project (tests/fixtures/project/particle_fountain.qvo) opened as a file and its
// frames 1..40 rendered with the scan-line renderer at 320 x 240 as the render menu renders an
// animation: a cube, the spout, shoots small copies of itself up against a downward pull; they
// spin, fade, fall past the spout and bounce on the floor plane, a particle reflector 40 units
// below the spout's centre. The cached frames show the copies climb above the spout, later land
// in front of it, and darken; after the render the scene is the one opened and the pools are
// fitted to it again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../shell/staged_shell_fixture.h"
#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "materials/material_editor_state.h"
#include "model/capacity.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "render/frame_cache.h"
#include "render/render_buffers.h"
#include "render/render_command.h"
#include "render/render_settings.h"
#include "render/render_window.h"

namespace render_test {
namespace {

constexpr int W = 320, H = 240;

using Frame = std::string;  // W x H x 3 bytes, rows from the top

const std::uint8_t* Pixel(const Frame& f, int row, int column) {
    return reinterpret_cast<const std::uint8_t*>(&f[(std::size_t(row) * W + column) * 3]);
}

// The pixels of a frame that differ from the first frame's, where the copies are still inside
// the spout: the scene stands still, so these are the copies that left it. Their first and
// last row (H and -1 when none) and their mean grey.
struct Copies {
    int top = H, bottom = -1, pixels = 0;
    double grey = 0;
};

Copies CopiesIn(const Frame& f, const Frame& first) {
    Copies c;
    for (int row = 0; row < H; ++row)
        for (int column = 0; column < W; ++column) {
            const std::uint8_t* p = Pixel(f, row, column);
            if (std::equal(p, p + 3, Pixel(first, row, column))) continue;
            c.top = std::min(c.top, row), c.bottom = std::max(c.bottom, row);
            ++c.pixels;
            c.grey += (p[0] + p[1] + p[2]) / 3.0;
        }
    if (c.pixels > 0) c.grey /= c.pixels;
    return c;
}

// The rows of the spout: its white faces in the first frame.
std::pair<int, int> SpoutRows(const Frame& first) {
    int top = H, bottom = -1;
    for (int row = 0; row < H; ++row)
        for (int column = 0; column < W; ++column) {
            const std::uint8_t* p = Pixel(first, row, column);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) top = std::min(top, row), bottom = std::max(bottom, row);
        }
    return {top, bottom};
}

class FountainPicturesTest : public shell_test::StagedShellTest {
protected:
    static void OpenFountain() {
        EditorPreviewRender = 0;  // a material preview elsewhere in these tests would make the render a preview's
        DroppedFilePath = std::string(QV_FIXTURES) + "/project/particle_fountain.qvo";
        DroppedFilePending = 1;
        RunFileCommand(CommandOpenMerge[0]);
        DroppedFilePending = 0;
    }
    static std::vector<Frame> CachedFrames() {
        std::ifstream in(FrameCacheFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t frame = std::size_t{W} * H * 3;
        std::vector<Frame> frames;
        for (std::size_t at = 0; at + frame <= bytes.size(); at += frame) frames.push_back(bytes.substr(at, frame));
        return frames;
    }
};

TEST_F(FountainPicturesTest, TheRenderedFramesShowTheCopiesRiseAndFall) {
    Then([&] {
        OpenFountain();
        ASSERT_EQ(ParticleSystemCount, 1);
        ASSERT_EQ(ParticleSystemOn, 1);
        ASSERT_EQ(ImageWidth, W);
        ASSERT_EQ(ImageHeight, H);
        ASSERT_EQ(AnimStartFrame, 1);
        ASSERT_EQ(AnimEndFrame, 40);
        const int objects = ObjectCount;
        const std::vector<double> points(PointX.begin() + 1, PointX.begin() + ObjectLastPoint[ObjectCount] + 1);
        RunRenderCommand(803);
        PlaybackPlaying = 0;  // the render window plays the frames back; the loop would never wait
        EXPECT_EQ(LiveParticleCount, 0);
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(std::vector<double>(PointX.begin() + 1, PointX.begin() + ObjectLastPoint[ObjectCount] + 1), points);
        EXPECT_EQ(PointPoolBound(), ObjectLastPoint[ObjectCount]) << "the pools fitted again";
        const std::vector<Frame> frames = CachedFrames();
        ASSERT_EQ(frames.size(), 40u);
        const auto [spoutTop, spoutBottom] = SpoutRows(frames[0]);
        ASSERT_LT(spoutTop, spoutBottom) << "the spout in the first frame";
        std::vector<Copies> copies(1);  // copies[k]: frame k
        for (const Frame& f : frames) copies.push_back(CopiesIn(f, frames[0]));
        // The first copies climb for about twelve frames: each frame shows a copy higher than any
        // before, all of them above the spout.
        for (int k = 3; k <= 12; ++k) {
            SCOPED_TRACE(k);
            EXPECT_LT(copies[k].top, copies[k - 1].top);
            EXPECT_LT(copies[k].bottom, spoutTop);
        }
        EXPECT_LT(copies[12].top, spoutTop - 60);
        // From frame 26 on they have fallen past the spout onto the floor in front of it.
        for (int k = 26; k <= 40; ++k) EXPECT_GT(copies[k].bottom, spoutBottom + 15) << k;
        // And they fade: the young copies of frame 5 are much brighter than the crowd of frame 40.
        EXPECT_LT(copies[40].grey, 0.6 * copies[5].grey);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace render_test
