// The animation length dialog driven from the animation editor in the headless program: keys,
// the editor's frames and the particle systems rescaled in time, the fields with their clamps,
// Cancel and the close box, and a lengthening that would push a key past the last frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "anim_editor_fixture.h"
#include "animation/editor/anim_length.h"
#include "animation/key_capture.h"
#include "animation/particle_tables.h"
#include "desk/command_ids.h"
#include "model/capacity.h"
#include "model/matrix.h"
#include "model/rotation.h"
#include "project/project_state.h"
#include "shell/menu_commands.h"

namespace anim_editor_test {
namespace {

// Opens the animation editor from its menu command, opens the length dialog from there and
// compares the scene before and after. Two windows are involved: the editor answers to
// DialogWindowHandle and the length dialog to Win8Handle, and each queued click or entry names the
// one it is for. All input is queued before the command starts, and the command returns when the
// editor has closed. Tests that change the length go through Rescale; those about the fields,
// cancelling or a refusal queue their own steps and must close the dialog themselves.
constexpr int LengthButton = 68, FramesField = 1, MinutesField = 3, SecondsField = 4, TenthsField = 5;
// Cancel and Ok belong to the length dialog, CloseButton to the editor underneath it.
constexpr int Cancel = 10, Ok = 11, CloseButton = 100;

class AnimLengthTest : public AnimEditorTest {
protected:
    void SetUp() override {
        AnimEditorTest::SetUp();
        ASSERT_TRUE(EnsureAnimationKeyCapacity(ObjectCount + 4, 12, 0, false));
        // The expected times rest on this rate: 250 frames are 10 seconds.
        AnimFramesPerSecond = 25;
        CurrentFrame = 1;
    }
    void TearDown() override {
        // The count is global. Left at 1, it would let the next test's rescaling work on this
        // test's particle system.
        ParticleSystemCount = 0;
        AnimEditorTest::TearDown();
    }
    // The editor opened from the menu, the length dialog from its button, the steps in it, then
    // the editor closed.
    void InLengthDialog(const std::function<void()>& steps) {
        // The order is fixed: the button opens the dialog, the steps work in it and have to close
        // it, and only then can the click on the editor's close button end the run.
        ThenClick(&DialogWindowHandle, LengthButton);
        steps();
        ThenClick(&DialogWindowHandle, CloseButton);
        RunMenuCommand(CommandAnimationEditor);
    }
    // Meant for lengths the dialog accepts. A refused one would leave the dialog open when the
    // editor's close click comes, so the refusal test queues its own steps.
    void Rescale(int length) {
        InLengthDialog([&] {
            ThenType(&Win8Handle, FramesField, std::to_string(length));
            ThenClick(&Win8Handle, Ok);
        });
    }
    // Starts at key 1, so the rest key at index 0 never shows up in the result.
    static std::vector<int> FramesOf(int o, int t) {
        std::vector<int> f;
        for (int k = 1; k <= TrackKeyCount(o - 1, t); ++k) f.push_back(KeyFrame(k, o - 1, t));
        return f;
    }
    static void Track(int o, int t, const std::vector<int>& frames) {
        Keys(o, t, frames);
        // Or-ing the bit keeps tracks that were set earlier. Track 2, for example, adds the value
        // 4.
        ObjectRecordTable[o].TrackMask |= 1u << t;
        ObjectRecordTable[o].ShownTrackMask |= 1u << t;
    }
    // A click on the upper or lower arrow of a spin field.
    void ThenArrow(int command, bool upper) {
        Then([this, command, upper] {
            // The slot is looked up when the step runs, because the dialog's controls do not exist
            // while the steps are being queued.
            const int s = SlotOf(Win8Handle, command);
            // A failure here leaves only this step; the queued steps after it still run.
            ASSERT_GT(s, 0) << command;
            const ControlDetailRecord& d = ControlDetailTable[s];
            const int y = upper ? (d.UpArrowTop + d.UpArrowBottom) / 2 : (d.DownArrowTop + d.DownArrowBottom) / 2;
            const plat::Point p = SlotPoint(s, (d.SpinnerLeft + d.SpinnerRight) / 2, y);
            host_->Click(p.x, p.y);
            // Takes the pointer off the arrow, so the following steps do not start with it resting
            // there.
            host_->MouseMove(0, 0);
        });
    }
    // The lookup names the dialog's window because the editor's controls are open at the same
    // time.
    static std::string FieldText(int command) { return ControlValueText[SlotOf(Win8Handle, command)]; }
};

// The first and last frame map onto the new first and last, but the frames between are not plain
// multiples: 50 of 100 goes to 24 when halved and to 101 when doubled. Where a shrink brings two
// keys onto one frame, one of them goes, so {10, 11, 12, 100} keeps only three keys. The key at
// 120 lies behind the length and moves by the 50 removed frames to 70.
TEST_F(AnimLengthTest, KeysKeepTheirPlacesRelativeToTheLength) {
    struct Case {
        int from, to;
        std::vector<int> keys, expected;
    } const cases[] = {
        {100, 50, {1, 50, 100}, {1, 24, 50}},
        {100, 50, {10, 11, 12, 100}, {5, 6, 50}},
        {10, 5, {1, 2, 3, 4, 5}, {1, 2, 3}},
        {100, 200, {1, 50, 100}, {1, 101, 200}},
        {100, 200, {10, 11, 12, 100}, {21, 23, 24, 200}},
        {10, 20, {1, 2, 3}, {1, 5, 6}},
        {100, 50, {120}, {70}},  // a key behind the length moves by all removed frames
    };
    const int o = NewObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        AnimFrameCount = static_cast<std::int16_t>(c.from);
        // Sets the same object's keys again, since the previous case has rescaled them.
        Track(o, 2, c.keys);
        Rescale(c.to);
        EXPECT_EQ(FramesOf(o, 2), c.expected);
        EXPECT_EQ(AnimFrameCount, c.to);
        // The end of the range is expected to land on the new length too.
        EXPECT_EQ(AnimEndFrame, c.to);
    }
}

TEST_F(AnimLengthTest, AnOnOffTrackLosesAKeyAndKeepsAlternating) {
    const int o = NewObject();
    Track(o, 4, {10, 11, 12, 100});
    // Stores 1, 0, 1, 0. Dropping the second or third key with its value would leave two equal
    // neighbours, such as 1, 0, 0. The three remaining keys must read 1, 0, 1.
    for (int k = 1; k <= 4; ++k) KeyOff(k, o - 1) = static_cast<std::uint8_t>(k % 2);  // on, off, on, off
    AnimFrameCount = 100;
    Rescale(50);
    // Stops the test if the number of keys is wrong, since the three values below are only
    // meaningful for three keys.
    ASSERT_EQ(FramesOf(o, 4), (std::vector<int>{5, 6, 50}));
    EXPECT_EQ(KeyOff(1, o - 1), 1);
    EXPECT_EQ(KeyOff(2, o - 1), 0);
    EXPECT_EQ(KeyOff(3, o - 1), 1);
}

TEST_F(AnimLengthTest, ARestKeyOnlyTrackStaysWhileTheEditorFramesScale) {
    struct Case {
        int from, to, current, expectedCurrent;
    } const cases[] = {
        {100, 50, 40, 20},
        {100, 50, 0, 1},   // modelling becomes frame 1 when shortening
        {100, 200, 0, 0},  // and stays modelling when lengthening
        {100, 200, 33, 66},
    };
    const int o = NewObject();
    // An empty list leaves the track switched on with nothing but its rest key at index 0.
    Track(o, 0, {});
    // A recognisable value that the rescaling must leave alone, together with the rest key's frame
    // 0.
    KeyPosition(0, o - 1, 0) = 7.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " + std::to_string(c.current));
        AnimFrameCount = static_cast<std::int16_t>(c.from);
        CurrentFrame = c.current;
        Rescale(c.to);
        EXPECT_EQ(AnimFrameCount, c.to);
        EXPECT_EQ(CurrentFrame, c.expectedCurrent);
        // The range anchor has to follow the current frame; otherwise the two would point at
        // different frames after the rescaling.
        EXPECT_EQ(AnimRangeAnchorFrame, c.expectedCurrent);
        EXPECT_EQ(TrackKeyCount(o - 1, 0), 0);
        EXPECT_EQ(KeyFrame(0, o - 1, 0), 0);
        EXPECT_DOUBLE_EQ(KeyPosition(0, o - 1, 0), 7.5);
    }
}

TEST_F(AnimLengthTest, ParticleFramesScaleAndStayConsistent) {
    // The var members belong to the value before them. In the expected results each one stays
    // below its base value, or is 0 when the base is 0.
    struct Values {
        int start, end, every, everyVar, over, overVar, life, lifeVar;
    };
    // In the first case the end goes from 61 to 30, the half rounded down. The variation of 6
    // would become 3, as large as its halved base, and is cut to 2. The lifetime variation of 4
    // drops to 0 because the lifetime is 0. In the second case the end would be 5, below the new
    // start of 10, and is raised to 10.
    struct Case {
        const char* name;
        int to;
        Values before, after;
    } const cases[] = {
        {"halved; an over-n of 0 becomes 1, a lifetime of 0 stays",
         50,
         {10, 61, 6, 6, 0, 0, 0, 4},
         {5, 30, 3, 2, 1, 0, 0, 0}},
        {"halved; the end below the start is raised, variations cut",
         50,
         {20, 10, 4, 0, 4, 4, 10, 8},
         {10, 10, 2, 0, 2, 1, 5, 4}},
        {"doubled; a start at 1 stays 1", 200, {1, 50, 3, 2, 2, 1, 7, 0}, {1, 100, 6, 4, 4, 2, 14, 0}},
        {"doubled; another start doubles", 200, {10, 50, 3, 0, 3, 0, 7, 3}, {20, 100, 6, 0, 6, 0, 14, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystemCount = 1;
        const Values& b = c.before;
        // Particle systems count from 1, so the only one sits at index 1.
        ParticleStartFrame[1] = b.start;
        ParticleEndFrame[1] = b.end;
        ParticleGenEveryNFrame[1] = b.every;
        ParticleGenEveryNFrameVar[1] = b.everyVar;
        ParticleGenOverNFrame[1] = static_cast<std::int16_t>(b.over);
        ParticleGenOverNFrameVar[1] = static_cast<std::int16_t>(b.overVar);
        ParticleLifetime[1] = b.life;
        ParticleLifetimeVar[1] = b.lifeVar;
        AnimFrameCount = 100;
        Rescale(c.to);
        const Values& a = c.after;
        EXPECT_EQ(ParticleStartFrame[1], a.start);
        EXPECT_EQ(ParticleEndFrame[1], a.end);
        EXPECT_EQ(ParticleGenEveryNFrame[1], a.every);
        EXPECT_EQ(ParticleGenEveryNFrameVar[1], a.everyVar);
        EXPECT_EQ(ParticleGenOverNFrame[1], a.over);
        EXPECT_EQ(ParticleGenOverNFrameVar[1], a.overVar);
        EXPECT_EQ(ParticleLifetime[1], a.life);
        EXPECT_EQ(ParticleLifetimeVar[1], a.lifeVar);
    }
}

TEST_F(AnimLengthTest, TheFieldsShowTheLengthAsTimeAndClampEntries) {
    // At 25 frames a second this is 0 minutes, 10 seconds and 0 tenths, the values expected at the
    // opening.
    AnimFrameCount = 250;
    LastHelpPage.clear();
    std::vector<std::string> opened, tenthsFive, tenthsZero;
    // Queues a reading of the four fields in the order frames, minutes, seconds, tenths, the order
    // of all the expected lists.
    const auto fields = [&](std::vector<std::string>& out) {
        ThenCheck([&] {
            out = {FieldText(FramesField), FieldText(MinutesField), FieldText(SecondsField), FieldText(TenthsField)};
        });
    };
    InLengthDialog([&] {
        fields(opened);
        // An entry in a time field recalculates the frames. 10.5 seconds are 262.5 frames, and the
        // expected whole number is 262, not 263.
        ThenType(&Win8Handle, TenthsField, "5");
        fields(tenthsFive);
        ThenType(&Win8Handle, TenthsField, "0");
        fields(tenthsZero);
        ThenKey(plat::vk::F1);
        ThenClick(&Win8Handle, Cancel);
    });
    EXPECT_TRUE(HelpOpened(180)) << LastHelpPage;
    EXPECT_EQ(opened, (std::vector<std::string>{"250", "0", "10", "0"}));
    EXPECT_EQ(tenthsFive, (std::vector<std::string>{"262", "0", "10", "5"}));  // round(10.5 x 25)
    // Guards the index below: if the reading never ran, the list would be empty.
    ASSERT_EQ(tenthsZero.size(), 4u);
    EXPECT_EQ(tenthsZero[3], "1");  // the tenths run 1..9
    EXPECT_EQ(AnimFrameCount, 250);

    // At one frame a second the largest minutes entry still fits: 99 minutes and the 10 seconds
    // left from 250 frames make 5950 frames. The arrow pressed at 99 must not go on to 100.
    AnimFramesPerSecond = 1;
    std::vector<std::string> minutes, frames;
    InLengthDialog([&] {
        ThenType(&Win8Handle, MinutesField, "99");
        ThenArrow(MinutesField, true);  // 100
        fields(minutes);
        // A length of 0 is raised to 1 frame, which at this rate is shown as 1 second.
        ThenType(&Win8Handle, FramesField, "0");
        fields(frames);
        ThenCloseBox(&Win8Handle);
    });
    EXPECT_EQ(minutes, (std::vector<std::string>{"5950", "99", "10", "0"}));  // 99 x 60 + 10 seconds
    EXPECT_EQ(frames, (std::vector<std::string>{"1", "0", "1", "0"}));
    EXPECT_EQ(AnimFrameCount, 250);
}

// A length whose last tenth rounds up to a whole second shows the next second and tenths 0,
// carried on into the minutes: the tenths field never shows 10.
TEST_F(AnimLengthTest, TenthsThatRoundUpCarryIntoTheSecondsAndMinutes) {
    AnimFrameCount = 250;
    // 9999 frames are 6 minutes and 39.96 seconds. The last tenth rounds up to a full second, so
    // 40 and 0 are shown. 9998 frames end at 39.92, which rounds to 39.9 and carries nothing. The
    // frames field keeps the typed 9999 and is not recalculated from the rounded time, which would
    // give 10000.
    struct Case {
        const char* typed;
        std::vector<std::string> shown;  // frames, minutes, seconds, tenths at 25 frames a second
    } const cases[] = {
        {"9999", {"9999", "6", "40", "0"}},  // 399.96 s
        {"1499", {"1499", "1", "0", "0"}},   // 59.96 s
        {"249", {"249", "0", "10", "0"}},    // 9.96 s
        {"24", {"24", "0", "1", "0"}},       // 0.96 s
        {"9998", {"9998", "6", "39", "9"}},  // 399.92 s
    };
    std::vector<std::vector<std::string>> shown(std::size(cases));
    InLengthDialog([&] {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            ThenType(&Win8Handle, FramesField, cases[i].typed);
            // Reads the fields after each entry, with the index copied because the loop is over by
            // the time the check runs.
            ThenCheck([&, i] {
                shown[i] = {FieldText(FramesField), FieldText(MinutesField), FieldText(SecondsField),
                            FieldText(TenthsField)};
            });
        }
        ThenClick(&Win8Handle, Cancel);
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown[i], cases[i].shown) << cases[i].typed;
    EXPECT_EQ(AnimFrameCount, 250);
}

TEST_F(AnimLengthTest, CancelTheCloseBoxAndAnUnchangedLengthChangeNothing) {
    const int o = NewObject();
    Track(o, 0, {10, 50, 100});
    AnimFrameCount = 100;
    CurrentFrame = 40;
    // Run after each of the three openings, so a change is reported for the way of closing that
    // caused it.
    const auto untouched = [&] {
        EXPECT_EQ(FramesOf(o, 0), (std::vector<int>{10, 50, 100}));
        EXPECT_EQ(AnimFrameCount, 100);
        EXPECT_EQ(CurrentFrame, 40);
    };
    InLengthDialog([&] {
        ThenType(&Win8Handle, FramesField, "50");
        ThenClick(&Win8Handle, Cancel);
    });
    untouched();
    InLengthDialog([&] {
        ThenType(&Win8Handle, FramesField, "300");
        ThenCloseBox(&Win8Handle);
    });
    untouched();
    // The entry is left alone and confirmed with Ok. This differs from cancelling: the dialog does
    // accept the length, but equal to the old one it must not count as a change.
    const int steps = UndoStepCount;
    InLengthDialog([&] { ThenClick(&Win8Handle, Ok); });
    untouched();
    EXPECT_EQ(UndoStepCount, steps);  // nothing changed: no scene undo step
    EXPECT_EQ(Win8DialogId, 0);
    EXPECT_EQ(Win8Handle, 0);
}

// The axes of key k - 1 turned by key k's stored turn.
std::array<std::array<double, 3>, 3> TurnedAxes(int o, int k) {
    const int r = o - 1;
    Matrix3 m;
    // Rows 0 to 2 of a rotation key hold its axes and row 3 the direction it turns about. The key
    // must be 1 or higher, because the axes are taken from the key before it.
    BuildDirectionRotationMatrix(KeyRotationFrame(k, r, 3, 0), KeyRotationFrame(k, r, 3, 1),
                                 KeyRotationFrame(k, r, 3, 2), KeyRotationAngle(k, r), m);
    // Zeroed because the loops add up three products for each component. The matrix counts from 1
    // and the key tables from 0.
    std::array<std::array<double, 3>, 3> out{};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out[v][i] += m(i + 1, j + 1) * KeyRotationFrame(k - 1, r, v, j);
    return out;
}

TEST_F(AnimLengthTest, AShrinkThatDeletesARotationKeyLeavesNoJumpAtTheNextKey) {
    const int o = NewObject();
    // These frames lose one key when 100 becomes 50, as the test of the key places shows.
    Track(o, 1, {10, 11, 12, 100});
    const int r = o - 1;
    // Includes the rest key 0, which the first key's turn starts from. The angles run 0, 0.5, 1,
    // 1.5 and 2.
    for (int k = 0; k <= 4; ++k) {
        const double a = 0.5 * k;  // turns of half a radian about z from key to key
        const double axes[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i) KeyRotationFrame(k, r, v, i) = axes[v][i];
    }
    // A separate loop after all axes are set, since a turn depends on the axes of both its key and
    // the one before.
    for (int k = 1; k <= 4; ++k) RecomputeRotationKeyTurn(o, k);
    AnimFrameCount = 100;
    Rescale(50);
    ASSERT_EQ(FramesOf(o, 1), (std::vector<int>{5, 6, 50}));
    // Each remaining key's stored turn must lead from its new predecessor to its own axes. If, for
    // example, the key at angle 1 is dropped, the next turn has to cover a whole radian from 0.5
    // to 1.5; the old half radian would leave a jump.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto turned = TurnedAxes(o, k);
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(turned[v][i], KeyRotationFrame(k, r, v, i), 1e-9);
    }
}

TEST_F(AnimLengthTest, AStretchPushingAKeyPastTheLastFrameIsRefused) {
    const int o = NewObject();
    // The second key lies far behind the length of 100. Moved by the 9899 added frames it would
    // stand at 18899, beyond the last frame 9999.
    Track(o, 0, {50, 9000});
    AnimFrameCount = 100;
    CurrentFrame = 40;
    ParticleSystemCount = 1;
    ParticleStartFrame[1] = 10;
    ParticleEndFrame[1] = 90;
    bool stillOpen = false;
    InLengthDialog([&] {
        ThenType(&Win8Handle, FramesField, "9999");
        ThenClick(&Win8Handle, Ok);
        // Read right after Ok, while the dialog should still be up. The Cancel that follows is
        // needed to close it before the editor's own close click.
        ThenCheck([&] { stillOpen = Win8Handle != 0 && Win8DialogId == OwnerAnimationLength; });
        ThenClick(&Win8Handle, Cancel);
    });
    EXPECT_TRUE(stillOpen);
    // Exactly one message may name the limit, so a refusal without a message fails as well as a
    // repeated one.
    const auto limit = std::count_if(boxes_.begin(), boxes_.end(),
                                     [](const std::string& b) { return b.find("9999") != std::string::npos; });
    EXPECT_EQ(limit, 1) << ::testing::PrintToString(boxes_);
    // The refusal must come before anything is written: the key at 50, the current frame and the
    // particle frames would all have fitted, and they still keep their old values.
    EXPECT_EQ(FramesOf(o, 0), (std::vector<int>{50, 9000}));
    EXPECT_EQ(AnimFrameCount, 100);
    EXPECT_EQ(CurrentFrame, 40);
    EXPECT_EQ(ParticleStartFrame[1], 10);
    EXPECT_EQ(ParticleEndFrame[1], 90);
}

}  // namespace
}  // namespace anim_editor_test
