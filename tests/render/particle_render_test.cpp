// The particle systems through the animation render: the run-up before the first rendered
// frame, the particle objects a rendered frame shows, and the scene as it was after the render,
// whether it ran to its end or was stopped.
#include "animation_render_fixture.h"
#include "model/tree_rows.h"

namespace render_test {
namespace {

// What a render must leave as it found it: the objects, the tree and the pools in use.
struct SceneState {
    int objects = 0;
    std::int32_t nextKey = 0;
    std::vector<int> rows;
    std::vector<double> points;
    std::vector<std::int32_t> facets;
    bool operator==(const SceneState&) const = default;
};

SceneState TakeState() {
    SceneState s;
    s.objects = ObjectCount;
    s.nextKey = NextTreeOrderKey;
    for (int r = 1; r <= ObjectCount + 2; ++r)
        s.rows.insert(s.rows.end(),
                      {TreeObjectAt[r], TreeRowState[r].depth, TreeRowState[r].key, TreeRowState[r].fold});
    for (std::int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
        s.points.insert(s.points.end(), {PointX[p], PointY[p], PointZ[p]});
    for (std::int32_t f = 1; f <= ObjectLastFacet[ObjectCount]; ++f)
        s.facets.insert(s.facets.end(), {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]});
    return s;
}

class ParticleRenderTest : public AnimationRenderTest {
protected:
    // A system copying a visible triangle: one copy a frame from `start` on.
    int EveryFrameSystem(int start) {
        const int reference = Mesh(true);
        ParticleSystemOn = 1;
        ParticleSystemCount = 1;
        ParticleNo[1] = 1, ParticleNoVar[1] = 0;
        ParticleGenEveryNFrameVar[1] = 0, ParticleGenOverNFrame[1] = 0, ParticleLifetime[1] = 0;
        ParticleRefObject[1] = static_cast<std::int16_t>(reference);
        ParticleStartFrame[1] = start, ParticleEndFrame[1] = 100;
        ParticleGenEveryNFrame[1] = 1;
        return reference;
    }
};

TEST_F(ParticleRenderTest, TheRunUpMakesTheParticlesTheFirstFrameShows) {
    EveryFrameSystem(10);
    CurrentFrame = 0;
    std::vector<std::string> shownAt20;
    int liveAt20 = -1;
    onFrame_ = [&] {
        if (CurrentFrame != 20) return;
        liveAt20 = LiveParticleCount;
        for (int i = 1; i <= LiveParticleCount; ++i) shownAt20.push_back(ObjectName[LiveParticle(i, 0)]);
    };
    Render(20, 30);
    // Frames 10..19 are simulated without rendering; frame 20 makes its own before it renders.
    std::vector<int> rendered;
    for (int f = 20; f <= 30; ++f) rendered.push_back(f);
    EXPECT_EQ(passes_, rendered);
    EXPECT_EQ(liveAt20, 11);
    ASSERT_FALSE(shownAt20.empty());
    EXPECT_EQ(shownAt20.front(), "POB_1");
    EXPECT_EQ(shownAt20.back(), "POB_11");
    EXPECT_EQ(LiveParticleCount, 0);
}

TEST_F(ParticleRenderTest, TheSceneIsAsBeforeAfterTheRender) {
    struct Case {
        const char* what;
        int stopAt;
        bool fields;
    } cases[] = {{"to the end", 0, false}, {"stopped at 5", 5, false}, {"with fields, stopped at 4", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_scene::FreshScene();
        Mesh(true);
        EveryFrameSystem(1);
        test_scene::AddTriangle(3);  // an object behind the reference
        RenderFieldsFile = c.fields ? 1 : 0;
        CurrentFrame = 0;
        const SceneState before = TakeState();
        int most = 0;
        onFrame_ = [&] {
            most = std::max(most, LiveParticleCount);
            if (c.stopAt && CurrentFrame == (c.stopAt - 1) * (c.fields ? 2 : 1) + 1) CancelMark = "Q";
        };
        Render(1, 8);
        EXPECT_GE(most, c.stopAt ? c.stopAt : 8);
        EXPECT_EQ(LiveParticleCount, 0);
        EXPECT_TRUE(TakeState() == before);
        EXPECT_EQ(ParticleStartFrame[1], 1);
        EXPECT_EQ(ParticleGenEveryNFrame[1], 1);
        EXPECT_FALSE(ParticlesActive);
        for (int o = 1; o <= MaxObjects; ++o) ASSERT_EQ(ParticleCopyFlag[o], 0) << o;
        PlaybackPlaying = 0;
        DeleteFrameCache();
        CancelMark.clear();
    }
    RenderFieldsFile = 0;
}

}  // namespace
}  // namespace render_test
