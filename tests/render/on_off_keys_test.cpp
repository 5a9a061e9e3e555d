// The on/off track applied around a render: what it switches off at the frame is hidden for the
// render and shown again afterwards; helpers, particle copies and, unless rendered, bones are
// left as they are.
#include "render_control_fixture.h"

#include <string>

#include "model/key_tables.h"
#include "model/scene_objects.h"
#include "render/on_off_keys.h"

namespace render_control_test {
namespace {

using OnOffKeysTest = RenderControlScene;

// ApplyOnOffKeys(0) hides what the track switches off at CurrentFrame, and ApplyOnOffKeys(1)
// undoes it. The last key at or before the frame decides, and an object is on before its first
// key: with off at 3 and on at 6, frame 5 is hidden and frame 6 is shown.
TEST_F(OnOffKeysTest, TheKeyInEffectAtTheFrameDecides) {
    struct Case {
        const char* what;
        int frame;
        std::initializer_list<std::pair<int, bool>> keys;
        bool on;
    } cases[] = {
        {"before the off key", 2, {{3, false}}, true},
        {"at the off key", 3, {{3, false}}, false},
        {"after the off key", 9, {{3, false}}, false},
        {"between off and on", 5, {{3, false}, {6, true}}, false},
        {"at the on key", 6, {{3, false}, {6, true}}, true},
        {"after the on key", 7, {{3, false}, {6, true}}, true},
        {"modelling state with keys", 0, {{3, false}}, true},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const int n = AddVisible();
        KeyOnOff(n, c.keys);
        CurrentFrame = c.frame;
        // Set by hand to a nonzero value, so that the check below can tell a code cleared by the
        // hiding from one left alone.
        ObjectFrustumCode[n] = 1;
        ApplyOnOffKeys(0);
        EXPECT_EQ(ObjectVisible(ObjectGroup, n), c.on ? 1 : 0) << c.what;
        EXPECT_EQ(ObjectFrustumCode[n], c.on ? 1 : 0) << c.what;
        ApplyOnOffKeys(1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, n), 1) << c.what;
        // The saved mark must be 0 after the restore in every case, including those where nothing
        // was hidden.
        EXPECT_EQ(ObjectVisibleSaved[n], 0) << c.what;
    }
}

// The rest key's value is no key a user set: an object whose track holds no key stays on,
// whatever that slot holds.
TEST_F(OnOffKeysTest, ATrackWithoutKeysLeavesTheObjectOn) {
    const int n = AddVisible();
    // The key tables count objects from 0, so object n is entry n - 1 here, while ObjectVisible
    // and ObjectVisibleSaved take n itself.
    TrackKeyCount(n - 1, 4) = 0;
    KeyOff(0, n - 1) = 0;
    for (int frame : {0, 1, 7}) {
        CurrentFrame = frame;
        ApplyOnOffKeys(0);
        EXPECT_EQ(ObjectVisible(ObjectGroup, n), 1) << frame;
        ApplyOnOffKeys(1);
    }
}

// Both objects are already hidden with their saved marks set when the keys are applied, so
// ObjectVisible cannot show the effect. The off key at 2, in force at frame 4, must act on LightOn
// and RenderFlags[0] instead, and the second call must put those two back.
TEST_F(OnOffKeysTest, LightsAndTheBackgroundAreSwitchedThroughTheirRenderSwitches) {
    const int light = AddLight(2);
    const int background = AddVisible(KindBackground);
    BackgroundObject = static_cast<std::int16_t>(background);
    KeyOnOff(light, {{2, false}});
    KeyOnOff(background, {{2, false}});
    // As the hiding before the render leaves them.
    LightOn[light] = 1, ObjectVisibleSaved[light] = 1, ObjectVisible(ObjectGroup, light) = 0;
    RenderFlags[0] = 1, ObjectVisibleSaved[background] = 1, ObjectVisible(ObjectGroup, background) = 0;
    CurrentFrame = 4;
    ApplyOnOffKeys(0);
    EXPECT_EQ(LightOn[light], 0);
    EXPECT_EQ(RenderFlags[0], 0);
    EXPECT_EQ(ObjectVisible(ObjectGroup, light), 0);
    ApplyOnOffKeys(1);
    EXPECT_EQ(LightOn[light], 1);
    EXPECT_EQ(RenderFlags[0], 1);
    EXPECT_EQ(ObjectVisible(ObjectGroup, light), 0);  // the hiding puts lights back itself
}

TEST_F(OnOffKeysTest, HelpersParticleCopiesAndUnrenderedBonesAreLeftAlone) {
    struct Case {
        const char* what;
        void (*mark)(int n);
        int renderBones;
        bool hidden;
    } cases[] = {
        {"helper", [](int n) { ObjectRecordTable[n].HelperObject = 1; }, 0, false},
        {"particle copy", [](int n) { ParticleCopyFlag[n] = 255, ParticlesActive = 255; }, 0, false},
        {"copy without particles", [](int n) { ParticleCopyFlag[n] = 255; }, 0, true},
        {"bone, bones not rendered", [](int n) { ObjectRecordTable[n].BoneKind = 1; }, 0, false},
        {"bone, bones rendered", [](int n) { ObjectRecordTable[n].BoneKind = 1; }, 255, true},
        {"hidden by the user", [](int n) { ObjectVisible(ObjectGroup, n) = 0; }, 0, false},
    };
    for (const Case& c : cases) {
        // Starts each case from a fresh scene; "copy without particles" in particular depends on
        // the ParticlesActive set by the case before it being gone.
        SetUp();
        const int n = AddVisible();
        // Every object is keyed off from frame 1 and looked at in frame 3, so only the mark or the
        // bone switch can keep it from being hidden.
        KeyOnOff(n, {{1, false}});
        c.mark(n);
        RenderFlags[1] = static_cast<std::int16_t>(c.renderBones);
        // Read after the mark, because the last case hides the object itself and 0 is then the
        // state to come back to.
        const std::uint8_t before = ObjectVisible(ObjectGroup, n);
        CurrentFrame = 3;
        ApplyOnOffKeys(0);
        EXPECT_EQ(ObjectVisible(ObjectGroup, n), c.hidden ? 0 : before) << c.what;
        // The saved mark is set only for an object this call hid. One the user had hidden gets no
        // mark, and so the restore does not show it.
        EXPECT_EQ(ObjectVisibleSaved[n], c.hidden ? 1 : 0) << c.what;
        ApplyOnOffKeys(1);
        EXPECT_EQ(ObjectVisible(ObjectGroup, n), before) << c.what;
    }
}

}  // namespace
}  // namespace render_control_test
