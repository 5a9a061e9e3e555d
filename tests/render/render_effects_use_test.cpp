// Whether any light uses lens effects and any object a halo: a render switches the effects off
// for itself when nothing uses them.
#include "render_control_fixture.h"

#include "render/render_command.h"

namespace render_control_test {
namespace {

using EffectsInUseTest = RenderControlScene;

// Every row starts from one visible or hidden light and adds an effect to it. Kind 0 is the
// ambient light, so its glow does not count, and of the spot columns set here just column 0 does:
// columns 1 and 3 together still give false.
TEST_F(EffectsInUseTest, ALightUsesLensEffectsWhenVisibleNotAmbientAndWithGlowStarRingOrSpots) {
    struct Case {
        const char* what;
        int kind;
        bool visible;
        void (*effect)(int L);
        bool uses;
    } cases[] = {
        {"own glow", 2, true, [](int L) { LightRecordTable[L].Visible = 1; }, true},
        {"star rays", 1, true, [](int L) { LightRecordTable[L].StarOn = 1; }, true},
        {"ring", 3, true, [](int L) { LightRecordTable[L].RingOn = 1; }, true},
        {"spots", 2, true, [](int L) { LightSpots(L, 0) = 1; }, true},
        {"other spot columns only", 2, true, [](int L) { LightSpots(L, 1) = 1, LightSpots(L, 3) = 1; }, false},
        {"ambient with glow", 0, true, [](int L) { LightRecordTable[L].Visible = 1; }, false},
        {"hidden with glow", 2, false, [](int L) { LightRecordTable[L].Visible = 1; }, false},
        {"no effect", 2, true, [](int) {}, false},
    };
    for (const Case& c : cases) {
        // Set up again for each row, since the question covers the whole scene and a glowing light
        // from an earlier row would spoil a later false.
        SetUp();
        const int L = AddLight(c.kind);
        ObjectVisible(ObjectGroup, L) = c.visible ? 1 : 0;
        c.effect(L);
        EXPECT_EQ(AnyLightHasLensEffects(), c.uses) << c.what;
    }
}

TEST_F(EffectsInUseTest, AnObjectHasAHaloWhenVisibleWithItsHaloOn) {
    // One object passes through three states; the last, hidden with its halo still on, shows that
    // the halo switch alone is not enough.
    const int n = AddVisible();
    EXPECT_FALSE(AnyObjectHasHalo());
    HaloRecordTable[n].On = 1;
    EXPECT_TRUE(AnyObjectHasHalo());
    ObjectVisible(ObjectGroup, n) = 0;
    EXPECT_FALSE(AnyObjectHasHalo());
}

}  // namespace
}  // namespace render_control_test
