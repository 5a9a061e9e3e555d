// The material editor's waves page driven through the editor's loop in the headless program:
// typed values clamped and shown again, the direction wrapped on dial and spin field, and the
// rule that previews only while the waves are on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/object_columns.h"
#include "shell/menu_commands.h"
#include "tools/tool_choices.h"
#include "ui/control_tables.h"

namespace {

constexpr int Close = 54, WavesOn = 75, VScaleField = 225, VelocityField = 38, Dial = 187, Spin = 188;

// Holds the shared globals to known values so that a test starts with automatic preview off and
// the editor set to page 5. A test that wants previews turns AutoPreview on itself, and TearDown
// puts it back to 0 for the tests that follow.
class WavesPageTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        AutoPreview = 0;
        PreviewQuality = 0;
        PreviewObjectMode = 0;
        MaterialPage = 5;
    }
    void TearDown() override {
        AutoPreview = 0;
        MaterialPage = 0;
        ShellDialogTest::TearDown();
    }
    // Returns the new object's index, which the tests also use as the index into WaveRecordTable.
    // The offset grows with ObjectCount, so a second mesh would not lie on the first, and the
    // object is made current before the editor opens.
    static int Mesh() {
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    // The steps only queue input and checks. The click on Close is queued behind them, and the
    // menu command then opens the editor, whose loop plays the queue. The window handle is passed
    // by address because the window does not exist yet while queueing. Results can be read once
    // this returns.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[Slot(command)]; }
    // A harmless mouse move gives the editor's loop another turn without touching a control.
    void ThenTurn() {
        Then([this] { host_->MouseMove(2, 2); });
    }
    // A member rather than a local of the steps, because the queued checks run after the steps
    // function has returned.
    std::int64_t last_ = 0;  // the preview renders counted so far
};

TEST_F(WavesPageTest, TypedValuesAreWrappedOrClampedStoredAndShown) {
    const int n = Mesh();
    WaveRecordTable[n].Direction = 10;
    const auto direction = [n] { return double(WaveRecordTable[n].Direction); };
    const auto vertical = [n] { return double(WaveRecordTable[n].VScale); };
    struct Case {
        int field;
        const char* typed;
        std::function<double()> stored;
        // Compared exactly with a float widened to double, so fractions need the f suffix: 0.01f
        // matches the stored value, where 0.01 would not.
        double expected;
        const char* shown;
    } const cases[] = {
        {Spin, "270", direction, -90, "-90.0"},  {Spin, "-190", direction, 170, "170.0"},
        {Spin, "720", direction, 0, "0.0"},      {Spin, "-180", direction, 180, "180.0"},
        {Spin, "180", direction, 180, "180.0"},  {VScaleField, "0", vertical, 0.01f, "0.01"},
        {VScaleField, "3", vertical, 1, "1.00"}, {VScaleField, ".456", vertical, 0.456f, "0.46"},
    };
    std::vector<double> stored;
    std::vector<std::string> shown, dial;
    OpenWith([&] {
        for (const Case& c : cases) {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] {
                stored.push_back(c.stored());
                shown.push_back(Shown(c.field));
                dial.push_back(ControlValueText[Slot(Dial)]);
            });
        }
    });
    // Stops here if a check did not run, since the loop below indexes the collected vectors by
    // case.
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].field) + " typed " + cases[i].typed);
        EXPECT_EQ(stored[i], cases[i].expected);
        EXPECT_EQ(shown[i], cases[i].shown);
        if (cases[i].field == Spin) EXPECT_EQ(dial[i], cases[i].shown);
    }
}

// The stored direction typed again in another form rewrites the spin field and nothing else.
TEST_F(WavesPageTest, TheStoredDirectionTypedAgainRewritesTheSpinFieldOnly) {
    const int n = Mesh();
    WaveRecordTable[n].Direction = 45;
    std::string shown;
    // Starts at 1 so that the test fails if the queued check never runs.
    std::uint8_t modified = 1;
    OpenWith([&] {
        // 405 - 360 = 45, the direction already stored, so the text must change back while the
        // scene stays unmodified.
        ThenType(&DialogWindowHandle, Spin, "405");
        ThenCheck([&] {
            shown = Shown(Spin);
            modified = SceneModified;
        });
    });
    EXPECT_EQ(shown, "45.0");
    EXPECT_EQ(modified, 0);
    EXPECT_FLOAT_EQ(WaveRecordTable[n].Direction, 45);
}

TEST_F(WavesPageTest, ThePreviewFollowsOnlyWhileTheWavesAreOn) {
    const int n = Mesh();
    WaveRecordTable[n].On = 0;
    WaveRecordTable[n].Velocity = 0.5f;
    AutoPreview = 1;
    std::vector<std::int64_t> renders;
    std::vector<std::uint8_t> modified;
    OpenWith([&] {
        ThenTurn();
        // Takes the baseline after one turn, so a render made on opening is not counted against
        // the first edit.
        ThenCheck([this] { last_ = PreviewRenderCount; });
        // Lets the loop turn once after an edit, then records the renders since the last
        // measurement. Clearing SceneModified makes the next edit set it again.
        const auto measure = [&] {
            ThenTurn();
            ThenCheck([&] {
                renders.push_back(PreviewRenderCount - last_);
                modified.push_back(SceneModified);
                last_ = PreviewRenderCount;
                SceneModified = 0;
            });
        };
        ThenType(&DialogWindowHandle, VelocityField, "0.7");  // off: marked, no preview
        measure();
        ThenClick(&DialogWindowHandle, WavesOn);  // switched on: previewed
        measure();
        ThenType(&DialogWindowHandle, VelocityField, "0.2");  // on: previewed
        measure();
        ThenClick(&DialogWindowHandle, WavesOn);  // switched off: previewed
        measure();
    });
    // Switching the waves off still renders once, so only the velocity typed while they were off
    // gives 0.
    EXPECT_EQ(renders, (std::vector<std::int64_t>{0, 1, 1, 1}));
    EXPECT_EQ(modified, (std::vector<std::uint8_t>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(WaveRecordTable[n].Velocity, 0.2f);
    EXPECT_EQ(WaveRecordTable[n].On, 0);
}

}  // namespace
