// The light editor's lens-effect page and its lens-effect preview, driven through the editor in
// the headless program: typed values taken into range and shown, keys of the keyed values, the
// preview requests, the page of each kind, and preview pixels worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/viewport_layout.h"
#include "environment/environment_editors.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_preview.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "render/render_settings.h"
#include "shell/menu_commands.h"
#include "tools/camera_services.h"
#include "ui/control_tables.h"
#include "ui/program_windows.h"
#include "viewport/viewport_settings.h"

namespace {

// Opens the light editor with queued clicks and typing, and checks light records, keys and
// rendered pixels. The first fixture tests the page: a value goes into a control, and the stored
// value, the shown text and the key count are read while the editor is open. The second one adds a
// lamp with its effects off, so that a test switches on the one it needs, and copies the preview
// buffer for pixel checks. Controls are named by command number and looked up as slots of the open
// window. The editor works on global tables and on the current object, so a light must be made
// current before the editor opens.
constexpr int Close = 100, RenderButton = 21, LightTrack = 3;
// The expected preview size; all pixel coordinates below are worked out for 240 x 180 with the
// centre at (120, 90).
constexpr int W = 240, H = 180;

class LensEffectTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // Previews run only on the render button unless a test switches the automatic ones on.
        AutoPreview = 0;
        PreviewSmall = 0;
        PreviewQuality = 0;
        LightPreviewMode = 0;
        CurrentFrame = 0;
        LightEntryPosition = 0;
    }
    void TearDown() override {
        AutoPreview = 0;
        LightPreviewMode = 0;
        CurrentFrame = 0;
        ShellDialogTest::TearDown();
    }
    // A new light takes the highest object number. Its gizmo is fitted to the halo straight away,
    // so width checks start from a matching size.
    static int Light(int kind) {
        CreateLightObject(kind);
        FitLightGizmoToHalo(ObjectCount);
        return ObjectCount;
    }
    static void MakeCurrent(int n) { CurrentObject[static_cast<std::size_t>(ObjectGroup)] = n; }
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandLightEditor);
    }
    // Works only while the editor is open, which is why callers use it inside queued checks. Slot
    // 0 means that the control is not there.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    // Index of the last key on the light track, so tests compare it before and after instead of
    // reading it as a number of keys.
    static int Keys(int n) { return TrackKeyCount(n - 1, LightTrack); }
    static double Width(int n) { return ObjectBox(1, n) - ObjectBox(0, n); }
};

// ---- The page --------------------------------------------------------------------------------

TEST_F(LensEffectTest, TypedValuesAreStoredInRangeAndShownAgain) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    LightRecord& r = LightRecordTable[lamp];
    // Known radius for the gizmo widths at the end: with halo 1 the radius is the larger one and
    // gives 2 x 5 = 10.
    r.Radius = 5;
    // Spot strength and seed are typed as fractions but stored in hundredths: 0.456 becomes 46 and
    // shows as 0.46, and 0 is raised to 1, shown as 0.01. Angles wrap instead of stopping at a
    // limit: 190 - 360 = -170, and -200.4 comes out as 160. The other fields stop at their limits,
    // so star count 1 becomes 2 and 100 becomes 60.
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        double expected;
        const char* shown;
    } const cases[] = {
        {79, "0", [&] { return double(LightSpots(lamp, 3)); }, 1, "0.01"},
        {79, "2", [&] { return double(LightSpots(lamp, 3)); }, 100, "1.00"},
        {79, "0.456", [&] { return double(LightSpots(lamp, 3)); }, 46, "0.46"},
        {56, "0", [&] { return double(r.LensFlareIntensity); }, 1, "0.01"},
        {82, "1.7", [&] { return double(LightSpots(lamp, 2)); }, 100, "1.00"},
        {12, "1", [&] { return double(r.StarCount); }, 2, "2"},
        {12, "100", [&] { return double(r.StarCount); }, 60, "60"},
        {15, "7", [&] { return double(r.StarIterations); }, 4, "4"},
        {27, "190", [&] { return double(r.StarAngle); }, -170, "-170"},
        {27, "-200.4", [&] { return double(r.StarAngle); }, 160, "160"},
        {73, "0", [&] { return double(LightSpots(lamp, 1)); }, 1, "1"},
        {46, "12000", [&] { return double(r.RingRadius); }, 9999, "9999"},
        {87, "0.001", [&] { return r.GlobalScale; }, 0.01, "0.01"},
        {87, "120", [&] { return r.GlobalScale; }, 99.99, "99.99"},
        {24, "50", [&] { return double(r.HaloRadius); }, 50, "50"},
        {24, "0", [&] { return double(r.HaloRadius); }, 1, "1"},
    };
    std::vector<double> stored, widths;
    std::vector<std::string> shown;
    OpenWith([&] {
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            // Stored value, text and width are taken after each entry, because later cases type
            // into the same fields.
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(Shown(c.field));
                widths.push_back(Width(lamp));
            });
        }
    });
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_NEAR(stored[i], cases[i].expected, 1e-9);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
    // The gizmo is twice the larger of radius and halo: 100 for halo 50, 10 for halo 1.
    EXPECT_NEAR(widths[widths.size() - 2], 100, 1e-6);
    EXPECT_NEAR(widths.back(), 10, 1e-6);
}

TEST_F(LensEffectTest, TheRainbowButtonClickedTwiceGivesTheHaloItsOwnColourAgain) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    LightRecordTable[lamp].HaloColorType = 0;
    int between = -1, buttonAfter = -1;
    OpenWith([&] {
        // The slot is looked up inside the step, since it exists only once the editor is open.
        ThenCheck([&] { ClickSlot(Slot(128)); });
        ThenCheck([&] { between = LightRecordTable[lamp].HaloColorType; });
        ThenCheck([&] { ClickSlot(Slot(128)); });
        // The button has to follow the record: both are back at 0 after the second click.
        ThenCheck([&] { buttonAfter = ControlValue[Slot(128)]; });
    });
    EXPECT_EQ(between, 1);
    EXPECT_EQ(LightRecordTable[lamp].HaloColorType, 0);
    EXPECT_EQ(buttonAfter, 0);
}

TEST_F(LensEffectTest, AtAFrameOnlyTheKeyedValuesAddALightKey) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    // Away from frame 0, a change to a keyed value has to leave a key at the current frame.
    CurrentFrame = 40;
    struct Case {
        const char* name;
        int command;
        const char* typed;  // nullptr: a click
        bool keyed;
    } const cases[] = {
        {"star size", 18, "77", true},       {"ring radius", 46, "55", true},      {"flare intensity", 56, "0.3", true},
        {"spot intensity", 79, "0.4", true}, {"star count", 12, "9", false},       {"spot seed", 82, "0.2", false},
        {"star switch", 40, nullptr, false}, {"spots switch", 71, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the key of the case before. Otherwise a key already standing at
        // frame 40 could hide that a new one was asked for.
        ResetObjectTracks(lamp);
        const int before = Keys(lamp);
        OpenWith([&] {
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClick(&DialogWindowHandle, c.command);
        });
        ASSERT_EQ(Keys(lamp) - before, c.keyed ? 1 : 0);
        // The count is the last key's index, so it also addresses the key just added.
        if (c.keyed) EXPECT_EQ(KeyFrame(Keys(lamp), lamp - 1, LightTrack), 40);
    }
    // The star size typed in the first case is still there after the later track resets.
    EXPECT_EQ(LightRecordTable[lamp].StarSize, 77);
}

// Without room for a key the keyed values stay and show their old value; the others still change.
TEST_F(LensEffectTest, WithoutKeyRoomTheKeyedValuesStay) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    // Fills the track up to its last place, with the frame equal to the key number. Key 0 exists
    // already and is left alone.
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, lamp - 1, LightTrack) = k;
    TrackKeyCount(lamp - 1, LightTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
    CurrentFrame = 500;
    LightRecord& r = LightRecordTable[lamp];
    // The new star count is chosen to differ from the present one, so that the change can be seen.
    const int size = r.StarSize, halo = r.HaloRadius, count = r.StarCount == 9 ? 8 : 9;
    std::string sizeShown, haloShown;
    OpenWith([&] {
        // With only 1000 bytes above the reserve the full key tables cannot grow, so no key can be
        // added. The limit is set once the editor is open, to act on the typing and not on the
        // opening.
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
        ThenType(&DialogWindowHandle, 18, "123");
        ThenType(&DialogWindowHandle, 24, "321");
        ThenType(&DialogWindowHandle, 12, std::to_string(count));
        ThenCheck([&] {
            sizeShown = Shown(18);
            haloShown = Shown(24);
            // Plenty of memory is reported again before the editor closes and later tests run.
            plat::SetFreeMemoryOverride(1ull << 32);
        });
    });
    EXPECT_EQ(r.StarSize, size);
    EXPECT_EQ(r.HaloRadius, halo);
    EXPECT_EQ(sizeShown, std::to_string(size));
    EXPECT_EQ(haloShown, std::to_string(halo));
    EXPECT_EQ(r.StarCount, count);
}

// Switching a parallel light into a sun also switches its glow on, button included.
TEST_F(LensEffectTest, TheSunSwitchChecksTheGlowButton) {
    const int parallel = Light(1);
    MakeCurrent(parallel);
    // Sun and glow both start off, so a glow found on afterwards comes from the sun switch.
    LightRecordTable[parallel].IsSun = 0;
    LightRecordTable[parallel].Visible = 0;
    int button = -1;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 14);
        ThenCheck([&] { button = ControlValue[Slot(38)]; });
    });
    EXPECT_EQ(button, 1);
    EXPECT_EQ(LightRecordTable[parallel].Visible, 1);
}

TEST_F(LensEffectTest, PreviewRequestsFollowTheEffectThatIsOn) {
    const int lamp = Light(2);
    MakeCurrent(lamp);
    // With automatic previews on, a changed value asks for a preview only if the effect it belongs
    // to is on.
    AutoPreview = 1;
    struct Case {
        const char* name;
        int command;
        const char* typed;
        bool ringOn, starOn;
        int previews;
    } const cases[] = {
        {"ring radius, ring off", 46, "31", false, false, 0},  {"ring radius, ring on", 46, "32", true, false, 1},
        {"star count, stars off", 12, "5", false, false, 0},   {"star count, stars on", 12, "6", false, true, 1},
        {"spot seed, spots off", 82, "0.33", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightRecordTable[lamp].RingOn = c.ringOn ? 1 : 0;
        LightRecordTable[lamp].StarOn = c.starOn ? 1 : 0;
        LightSpots(lamp, 0) = 0;
        int previews = -1;
        OpenWith([&] {
            // Zeroed after the editor has opened, so a preview made by the opening itself is not
            // counted.
            ThenCheck([&] { LightPreviewCount = 0; });
            ThenType(&DialogWindowHandle, c.command, c.typed);
            // Puts one more input event between the typing and the reading of the count.
            Then([this] { host_->MouseMove(2, 2); });
            ThenCheck([&] { previews = static_cast<int>(LightPreviewCount); });
        });
        EXPECT_EQ(previews, c.previews);
    }
}

TEST_F(LensEffectTest, ThePageIsEmptyAndDisabledForAmbientAndAreaLights) {
    int ambient = 0;
    // The light list is numbered from 1, and kind 0 is the ambient light of the fresh scene.
    for (int k = 1; k <= LightCount; ++k)
        if (LightKind[LightList[k]] == 0) ambient = LightList[k];
    ASSERT_NE(ambient, 0);
    const int area = test_scene::AddTriangle(10);
    // An ordinary triangle becomes an area light through this flag alone; it is no light object
    // and has no lens effects to edit.
    ObjectRecordTable[area].AreaLight = 1;
    const int spot = Light(3);
    struct Case {
        const char* name;
        int light;
        bool page;
    } const cases[] = {{"ambient", ambient, false}, {"area", area, false}, {"spot", spot, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrent(c.light);
        // Both start at the opposite of what is expected, so a case whose check never runs fails.
        bool enabled = !c.page, built = !c.page;
        OpenWith([&] {
            ThenCheck([&] {
                enabled = ControlEnabled[LightEditorControls.lensFrame] != 0;
                built = Slot(38) != 0 && Slot(87) != 0 && Slot(125) != 0;
            });
        });
        EXPECT_EQ(enabled, c.page);
        EXPECT_EQ(built, c.page);
    }
}

// ---- The lens-effect preview ---------------------------------------------------------------------

struct Rgb {
    int r, g, b;
    // The defaulted comparison also supplies the != that Lit uses.
    bool operator==(const Rgb&) const = default;
};
// Lets a failed comparison print the pixel's colour instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

class LensPreviewTest : public LensEffectTest {
protected:
    int lamp = 0;
    std::vector<std::uint8_t> picture;

    void SetUp() override {
        LensEffectTest::SetUp();
        lamp = Light(2);
        LightRecord& r = LightRecordTable[lamp];
        // White core and orange halo: the share of green and blue in a pixel tells how far the
        // colour has moved towards the halo.
        r.ColorR = r.ColorG = r.ColorB = 1;
        r.HaloColorR = 1, r.HaloColorG = 0.5f, r.HaloColorB = 0;
        r.LensFlareIntensity = 100;
        // With glow, ring, stars and spots off the preview is black, so lit pixels in a test come
        // from the effect it switches on.
        r.Visible = r.RingOn = r.StarOn = 0;
        r.HaloColorType = r.RingColorType = 0;
        r.StarRandomOn = 0;
        LightSpots(lamp, 0) = 0;
    }
    // The picture the render button draws with the editor open on `light`.
    void Preview(int light = 0) {
        // Without an argument the fixture's own lamp is shown; 0 is no valid object number.
        MakeCurrent(light ? light : lamp);
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, RenderButton);
            ThenCheck([&] {
                ASSERT_EQ(PreviewWidth, W);
                ASSERT_EQ(PreviewHeight, H);
                picture = PreviewBuffer;
            });
        });
        // A failed size check inside the step leaves only that step. This one ends Preview itself.
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(W * H * 3));
    }
    Rgb At(int x, int y) const {
        // Rows run one after another with three bytes per pixel: (120, 90) starts at (90 x 240 +
        // 120) x 3 = 65160.
        const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 3;
        return {picture[i], picture[i + 1], picture[i + 2]};
    }
    bool Lit(int x, int y) const { return At(x, y) != Rgb{0, 0, 0}; }
    int LitCount() const {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += Lit(x, y) ? 1 : 0;
        return n;
    }
};

// Radius 10 and halo 90 fill half the height: one pixel per unit, the light at (120, 90).
TEST_F(LensPreviewTest, TheGlowFadesFromTheCoreToTheHaloEdge) {
    LightRecord& r = LightRecordTable[lamp];
    r.Visible = 1, r.Radius = 10, r.HaloRadius = 90;
    Preview();
    EXPECT_EQ(At(125, 90), (Rgb{255, 255, 255}));
    // The values fit a square-root fade. x = 150 is 30 out, (30 - 10) / 80 = 0.25 and its root is
    // 0.5: half brightness gives 128, and halfway between white and orange leaves 0.75 and 0.5 of
    // that, 96 and 64. At x = 170 the root of 0.5 is 0.71, which leaves 0.29 x 255, about 75.
    EXPECT_EQ(At(150, 90), (Rgb{128, 96, 64}));
    EXPECT_EQ(At(170, 90), (Rgb{75, 49, 22}));
    EXPECT_EQ(At(90, 90), At(150, 90));  // the same distance to the left
    // x = 210 is exactly 90 out, where the halo has faded to nothing. The top pixel (120, 0) is
    // equally far.
    EXPECT_FALSE(Lit(210, 90));
    EXPECT_FALSE(Lit(235, 90));
    EXPECT_FALSE(Lit(120, 0));
}

TEST_F(LensPreviewTest, ThePlainRingPeaksAtItsRadius) {
    LightRecord& r = LightRecordTable[lamp];
    // The ring reaches 80 + 20 / 2 = 90 units, half the height, so a unit is again one pixel. Its
    // band runs from x = 190 to 210 with the peak at 200, and both edges are already dark.
    r.RingOn = 1, r.RingRadius = 80, r.RingWidth = 20;
    Preview();
    EXPECT_EQ(At(200, 90), (Rgb{127, 67, 7}));
    EXPECT_EQ(At(195, 90), (Rgb{85, 46, 7}));
    EXPECT_FALSE(Lit(190, 90));
    EXPECT_FALSE(Lit(210, 90));
    EXPECT_FALSE(Lit(120, 90));
}

// Four rays from angle 0; every pass falls between the rays before it and is 0.94 as long.
TEST_F(LensPreviewTest, EachStarPassFillsTheGapsWithShorterRays) {
    LightRecord& r = LightRecordTable[lamp];
    r.StarOn = 1, r.StarSize = 50, r.StarCount = 4, r.StarWidth = 10, r.StarAngle = 0;
    // Without extra passes the rays lie on the axes only. The first pass adds the diagonals, the
    // second the rays at 22.5 degrees between them, and the earlier rays stay.
    struct Case {
        int iterations;
        bool diagonal, eighth;
    } const cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("iterations " + std::to_string(c.iterations));
        r.StarIterations = static_cast<std::uint8_t>(c.iterations);
        Preview();
        // The rays reach 90 pixels (half of 180) on the axes.
        EXPECT_TRUE(Lit(160, 90));
        EXPECT_TRUE(Lit(120, 50));
        EXPECT_TRUE(Lit(80, 90));
        // 87 pixels out and still lit, so the first rays keep their full length whatever the
        // number of passes.
        EXPECT_TRUE(Lit(207, 90));
        EXPECT_EQ(Lit(148, 62), c.diagonal);  // 45 degrees, 40 pixels out
        EXPECT_EQ(Lit(157, 75), c.eighth);    // 22.5 degrees, 40 pixels out
        // The diagonals are 0.94 x 90 = 84.6 long: lit at 79, dark at 88.
        if (c.diagonal) {
            EXPECT_TRUE(Lit(176, 34));
            EXPECT_FALSE(Lit(182, 28));
        }
    }
}

double DistanceToLine(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // The cross product divided by the line's length is the distance at right angles. For the line
    // from (40, 30) to (120, 90) and the point (120, 30) it is 80 x 60 / 100 = 48. The two line
    // points must differ, or the length is 0.
    return std::fabs((x - ax) * dy - (y - ay) * dx) / std::hypot(dx, dy);
}

TEST_F(LensPreviewTest, SpotsCrossThePictureThroughItsCentreAndRepeatPerSeed) {
    LightRecord& r = LightRecordTable[lamp];
    // Entry 0 switches the spots on, 1 is their number, 2 the seed and 3 the strength; seed and
    // strength are in hundredths.
    LightSpots(lamp, 0) = 1, LightSpots(lamp, 1) = 12, LightSpots(lamp, 2) = 37, LightSpots(lamp, 3) = 60;
    r.SpotsSize = 20, r.SpotsType = 0;
    Preview();
    const std::vector<std::uint8_t> first = picture;
    // Without a lit pixel the distance loop below would pass without testing anything.
    ASSERT_GT(LitCount(), 0);
    // Scale 1.5 from 60 units: spot bases of 15 pixels, so no spot reaches beyond 2 x 16 from the
    // line through the light at (40, 30) and the centre.
    bool farAlong = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!Lit(x, y)) continue;
            EXPECT_LT(DistanceToLine(x, y, 40, 30, 120, 90), 33) << x << ", " << y;
            // Requires spots beyond the centre, on the side away from the light, and not just
            // around the light itself.
            farAlong = farAlong || x > 140;
        }
    EXPECT_TRUE(farAlong);
    Preview();
    EXPECT_EQ(picture, first);
    // Only the seed changes, so a different picture must come from the spots' new arrangement.
    LightSpots(lamp, 2) = 38;
    Preview();
    EXPECT_NE(picture, first);
}

TEST_F(LensPreviewTest, NothingToShowGivesBlackAndEveryCaseLeavesTheViewAsItWas) {
    int ambient = 0;
    for (int k = 1; k <= LightCount; ++k)
        if (LightKind[LightList[k]] == 0) ambient = LightList[k];
    LightRecord& r = LightRecordTable[lamp];
    // The order of the cases matters, since each builds on the state left by the one before:
    // "hidden" hides the lamp and "no spots" shows it again. In the last one radius and halo are
    // both 40, so the fade has no width, and the light must still be drawn.
    struct Case {
        const char* name;
        std::function<void()> set;
        int light;
        bool black;
    } const cases[] = {
        {"nothing on", [] {}, lamp, true},
        {"ambient", [&] { LightRecordTable[ambient].Visible = 1; }, ambient, true},
        {"hidden", [&] { r.Visible = 1, ObjectVisible(ObjectGroup, lamp) = 0; }, lamp, true},
        {"no spots",
         [&] { ObjectVisible(ObjectGroup, lamp) = 1, r.Visible = 0, LightSpots(lamp, 0) = 1, LightSpots(lamp, 1) = 0; },
         lamp, true},
        {"rainbow halo without band",
         [&] { LightSpots(lamp, 0) = 0, r.Visible = 1, r.Radius = 40, r.HaloRadius = 40, r.HaloColorType = 1; }, lamp,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        using View = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int16_t, std::int16_t, double, double>;
        View before{}, after{};
        // Image size, first view rectangle, projection centre and focal values. The preview uses a
        // size and projection of its own, and the tuple comparison demands that all of these come
        // back exactly.
        const auto take = [] {
            return View{ImageWidth,        ImageHeight, ViewRectLeft[0], ViewRectTop[0], ViewRectRight[0],
                        ViewRectBottom[0], ProjCenterX, ProjCenterY,     FocalFactor,    CameraFocus};
        };
        MakeCurrent(c.light);
        OpenWith([&] {
            ThenCheck([&] { before = take(); });
            ThenClick(&DialogWindowHandle, RenderButton);
            ThenCheck([&] {
                after = take();
                picture = PreviewBuffer;
            });
        });
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(W * H * 3));
        EXPECT_EQ(LitCount() == 0, c.black);
        EXPECT_EQ(before, after);
        EXPECT_EQ(LightEffectPreviewMode, 0);
    }
}

}  // namespace
