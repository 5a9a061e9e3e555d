// The animation render driven over small scenes with a test renderer that writes the (stretched)
// frame number into every byte of the picture, so that every pass and every cached frame can be
// told apart: the range decisions, fields, the memory and particle checks, the pre-roll, a cache
// that stops growing, the playback caption, the selection of the evaluated objects and what the
// render puts back.
#include "animation/track_services.h"
#include "animation_render_fixture.h"
#include "model/scene_objects.h"
#include "raytrace/field_rows.h"
#include "tools/tool_settings.h"

namespace render_test {
namespace {

// Each case starts from an old cache of two frames and checks what the range makes of it: which
// pictures are rendered, whether a new cache replaces the old one, whether playback opens and
// whether a message is queued. With fields, user frame k takes passes 2k - 1 and 2k and the last
// frame only its first, so 1..3 becomes passes 1..5. A range of one frame renders a single pass
// even with fields asked for, and it leaves the old cache alone.
TEST_F(AnimationRenderTest, WhatARangeRendersAndCaches) {
    struct Case {
        const char* name;
        int start, end;
        bool fields;
        int w, h;
        // The two memory cases sit one byte apart: 92,159,999 is refused and 92,160,000 is
        // accepted, so a need exactly equal to the cap still renders.
        std::int32_t cap;
        std::vector<int> passes;  // stretched frames rendered
        int cached;               // -1: the old cache of 2 frames stays
        bool playback;
        bool memoryMessage;
    } cases[] = {
        {"one frame", 7, 7, true, 6, 4, FreeMemoryCapDefault, {7}, -1, false, false},
        {"fields", 1, 3, true, 6, 4, FreeMemoryCapDefault, {1, 2, 3, 4, 5}, 3, true, false},
        {"frames", 2, 7, false, 6, 4, FreeMemoryCapDefault, {2, 3, 4, 5, 6, 7}, 6, true, false},
        // 640 x 480: 1920 bytes a row, 921,600 a frame, 92,160,000 for 100 frames.
        {"memory short", 1, 100, false, 640, 480, 92159999, {}, -1, false, true},
        {"memory enough", 1, 100, false, 640, 480, 92160000, {1}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWidth = c.w, ImageHeight = c.h;
        // Made anew for every case, since a render that caches frames deletes the old file and the
        // cleanup at the end of the loop removes it otherwise.
        MakeOldCache(2);
        PlaybackOpen = 0;
        passes_.clear();
        QueuedMessageCount = 0;
        RenderFieldsFile = c.fields ? 1 : 0;
        FreeMemoryCap = c.cap;
        // The memory case is stopped after its first frame.
        onFrame_ = [] { if (ImageWidth == 640) CancelMark = "Q"; };
        Render(c.start, c.end);
        EXPECT_EQ(passes_, c.passes);
        if (c.cached < 0) {
            EXPECT_EQ(FrameCacheFile, oldCache_);
            EXPECT_TRUE(fs::exists(oldCache_));
            EXPECT_EQ(FrameCacheFrameCount, 2);
        } else {
            EXPECT_NE(FrameCacheFile, oldCache_);
            EXPECT_FALSE(fs::exists(oldCache_));
            EXPECT_EQ(FrameCacheFrameCount, c.cached);
            // The cache file is bare RGB data without a header, 3 bytes a pixel: six frames of 6 x
            // 4 make 6 x 72 = 432 bytes.
            EXPECT_EQ(fs::file_size(FrameCacheFile), std::uintmax_t(c.cached) * c.w * c.h * 3);
        }
        // The run stopped with one cached frame opens no playback, while the runs that cached
        // three and six frames do.
        EXPECT_EQ(bool(PlaybackOpen), c.playback);
        EXPECT_EQ(QueuedMessageCount, c.memoryMessage ? 1 : 0);
        if (c.memoryMessage) {
            EXPECT_EQ(QueuedText(1), "|" + MessageSectionText(248, 1) + "|||");
        }
        // The fields case renders up to pass 5, so a range end left in stretched numbers would
        // show here; it must read 3 again.
        EXPECT_EQ(AnimStartFrame, c.start);
        EXPECT_EQ(AnimEndFrame, c.end);
        EXPECT_FALSE(FieldRenderingActive);
        EXPECT_FALSE(RenderRunning);
        // The number of cached frames picks the case: 3 is the fields case, 6 the plain frames
        // case below.
        if (c.cached == 3) {
            // The dominant field's rows (0, 2) from the first pass, the others from the second;
            // the last frame has one pass.
            EXPECT_EQ(CachedRows(1), (std::vector<int>{1, 2, 1, 2}));
            EXPECT_EQ(CachedRows(2), (std::vector<int>{3, 4, 3, 4}));
            EXPECT_EQ(CachedRows(3), (std::vector<int>{5, 5, 5, 5}));
        }
        if (c.cached == 6) {
            // The range starts at frame 2, so cached frame k holds the number k + 1 in each of its
            // 4 rows.
            for (int k = 1; k <= 6; ++k) EXPECT_EQ(CachedRows(k), std::vector<int>(4, k + 1)) << k;
            EXPECT_TRUE(PlaybackPlaying);
        }
        // Playback and cache are global state that outlives the render, so they are cleared before
        // the next case. Where the render has already deleted the old file, fs::remove finds
        // nothing and just returns false.
        PlaybackPlaying = 0;
        DeleteFrameCache();
        fs::remove(oldCache_);
    }
}

// The renderers ask RowInCurrentField which rows a field pass renders; the cache must hold
// both fields of every frame, whichever field is dominant.
TEST_F(AnimationRenderTest, FieldPassesRenderAlternateRows) {
    struct Case {
        // With 0 the first pass of a frame fills rows 0 and 2; with 1 it fills rows 1 and 3, so
        // frame 1 reads 2, 1, 2, 1 from the top.
        int dominance;
        std::vector<int> frame1, frame2, frame3;  // first byte of each row of the cached frames
    } cases[] = {
        {0, {1, 2, 1, 2}, {3, 4, 3, 4}, {5, 5, 5, 5}},
        {1, {2, 1, 2, 1}, {4, 3, 4, 3}, {5, 5, 5, 5}},
    };
    // Takes the place of the fixture's renderer and writes only the rows of the current field,
    // leaving the others as they are in the picture. A pass on the wrong rows, or a cached frame
    // that lacks one field, then shows as a wrong number in the rows compared below.
    AnimationFrameRenderer = [this] {
        const std::size_t row = static_cast<std::size_t>(ImageWidth) * 3;
        for (int r = 0; r < ImageHeight; ++r)
            if (RowInCurrentField(r, 0))
                std::fill_n(ImageBuffer.begin() + r * row, row, static_cast<std::uint8_t>(CurrentFrame));
        passes_.push_back(CurrentFrame);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dominance);
        FieldDominance = c.dominance;
        RenderFieldsFile = 1;
        passes_.clear();
        Render(1, 3);
        // The order of the passes is the same for both dominances; only the rows they land on
        // change. Frame 3 has pass 5 alone and must still be filled in every row.
        EXPECT_EQ(passes_, (std::vector<int>{1, 2, 3, 4, 5}));
        ASSERT_EQ(FrameCacheFrameCount, 3);
        EXPECT_EQ(CachedRows(1), c.frame1);
        EXPECT_EQ(CachedRows(2), c.frame2);
        EXPECT_EQ(CachedRows(3), c.frame3);
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

// Runs the same range with and without fields, particles and a stop, and compares the global state
// before and after. The checks inside onFrame_ matter as much as those at the end: a render that
// never stretched anything would pass the restore checks without proving anything.
TEST_F(AnimationRenderTest, EverythingComesBackAfterAFullRunAndAfterAStop) {
    struct Case {
        const char* name;
        bool fields, particles;
        int stopAt;  // user frame during which the user stops; 0 none
        int cached;
        bool playing;
    } cases[] = {
        {"full run", false, true, 0, 10, true},
        {"stop at 5", false, true, 5, 5, false},
        {"fields, stop at 5", true, true, 5, 5, false},
        {"fields without particles", true, false, 0, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_scene::FreshScene();
        const int shown = Mesh(true), hidden = Mesh(false);
        // Keys on two tracks of the visible object and one of the hidden one let the test follow
        // the stretching and the restoring per object and per track.
        SetKeys(shown, 0, {3, 6});
        SetKeys(shown, 5, {4});
        SetKeys(hidden, 0, {4, 8});
        OneParticleSystem(2, 9);
        ParticleRefObject[1] = static_cast<std::int16_t>(shown);
        const int objects = ObjectCount;
        // The highest number of live particles seen in any pass. The count is 0 after the render
        // in every case, so only this shows that particles existed at all.
        int most = 0;
        ParticleSystemOn = c.particles ? 1 : 0;
        const auto savedVelocity = ParticleVVectorVelocity;
        const auto savedRotation = ParticleRotation;
        const auto savedAcceleration = ParticleAcceleration;
        const auto savedTurbulence = ParticleTurbulenceStrength;
        const auto savedStart = ParticleStartFrame;
        const auto savedLifetime = ParticleLifetime;
        RenderFieldsFile = c.fields ? 1 : 0;
        // Frame 4 is neither the first nor the last frame that any case renders, so a frame number
        // left over from the render would be noticed.
        CurrentFrame = 4;
        passes_.clear();
        StandInCalls.clear();
        // User frame k becomes (k - 1) * F + 1. With fields the keys at 3 and 6 move to 5 and 11;
        // with F = 1 they stay where they are.
        const int F = c.fields ? 2 : 1;
        onFrame_ = [&] {
            // During the render only the relevant object's keys and the particles are stretched.
            EXPECT_EQ(Keys(shown, 0), (std::vector<int>{2 * F + 1, 5 * F + 1}));
            EXPECT_EQ(Keys(hidden, 0), (std::vector<int>{4, 8}));
            // The particle values are stretched only when particles are on as well, so the last
            // case expects them unchanged although it renders fields.
            const double f = c.fields && c.particles ? 2 : 1;
            // Twice as many frames cover the same time, so a speed per frame is halved, while an
            // acceleration, which acts over time twice, is divided by four.
            EXPECT_DOUBLE_EQ(ParticleVVectorVelocity[1], 1.23456789 / f);
            EXPECT_DOUBLE_EQ(ParticleAcceleration[1], 9.87654321 / (f * f));
            // A lifetime counts frames and grows instead: 7 becomes 14 with fields.
            EXPECT_EQ(ParticleLifetime[1], 7 * static_cast<int>(f));
            EXPECT_TRUE(FrameLoopActive);
            most = std::max(most, LiveParticleCount);
            // With fields a stop at user frame 5 falls on pass (5 - 1) * 2 + 1 = 9, the first of
            // that frame's two passes. Five cached frames are expected all the same, so the frame
            // in progress still reaches the cache.
            if (c.stopAt && CurrentFrame == (c.stopAt - 1) * F + 1) CancelMark = "Q";
        };
        Render(1, 10);
        EXPECT_EQ(FrameCacheFrameCount, c.cached);
        EXPECT_TRUE(PlaybackOpen);
        // After a stop set through CancelMark the playback is open but does not run by itself,
        // unlike after a full run.
        EXPECT_EQ(bool(PlaybackPlaying), c.playing);
        EXPECT_EQ(CurrentFrame, 4);
        EXPECT_EQ(AnimStartFrame, 1);
        EXPECT_EQ(AnimEndFrame, 10);
        EXPECT_EQ(Keys(shown, 0), (std::vector<int>{3, 6}));
        EXPECT_EQ(Keys(shown, 5), (std::vector<int>{4}));
        EXPECT_EQ(Keys(hidden, 0), (std::vector<int>{4, 8}));
        // These tables are compared exactly, not within a tolerance, so every element must come
        // back as it was copied before the render.
        EXPECT_EQ(ParticleVVectorVelocity, savedVelocity);
        EXPECT_EQ(ParticleRotation, savedRotation);
        EXPECT_EQ(ParticleAcceleration, savedAcceleration);
        EXPECT_EQ(ParticleTurbulenceStrength, savedTurbulence);
        EXPECT_EQ(ParticleStartFrame, savedStart);
        EXPECT_EQ(ParticleLifetime, savedLifetime);
        EXPECT_EQ(LiveParticleCount, 0);
        // The frames made particle objects; none is left.
        EXPECT_EQ(most > 0, c.particles);
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_FALSE(ParticlesActive);
        EXPECT_EQ(ObjectTextureOn, 1);
        EXPECT_FALSE(FrameLoopActive);
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

// Builds one object for each reason to be evaluated or left out, lets a render make the selection,
// then changes the switches and calls the selection directly to see the marks follow.
TEST_F(AnimationRenderTest, TheObjectsTheRenderEvaluates) {
    ShowDeformations = 1;
    // The order of creation matters: the tree depths set below make each child belong to the
    // object created just before it.
    const int hiddenParent = Mesh(false), visibleChild = Mesh(true);
    const int visibleParent = Mesh(true), hiddenChild = Mesh(false);
    const int lampOn = test_scene::AddObject({{0, 0, 0}}, {}, KindLight);
    const int lampOff = test_scene::AddObject({{0, 0, 0}}, {}, KindLight);
    const int camera = test_scene::AddObject({{0, 0, 0}}, {}, KindCamera);
    const int background = test_scene::AddObject({{0, 0, 0}}, {}, KindBackground);
    const int bone = Mesh(false);
    const int deformer = Mesh(false), deformed = Mesh(false);
    const int loose = Mesh(false);
    // Hidden on purpose, so that a mark on a light, the camera or the background comes from its
    // kind and switches, not from its visibility.
    for (int n : {lampOn, lampOff, camera, background}) ObjectVisible(1, n) = 0;
    LightOn[lampOn] = 1, LightOn[lampOff] = 0;
    RenderFlags[0] = 1;
    // These entries make the hidden bone count: it is marked because it moves the skin of another
    // object, not for a picture of its own.
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].SkinObject = visibleChild;
    ObjectRecordTable[bone].SkinListHandle = 1;
    // The count holds the index of the last key, as the cases of the next test show, so 1 brings
    // key 1 with its bend of 0.25 into play. The tables are indexed by object number minus one.
    TrackKeyCount(deformer - 1, 5) = 1;
    KeyDeformData(1, deformer - 1, 0) = 0.25f;  // bent
    KeyDeformData(1, deformer - 1, 2) = 1.0f;
    for (int child : {visibleChild, hiddenChild, deformed}) TreeRowState[TreeRowOfObject(child)].depth = 1;
    Render(1, 2);
    struct Case {
        const char* name;
        int object;
        bool relevant;
    } cases[] = {
        {"hidden parent of a visible child", hiddenParent, true},
        {"visible child", visibleChild, true},
        {"visible parent", visibleParent, true},
        {"hidden child of a visible parent", hiddenChild, false},
        {"light that is on", lampOn, true},
        {"light that is off", lampOff, false},
        {"camera", camera, true},
        {"background drawn", background, true},
        {"bone with a skin", bone, true},
        {"mesh under a deformed ancestor", deformed, true},
        {"hidden object without ties", loose, false},
    };
    // The marks outlast the render, so they can be read after it has returned.
    for (const Case& c : cases) EXPECT_EQ(RenderRelevantObject[c.object], c.relevant ? 1 : 0) << c.name;

    // Without the background drawn and with deformations hidden those two drop out.
    RenderFlags[0] = 0;
    ShowDeformations = 0;
    // A second selection has to clear old marks as well as set new ones; both objects below were
    // marked by the first.
    SelectRenderRelevantObjects();
    EXPECT_EQ(RenderRelevantObject[background], 0);
    EXPECT_EQ(RenderRelevantObject[deformed], 0);
    // A particle source marks every row up to its own.
    ParticlesActive = 255;
    ParticleSystemCount = 1;
    ParticleRefObject[1] = static_cast<std::int16_t>(bone);
    SelectRenderRelevantObjects();
    // The lamp that is off was created before the bone and now gets a mark. The mesh under the
    // deformed ancestor comes after the bone and stays out, since deformations are still hidden.
    EXPECT_EQ(RenderRelevantObject[lampOff], 1);
    EXPECT_EQ(RenderRelevantObject[deformed], 0);
    ParticlesActive = 0;
}

// Neutral means bend 0, twist 0 and curve 1. One key away from that is enough, even by 2e-9 or in
// the negative direction. A count of -1 means no keys, so the bend of 0.5 left in the table is
// ignored; 0 means one key, and 1 means two.
TEST_F(AnimationRenderTest, DeformationKeysAwayFromNeutral) {
    const int n = Mesh(true);
    struct Case {
        int keys;  // TrackKeyCount of the deformation track
        float bend, twist, curve;
        bool expected;
    } cases[] = {
        {-1, 0.5f, 0, 1, false}, {0, 0, 0, 1, false},     {0, 2e-9f, 0, 1, true},
        {0, 0, -1e-8f, 1, true}, {0, 0, 0, 1.00001f, true}, {1, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        TrackKeyCount(n - 1, 5) = static_cast<std::int16_t>(c.keys);
        // Both keys are made neutral first, so only the values then written to key 0 can decide
        // the result.
        for (int k = 0; k <= 1; ++k) {
            KeyDeformData(k, n - 1, 0) = 0, KeyDeformData(k, n - 1, 1) = 0, KeyDeformData(k, n - 1, 2) = 1;
        }
        KeyDeformData(0, n - 1, 0) = c.bend, KeyDeformData(0, n - 1, 1) = c.twist, KeyDeformData(0, n - 1, 2) = c.curve;
        EXPECT_EQ(ObjectHasDeformKeys(n), c.expected) << c.keys << " " << c.bend << " " << c.twist << " " << c.curve;
    }
}

// Starts the render at frame 10 while the particles start at frame 1, and measures how far the
// single copy has travelled in each rendered picture. Frames that were skipped instead of worked
// through would leave the copy too low.
TEST_F(AnimationRenderTest, ParticlesArePreRolledFromTheirStartWithoutRendering) {
    // One copy made at frame 1 that rises one unit a frame (0.25 x 100 / 25), every spread off.
    const int reference = Mesh(true);
    ParticleSystemOn = 1;
    OneParticleSystem(1, 100);
    ParticleRefObject[1] = static_cast<std::int16_t>(reference);
    // With these three at 0 the system makes a single copy, and it is still alive at frame 12, as
    // the measurement needs.
    ParticleGenEveryNFrame[1] = 0, ParticleGenOverNFrame[1] = 0, ParticleLifetime[1] = 0;
    ParticleVVectorAxis[1] = 1, ParticleVVectorAngle[1] = 0, ParticleAlignToVVector[1] = 0;
    ParticleVVectorVelocity[1] = 0.25, ParticleVVectorVelocityVar[1] = 0;
    ParticleGenPosition[1] = {0, 0, 0}, ParticleGenRotate[1] = {0, 0, 0};
    ParticleGenScale[1] = 1, ParticleGenScaleVar[1] = 0;
    ParticleRotation[1] = {0, 0, 0}, ParticleRotationVar[1] = {0, 0, 0};
    ParticleAcceleration[1] = 0, ParticleAccelerationVar[1] = 0, ParticleFriction[1] = 0;
    ParticleTurbulenceOn[1] = 0, ParticleWhirlwindOn[1] = 0, ParticleCollisionTestOn[1] = 0;
    ParticleIntensityDecreaseOn[1] = 0, ParticleAddObjectMovement[1] = 0;
    CoordMapping = 0.01;
    // Its frame upright about (0.5, 0.5, 0): the copies rise along its y axis.
    const double frame[7][3] = {{0, 0.5, 0},      {1, 0.5, 0},     {0.5, 0, 0},  {0.5, 1, 0},
                                {0.5, 0.5, -0.5}, {0.5, 0.5, 0.5}, {0.5, 0.5, 0}};
    // Rows 0-1, 2-3 and 4-5 of the frame are the ends of its x, y and z axes and row 6 is its
    // centre. The current, base and reference tables all get the same values, so that none of them
    // turns the object.
    for (int k = 0; k < 7; ++k)
        for (int a = 0; a < 3; ++a)
            ObjectFrame(reference, k, a) = ObjectBaseFrame(reference, k, a) = ObjectReferenceFrame(reference, k, a) =
                ObjectBaseReferenceFrame(reference, k, a) = frame[k][a];
    ResetObjectTracks(reference);  // its rest keys from the upright frame
    // Stored after the tracks are reset, so that the base belongs to the upright frame and its
    // rest keys.
    StoreAnimationBase(reference);
    // The copy's first point against the reference's, along the reference's y axis as the
    // evaluation leaves it on the frame.
    std::vector<double> risen;
    onFrame_ = [&] {
        // Without exactly one copy there is nothing to measure. The entry is then missing from
        // risen, and the size check after the render fails.
        if (LiveParticleCount != 1) return;
        const std::int32_t c = ObjectFirstPoint[LiveParticle(1, 0)], r = ObjectFirstPoint[reference];
        // The upper end of the y axis minus its lower end. Its length is 1 in the frame set above,
        // so the dot product below is directly the distance risen.
        const double axis[3] = {ObjectFrame(reference, 3, 0) - ObjectFrame(reference, 2, 0),
                                ObjectFrame(reference, 3, 1) - ObjectFrame(reference, 2, 1),
                                ObjectFrame(reference, 3, 2) - ObjectFrame(reference, 2, 2)};
        risen.push_back((PointX[c] - PointX[r]) * axis[0] + (PointY[c] - PointY[r]) * axis[1] +
                        (PointZ[c] - PointZ[r]) * axis[2]);
    };
    Render(10, 12);
    CoordMapping = 0;
    // Moved on frames 2..9 without rendering, then on each rendered frame before its picture.
    EXPECT_EQ(passes_, (std::vector<int>{10, 11, 12}));
    // Stops the test before the loop reads three entries that may not be there.
    ASSERT_EQ(risen.size(), 3u);
    // A copy made at frame 1 has moved on frames 2 to 10 when frame 10 is drawn, which is 9 steps
    // of one unit; frames 11 and 12 give 10 and 11.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(risen[static_cast<std::size_t>(k)], 9 + k, 1e-9) << "frame " << 10 + k;
    EXPECT_FALSE(PrecalculationActive);
    EXPECT_EQ(FrameCacheFrameCount, 3);
}

// A reference that does not exist, one that is not a mesh and a mesh shown as point spheres all
// end the render before its first frame with the same message. The old cache must survive, because
// nothing has been rendered to replace it.
TEST_F(AnimationRenderTest, AnUnusableParticleReferenceRendersNothing) {
    const int sphere = test_scene::AddObject({{0, 0, 0}}, {}, KindSphere);
    const int mesh = Mesh(true);
    struct Case {
        const char* name;
        int reference;
        bool pointSpheres;
    } cases[] = {{"missing", 99, false}, {"not a mesh", sphere, false}, {"point spheres", mesh, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeOldCache(2);
        ParticleSystemOn = 1;
        OneParticleSystem(1, 10);
        ParticleRefObject[1] = static_cast<std::int16_t>(c.reference);
        // Written in every case, also with 0, because the same mesh stays in the scene through the
        // loop.
        ObjectRecordTable[mesh].PointsAsSpheres = c.pointSpheres ? 1 : 0;
        QueuedMessageCount = 0;
        passes_.clear();
        Render(1, 5);
        EXPECT_TRUE(passes_.empty());
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedText(1), MessageSectionText(188, 1) + "|");
        EXPECT_EQ(FrameCacheFile, oldCache_);
        EXPECT_FALSE(RenderWindowOpen);
        EXPECT_FALSE(ParticlesActive);
        DeleteFrameCache();
    }
}

TEST_F(AnimationRenderTest, ACacheThatCannotGrowEndsTheLoopAfterTheFrame) {
    Mesh(true);
    // The disk fills while frame 3 is being rendered, so that frame is drawn but cannot be stored:
    // three passes, two cached frames.
    onFrame_ = [] { if (CurrentFrame == 3) plat::SetFreeDiskSpaceOverride(0); };
    CurrentFrame = 0;
    Render(1, 8);
    EXPECT_EQ(passes_, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FrameCacheFrameCount, 2);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(QueuedText(1), MessageSectionText(143, 1) + "|");
    EXPECT_EQ(MessageState, 0u);
    // The frames before stay playable.
    EXPECT_TRUE(PlaybackOpen);
    EXPECT_EQ(PlaybackFrame, 1);
    // Frame 0 lies outside the range 1..8, so reading 0 shows that the frame was put back.
    EXPECT_EQ(CurrentFrame, 0);
}

// The caption takes the project name with its last extension replaced, so my.scene.qvo keeps its
// inner dot. The seconds are frames divided by rate with two decimals: 6 / 25 = 0.24 and 10 / 4 =
// 2.50.
TEST_F(AnimationRenderTest, ThePlaybackCaption) {
    struct Case {
        const char* project;
        int w, h, frames, fps;
        const char* caption;
    } cases[] = {
        {"scene.qvo", 640, 480, 6, 25, "scene.avi | 640 x 480 | 6 Frames (0.24s)"},
        {"my.scene.qvo", 8, 6, 10, 4, "my.scene.avi | 8 x 6 | 10 Frames (2.50s)"},
        {"scene", 8, 6, 3, 30, "avi | 8 x 6 | 3 Frames (0.10s)"},
        // A rate of 0 from a scene file plays one frame a second, as every division takes it.
        {"zero.qvo", 8, 6, 3, 0, "zero.avi | 8 x 6 | 3 Frames (3.00s)"},
    };
    for (const Case& c : cases) {
        ProjectName = c.project;
        ImageWidth = c.w, ImageHeight = c.h;
        AnimFramesPerSecond = c.fps;
        Render(1, c.frames);
        EXPECT_EQ(PlaybackCaption, c.caption);
        // The window title must carry the same text as the stored caption.
        EXPECT_EQ(plat::GetTitle(RenderWindowHandle), c.caption);
        EXPECT_EQ(AnimationNotSaved, 255);
        PlaybackPlaying = 0;
        DeleteFrameCache();
    }
}

// With the quick mode on, the frames are drawn without AnimationFrameRenderer. That is why no pass
// is recorded although six frames land in the cache.
TEST_F(AnimationRenderTest, APreviewDrawsEveryFrameLikeTheCameraView) {
    Mesh(true);
    QuickRenderMode = 255;
    RenderOutputKind = 1;
    Render(1, 6);
    EXPECT_TRUE(passes_.empty());  // the full renderer is not used
    EXPECT_EQ(FrameCacheFrameCount, 6);
    EXPECT_TRUE(PlaybackPlaying);
    EXPECT_FALSE(ViewportAnimationPass);
    EXPECT_EQ(AnimationNotSaved, 0);  // a preview is not a render to files
    QuickRenderMode = 0;
}

TEST_F(AnimationRenderTest, EscDuringTheFramesAsksAndStopsAfterTheFrame) {
    Mesh(true);
    // The user presses Esc while frame 10 renders and answers the question with "Stop".
    onFrame_ = [this] {
        if (CurrentFrame == 10) host_->Key(plat::vk::Escape, 27);
    };
    // Queued before the render, since the question comes up while Render is still running.
    answers_ = {1};
    Render(1, 80);
    // Frame 10 is finished and cached before the loop ends. Here the playback starts by itself,
    // unlike after the stops set through CancelMark in the test above.
    EXPECT_EQ(passes_.size(), 10u);
    EXPECT_EQ(FrameCacheFrameCount, 10);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(PlaybackPlaying);
}

}  // namespace
}  // namespace render_test
