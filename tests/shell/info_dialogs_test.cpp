// The scene statistics and the object information, opened through their menu commands: the
// figures shown, the ways to close, the help keys, and the joint settings with their one undo
// step.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desk/command_ids.h"
#include "dialog_fixture.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "shell/menu_commands.h"
#include "ui/buttons.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace shell_test {
namespace {

// Runs two dialogs through their real menu commands and compares what they show and store with the
// global scene tables. A test first queues its steps (keys, clicks, typed text, checks) and then
// runs the command, which plays them in order and comes back once the dialog has closed. Controls
// can therefore be read only inside a queued check, which copies them into locals for the
// expectations afterwards. The last queued step has to close the dialog. Scene tables, undo stack
// and message list are shared globals or fixture state, so tests set or clear what they rely on.
class StatisticsTest : public ShellDialogTest {
protected:
    // The numbers the labels show, in the dialog's order: capacity, used, free, points, facets.
    std::vector<std::string> Figures() {
        const std::vector<std::string> labels = Captions(DialogWindowHandle, KindLabel);
        // With another number of labels the fixed indices below would be wrong or out of range;
        // the single string returned instead makes the comparison fail and prints the count.
        if (labels.size() != 12) return {"labels: " + std::to_string(labels.size())};
        return {labels[4], labels[5], labels[6], labels[8], labels[10]};
    }
};

// F1 on a machine without a program to show the help: the desktop's opener is missing, or it
// runs and gives up as xdg-open does without a browser. A message says so and names the page;
// an opener that shows the page brings no message. The dialog stays open either way.
TEST_F(StatisticsTest, F1WithoutAViewerSaysSoAndNamesThePage) {
    const std::filesystem::path dir = programDir_ / "openers";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of its statement, so the script is complete before
    // it is run. A newly written file has no execute permission, hence the explicit one.
    const auto script = [&](const std::string& name, int status) {
        const std::filesystem::path p = dir / name;
        std::ofstream(p) << "#!/bin/sh\nexit " << status << "\n";
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        return p.string();
    };
    struct Case {
        std::string opener;
        bool message;
    } const cases[] = {
        {script("gives-up.sh", 3), true},
        {(dir / "missing").string(), true},
        {script("shows.sh", 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        plat::SetDesktopOpener(c.opener);
        // Boxes from the previous opener would otherwise count towards this case.
        boxes_.clear();
        bool openAfterHelp = false;
        ThenKey(plat::vk::F1);
        ThenCheck([&] { openAfterHelp = plat::IsVisible(DialogWindowHandle); });
        ThenKey(plat::vk::Return, 13);
        RunMenuCommand(CommandStatistics);
        // Put back before the expectations, because a failing ASSERT leaves the test at once and
        // would keep this case's opener set. The command "true" just succeeds.
        plat::SetDesktopOpener("true");
        EXPECT_TRUE(openAfterHelp);
        EXPECT_EQ(DialogWindowHandle, 0);
        if (!c.message) {
            EXPECT_TRUE(boxes_.empty());
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find("No program to show the help was found."), std::string::npos) << boxes_[0];
        EXPECT_NE(boxes_[0].find("/help/4.html"), std::string::npos) << boxes_[0];
    }
}

// Free is capacity minus used: 7 objects give 5000 - 7 = 4993. Points and facets are the last
// indices of the last object, not sums. Counts are padded to three digits and indices to six, so
// 678 facets read 000678.
TEST_F(StatisticsTest, ShowsHowFullTheTablesAre) {
    struct Case {
        int objects, lastPoint, lastFacet;
        std::vector<std::string> figures;
    } cases[] = {
        {0, 0, 0, {"5000", "000", "5000", "000000", "000000"}},
        {7, 12345, 678, {"5000", "007", "4993", "012345", "000678"}},
        {5000, 4, 2, {"5000", "5000", "000", "000004", "000002"}},
    };
    ClearScene();
    KeyCapacity = 20;
    for (const Case& c : cases) {
        ObjectCount = c.objects;
        // Objects are numbered from 1, so the last one sits at index ObjectCount; with no objects
        // this sets entry 0, which must be zero for the empty figures.
        ObjectLastPoint[c.objects] = c.lastPoint;
        ObjectLastFacet[c.objects] = c.lastFacet;
        std::vector<std::string> shown;
        std::string keys;
        ThenCheck([&] {
            shown = Figures();
            keys = Captions(DialogWindowHandle, KindLabel).back();
        });
        ThenKey(plat::vk::Return, 13);
        RunMenuCommand(CommandStatistics);
        EXPECT_EQ(shown, c.figures) << c.objects << " objects";
        EXPECT_TRUE(keys.ends_with(": 020")) << keys;
    }
    // The last case claims 5000 objects of which only the end entries were filled in, so the count
    // must not outlive the test.
    ObjectCount = 0;
}

TEST_F(StatisticsTest, EnterTheButtonAndTheCloseBoxCloseItWhileF1KeepsItOpen) {
    // Kept as functions because each closing step must be queued after F1 and its check. The
    // handle goes in by address since the window does not exist yet at that point.
    const std::vector<std::function<void()>> closers = {
        [&] { ThenKey(plat::vk::Return, 13); },
        [&] { ThenClick(&DialogWindowHandle, 4); },
        [&] { ThenCloseBox(&DialogWindowHandle); },
    };
    for (std::size_t k = 0; k < closers.size(); ++k) {
        LastHelpPage.clear();
        bool openAfterHelp = false;
        ThenKey(plat::vk::F1);
        ThenCheck([&] { openAfterHelp = plat::IsVisible(DialogWindowHandle); });
        closers[k]();
        RunMenuCommand(CommandStatistics);
        EXPECT_TRUE(HelpOpened(4)) << LastHelpPage;
        EXPECT_TRUE(openAfterHelp) << k;
        EXPECT_EQ(DialogWindowHandle, 0) << k;
        EXPECT_TRUE(plat::IsEnabled(MainWindow)) << k;
    }
}

TEST_F(StatisticsTest, QueuedMessagesWaitUntilItIsClosed) {
    QueueMessageText("waiting");
    // Taken after queueing, so the comparison holds however many messages were waiting before; an
    // equal count afterwards means the dialog neither showed nor dropped one.
    const int queued = QueuedMessageCount;
    ThenKey(plat::vk::Return, 13);
    RunMenuCommand(CommandStatistics);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(QueuedMessageCount, queued);
}

// Objects appended to the default scene with only what the dialog reads.
class ObjectInfoTest : public ShellDialogTest {
protected:
    // Appends an object with empty point and facet ranges and makes it current, so the command
    // opens for it. If the previous object ends at point 12, this one gets first 13 and last 12,
    // and the next again starts at 13. Limits of -90 and 90 and angles of 10, 11 and 12 differ
    // from what locking, unlocking or resetting writes, so those changes show.
    int Add(int kind, int lightKind = 0) {
        const int n = ++ObjectCount;
        ObjectKind[n] = static_cast<std::int16_t>(kind);
        LightKind[n] = static_cast<std::int16_t>(lightKind);
        ObjectName[n] = "Joint" + std::to_string(n);
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
        ObjectRecordTable[n].CarriesBones = 0;
        // Track rows count objects from 0, unlike the other tables here, hence n - 1.
        for (int t = 0; t <= 6; ++t) TrackKeyCount(n - 1, t) = 0;
        JointLocked[n] = 0;
        for (int k = 0; k < 6; ++k) JointLimits(n, k) = k % 2 ? 90 : -90;
        for (int a = 0; a < 3; ++a) JointAngles(n, a) = 10 + a;
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    // Queues the closing click last, so a test must queue its own steps before calling this;
    // anything queued later would come too late for this dialog.
    void Open() {
        ThenClick(&Win8Handle, 1);
        RunMenuCommand(210);
    }
    // The steps of the dialog's name on the undo stack.
    int UndoSteps() const {
        // Steps are numbered from 1, and those with other names are passed over.
        int steps = 0;
        for (int i = 1; i <= UndoStepCount; ++i) steps += UndoStepName[i] == CommonText[68];
        return steps;
    }
    static bool Enabled(int command) { return ControlEnabled[SlotOf(Win8Handle, command)] != 0; }
};

TEST_F(ObjectInfoTest, TypedLimitsAreKeptWithinTheirRangeAndShownWithTwoDecimals) {
    const int n = Add(0);
    // Command c edits limit c - 4. Even limits are lower bounds held to -180..0, odd ones upper
    // bounds held to 0..180: 250 becomes 180, and 20 as a lower bound becomes 0. Only the display
    // is rounded; -12.345 is stored whole and shown as -12.35.
    struct Case {
        int command;
        std::string typed;
        int limit;
        double stored;
        std::string shown;
    } cases[] = {
        {5, "250", 1, 180, "180.00"},         {4, "20", 0, 0, "0.00"},
        {4, "-200", 0, -180, "-180.00"},      {9, "-5", 5, 0, "0.00"},
        {8, "-12.345", 4, -12.345, "-12.35"}, {7, "33", 3, 33, "33.00"},
    };
    for (const Case& c : cases) {
        std::string shown;
        ThenType(&Win8Handle, c.command, c.typed);
        ThenCheck([&] { shown = ControlValueText[SlotOf(Win8Handle, c.command)]; });
        Open();
        EXPECT_DOUBLE_EQ(JointLimits(n, c.limit), c.stored) << c.typed;
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
}

TEST_F(ObjectInfoTest, LockingClosesTheLimitsAndUnlockingOpensThem) {
    const int n = Add(0);
    std::vector<std::string> lockedShown, unlockedShown;
    // Both start opposite to the expected result, so a check that never ran fails the test.
    bool lockedEnabled = true, unlockedEnabled = false;
    auto fields = [] {
        std::vector<std::string> v;
        for (int c = 4; c <= 9; ++c) v.push_back(ControlValueText[SlotOf(Win8Handle, c)]);
        return v;
    };
    auto anyEnabled = [] {
        bool any = false;
        for (int c = 4; c <= 9; ++c) any = any || Enabled(c);
        return any;
    };
    ThenClick(&Win8Handle, 10);
    ThenCheck([&] {
        EXPECT_EQ(JointLocked[n], 1);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(JointLimits(n, k), 0) << k;
        lockedShown = fields();
        lockedEnabled = anyEnabled();
    });
    // Unlocking opens the limits to the full -180..180; the -90 and 90 from before the lock do not
    // come back.
    ThenClick(&Win8Handle, 10);
    ThenCheck([&] {
        unlockedShown = fields();
        unlockedEnabled = true;
        for (int c = 4; c <= 9; ++c) unlockedEnabled = unlockedEnabled && Enabled(c);
    });
    Open();
    EXPECT_EQ(lockedShown, std::vector<std::string>(6, "0.00"));
    EXPECT_FALSE(lockedEnabled);
    EXPECT_EQ(unlockedShown, (std::vector<std::string>{"-180.00", "180.00", "-180.00", "180.00", "-180.00", "180.00"}));
    EXPECT_TRUE(unlockedEnabled);
    EXPECT_EQ(JointLocked[n], 0);
    // A locked joint opens with its fields disabled.
    JointLocked[n] = 1;
    ThenCheck([&] { lockedEnabled = anyEnabled(); });
    Open();
    EXPECT_FALSE(lockedEnabled);
}

// A plane allows no change, rotation keys block only the reset, and bones leave only the limits
// editable.
TEST_F(ObjectInfoTest, WhatCanBeChangedFollowsTheObject) {
    struct Case {
        std::string what;
        int kind;
        bool bones, rotationKeys;
        bool lock, reset, limits;
    } cases[] = {
        {"mesh", 0, false, false, true, true, true},
        {"plane", 5, false, false, false, false, false},
        {"rotation keys", 0, false, true, true, false, true},
        {"bones", 0, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        const int n = Add(c.kind);
        ObjectRecordTable[n].CarriesBones = c.bones ? 255 : 0;
        // Track 1 holds the rotation keys.
        if (c.rotationKeys) TrackKeyCount(n - 1, 1) = 2;
        bool lock = false, reset = false, limits = false;
        ThenCheck([&] {
            lock = Enabled(10);
            reset = Enabled(3);
            limits = true;
            for (int f = 4; f <= 9; ++f) limits = limits && Enabled(f);
        });
        Open();
        EXPECT_EQ(lock, c.lock) << c.what;
        EXPECT_EQ(reset, c.reset) << c.what;
        EXPECT_EQ(limits, c.limits) << c.what;
    }
}

// Kinds 3 and 6 share one name, while kind 111 takes its name from the light kind.
TEST_F(ObjectInfoTest, TheKindLineNamesLightsByTheirKind) {
    struct Case {
        int kind, lightKind;
        std::string line;
    } cases[] = {
        {111, 3, "Kind: Spot light"}, {111, 0, "Kind: Ambient light"}, {6, 0, "Kind: Cylinder"},
        {3, 0, "Kind: Cylinder"},     {7, 0, "Kind: Patch surface"},   {222, 0, "Kind: Camera"},
        {0, 0, "Kind: Mesh"},         {5, 0, "Kind: Plane"},
    };
    for (const Case& c : cases) {
        const int n = Add(c.kind, c.lightKind);
        ObjectCenter(n, 0) = 1.25;
        ObjectCenter(n, 1) = -2;
        ObjectCenter(n, 2) = 100.04;
        std::vector<std::string> labels;
        ThenCheck([&] { labels = Captions(Win8Handle, KindLabel); });
        Open();
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels[1], c.line);
        // 1.25 is exact in binary, so this expects halves to round away from zero; rounding to
        // even would give 1.2.
        EXPECT_EQ(labels[2], "Centre: x = 1.3, y = -2.0, z = 100.0");
    }
}

TEST_F(ObjectInfoTest, OneChangeRecordsOneUndoStepAndNoChangeNone) {
    const int n = Add(0);
    // Starting from both values shows that closing without a change neither sets nor clears the
    // modified flag.
    for (std::uint8_t before : {0, 255}) {
        SceneModified = before;
        StandInCalls.clear();
        Open();
        EXPECT_EQ(UndoSteps(), 0);
        EXPECT_EQ(SceneModified, before);
    }
    SceneModified = 0;
    StandInCalls.clear();
    // Two different edits within one opening must still give a single undo step.
    ThenClick(&Win8Handle, 3);
    ThenType(&Win8Handle, 5, "45");
    Open();
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_NE(SceneModified, 0);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(JointAngles(n, a), 0);
    EXPECT_EQ(JointLimits(n, 1), 45);
}

TEST_F(ObjectInfoTest, F1OpensItsHelpAndTheCloseBoxActsAsOk) {
    Add(0);
    LastHelpPage.clear();
    ThenKey(plat::vk::F1);
    ThenCloseBox(&Win8Handle);
    // Run directly, since Open would add its own closing click and the close box has to be what
    // ends the dialog.
    RunMenuCommand(210);
    EXPECT_TRUE(HelpOpened(94)) << LastHelpPage;
    EXPECT_EQ(Win8Handle, 0);
    EXPECT_EQ(Win8DialogId, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

}  // namespace
}  // namespace shell_test
