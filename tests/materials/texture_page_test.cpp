// The material editor's texture page driven through the editor's loop in the headless program:
// typed values clamped and shown again, the controls each pattern and bump source builds, the
// defaults of a new pattern, the axis options, material keys and colour 2, the gradient's fit,
// the lists refusing clicks while a preview renders, and a gradient edited in the colour-range
// editor and seen in the preview.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "materials/color_range_state.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "materials/texture_page_state.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "ui/control_tables.h"
#include "ui/program_windows.h"
#include "ui/sliders.h"

namespace {

// Works the texture page of the material editor with queued clicks, typing and drags, and checks
// the object's texture and bump values against what the page shows. OpenWith queues a test's
// steps, adds the closing click and runs the editor, so values of controls and lists are captured
// by checks inside the queue. Changing the pattern, the bump source or the material-colour switch
// builds the page anew; slots are therefore looked up again in each step, and
// TexturePageBuildCount tells how often it happened. A derived fixture goes on to the colour-range
// editor, whose result is followed into the object, the button and the rendered preview.
constexpr int Close = 54, MaterialTrack = 6;

class TexturePageTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        AutoPreview = 0;
        PreviewQuality = 1;
        PreviewObjectMode = 0;
        // Page 1 is the texture page. TearDown returns to page 0, because the global would
        // otherwise carry over into the next test.
        MaterialPage = 1;
        CurrentFrame = 0;
    }
    void TearDown() override {
        AutoPreview = 0;
        PreviewQuality = 0;
        CurrentFrame = 0;
        MaterialPage = 0;
        ShellDialogTest::TearDown();
    }
    // A mesh with the texture on and the given pattern and bump source.
    static int Mesh(int pattern, int source = 1) {
        // The argument grows with ObjectCount, so successive meshes differ. The new object becomes
        // the current one, which is what the editor edits.
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        CurrentObject[ObjectGroup] = n;
        TextureOn[n] = 1;
        // Layer 1 holds the main pattern. Pattern p is entry p - 1 of the pattern list, and
        // pattern 0 has no entry.
        TexturePattern(n, 1) = static_cast<std::int16_t>(pattern);
        SurfaceRecordTable[n].BumpSource = static_cast<std::uint8_t>(source);
        return n;
    }
    // The steps are queued first and played by RunMenuCommand, which returns after the Close
    // click. Locals they capture by reference must therefore be declared outside the steps'
    // lambda.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    // A slot of 0 means that the page has no such control; several tests use this to tell which
    // controls were built.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    static int Keys(int n) { return TrackKeyCount(n - 1, MaterialTrack); }
    // A harmless pointer move that makes the loop take a turn, so that a pending preview can be
    // rendered before the next check.
    void ThenTurn() {
        Then([this] { host_->MouseMove(2, 2); });
    }
    // The list's drop-down opened by a click, then the entry clicked.
    void ThenChoose(plat::WindowId* list, int entry) {
        // Hides the fixture's menu function of the same name. The list is passed by address
        // because its window is created when the page is built, after this step was queued.
        Then([this, list] {
            const plat::Rect r = plat::GetClientRect(*list);
            const plat::Point at = plat::ClientToScreen(*list, {r.Width() / 2, r.Height() / 2});
            host_->Click(at.x, at.y);
        });
        // A second step, so that the loop can handle the first click and open the drop-down before
        // the entry's place is asked for.
        Then([this, list, entry] {
            const plat::WindowId drop = plat::ComboListWindow(*list);
            ASSERT_NE(drop, 0) << "the list did not open";
            const plat::Rect r = plat::ListItemRect(*list, entry);
            // Entries count from 0. The rectangle is relative to the drop-down window, not to the
            // list control, so it is converted through that window.
            const plat::Point p = plat::ClientToScreen(drop, {r.left + 5, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    // A drag of the slider's knob to a fraction of its track.
    void ThenDragSlider(int command, double fraction) {
        Then([this, command, fraction] {
            const int slot = Slot(command);
            // The assertion leaves just this step; the queue goes on and the editor is still
            // closed by its last click.
            ASSERT_NE(slot, 0) << "no slider " << command;
            const SliderGeometry g = ComputeSliderGeometry(slot);
            const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
            const plat::Point from = SlotPoint(slot, (g.knobLeft + g.knobRight) / 2, y);
            // The fraction runs over the track, not the whole control: with a track from 100 to
            // 200, a fraction of 0.8 ends at x = 180.
            const int x = g.l + static_cast<int>(fraction * (g.r - g.l));
            const plat::Point to = SlotPoint(slot, x, y);
            host_->Drag(from.x, from.y, to.x, to.y, 4);
            host_->MouseMove(0, 0);
        });
    }
    // A click on the swatch, then, in the colour dialog, red, green and blue typed and OK; the
    // mouse leaves the window afterwards.
    void ThenChooseColour(int swatch, int r, int g, int b) {
        ThenClick(&DialogWindowHandle, swatch);
        ThenAnswerColour(r, g, b);
        Then([this] { host_->MouseMove(0, 0); });
    }
};

// ---- Typed values --------------------------------------------------------------------------------

TEST_F(TexturePageTest, TypedValuesAreClampedStoredAndShownAgain) {
    struct Case {
        int pattern, field;
        const char* typed;
        std::function<double(int)> stored;
        double expected;
        const char* shown;
        int slider;  // the slider that follows (0: none)
    };
    // The getters take the object number as an argument, because the mesh is created later, once
    // for each pattern.
    const auto seed = [](int n) { return TextureParams(n, 3); };
    const auto octaves = [](int n) { return double(SurfaceRecordTable[n].NoiseIterations); };
    // Builds a getter for one parameter column. The column is captured by copy, since the getter
    // outlives this call.
    const auto column = [](int c) { return [c](int n) { return TextureParams(n, c); }; };
    const auto scale = [](int n) { return TextureScale[n]; };
    // Typed values are brought into the field's range: the seed between 0.01 and 1, the iterations
    // between 1 and 7. The iterations are whole numbers as well, so 2.6 becomes 3, and their
    // slider 197 has to follow.
    const Case cases[] = {
        {1, 172, "0", seed, 0.01, "0.01", 0},
        {1, 172, "5", seed, 1, "1.00", 0},
        {1, 198, "9", octaves, 7, "7", 197},
        {1, 198, "0", octaves, 1, "1", 197},
        {1, 198, "2.6", octaves, 3, "3", 197},
        {1, 131, "0", column(7), 0.1, "0.1", 0},
        {1, 140, "0", column(10), 0, "0.0", 0},
        {1, 154, "0", scale, 0.01, "0.01", 0},
        {5, 261, "12000", column(7), 9999.9, "9999.9", 0},
    };
    // The page's fields depend on the pattern, so there is one editor session for each pattern and
    // rows of the other one are skipped.
    for (int pattern : {1, 5}) {
        const int n = Mesh(pattern);
        std::vector<double> stored, knob;
        std::vector<std::string> shown;
        std::vector<const Case*> run;
        OpenWith([&] {
            for (const Case& c : cases) {
                if (c.pattern != pattern) continue;
                // Remembers the rows in the order they are queued, so that result i belongs to
                // run[i].
                run.push_back(&c);
                ThenType(&DialogWindowHandle, c.field, c.typed);
                ThenCheck([&, n] {
                    stored.push_back(c.stored(n));
                    shown.push_back(Shown(c.field));
                    // A row without a slider adds its own expected value, which keeps the three
                    // result lists the same length.
                    knob.push_back(c.slider ? ControlDetailTable[Slot(c.slider)].SliderValue : c.expected);
                });
            }
        });
        // Guards the loop below, which would read past the results if a check had not run.
        ASSERT_EQ(stored.size(), run.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            SCOPED_TRACE(std::to_string(run[i]->field) + " typed " + run[i]->typed);
            EXPECT_DOUBLE_EQ(stored[i], run[i]->expected);
            EXPECT_EQ(shown[i], run[i]->shown);
            EXPECT_DOUBLE_EQ(knob[i], run[i]->expected);
        }
    }
}

// Slider 80 keeps two decimals and slider 296 three; the knob sits on the stored value, and a
// drag of slider 80 back onto its stored value marks nothing.
TEST_F(TexturePageTest, SlidersRoundTheirValuesAndAMoveOntoTheStoredValueMarksNothing) {
    // Two meshes, because slider 80 is built for bump source 1 and slider 296 for source 4.
    const int a = Mesh(1, 1), b = Mesh(1, 4);
    SurfaceRecordTable[a].BumpDistance = SurfaceRecordTable[b].BumpNoiseGlobalScale = 0.01f;
    struct Seen {
        double stored = 0, knob = 0;
        std::uint8_t modifiedAgain = 1;
    };
    // One routine serves both sliders: the pointer to a member says which field of the record the
    // slider writes.
    const auto drive = [&](int object, int slider, float SurfaceRecord::*value) {
        Seen seen;
        CurrentObject[ObjectGroup] = object;
        OpenWith([&] {
            ThenDragSlider(slider, 0.47);
            ThenCheck([&] {
                seen.stored = SurfaceRecordTable[object].*value;
                seen.knob = ControlDetailTable[Slot(slider)].SliderValue;
                // Clears the mark left by the first drag. The second drag ends at the same place,
                // so its rounded value equals the stored one and must not set the mark again.
                SceneModified = 0;
            });
            ThenDragSlider(slider, 0.47);
            ThenCheck([&] { seen.modifiedAgain = SceneModified; });
        });
        return seen;
    };
    const Seen distance = drive(a, 80, &SurfaceRecord::BumpDistance);
    const Seen noise = drive(b, 296, &SurfaceRecord::BumpNoiseGlobalScale);
    // Both values start at 0.01, so this shows that the drag really moved the knob.
    EXPECT_GT(distance.stored, 0.3);
    // A value with two decimals is whole after multiplying by 100. The tolerance is there because
    // the field is a float: 0.47f times 100 is not exactly 47.
    EXPECT_NEAR(distance.stored * 100, std::round(distance.stored * 100), 1e-4);
    EXPECT_DOUBLE_EQ(distance.knob, distance.stored);
    EXPECT_EQ(distance.modifiedAgain, 0);
    EXPECT_GT(noise.stored, 0.3);
    // The same test for three decimals, with a factor of 1000 and a tolerance ten times as wide.
    EXPECT_NEAR(noise.stored * 1000, std::round(noise.stored * 1000), 1e-3);
    EXPECT_DOUBLE_EQ(noise.knob, noise.stored);
}

// ---- Controls per pattern and bump source --------------------------------------------------------

TEST_F(TexturePageTest, EachPatternAndBumpSourceBuildsItsControls) {
    struct Case {
        int pattern, source;
        std::set<int> built, absent;
        std::vector<std::string> sources;  // the bump-source list's entries
        // Expected list positions, counted from 0, with -1 for no selection: pattern 0 is not in
        // the pattern list, and bump source 1 is not among the three sources that pattern 5
        // offers.
        int patternEntry, sourceEntry;
        bool noiseEnabled, sourcesEnabled;
    } const cases[] = {
        {0,
         1,
         {80, 136, 192, 145, 194},
         {163, 260, 307, 296},
         {"Edges of colour 1", "Edges of colour 2", "All edges", "Noise over the pattern", "Noise over the surface"},
         -1,
         0,
         true,
         true},
        {1,
         4,
         {163, 307, 131, 141, 296, 299, 305, 255, 257, 192},
         {80, 136, 260},
         {"Edges of colour 1", "Edges of colour 2", "All edges", "Noise over the pattern", "Noise over the surface"},
         0,
         3,
         true,
         true},
        {5,
         1,
         {260, 307, 261, 262, 263, 150, 80, 136},
         {163, 192, 145},
         {"Ends of the ramp", "Noise over the pattern", "Noise over the surface"},
         4,
         -1,
         true,
         true},
        {6, 5, {163, 307, 296}, {260, 192, 131}, {"Noise over the surface"}, 5, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " source " + std::to_string(c.source));
        Mesh(c.pattern, c.source);
        std::set<int> built, absent;
        std::vector<std::string> sources;
        // Starts at -2 because -1 is a real answer here; a check that did not run cannot pass for
        // an empty selection.
        int patternEntry = -2, sourceEntry = -2;
        bool noiseEnabled = false, sourcesEnabled = false;
        OpenWith([&] {
            ThenCheck([&] {
                // Collects the controls that exist and, below, those that do not. Comparing whole
                // sets makes a failure name the commands concerned.
                for (int command : c.built)
                    if (Slot(command)) built.insert(command);
                for (int command : c.absent)
                    if (!Slot(command)) absent.insert(command);
                // The entries are read while the page exists. Their number depends on the pattern:
                // five, three or one in these cases.
                for (int i = 0; i < plat::ListCount(d13h191Combo); ++i)
                    sources.push_back(plat::ListItem(d13h191Combo, i));
                patternEntry = plat::GetListIndex(d13h121Combo);
                sourceEntry = plat::GetListIndex(d13h191Combo);
                noiseEnabled = ControlEnabled[Slot(170)] != 0;
                sourcesEnabled = plat::IsEnabled(d13h191Combo);
            });
        });
        EXPECT_EQ(built, c.built);
        EXPECT_EQ(absent, c.absent);
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(patternEntry, c.patternEntry);
        EXPECT_EQ(sourceEntry, c.sourceEntry);
        EXPECT_EQ(noiseEnabled, c.noiseEnabled);
        EXPECT_EQ(sourcesEnabled, c.sourcesEnabled);
    }
}

TEST_F(TexturePageTest, AnotherBumpSourceRebuildsThePageAndKeepsBothSetsOfValues) {
    const int n = Mesh(1, 3);
    SurfaceRecord& s = SurfaceRecordTable[n];
    // One value for the row that will go and one for the row that will come, so both sets can be
    // checked after the switch.
    s.BumpDistance = 0.3f, s.BumpScale = -0.4f, s.BumpNoise = 0.7f;
    const long long builds = TexturePageBuildCount;
    bool distanceRow = true, noiseRow = false;
    std::string noiseShown;
    OpenWith([&] {
        // Entry 3 is bump source 4 in the five-entry list.
        ThenChoose(&d13h191Combo, 3);
        ThenCheck([&] {
            // Joined by "or", so one leftover control is enough to fail; the noise row below is
            // joined by "and", so all four controls have to be there.
            distanceRow = Slot(80) || Slot(186) || Slot(136) || Slot(189);
            noiseRow = Slot(296) && Slot(297) && Slot(299) && Slot(300);
            noiseShown = Shown(300);
        });
    });
    EXPECT_EQ(s.BumpSource, 4);
    EXPECT_FALSE(distanceRow);
    EXPECT_TRUE(noiseRow);
    // The noise value set before the editor opened appears in the newly built field, so the
    // rebuild filled it from the record.
    EXPECT_EQ(noiseShown, "0.70");
    EXPECT_FLOAT_EQ(s.BumpDistance, 0.3f);
    EXPECT_FLOAT_EQ(s.BumpScale, -0.4f);
    EXPECT_EQ(TexturePageBuildCount - builds, 2);  // opened, then built again once
}

// ---- Pattern defaults ------------------------------------------------------------------------------

TEST_F(TexturePageTest, ANewPatternWritesItsDefaults) {
    struct Case {
        const char* name;
        int from, to;
        // Runs before the editor opens and sets values that the new pattern has to replace or
        // keep.
        std::function<void(int)> before;
        // Runs while the editor is open, because the gradient's case also counts the entries of
        // the bump-source list.
        std::function<void(int)> expect;
    } const cases[] = {
        {"stripes after bricks", 1, 2, [](int n) { TextureScale[n] = 3, TextureParams(n, 9) = 2; },
         [](int n) {
             // The case starts from scale 3 and axis code 2, so the 1 and the 0 expected here must
             // have been written by the pattern change.
             EXPECT_EQ(TextureParams(n, 7), 10);
             EXPECT_EQ(TextureParams(n, 8), 10);
             EXPECT_EQ(TextureParams(n, 9), 0);
             EXPECT_EQ(TextureScale[n], 1);
         }},
        {"gradient", 1, 5,
         [](int n) {
             // Both switches are on beforehand, to show that the gradient turns them off. The bump
             // source moves from 1 to 4, one that its shorter list does offer.
             SurfaceRecordTable[n].BumpOn = 1;
             SurfaceRecordTable[n].ColorInterpolationOn = 1;
         },
         [](int n) {
             EXPECT_EQ(TextureParams(n, 7), 100);
             EXPECT_EQ(SurfaceRecordTable[n].BumpOn, 0);
             EXPECT_EQ(SurfaceRecordTable[n].BumpSource, 4);
             EXPECT_EQ(SurfaceRecordTable[n].ColorInterpolationOn, 0);
             EXPECT_EQ(plat::ListCount(d13h191Combo), 3);
         }},
        {"noise blend keeps a bump from the surface noise", 2, 6,
         [](int n) {
             // Source 5 is the one source that pattern 6 offers, so the bump stays on. The second
             // layer's 0 has to be replaced by pattern 1.
             SurfaceRecordTable[n].BumpOn = 1, SurfaceRecordTable[n].BumpSource = 5;
             TexturePattern(n, 2) = 0;
         },
         [](int n) {
             EXPECT_EQ(TexturePattern(n, 2), 1);
             EXPECT_EQ(TextureParams(n, 4), 0.3);
             EXPECT_EQ(SurfaceRecordTable[n].NoiseIterations, 4);
             EXPECT_EQ(SurfaceRecordTable[n].BumpOn, 1);
             EXPECT_EQ(SurfaceRecordTable[n].BumpSource, 5);
         }},
        {"noise blend drops another bump", 2, 6,
         [](int n) { SurfaceRecordTable[n].BumpOn = 1, SurfaceRecordTable[n].BumpSource = 2; },
         [](int n) {
             // Source 2 is not offered by pattern 6: the bump is switched off and the source
             // becomes 5.
             EXPECT_EQ(SurfaceRecordTable[n].BumpOn, 0);
             EXPECT_EQ(SurfaceRecordTable[n].BumpSource, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = Mesh(c.from);
        c.before(n);
        // Cleared before the editor opens, so that the 1 expected at the end comes from the
        // pattern change.
        TextureLayersChanged = 0;
        OpenWith([&] {
            // The list counts from 0 and patterns from 1.
            ThenChoose(&d13h121Combo, c.to - 1);
            ThenCheck([&] { c.expect(n); });
        });
        EXPECT_EQ(TexturePattern(n, 1), c.to);
        EXPECT_EQ(TextureLayersChanged, 1);
    }
}

TEST_F(TexturePageTest, TheSamePatternAgainChangesNothing) {
    const int n = Mesh(2);
    // Neither value is a default of pattern 2, which would write scale 1 and 10 in column 7, so
    // defaults written again would be noticed.
    TextureScale[n] = 3, TextureParams(n, 7) = 4;
    const long long builds = TexturePageBuildCount;
    std::uint8_t modified = 1;
    OpenWith([&] {
        // Entry 1 is pattern 2, the one already set.
        ThenChoose(&d13h121Combo, 1);
        ThenCheck([&] { modified = SceneModified; });
    });
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(TextureScale[n], 3);
    EXPECT_EQ(TextureParams(n, 7), 4);
    // One build for the opening and none for the choice.
    EXPECT_EQ(TexturePageBuildCount - builds, 1);
}

// The material-colour switch disables the colour-2 swatch (the gradient's colour-map button) and
// rebuilds the page; switched off, the button is enabled again.
TEST_F(TexturePageTest, TheMaterialColourSwitchRebuildsThePageAndDisablesTheColourButton) {
    for (const int pattern : {1, 5}) {
        SCOPED_TRACE(pattern);
        const int n = Mesh(pattern);
        SurfaceRecordTable[n].TextureUsesMaterialColor = 1;
        // The gradient has a colour-map button, 260, where the other pattern has the colour-2
        // swatch, 163.
        const int button = pattern == 5 ? 260 : 163;
        const long long builds = TexturePageBuildCount;
        // Both flags start at the opposite of what is expected, so checks that did not run fail
        // the test.
        bool enabledBefore = true, enabledAfter = false;
        long long buildsAfter = 0;
        OpenWith([&] {
            ThenCheck([&] { enabledBefore = ControlEnabled[Slot(button)] != 0; });
            ThenClick(&DialogWindowHandle, 307);
            // The slot is looked up again because the click has rebuilt the page.
            ThenCheck([&] {
                enabledAfter = ControlEnabled[Slot(button)] != 0;
                buildsAfter = TexturePageBuildCount - builds;
            });
        });
        EXPECT_FALSE(enabledBefore);
        EXPECT_TRUE(enabledAfter);
        EXPECT_EQ(SurfaceRecordTable[n].TextureUsesMaterialColor, 0);
        // One build for the opening, one for the switch.
        EXPECT_EQ(buildsAfter, 2);
    }
}

// The bump noise's stretches mark the scene even when the typed value is the stored one; the
// noise seed does not.
TEST_F(TexturePageTest, NoiseStretchesAlwaysMarkTheSceneTheSeedOnlyWhenItChanges) {
    const int n = Mesh(1, 5);
    SurfaceRecordTable[n].BumpNoiseScaleY = 0.5f;
    TextureParams(n, 3) = 0.5;
    std::vector<int> marked;
    OpenWith([&] {
        // Field 256 is a stretch of the bump noise and field 172 the seed. Both already hold the
        // 0.5 that is typed, so the mark depends on the field alone.
        for (int field : {256, 172}) {
            // Cleared before the typing of each field, so that one field's mark is not counted for
            // the next.
            ThenCheck([] { SceneModified = 0; });
            ThenType(&DialogWindowHandle, field, "0.5");
            ThenCheck([&] { marked.push_back(SceneModified); });
        }
    });
    EXPECT_EQ(marked, std::vector<int>({1, 0}));
}

// ---- Axis options ----------------------------------------------------------------------------------

TEST_F(TexturePageTest, AxisOptionsStoreTheirCodesAndARoundedAxisShows) {
    const int n = Mesh(2);
    // 1.4 rounds to code 1, so option 150 has to be shown as chosen and option 149 not.
    TextureParams(n, 9) = 1.4;
    bool xShown = false;
    std::vector<double> stored;
    OpenWith([&] {
        ThenCheck([&] { xShown = ControlValue[Slot(150)] == 1 && ControlValue[Slot(149)] == 0; });
        // Options 149, 150 and 151 store 0, 1 and 2. Each value is read right after its click,
        // because the next click overwrites it.
        for (int option : {149, 150, 151}) {
            ThenClick(&DialogWindowHandle, option);
            ThenCheck([&] { stored.push_back(TextureParams(n, 9)); });
        }
    });
    EXPECT_TRUE(xShown);
    EXPECT_EQ(stored, std::vector<double>({0, 1, 2}));
}

// ---- Keys and colour 2 -----------------------------------------------------------------------------

TEST_F(TexturePageTest, BumpScaleRecordsAMaterialKeyAtTheFrame) {
    const int n = Mesh(1, 1);
    // Starts at a negative value; four fifths along the track lies on the positive side, so the
    // sign shows that the drag arrived.
    SurfaceRecordTable[n].BumpScale = -1;
    CurrentFrame = 40;
    const int keys = Keys(n);
    OpenWith([&] { ThenDragSlider(136, 0.8); });
    EXPECT_GT(SurfaceRecordTable[n].BumpScale, 0);
    ASSERT_EQ(Keys(n), keys + 1);
    // The count doubles as the number of the last key, since keys are numbered from 1 while the
    // track's object index starts at 0.
    EXPECT_EQ(KeyFrame(Keys(n), n - 1, MaterialTrack), 40);
}

TEST_F(TexturePageTest, TheScratchObjectChangesBumpValuesWithoutKeys) {
    ASSERT_EQ(ObjectCount, LightCount + 2);
    CurrentFrame = 40;
    float scale = 0, noise = 0;
    OpenWith([&] {
        // Set with the editor already open: slot 0 is the object being edited, as no mesh was
        // added. Source 1 goes with the bump scale field 189, which is typed into next.
        ThenCheck([] { SurfaceRecordTable[0].BumpSource = 1; });
        ThenType(&DialogWindowHandle, 189, "0.5");
        // Entry 4 is source 5, which brings up the noise field 300. The two values belong to
        // different sources, so the choice has to stand between the typings.
        ThenChoose(&d13h191Combo, 4);
        ThenType(&DialogWindowHandle, 300, "0.25");
        ThenCheck([&] {
            scale = SurfaceRecordTable[0].BumpScale;
            noise = SurfaceRecordTable[0].BumpNoise;
        });
    });
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_FLOAT_EQ(noise, 0.25f);
}

TEST_F(TexturePageTest, WithoutKeyRoomColourTwoStaysClosedAndUnchanged) {
    const int n = Mesh(1);
    MaterialColor2R[n] = MaterialColor2G[n] = MaterialColor2B[n] = 0.5;
    // Fills keys 1 to KeyCapacity - 1, none of them meant to lie at frame 500. One more key would
    // need larger tables.
    for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, n - 1, MaterialTrack) = k;
    TrackKeyCount(n - 1, MaterialTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
    CurrentFrame = 500;
    bool dialogOpened = true;
    OpenWith([&] {
        // Just 1000 bytes remain above the reserve, so the tables cannot grow. The step after the
        // click raises the figure to 4 GiB again for the rest of the run.
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
        ThenClick(&DialogWindowHandle, 163);
        ThenCheck([&] {
            // The refusal has to come before the dialog opens, not after a colour has been chosen
            // in it.
            dialogOpened = plat::ActiveCommonDialog() != 0;
            plat::SetFreeMemoryOverride(1ull << 32);
        });
    });
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(MaterialColor2R[n], 0.5);
    EXPECT_EQ(TrackKeyCount(n - 1, MaterialTrack), KeyCapacity - 1);
}

// Colour 2 chosen while the texture is off: the key is recorded and the scene marked changed (so
// the change is one undo step), but no preview is rendered.
TEST_F(TexturePageTest, ColourTwoWithTheTextureOffIsKeyedAndMarkedWithoutAPreview) {
    const int n = Mesh(1);
    TextureOn[n] = 0;
    AutoPreview = 1;
    CurrentFrame = 40;
    const int keys = Keys(n), steps = UndoStepCount;
    std::int64_t renders = 0;
    std::uint8_t modified = 0;
    OpenWith([&] {
        // Holds the count before the colour is chosen and then the difference. The turn before the
        // second check gives a render the chance to happen, so that 0 means something.
        ThenCheck([&] { renders = PreviewRenderCount; });
        ThenChooseColour(163, 0, 51, 255);
        ThenTurn();
        ThenCheck([&] {
            renders = PreviewRenderCount - renders;
            modified = SceneModified;
        });
    });
    // The typed bytes are divided by 255: 51 becomes 0.2 and 255 becomes 1.
    EXPECT_DOUBLE_EQ(MaterialColor2G[n], 0.2);
    EXPECT_DOUBLE_EQ(MaterialColor2B[n], 1);
    EXPECT_EQ(Keys(n), keys + 1);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(UndoStepCount, steps + 1);
}

// ---- Fitting the gradient --------------------------------------------------------------------------

TEST_F(TexturePageTest, TheFitMeasuresTheBasePointsInTheTextureFrame) {
    struct Case {
        const char* name;
        double lo, hi;  // the points' texture coordinate along the axis
        bool rotated;   // the texture's x axis lies along world y
        int axis;       // column 9
        // The expected length is hi - 1.01 * lo, but at least 0.1. From -20 to 30 it is 30 + 20.2
        // = 50.2, from 10 to 20 it is 20 - 10.1 = 9.9, and for the flat object 5 - 5.05 is
        // negative, which gives 0.1.
        double length;
    } const cases[] = {
        {"y from -20 to 30", -20, 30, false, 0, 50.2},
        {"rotated frame, its x along world y", -20, 30, true, 1, 50.2},
        {"wholly on the positive side", 10, 20, false, 0, 9.9},
        {"a flat object", 5, 5, false, 0, 0.1},
    };
    // Away from the world's origin and different on each axis, so a fit that measured from the
    // wrong point or mixed up the axes would give another length.
    const double centre[3] = {7, 5, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = test_scene::AddObject({{centre[0], centre[1] + c.lo, centre[2]},
                                             {centre[0] + 1, centre[1] + c.hi, centre[2]},
                                             {centre[0], centre[1] + c.lo, centre[2] + 1}},
                                            {{1, 2, 3}});
        CurrentObject[ObjectGroup] = n;
        TextureOn[n] = 1;
        TexturePattern(n, 1) = 5;
        // Code 0 measures along the frame's y axis and code 1 along its x axis.
        TextureParams(n, 9) = c.axis;
        TextureScale[n] = 4;
        // Row 0 of the frame is its origin and rows 1 to 3 are its x, y and z axes. The origin
        // starts at zero, so finding it at the object's centre afterwards shows that the fit moved
        // it.
        for (int a = 0; a < 3; ++a) {
            ObjectBaseCenter(n, a) = centre[a];
            TextureLayerFrames(0, n, 0, a) = 0;
            for (int e = 1; e <= 3; ++e) TextureLayerFrames(0, n, e, a) = e - 1 == a ? 1 : 0;
        }
        if (c.rotated) {
            // A quarter turn about z: x points along world y, and y along negative world x.
            // Measured along x, the points again run from -20 to 30.
            const double x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
            for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, 1, a) = x[a], TextureLayerFrames(0, n, 2, a) = y[a];
        }
        std::string lengthShown, scaleShown;
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, 262);
            ThenCheck([&] {
                lengthShown = Shown(261);
                scaleShown = Shown(154);
            });
        });
        EXPECT_NEAR(TextureParams(n, 7), c.length, 1e-9);
        EXPECT_EQ(TextureScale[n], 1);
        for (int a = 0; a < 3; ++a) EXPECT_EQ(TextureLayerFrames(0, n, 0, a), centre[a]);
        char text[32];
        // Formats the expected length with one decimal, as the field shows it.
        std::snprintf(text, sizeof text, "%.1f", c.length);
        EXPECT_EQ(lengthShown, text);
        EXPECT_EQ(scaleShown, "1.00");
    }
}

// The scratch object is measured by the preview's last sphere (radius 60, lifted by 10) or cube
// (edge 100) along y; its texture origin stays. In mode 4 nothing changes, but the scene is marked.
TEST_F(TexturePageTest, TheScratchObjectFitsToThePreviewPrimitive) {
    ASSERT_EQ(ObjectCount, LightCount + 2);
    struct Case {
        int mode;
        // The same rule, hi - 1.01 * lo: the sphere reaches from -50 to 70, giving 120.5, and the
        // cube from -50 to 50, giving 100.5. In mode 4 the 100 written as the gradient's default
        // stays.
        double length;
    } const cases[] = {{0, 70 + 1.01 * 50}, {1, 50 + 1.01 * 50}, {4, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PreviewObjectMode = static_cast<std::int16_t>(c.mode);
        double length = 0, scale = 0;
        std::uint8_t modified = 0;
        std::vector<double> origin, originBefore;
        OpenWith([&] {
            // Entry 4 is the gradient, pattern 5, whose page has the fit button 262.
            ThenChoose(&d13h121Combo, 4);
            ThenCheck([&] {
                // Set after the pattern was chosen, because choosing it writes scale 1. A 2 that
                // turns into 1 then shows the fit at work.
                TextureScale[0] = 2;
                for (int a = 0; a < 3; ++a) originBefore.push_back(TextureLayerFrames(0, 0, 0, a));
            });
            // The fit measures the primitive rendered last, so a render in this mode has to come
            // first, with a turn to carry it out.
            ThenClick(&DialogWindowHandle, 88);  // a preview render
            ThenTurn();
            // The earlier steps have marked the scene; the 1 expected later must come from the
            // fit.
            ThenCheck([] { SceneModified = 0; });
            ThenClick(&DialogWindowHandle, 262);
            ThenCheck([&] {
                length = TextureParams(0, 7);
                scale = TextureScale[0];
                modified = SceneModified;
                for (int a = 0; a < 3; ++a) origin.push_back(TextureLayerFrames(0, 0, 0, a));
            });
        });
        EXPECT_NEAR(length, c.length, 1e-6);
        EXPECT_EQ(scale, c.mode == 4 ? 2 : 1);
        EXPECT_EQ(origin, originBefore);
        EXPECT_EQ(modified, 1);
    }
}

// ---- Clicks while a preview renders --------------------------------------------------------------

// The render button, then, while the preview renders, an entry of each list chosen by pressing
// the list, moving onto the entry and releasing: both lists snap back and nothing changes.
TEST_F(TexturePageTest, ListClicksDuringAPreviewRenderAreRefused) {
    const int n = Mesh(1, 1);
    const long long builds = TexturePageBuildCount;
    std::vector<plat::Point> entryPoints;  // pattern entry 2, bump-source entry 3
    int patternEntry = -2, sourceEntry = -2;
    std::int64_t renders = 0;
    OpenWith([&] {
        // First pass: each list is opened in turn to learn where its entry lies on the screen,
        // because a drop-down has no place to ask for while it is closed. Escape closes it without
        // a choice.
        for (plat::WindowId* list : {&d13h121Combo, &d13h191Combo}) {
            Then([this, list] {
                const plat::Rect r = plat::GetClientRect(*list);
                const plat::Point at = plat::ClientToScreen(*list, {r.Width() / 2, r.Height() / 2});
                host_->Click(at.x, at.y);
            });
            Then([this, list, &entryPoints] {
                const plat::WindowId drop = plat::ComboListWindow(*list);
                ASSERT_NE(drop, 0);
                // Entry 2 or 3, both different from the selected entry 0, so a choice that got
                // through would show.
                const plat::Rect r = plat::ListItemRect(*list, list == &d13h121Combo ? 2 : 3);
                entryPoints.push_back(plat::ClientToScreen(drop, {r.left + 5, (r.top + r.bottom) / 2}));
                host_->Key(plat::vk::Escape, 27);
            });
        }
        ThenCheck([&] { renders = PreviewRenderCount; });
        // The render click and both list gestures are sent from a single step, with no step
        // boundary between them where the test would wait for the render to end.
        Then([this, &entryPoints] {
            const int slot = Slot(88);
            const plat::Point button = SlotPoint(slot, (ControlLeft[slot] + ControlRight[slot]) / 2,
                                                 (ControlTop[slot] + ControlBottom[slot]) / 2);
            host_->Click(button.x, button.y);
            for (int i = 0; i < 2; ++i) {
                plat::WindowId list = i == 0 ? d13h121Combo : d13h191Combo;
                const plat::Rect r = plat::GetClientRect(list);
                const plat::Point at = plat::ClientToScreen(list, {r.Width() / 2, r.Height() / 2});
                // Press, move and release are sent apart, so that the press falls on the list and
                // the release on the entry.
                host_->MouseDown(1, at.x, at.y);
                host_->MouseMove(entryPoints[i].x, entryPoints[i].y);
                host_->MouseUp(1, entryPoints[i].x, entryPoints[i].y);
            }
            host_->MouseMove(0, 0);
        });
        ThenCheck([&] {
            renders = PreviewRenderCount - renders;
            patternEntry = plat::GetListIndex(d13h121Combo);
            sourceEntry = plat::GetListIndex(d13h191Combo);
        });
    });
    // The one render is the button's own; an accepted choice would also have changed the list
    // entries, the stored values or the number of builds.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(patternEntry, 0);
    EXPECT_EQ(sourceEntry, 0);
    EXPECT_EQ(TexturePattern(n, 1), 1);
    EXPECT_EQ(SurfaceRecordTable[n].BumpSource, 1);
    EXPECT_EQ(TexturePageBuildCount - builds, 1);
}

// ---- A gradient edited in the colour-range editor ------------------------------------------------

class TextureGradientTest : public TexturePageTest {
protected:
    static int BarLeft() { return ControlLeft[ColorRangeBar]; }
    // Turns a position from 0 to 1 into an x inside the bar, one pixel in from its edges. For a
    // bar from 10 to 112, 0 gives 11, 0.5 gives 61 and 1 gives 111.
    static int BarX(double p) {
        return BarLeft() + 1 + static_cast<int>(std::lround(p * (ControlRight[ColorRangeBar] - BarLeft() - 2)));
    }
    // Clicks into the bar at this position and then moves the pointer 200 pixels down, away from
    // the bar.
    void ThenCursorAt(double p) {
        Then([this, p] {
            const plat::Point s = plat::ClientToScreen(Win8Handle, {BarX(p), ControlTop[ColorRangeBar] + 5});
            host_->Click(s.x, s.y);
            host_->MouseMove(s.x, s.y + 200);
        });
    }
    // Chooses a colour for the current cursor. Focus is put on the blue field and moved back twice
    // with Shift+Tab to reach red; from there Tab leads through green to blue again.
    void ThenSwatchColour(int r, int g, int b) {
        ThenClick(&Win8Handle, 4);
        Then([this, r, g, b] {
            ASSERT_NE(plat::ActiveCommonDialog(), 0) << "the colour dialog did not open";
            plat::SetFocus(plat::CommonDialogControl("Blue"));
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->Type(std::to_string(r));
            host_->Key(plat::vk::Tab, 9);
            host_->Type(std::to_string(g));
            host_->Key(plat::vk::Tab, 9);
            host_->Type(std::to_string(b));
            const plat::Point ok = plat::ClientToScreen(plat::CommonDialogControl("OK"), {10, 10});
            host_->Click(ok.x, ok.y);
            host_->MouseMove(0, 0);
        });
    }
};

// Choose the gradient, open its colour map, add a red entry at the bottom and a blue one at the
// top of a map and close: the object holds the map, the button shows it, one preview follows and
// the sphere is redder low down and bluer high up.
TEST_F(TextureGradientTest, AColourMapEditedInTheRangeEditorReachesTheObjectAndThePreview) {
    const int n = Mesh(1);
    // White, with reflection and smoothing off below, so that red and blue in the preview come
    // from the map.
    MaterialColor1R[n] = MaterialColor1G[n] = MaterialColor1B[n] = 1;
    SurfaceRecordTable[n].ReflectionOn = 0;
    SurfaceRecordTable[n].Reflection = 0;
    SurfaceRecordTable[n].TextureSmooth = 0;  // no smoothing of the texture by distance
    // The texture frame at the object's centre along the world axes.
    for (int a = 0; a < 3; ++a) {
        // With the axes along the world's and the origin at the centre, the ramp runs straight up
        // the sphere.
        TextureLayerFrames(0, n, 0, a) = ObjectBaseCenter(n, a);
        for (int e = 1; e <= 3; ++e) TextureLayerFrames(0, n, e, a) = e - 1 == a ? 1 : 0;
    }
    AutoPreview = 1;
    // Held as a pointer because the button has to refer to the object's own map, not to a copy
    // with equal colours.
    const ColorMapRecord* shownMap = nullptr;
    std::int64_t renders = 0;
    int entries = 0;
    std::array<int, 3> low{}, high{};
    OpenWith([&] {
        ThenChoose(&d13h121Combo, 4);
        ThenTurn();
        ThenCheck([&] {
            // The sphere's radius is 60 and the ramp 120 long: the map spans the sphere's height.
            TextureParams(n, 7) = 120;
            ColorMapRecord& m = TextureColorMap[n];
            // Emptied first, so that entries of an earlier map cannot remain behind the two set
            // here.
            m = ColorMapRecord{};
            // The first entry's Position holds the number of entries, here 2, and its colour is
            // the start of the ramp. The other entries hold a position, here 100 for the blue end.
            m.Entries[0] = {2, 255, 0, 0};
            m.Entries[1] = {100, 0, 0, 255};
            // Taken after the render that the pattern choice caused, so the count covers the map's
            // editing alone.
            renders = PreviewRenderCount;
        });
        ThenClick(&DialogWindowHandle, 260);
        // The middle of the bar is position 50, where the map has no entry yet; giving it a colour
        // adds one, so the count becomes 3 and the new entry stands between red and blue.
        ThenCursorAt(0.5);
        ThenSwatchColour(128, 0, 128);
        ThenKey(plat::vk::Return, 13);
        ThenTurn();
        ThenCheck([&] {
            renders = PreviewRenderCount - renders;
            shownMap = ControlDetailTable[Slot(260)].ColorMap;
            entries = TextureColorMap[n].Entries[0].Position;
            // The sphere's lowest and highest lit pixels in the middle column.
            const int x = PreviewWidth / 2;
            int top = -1, bottom = -1;
            for (int y = 0; y < PreviewHeight; ++y) {
                const std::size_t at = (static_cast<std::size_t>(y) * PreviewWidth + x) * 3;
                const int r = PreviewBuffer[at], b = PreviewBuffer[at + 2];
                // Counts a pixel as part of the coloured sphere if it is bright enough and its red
                // and blue differ by more than 10. Dark and grey pixels are passed over.
                if (r + b > 40 && std::abs(r - b) > 10) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
            ASSERT_GE(top, 0);
            for (int k = 0; k < 3; ++k) {
                // Samples three rows inside the first and last row found, away from the edge
                // pixels.
                high[k] = PreviewBuffer[(static_cast<std::size_t>(top + 3) * PreviewWidth + x) * 3 + k];
                low[k] = PreviewBuffer[(static_cast<std::size_t>(bottom - 3) * PreviewWidth + x) * 3 + k];
            }
        });
    });
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(TextureColorMap[n].Entries[1].Position, 50);
    EXPECT_EQ(shownMap, &TextureColorMap[n]);
    EXPECT_EQ(renders, 1);
    // Compares the excess of red over blue at the two ends, which allows for shading that makes
    // one end darker than the other.
    EXPECT_GT(low[0] - low[2], high[0] - high[2]);
    EXPECT_GT(high[2], high[0]);
    EXPECT_GT(low[0], low[2]);
}

}  // namespace
