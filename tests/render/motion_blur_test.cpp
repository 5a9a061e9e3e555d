// Motion blur through the animation render: the weights, the stretched time line and which
// sub-frames reach the frame cache, the blended pictures, the ring of temporary files and its
// layout, failures of those files, and what the render puts back. The test renderer fills the
// picture with a value per stretched frame, so every blended byte can be computed by hand.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation_render_fixture.h"
#include "raytrace/field_rows.h"
#include "render/motion_blur.h"

namespace render_test {
namespace {

class MotionBlurTest : public AnimationRenderTest {
protected:
    void SetUp() override {
        AnimationRenderTest::SetUp();
        dir_ = fs::temp_directory_path() / ("qv_blur_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        TempFolderMode = 1;
        TempFolder = dir_.string() + "/";
        MotionBlurOn = 1;
        AnimationFrameRenderer = [this] {
            const int v = value_(CurrentFrame);
            for (auto& b : ImageBuffer) b = static_cast<std::uint8_t>(v);
            passes_.push_back(CurrentFrame);
            if (!MotionBlurSubframeOnly) outputs_.push_back(CurrentFrame);
            if (onFrame_) onFrame_();
        };
    }
    void TearDown() override {
        MotionBlurOn = 0;
        TempFolderMode = 0;
        TempFolder.clear();
        AnimationRenderTest::TearDown();
        fs::remove_all(dir_);
    }
    void Blur(int frames, int inbetweens) {
        MotionBlurFrames = static_cast<std::int16_t>(frames);
        MotionBlurInbetweens = static_cast<std::int16_t>(inbetweens);
    }
    // The temporary files in the folder other than the frame cache.
    std::vector<std::string> SubframeFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().string() != FrameCacheFile) names.push_back(e.path().filename().string());
        return names;
    }
    std::vector<int> Cached(int k) const { return CachedRows(k); }

    fs::path dir_;
    std::function<int(int)> value_ = [](int f) { return f; };
    std::vector<int> outputs_;
};

TEST_F(MotionBlurTest, WeightsFavourTheNewestSubframe) {
    struct Case {
        const char* name;
        int frames, inbetweens, subframe;
        std::vector<double> weights;  // oldest first
    } cases[] = {
        {"two frames", 2, 0, 1, {0.4 / 1.9, 1.5 / 1.9}},
        {"two frames, three in-betweens", 2, 3, 4, {0.1, 0.1375, 0.175, 0.2125, 0.375}},
        // Three sub-frames so far of a ring of 37: raw 0.4, 0.7, 1.5.
        {"history not full yet", 10, 3, 2, {0.4 / 2.6, 0.7 / 2.6, 1.5 / 2.6}},
        // A full ring of three: raw 0.4, 0.7, 1.5, whatever the count.
        {"ring full", 2, 1, 40, {0.4 / 2.6, 0.7 / 2.6, 1.5 / 2.6}},
        {"first sub-frame", 2, 0, 0, {1.0}},
    };
    for (const Case& c : cases) {
        MotionBlurSlots = (c.frames - 1) * (c.inbetweens + 1) + 1;
        MotionBlurSubframe = c.subframe;
        ComputeMotionBlurWeights();
        for (std::size_t e = 0; e < c.weights.size(); ++e)
            EXPECT_NEAR(MotionBlurWeights[e], c.weights[e], 1e-12) << c.name << " " << e;
    }
    MotionBlurSlots = 2, MotionBlurSubframe = 1;
    ComputeMotionBlurWeights();
    EXPECT_NEAR(MotionBlurWeights[0], 0.210526, 1e-6);
    EXPECT_NEAR(MotionBlurWeights[1], 0.789474, 1e-6);
}

TEST_F(MotionBlurTest, TheStretchedTimeLineAndTheOutputFrames) {
    struct Case {
        const char* name;
        int frames, inbetweens, start, end;
        int firstPass, lastPass;
        std::vector<int> outputs;  // stretched frames that reach the cache
        std::vector<int> cached;   // the value of each cached frame
    } cases[] = {
        // Frames 5..10 stretched by 4: the first output 17 has the history 13..16. Values 5f + 50,
        // each blended byte the rounded sum of the shares: frame 17 = 115 x 0.1 + 120 x 0.1375
        // + 125 x 0.175 + 130 x 0.2125 + 135 x 0.375 = 128.125, every later output 20 more.
        // (With 4f + 50 every sum would end in exactly .5.)
        {"range 5..10", 2, 3, 5, 10, 13, 37, {17, 21, 25, 29, 33, 37}, {128, 148, 168, 188, 208, 228}},
        // From frame 1 there is no history: the first frame is output unblended (55), frame 2 is
        // stretched frame 5 = 5.5 + 8.25 + 11.375 + 14.875 + 28.125 = 68.125.
        {"range from 1", 2, 3, 1, 2, 1, 5, {1, 5}, {55, 68}},
        // No in-betweens: each frame blends the one before, 0.4 / 1.9 and 1.5 / 1.9; frame 3 is
        // (60 x 0.4 + 65 x 1.5) / 1.9 = 63.95, frame 4 (65 x 0.4 + 70 x 1.5) / 1.9 = 68.95.
        {"no in-betweens", 2, 0, 3, 4, 2, 4, {3, 4}, {64, 69}},
    };
    value_ = [](int f) { return 5 * f + 50; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blur(c.frames, c.inbetweens);
        passes_.clear(), outputs_.clear();
        int displayEnd = 0;
        onFrame_ = [&] { displayEnd = DisplayEndFrame; };
        Render(c.start, c.end);
        std::vector<int> passes;
        for (int f = c.firstPass; f <= c.lastPass; ++f) passes.push_back(f);
        EXPECT_EQ(passes_, passes);
        EXPECT_EQ(outputs_, c.outputs);
        EXPECT_EQ(displayEnd, c.end);
        ASSERT_EQ(FrameCacheFrameCount, static_cast<int>(c.cached.size()));
        for (std::size_t k = 0; k < c.cached.size(); ++k)
            EXPECT_EQ(Cached(static_cast<int>(k + 1)), std::vector<int>(4, c.cached[k])) << k;
        EXPECT_EQ(AnimStartFrame, c.start);
        EXPECT_EQ(AnimEndFrame, c.end);
        EXPECT_FALSE(MotionBlurActive);
        EXPECT_TRUE(SubframeFiles().empty());
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

// With video fields each sub-frame renders only its field's rows (the others stay black); a
// still picture of 200 must stay exactly 200.
TEST_F(MotionBlurTest, FieldRowsAreBlendedFromTheSubframesThatRenderedThem) {
    struct Case {
        const char* name;
        int inbetweens;
        std::vector<int> frame1, frame2;  // first byte of each row of the cached frames
    } cases[] = {
        // Passes 1 (rows 0, 2), 2 (rows 1, 3), 3 (the last, whole), weights 0.4 / 1.9, 1.5 / 1.9.
        // Frame 1's second field has no older sub-frame of its rows: 200. Frame 2: rows 0, 2
        // only from pass 3, rows 1, 3 200 x 0.4 / 1.9 + 200 x 1.5 / 1.9 = 42.1 + 157.9.
        {"no in-betweens", 0, {200, 200, 200, 200}, {200, 200, 200, 200}},
        // Sub-frames 1 (rows 0, 2), 2 and 3 (rows 1, 3), 4 (rows 0, 2), 5 (whole); raw weights
        // 0.4, 0.7, 1.5. Frame 1's second field: 0.7 and 1.5 over 2.2, 63.6 + 136.4. Frame 2:
        // rows 0, 2 from 4 and 5 (63.6 + 136.4), rows 1, 3 from 3 and 5 (0.4 and 1.5 over 1.9).
        {"one in-between", 1, {200, 200, 200, 200}, {200, 200, 200, 200}},
    };
    AnimationFrameRenderer = [this] {
        const std::size_t row = static_cast<std::size_t>(ImageWidth) * 3;
        for (int r = 0; r < ImageHeight; ++r)
            if (RowInCurrentField(r, 0)) std::fill_n(ImageBuffer.begin() + r * row, row, std::uint8_t{200});
        passes_.push_back(CurrentFrame);
    };
    RenderFieldsFile = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blur(2, c.inbetweens);
        passes_.clear();
        Render(1, 2);
        EXPECT_EQ(static_cast<int>(passes_.size()), 2 * (c.inbetweens + 1) + 1);
        ASSERT_EQ(FrameCacheFrameCount, 2);
        EXPECT_EQ(Cached(1), c.frame1);
        EXPECT_EQ(Cached(2), c.frame2);
        EXPECT_TRUE(SubframeFiles().empty());
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

// A picture that does not move blends back to itself, byte for byte, through a full ring of 37
// sub-frames (cutting each share down on its own would take a 51 to about 30).
TEST_F(MotionBlurTest, AStillPictureComesOutUnchangedThroughAFullRing) {
    ImageWidth = 16, ImageHeight = 16;
    const std::size_t bytes = std::size_t{16} * 16 * 3;
    AnimationFrameRenderer = [&] {
        for (std::size_t i = 0; i < bytes; ++i) ImageBuffer[i] = static_cast<std::uint8_t>(i % 256);
        passes_.push_back(CurrentFrame);
    };
    Blur(10, 3);
    Render(9, 10);  // output frames 33 (after the history 1..32) and 37 (after 1..36, the ring full)
    ASSERT_EQ(passes_.size(), 37u);
    ASSERT_EQ(FrameCacheFrameCount, 2);
    std::ifstream in(FrameCacheFile, std::ios::binary);
    const std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(cached.size(), 2 * bytes);
    for (std::size_t i = 0; i < 2 * bytes; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(cached[i]), i % bytes % 256)
            << "frame " << i / bytes + 1 << " byte " << i % bytes;
}

TEST_F(MotionBlurTest, TheRingKeepsOnlyTheSubframesItBlends) {
    // Frames 2, one in-between: three slots. Before sub-frame s is kept, min(s, 3) files exist.
    Blur(2, 1);
    std::vector<std::size_t> seen;
    onFrame_ = [&] { seen.push_back(SubframeFiles().size()); };
    Render(1, 5);
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 3, 3, 3, 3, 3}));
    EXPECT_TRUE(SubframeFiles().empty());
    // Each name begins "QV".
    Blur(2, 0);
    std::vector<std::string> names;
    onFrame_ = [&] {
        if (CurrentFrame == 2) names = SubframeFiles();
    };
    Render(1, 2);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("QV", 0), 0u);
}

TEST_F(MotionBlurTest, ASubframeFileHoldsItsRowsAsThreePlanes) {
    ImageWidth = 3, ImageHeight = 2;
    Blur(2, 0);
    // Pixel (x, y) gets red 10x + y, green 100 + 10x + y, blue 200 + 10x + y.
    AnimationFrameRenderer = [this] {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c)
                    ImageBuffer[(y * 3 + x) * 3 + c] = static_cast<std::uint8_t>(100 * c + 10 * x + y);
        if (CurrentFrame == 2) {
            const std::vector<std::string> names = SubframeFiles();
            ASSERT_EQ(names.size(), 1u);
            std::ifstream in(dir_ / names[0], std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::vector<int> expected = {0, 10, 20, 100, 110, 120, 200, 210, 220,
                                               1, 11, 21, 101, 111, 121, 201, 211, 221};
            ASSERT_EQ(bytes.size(), expected.size());
            for (std::size_t i = 0; i < bytes.size(); ++i)
                EXPECT_EQ(static_cast<std::uint8_t>(bytes[i]), expected[i]) << i;
        }
    };
    Render(1, 2);
    EXPECT_EQ(FrameCacheFrameCount, 2);
}

TEST_F(MotionBlurTest, KeysRangeAndParticlesComeBackExactly) {
    struct Case {
        const char* name;
        bool fields, particles;
        int inbetweens;
        int stopAt;  // stretched pass during which the user stops; 0 none
    } cases[] = {
        {"blur", false, false, 3, 0},
        {"blur with particles", false, true, 2, 0},
        {"blur and fields", true, true, 1, 0},
        {"stopped", false, true, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_scene::FreshScene();
        const int shown = Mesh(true), hidden = Mesh(false);
        SetKeys(shown, 0, {3, 6, 7});
        SetKeys(shown, 5, {4});
        SetKeys(hidden, 0, {4, 8});
        OneParticleSystem(2, 9);
        // Copying the shown mesh: the objects behind it in the tree are not evaluated for it.
        ParticleRefObject[1] = static_cast<std::int16_t>(shown);
        ParticleSystemOn = c.particles ? 1 : 0;
        const auto velocity = ParticleVVectorVelocity, acceleration = ParticleAcceleration;
        const auto turbulence = ParticleTurbulenceStrength;
        const auto start = ParticleStartFrame, lifetime = ParticleLifetime;
        RenderFieldsFile = c.fields ? 1 : 0;
        Blur(2, c.inbetweens);
        const int v = c.inbetweens + 1, f = c.fields ? 2 : 1;
        auto stretched = [&](int x) { return ((x - 1) * f) * v + 1; };
        CurrentFrame = 4;
        passes_.clear();
        onFrame_ = [&] {
            EXPECT_EQ(Keys(shown, 0), (std::vector<int>{stretched(3), stretched(6), stretched(7)}));
            EXPECT_EQ(Keys(hidden, 0), (std::vector<int>{4, 8}));
            if (c.particles) {
                EXPECT_DOUBLE_EQ(ParticleVVectorVelocity[1], 1.23456789 / (v * f));
                EXPECT_EQ(ParticleLifetime[1], 7 * v * f);
            }
            if (CurrentFrame == c.stopAt) CancelMark = "Q";
        };
        Render(1, 10);
        EXPECT_EQ(passes_.empty() ? 0 : passes_.back(), c.stopAt ? c.stopAt : stretched(10));
        EXPECT_EQ(CurrentFrame, 4);
        EXPECT_EQ(AnimStartFrame, 1);
        EXPECT_EQ(AnimEndFrame, 10);
        EXPECT_EQ(Keys(shown, 0), (std::vector<int>{3, 6, 7}));
        EXPECT_EQ(Keys(shown, 5), (std::vector<int>{4}));
        EXPECT_EQ(Keys(hidden, 0), (std::vector<int>{4, 8}));
        EXPECT_EQ(ParticleVVectorVelocity, velocity);
        EXPECT_EQ(ParticleAcceleration, acceleration);
        EXPECT_EQ(ParticleTurbulenceStrength, turbulence);
        EXPECT_EQ(ParticleStartFrame, start);
        EXPECT_EQ(ParticleLifetime, lifetime);
        EXPECT_TRUE(SubframeFiles().empty());
        EXPECT_FALSE(MotionBlurActive);
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

TEST_F(MotionBlurTest, AStopWhileBlendingKeepsWhatWasBlended) {
    // Frames 2, no in-betweens, values 200 then 100: frame 2 blends (200 x 0.4 + 100 x 1.5) / 1.9
    // = 121.05. The user
    // presses Esc while frame 2 renders and stops: the blend ends before the older picture.
    Blur(2, 0);
    value_ = [](int f) { return f == 1 ? 200 : 100; };
    Render(1, 2);
    EXPECT_EQ(Cached(1), std::vector<int>(4, 200));
    EXPECT_EQ(Cached(2), std::vector<int>(4, 121));
    PlaybackPlaying = 0;
    DeleteFrameCache();

    onFrame_ = [this] {
        if (CurrentFrame == 2) host_->Key(plat::vk::Escape, 27);
    };
    answers_ = {1};
    Render(1, 5);
    EXPECT_EQ(passes_.back(), 2);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(FrameCacheFrameCount, 2);
    EXPECT_EQ(Cached(2), std::vector<int>(4, 79));  // 100 x 1.5 / 1.9 = 78.95 alone
    EXPECT_TRUE(SubframeFiles().empty());
}

TEST_F(MotionBlurTest, FailingSubframeFilesStopTheRender) {
    struct Case {
        const char* name;
        int start, end;
        std::function<void()> damage;  // done while stretched frame 2 renders
        std::vector<int> passes;
        std::vector<int> lastCached;  // rows of the last cached frame; empty: no cache
        int message;
    } cases[] = {
        // The oldest file cut to two of its four rows: those rows get (200 x 0.4 + 100 x 1.5) / 1.9
        // = 121.05, the rest the newest share alone, 100 x 1.5 / 1.9 = 78.95.
        {"file reads short",
         1,
         5,
         [] { fs::resize_file(MotionBlurFiles[0], std::uintmax_t(2) * 6 * 3); },
         {1, 2},
         {121, 121, 79, 79},
         143},
        {"file gone", 1, 5, [] { fs::remove(MotionBlurFiles[0]); }, {1, 2}, {79, 79, 79, 79}, 143},
        {"no disk room", 1, 5, [] { plat::SetFreeDiskSpaceOverride(0); }, {1, 2}, {}, 143},
        // One frame writes no cache; a temporary folder that does not exist refuses the path.
        {"path refused", 3, 3, [] {}, {2}, {}, 185},
    };
    Blur(2, 0);
    value_ = [](int f) { return f == 1 ? 200 : 100; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir_);
        passes_.clear();
        QueuedMessageCount = 0;
        onFrame_ = [&] {
            if (CurrentFrame == 2) c.damage();
        };
        if (c.start == c.end) fs::remove_all(dir_);
        Render(c.start, c.end);
        plat::ClearFreeDiskSpaceOverride();
        EXPECT_EQ(passes_, c.passes);
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedText(1), MessageSectionText(c.message, 1) + "|");
        EXPECT_EQ(MessageState, 0u);
        if (!c.lastCached.empty()) {
            EXPECT_EQ(Cached(FrameCacheFrameCount), c.lastCached);
        }
        EXPECT_EQ(AnimStartFrame, c.start);
        EXPECT_EQ(AnimEndFrame, c.end);
        if (fs::exists(dir_)) {
            EXPECT_TRUE(SubframeFiles().empty());
        }
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

TEST_F(MotionBlurTest, PreviewsAndAutostereogramsAreNotBlurred) {
    Mesh(true);
    Blur(2, 3);
    // A preview draws the camera view's look; none of its frames is stretched or kept.
    QuickRenderMode = 255;
    RenderOutputKind = 1;
    Render(1, 6);
    EXPECT_EQ(FrameCacheFrameCount, 6);
    EXPECT_TRUE(SubframeFiles().empty());
    QuickRenderMode = 0;
    PlaybackPlaying = 0;
    DeleteFrameCache();
    // An animated autostereogram renders the user's frames one by one.
    RenderOutputKind = 2;
    AutostereoRender = 255;
    passes_.clear();
    Render(1, 4);
    EXPECT_EQ(passes_, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Cached(2), std::vector<int>(4, 2));
    AutostereoRender = 0;
}

TEST_F(MotionBlurTest, SettingsOutsideTheirRangeAreBroughtIntoIt) {
    struct Case {
        int frames, inbetweens;
        int slots, lastPass;  // range 1..2
    } cases[] = {{50, 9, 37, 5}, {0, -4, 2, 2}, {1, 0, 2, 2}};
    for (const Case& c : cases) {
        Blur(c.frames, c.inbetweens);
        passes_.clear();
        int slots = 0;
        onFrame_ = [&] { slots = MotionBlurSlots; };
        Render(1, 2);
        EXPECT_EQ(slots, c.slots) << c.frames << " " << c.inbetweens;
        EXPECT_EQ(passes_.back(), c.lastPass) << c.frames << " " << c.inbetweens;
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

}  // namespace
}  // namespace render_test
