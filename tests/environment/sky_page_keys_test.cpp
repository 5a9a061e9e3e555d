// The keys the sky pages record, one table over the pages: at frame 40 every change of an
// animated value adds one background key there, holding the whole animated state of that moment;
// every change of a value kept for the whole animation adds none.
#include <gtest/gtest.h>

#include <string>

#include "animation/animation_state.h"
#include "background_editor_fixture.h"
#include "environment/background_model.h"
#include "environment/sky_tables.h"
#include "generators/analytic_primitives.h"
#include "model/key_tables.h"
#include "model/object_naming.h"
#include "ui/control_tables.h"

namespace environment_test {
namespace {

// Runs a table of single edits through the editor window and checks what each one leaves in the
// background's key track. For each row the test restores the background's defaults, runs the row's
// setup, selects the page and counts the keys before it opens the window. ThenAct then turns the
// row into input steps. Afterwards the edited variable, the number of keys and the key at frame 40
// are compared with what the row expects. KeyedValue and CloudComponent read the live variables by
// their place in a key, so a new key is measured against the state after the edit.
constexpr int BackgroundTrack = 3;

// The animated values by their place in a background key.
double KeyedValue(int position) {
    // The numbers are positions in KeyBackgroundValues and must stay in step with it. Positions 0
    // to 2 and 9 have no case and would give 0, so UsedPosition has to leave them out of the
    // comparison.
    switch (position) {
        case 3: return HazeColorR;
        case 4: return HazeColorG;
        case 5: return HazeColorB;
        case 6: return ColorRangeAngle;
        case 7: return AtmosphereDensity;
        case 8: return AtmosphereFogDensity;
        case 10: return SunDistortionAngle;
        case 11: return SunDistortionFilter;
        case 12: return AtmosphereRedColorR;
        case 13: return AtmosphereRedColorG;
        case 14: return AtmosphereRedColorB;
        case 15: return AtmosphereFogHeight;
        case 16: return GroundFogHeight;
        case 17: return GroundFogGroundHeight;
        case 18: return GroundFogDensity;
        case 19: return AtmosphereFogGroundHeight;
        case 20: return GroundFogVelocity;
        case 21: return GroundFogVolTurbulence;
        case 22: return AtmosphereFb;
        case 23: return AtmosphereBlueColorR;
        case 24: return AtmosphereBlueColorG;
        case 25: return AtmosphereBlueColorB;
        case 26: return PrecipitationCount;
        case 27: return PrecipitationVelocity;
        case 28: return PrecipitationWindFactor;
        case 29: return PrecipitationTurbulence;
        case 30: return RainbowIntensity;
        case 31: return Rainbow2Intensity;
        case 32: return RainbowCaustic;
        case 33: return RainbowHeight;
        case 34: return StarFieldVelocity;
        case 35: return StarFieldIntensity;
        default: return 0;
    }
}
// True for 3 to 8 and 10 to 35, the same 32 positions that have a case in KeyedValue. A case added
// there is not compared until it is let through here too.
constexpr bool UsedPosition(int p) { return p > 2 && p != 9 && p < 36; }

// The twelve animated components of a cloud layer, in key order.
double CloudComponent(const CloudLayerRecord& r, int c) {
    // The order must match the last index of KeyCloudLayers, and c must lie in 0 to 11 because
    // nothing checks it. Direction is not among the twelve: its row in the table expects a key,
    // but the angle itself is checked only in CloudLayerTable.
    const double v[12] = {r.Height, r.Transparency, r.ColorR, r.ColorG, r.ColorB,     r.Ambient,
                          r.Density, r.Crispness,   r.Turbulence, r.Velocity, r.Step, r.Vsc};
    return v[c];
}

// Type enters text into a field, Click presses a control, Colour presses a swatch and answers the
// colour dialog, and Pick chooses an entry of the fog animation's combo box.
enum class Act { Type, Click, Colour, Pick };

struct KeyCase {
    // Goes into SkyEditorPage before the window opens, so that the control named by command is
    // there to be used.
    int page;
    Act act;
    int command;        // the field, button or swatch; the list entry for Pick
    const char* typed;  // the text typed into a field
    // True if the edit must add exactly one key at frame 40; false if the number of keys must stay
    // as it was and frame 40 must have none.
    bool keyed;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Whole-number
    // switches and modes are converted to double to share the one comparison.
    double (*read)();   // the value the change sets
    double expected;
    void (*setup)();    // what the case needs before the editor opens (nullptr: nothing)
};

// The row that clicks 178 expects the mode to become 1, so it has to start from 0.
void HeightMode() { ColorRangeMode = 0; }
void AerialBaseAbove() { AtmosphereFogGroundHeight = 33; }
void SphereOf40() {
    // Naming is skipped only while the sphere is made and must be switched on again for whatever
    // follows. A sphere of radius 40 about the origin reaches down to -40, the height that both
    // rows using this setup expect after their click.
    SkipObjectNaming = 1;
    CreateAnalyticSphere(40);
    SkipObjectNaming = 0;
    // A starting height away from -40, so the row that reads this variable can pass only if the
    // click has changed it.
    AtmosphereFogGroundHeight = 33;
}

// Rows start from the background's defaults, so a typed value should differ from the default of
// its variable; otherwise the value check would pass even if the text never reached the field.
const KeyCase Cases[] = {
    // Sky colours (in the mode of the colours by height).
    {0, Act::Type, 106, "0.5", true, [] { return SunDistortionAngle; }, 0.5, HeightMode},
    {0, Act::Type, 109, "0.5", true, [] { return SunDistortionFilter; }, 0.5, HeightMode},
    {0, Act::Click, 103, nullptr, false, [] { return double(SunDistortionOn); }, 0, HeightMode},
    {0, Act::Click, 178, nullptr, false, [] { return double(ColorRangeMode); }, 1, HeightMode},
    // Cloud layers.
    {1, Act::Type, 61, "0.5", true, [] { return CloudLayerTable[0].Height; }, 0.5, nullptr},
    {1, Act::Type, 78, "0.5", true, [] { return CloudLayerTable[0].Transparency; }, 0.5, nullptr},
    {1, Act::Type, 86, "0.5", true, [] { return CloudLayerTable[0].Velocity; }, 0.5, nullptr},
    {1, Act::Type, 41, "45", true, [] { return CloudLayerTable[0].Direction; }, 45, nullptr},
    {1, Act::Colour, 23, nullptr, true, [] { return CloudLayerTable[0].ColorG; }, 0.2, nullptr},
    {1, Act::Type, 59, "0.5", false, [] { return CloudLayerTable[0].Random; }, 0.5, nullptr},
    {1, Act::Type, 74, "0.5", false, [] { return CloudLayerTable[0].Frequency; }, 0.5, nullptr},
    {1, Act::Type, 201, "123", false, [] { return CloudLayerTable[0].StripeWidth; }, 123, nullptr},
    {1, Act::Click, 47, nullptr, false, [] { return double(CloudLayerTable[0].MovementOn); }, 1, nullptr},
    {1, Act::Click, 123, nullptr, false, [] { return double(SkyCloudsOn); }, 0, nullptr},
    // Atmosphere.
    {2, Act::Type, 88, "0.5", true, [] { return AtmosphereFb; }, 0.5, nullptr},
    {2, Act::Type, 175, "0.5", true, [] { return AtmosphereDensity; }, 0.5, nullptr},
    {2, Act::Colour, 118, nullptr, true, [] { return AtmosphereBlueColorG; }, 0.2, nullptr},
    {2, Act::Colour, 172, nullptr, true, [] { return AtmosphereRedColorG; }, 0.2, nullptr},
    {2, Act::Click, 43, nullptr, false, [] { return double(AtmosphereFbOn); }, 0, nullptr},
    {2, Act::Click, 171, nullptr, false, [] { return double(AtmosphereFrOn); }, 0, nullptr},
    // Fog.
    {3, Act::Colour, 73, nullptr, true, [] { return HazeColorG; }, 0.2, nullptr},
    {3, Act::Type, 90, "0.5", true, [] { return AtmosphereFogDensity; }, 0.5, nullptr},
    {3, Act::Type, 134, "-5", true, [] { return AtmosphereFogGroundHeight; }, -5, nullptr},
    {3, Act::Type, 135, "3000", true, [] { return AtmosphereFogHeight; }, 3000, nullptr},
    {3, Act::Click, 92, nullptr, true, [] { return AtmosphereFogGroundHeight; }, -40, SphereOf40},
    {3, Act::Type, 155, "0.75", true, [] { return GroundFogDensity; }, 0.75, nullptr},
    {3, Act::Type, 138, "50", true, [] { return GroundFogGroundHeight; }, 50, nullptr},
    {3, Act::Type, 136, "300", true, [] { return GroundFogHeight; }, 300, nullptr},
    {3, Act::Click, 121, nullptr, true, [] { return GroundFogGroundHeight; }, -40, SphereOf40},
    {3, Act::Type, 165, "0.5", true, [] { return GroundFogVolTurbulence; }, 0.5, nullptr},
    {3, Act::Type, 162, "0.5", true, [] { return GroundFogVelocity; }, 0.5, nullptr},
    {3, Act::Type, 167, "0.5", false, [] { return GroundFogRandom; }, 0.5, nullptr},
    {3, Act::Type, 142, "0.5", false, [] { return GroundFogVolQuality; }, 0.5, nullptr},
    {3, Act::Type, 145, "0.5", false, [] { return GroundFogVolScale; }, 0.5, nullptr},
    {3, Act::Type, 148, "3", false, [] { return double(GroundFogVolIterate); }, 3, nullptr},
    {3, Act::Type, 151, "0.5", false, [] { return GroundFogVolThinOut; }, 0.5, nullptr},
    {3, Act::Type, 170, "0.5", false, [] { return GroundFogDiffusion; }, 0.5, nullptr},
    {3, Act::Click, 129, nullptr, false, [] { return double(AtmosphereOn); }, 0, nullptr},
    {3, Act::Click, 152, nullptr, false, [] { return double(FogShadeOn); }, 0, nullptr},
    {3, Act::Click, 137, nullptr, false, [] { return double(GroundFogOn); }, 1, nullptr},
    {3, Act::Click, 139, nullptr, false, [] { return double(GroundFogGroundHeightOn); }, 1, nullptr},
    {3, Act::Click, 120, nullptr, false, [] { return double(GroundFogVolumetricOn); }, 1, nullptr},
    {3, Act::Click, 156, nullptr, false, [] { return double(GroundFogAnimOn); }, 1, nullptr},
    {3, Act::Pick, 1, nullptr, false, [] { return double(GroundFogAnimMode); }, 1, nullptr},
    // Rainbow.
    {4, Act::Type, 185, "0.5", true, [] { return RainbowIntensity; }, 0.5, nullptr},
    {4, Act::Type, 188, "0.25", true, [] { return RainbowCaustic; }, 0.25, nullptr},
    {4, Act::Type, 197, "45", true, [] { return RainbowHeight; }, 45, nullptr},
    {4, Act::Type, 193, "0.5", true, [] { return Rainbow2Intensity; }, 0.5, nullptr},
    {4, Act::Click, 117, nullptr, false, [] { return double(RainbowOn); }, 1, nullptr},
    {4, Act::Click, 190, nullptr, false, [] { return double(Rainbow2On); }, 1, nullptr},
};

class SkyPageKeys : public BackgroundEditorTest {
protected:
    // The stored count is the index of the last key, hence the added one: a stored 0 means a
    // single key, the one at frame 0.
    static int Keys() { return TrackKeyCount(BackgroundObject - 1, BackgroundTrack) + 1; }
    static int KeyAt(int frame) {
        // Gives the index of the first key at that frame, which is what the key tables take, or -1
        // if there is none.
        for (int k = 0; k < Keys(); ++k)
            if (KeyFrame(k, BackgroundObject - 1, BackgroundTrack) == frame) return k;
        return -1;
    }
    // A new background of its defaults whose only key is the one at frame 0.
    static void FreshBackground() {
        // Must run before a row's setup, which would otherwise be overwritten by the defaults.
        SetBackgroundDefaults();
        // The cloud rows read layer 0 of the table, so layer 0 has to be the one being edited.
        CurrentCloudLayer = 0;
        // Drops the key that the row before may have added at frame 40. If it stayed, KeyAt(40)
        // would find it even when the present edit records nothing.
        TrackKeyCount(BackgroundObject - 1, BackgroundTrack) = 0;
        CurrentFrame = 40;
    }
    void ThenAct(const KeyCase& c) {
        switch (c.act) {
            case Act::Type:
                ThenType(&DialogWindowHandle, c.command, c.typed);
                break;
            case Act::Click:
                ThenClick(&DialogWindowHandle, c.command);
                break;
            case Act::Colour:
                ThenClick(&DialogWindowHandle, c.command);
                // The answer has to follow the click that opens the dialog. The colour rows read
                // the green part, 51 / 255 = 0.2, since it is the one part that is neither 0 nor
                // 1.
                ThenAnswerColour(0, 51, 255);
                break;
            case Act::Pick:
                ThenPick(&ComboFogAnim, c.command);
                break;
        }
        Then([this] { host_->MouseMove(0, 0); });
    }
};

TEST_F(SkyPageKeys, AnAnimatedValueAddsOneKeyWithTheWholeStateAndAnyOtherValueNone) {
    for (const KeyCase& c : Cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + ", command " + std::to_string(c.command));
        FreshBackground();
        if (c.setup) c.setup();
        SkyEditorPage = static_cast<std::int16_t>(c.page);
        // Taken after the setup and before the window opens, so the difference counts just what
        // the edit adds.
        const int keys = Keys();
        OpenWith([&] { ThenAct(c); });
        EXPECT_NEAR(c.read(), c.expected, 1e-12);
        if (!c.keyed) {
            EXPECT_EQ(Keys(), keys);
            EXPECT_EQ(KeyAt(40), -1);
            continue;
        }
        // An ASSERT leaves the whole test, so the rows after a failing one are not run. It is
        // needed here because the lines below use k as an index.
        ASSERT_EQ(Keys(), keys + 1);
        const int k = KeyAt(40);
        ASSERT_GE(k, 0);
        for (int p = 0; p < 36; ++p) {
            if (UsedPosition(p)) EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, p), KeyedValue(p)) << "position " << p;
        }
        // Checks all twelve components of layer 0, also for edits on other pages, because a key
        // must hold the whole state and not just the value that was changed.
        for (int comp = 0; comp < 12; ++comp)
            EXPECT_DOUBLE_EQ(KeyCloudLayers(k, 0, comp), CloudComponent(CloudLayerTable[0], comp))
                << "cloud component " << comp;
    }
}

}  // namespace
}  // namespace environment_test
