// The particle-system editor driven through its window in the headless program, as a user drives
// it: its list and buttons, typed fields with their limits and coupled values, the pages, the
// emitter chosen in the object picker, PTL files, and closing with one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../../model/object_scene.h"
#include "../../shell/dialog_fixture.h"
#include "animation/animation_settings.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_editor.h"
#include "desk/command_ids.h"
#include "desk/tree_frame.h"
#include "desk/viewport_layout.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "render/animation_render.h"
#include "render/render_command.h"
#include "render/render_settings.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "tools/tool_settings.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"

namespace {

// Commands of the editor.
enum : int {
    New = 3,
    Delete = 4,
    Copy = 5,
    Name = 8,
    Description = 9,
    Emitter = 11,
    Start = 14,
    End = 17,
    Every = 21,
    // The Var entries are variation fields. Each is limited by the value it belongs to, so typing
    // into the main field can change the variation as well.
    EveryVar = 24,
    Count = 27,
    Over = 31,
    OverVar = 34,
    Lifetime = 38,
    LifetimeVar = 41,
    CountVar = 44,
    Random = 49,
    Scale = 52,
    // These three buttons switch the page. The fields of the pages are addressed by plain numbers
    // from 101 on, and a number means something else on each page: 103 is the x position under
    // Emission and the acceleration under Forces, so a test must click the page button before it
    // uses one.
    Emission = 55,
    Forces = 56,
    Collision = 57,
    Save = 98,
    Load = 99,
    Close = 100,
};

// Queues user actions and checks, then opens the editor, which works through them while its window
// is up. Nothing queued runs before Open, and Open comes back only after the editor has closed; a
// check on fields or list entries therefore has to be queued too, while checks on the stored
// tables can follow afterwards. Window handles and control slots are looked up when a step runs,
// because they do not exist yet when it is queued. Systems count from 1, with slot 0 as the
// template for the next new one, while list entries count from 0.
class ParticleEditorTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // The editor remembers its page and system in globals from one opening to the next, so
        // both are reset or a test would depend on the one run before it.
        ParticleEditorPage = 0;
        LastParticleSystem = 0;
        // The process number in the folder name keeps test programs that run at the same time out
        // of each other's files.
        folder_ = std::filesystem::temp_directory_path() / ("qv_ptl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        // This form reports a failure in ec and does not throw, so the base fixture is still torn
        // down.
        std::filesystem::remove_all(folder_, ec);
        ShellDialogTest::TearDown();
    }
    void Open() { RunMenuCommand(CommandParticleEditor); }
    // The steps, then the close button, then the editor runs them.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        // The address of the handle is passed because the window does not exist yet; its value is
        // read when the click is due.
        ThenClick(&DialogWindowHandle, Close);
        Open();
    }
    // Systems 1..n made as New makes them, outside the editor.
    static void MakeSystems(int n) {
        for (int s = 1; s <= n; ++s) {
            InitParticleSystem(s);
            ParticleSystemName[s] = "sys" + std::to_string(s);
        }
        ParticleSystemCount = static_cast<std::int16_t>(n);
    }
    // Gives 0 when the present page has no control with this command, which the page tests use to
    // prove a field absent.
    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    // For a missing field it returns a readable text instead of reading slot 0, so a failed
    // comparison names the command that was not found.
    static std::string Shown(int command) {
        const int s = Slot(command);
        return s ? ControlValueText[s] : "<no field " + std::to_string(command) + ">";
    }
    static plat::WindowId Named(const char* name) { return plat::FindWindowByName(name); }
    // Reads the entries from the list window itself and not from the system tables, so a list that
    // was not refreshed is noticed. Without a list window the result is empty.
    static std::vector<std::string> ListEntries() {
        std::vector<std::string> out;
        const plat::WindowId list = Named("d13h1listbox");
        for (int i = 0; list && i < plat::ListCount(list); ++i) out.push_back(plat::ListItem(list, i));
        return out;
    }
    // The index counts from 0, so entry 2 is system 3. The rectangle is looked up when the step
    // runs, after earlier steps have changed the list, and an entry scrolled out of view fails
    // here instead of sending the click elsewhere.
    void ThenClickListEntry(int index) {
        Then([this, index] {
            const plat::WindowId list = Named("d13h1listbox");
            ASSERT_NE(list, 0);
            const plat::Rect r = plat::ListItemRect(list, index);
            ASSERT_FALSE(r.Width() <= 0) << "entry " << index << " not shown";
            const plat::Point p = plat::ClientToScreen(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
        });
    }
    // The entry chosen with the arrow keys, from the first one on.
    void ThenChooseInCombo(const char* name, int index) {
        Then([this, name, index] {
            const plat::WindowId combo = Named(name);
            ASSERT_NE(combo, 0) << name;
            plat::SetFocus(combo);
            for (int k = 0; k < 8; ++k) host_->Key(plat::vk::Up);
            for (int k = 0; k < index; ++k) host_->Key(plat::vk::Down);
        });
    }
    // In the object picker: a click on the object's row, then OK (34) or Cancel (33).
    void ThenPickInTree(int object, int button) {
        Then([this, object] {
            ASSERT_EQ(Win8DialogId, OwnerObjectPicker);
            // Only rows now on the screen are searched, so a test's object must be visible without
            // scrolling; otherwise the failure below the loop is reported.
            for (int s = 0; s <= TreeLastScreenRow; ++s) {
                const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
                if (e[TreeColObject] != object) continue;
                const plat::Point p =
                    plat::ClientToScreen(AusBoxFrame, {e[TreeColName] + 2, e[TreeColTop] + CharHeight / 2});
                // Moves the test clock on so that this click is well apart in time from the one
                // before it.
                plat::AdvanceTestClock(1000);
                host_->Click(p.x, p.y);
                return;
            }
            ADD_FAILURE() << "object " << object << " is not shown in the picker";
        });
        Then([this, button] { ClickSlot(SlotOf(Win8Handle, button)); });
    }
    // A click on the upper arrow of a spin field.
    void ThenSpinUp(int command) {
        Then([this, command] {
            const int slot = Slot(command);
            ASSERT_NE(slot, 0) << "no field " << command;
            const ControlDetailRecord& d = ControlDetailTable[slot];
            const plat::Point p =
                SlotPoint(slot, (d.SpinnerLeft + d.SpinnerRight) / 2, (d.UpArrowTop + d.UpArrowBottom) / 2);
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    int BoxesWith(const std::string& part) const {
        int n = 0;
        // Each box counts once, however often the text occurs in it.
        for (const std::string& b : boxes_) n += b.find(part) != std::string::npos;
        return n;
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

// ---- Systems -----------------------------------------------------------------------------------

TEST_F(ParticleEditorTest, NewCopyAndDeleteKeepListAndSelectionTogether) {
    ASSERT_EQ(ParticleSystemCount, 0);
    // The defaults are read from the template before the editor can change it; later values are
    // compared with these and not with fixed numbers.
    const int defaultCount = ParticleNo[0];
    const std::string defaultName = ParticleSystemName[0];
    struct Seen {
        // Starting at -1 shows a look that never ran, since 0 is a real result here: no system and
        // no selection.
        int count = -1, selection = -1;
        std::vector<std::string> list;
        std::string countField;
    };
    std::vector<Seen> seen;
    // Each look appends one record, and the number beside its call is the index used in the checks
    // below. Adding or moving a look shifts all the later ones.
    const auto look = [&] {
        ThenCheck([&] { seen.push_back({ParticleSystemCount, ListIndexWork, ListEntries(), Shown(Count)}); });
    };
    OpenWith([&] {
        look();  // 0: no system, slot 0 shown
        // With no system in the list, the fields edit slot 0. The typed 250 is therefore the
        // template for the first system made.
        ThenType(&DialogWindowHandle, Count, "250");
        look();  // 1: slot 0 edited
        ThenClick(&DialogWindowHandle, New);
        look();  // 2: system 1 from the template
        ThenClick(&DialogWindowHandle, New);
        look();  // 3: system 2 with defaults
        ThenType(&DialogWindowHandle, Name, "Fountain");
        ThenClick(&DialogWindowHandle, Copy);
        look();  // 4: the copy at the end
        ThenClickListEntry(0);
        look();  // 5: system 1 chosen in the list
        ThenClick(&DialogWindowHandle, Delete);
        look();  // 6: the first deleted, the others move up
        ThenClickListEntry(1);
        ThenClick(&DialogWindowHandle, Delete);
        look();  // 7: the last deleted: the new last selected
        ThenClick(&DialogWindowHandle, Delete);
        look();  // 8: the only one deleted
        ThenClick(&DialogWindowHandle, Delete);
        look();  // 9: nothing to delete
    });
    // Stops the test here if a step was lost, before the fixed indices below would reach past the
    // end.
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen[0].count, 0);
    EXPECT_EQ(seen[0].selection, 0);
    EXPECT_TRUE(seen[0].list.empty());
    EXPECT_EQ(seen[0].countField, std::to_string(defaultCount));
    EXPECT_EQ(seen[1].countField, "250");
    EXPECT_EQ(seen[1].count, 0);

    EXPECT_EQ(seen[2].count, 1);
    EXPECT_EQ(seen[2].selection, 1);
    // System 1 took over the 250 typed into the template.
    EXPECT_EQ(seen[2].countField, "250");
    EXPECT_EQ(seen[2].list, std::vector<std::string>{defaultName});

    EXPECT_EQ(seen[3].count, 2);
    EXPECT_EQ(seen[3].selection, 2);
    // System 2 starts from the default count again: the first New used up the edited template and
    // reset it.
    EXPECT_EQ(seen[3].countField, std::to_string(defaultCount));
    ASSERT_EQ(seen[3].list.size(), 2u);
    EXPECT_EQ(seen[3].list[1].back(), '2');

    EXPECT_EQ(seen[4].count, 3);
    EXPECT_EQ(seen[4].selection, 3);
    // The copy keeps the name, goes to the end of the list and becomes the selection.
    EXPECT_EQ(seen[4].list, (std::vector<std::string>{defaultName, "Fountain", "Fountain"}));

    EXPECT_EQ(seen[5].selection, 1);
    EXPECT_EQ(seen[5].countField, "250");

    EXPECT_EQ(seen[6].count, 2);
    // The selection stays at place 1, but what was system 2 now stands there. Its default count in
    // the field shows that the fields were filled again after the deletion.
    EXPECT_EQ(seen[6].selection, 1);
    EXPECT_EQ(seen[6].list, (std::vector<std::string>{"Fountain", "Fountain"}));
    EXPECT_EQ(seen[6].countField, std::to_string(defaultCount));

    EXPECT_EQ(seen[7].count, 1);
    // Place 2 was the last and is gone, so the selection falls back to the new last place, 1.
    EXPECT_EQ(seen[7].selection, 1);
    EXPECT_EQ(seen[8].count, 0);
    EXPECT_EQ(seen[8].selection, 0);
    // Delete on an empty list is harmless and must not take the count below 0.
    EXPECT_EQ(seen[9].count, 0);

    // After the first New slot 0 holds the defaults again.
    EXPECT_EQ(ParticleNo[0], defaultCount);
    EXPECT_EQ(ParticleRefObject[0], 0);
}

// Each of the three buttons must show its own message and leave the tables as they are. Load
// checks the limit before it asks for a file, so no file dialog may open.
TEST_F(ParticleEditorTest, AtNinetyNineSystemsNewCopyAndLoadOnlyComplain) {
    MakeSystems(99);
    // The last name is kept because an attempt to write beyond the limit could overwrite the last
    // system while the count still reads 99.
    const std::string last = ParticleSystemName[99];
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, New);
        ThenClick(&DialogWindowHandle, Copy);
        ThenClick(&DialogWindowHandle, Load);
        ThenCheck([] {});  // the last message shows at this turn
    });
    EXPECT_EQ(ParticleSystemCount, 99);
    EXPECT_EQ(ParticleSystemName[99], last);
    EXPECT_EQ(BoxesWith("particle systems is 99"), 3);
    EXPECT_FALSE(fileDialogOpened_);
}

TEST_F(ParticleEditorTest, SelectionComesBackAtTheNextOpening) {
    MakeSystems(3);
    int opened = -1;
    OpenWith([&] {
        ThenCheck([&] { opened = ListIndexWork; });
        ThenClickListEntry(2);
    });
    // Nothing was remembered from before, so the editor starts with system 1.
    EXPECT_EQ(opened, 1);
    // The click on entry 2 is remembered as system 3, which is the value the cases below start
    // from.
    EXPECT_EQ(LastParticleSystem, 3);
    struct Case {
        const char* name;
        int systems, expected;
    } const cases[] = {{"still there", 3, 3}, {"gone: the first", 2, 1}, {"none left", 0, 0}};
    // Only the count is lowered. A remembered system 3 is beyond a count of 2, which leads to
    // system 1; with no systems the selection is 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastParticleSystem = 3;
        ParticleSystemCount = static_cast<std::int16_t>(c.systems);
        OpenWith([&] { ThenCheck([&] { opened = ListIndexWork; }); });
        EXPECT_EQ(opened, c.expected);
    }
}

// ---- Fields ------------------------------------------------------------------------------------

// A value typed into the field, or with no text a click on its upper arrow.
struct Typed {
    int command;
    const char* text;
};
// The stored value and the shown text are checked apart because they may differ: a random value of
// 0.456 is stored in full and shown as 0.46. The value is read through a function, since it must
// be taken after the typing and not when the table is built.
struct Expect {
    int command;
    std::function<double()> stored;
    double value;
    // Null leaves out the text check and looks at the stored value alone.
    const char* shown;
};
struct FieldCase {
    const char* name;
    int page;  // the page button to click first, 0 for none
    std::vector<Typed> typed;
    std::vector<Expect> expected;
};

// Both macros read system 1, the one that Run makes for every case. The tables are globals, so the
// lambdas need no capture.
#define AT1(column) [] { return static_cast<double>(column[1]); }
#define AXIS1(column, a) [] { return column[1][a]; }

}  // namespace

// Runs a table of field cases, each in an editor opened anew on a fresh system 1 and on the first
// page. The expected texts are compared before the close button is clicked, while the fields still
// exist. Open runs inside the loop, so a case is finished, and the references held by its steps
// are done with, before the next one begins.
class ParticleFieldTest : public ParticleEditorTest {
protected:
    void Run(const std::vector<FieldCase>& cases) {
        for (const FieldCase& c : cases) {
            SCOPED_TRACE(c.name);
            MakeSystems(1);
            ParticleEditorPage = 0;
            if (c.page) ThenClick(&DialogWindowHandle, c.page);
            for (const Typed& s : c.typed) {
                // A case without a text clicks the arrow, which tries to go past a limit by one
                // step from a value that is still allowed.
                if (s.text)
                    ThenType(&DialogWindowHandle, s.command, s.text);
                else
                    ThenSpinUp(s.command);
            }
            ThenCheck([&c] {
                for (const Expect& e : c.expected) {
                    EXPECT_NEAR(e.stored(), e.value, 1e-9) << "field " << e.command;
                    if (!e.shown) continue;
                    const int slot = SlotOf(DialogWindowHandle, e.command);
                    // Needed before the text is read, as slot 0 would stand for no field at all.
                    // It ends only this check; the close button queued after it still runs.
                    ASSERT_NE(slot, 0) << "field " << e.command;
                    EXPECT_EQ(ControlValueText[slot], e.shown) << "field " << e.command;
                }
            });
            ThenClick(&DialogWindowHandle, Close);
            Open();
        }
    }
};

namespace {

// A change to one field may pull others along. The end never lies before the start, a variation is
// at most its value less 1, and over is at most every. In the chained case, every goes from 5 to
// 2: its variation drops from 4 to 1, over from 4 to 2, and over's own variation from 3 to 1. The
// scale is different, as it is stored in one value shared by all systems.
TEST_F(ParticleFieldTest, CommonFieldsKeepTheirLimitsAndTheirCoupledValues) {
    Run({
        {"start 0", 0, {{Start, "0"}}, {{Start, AT1(ParticleStartFrame), 1, "1"}}},
        {"end below the start", 0, {{Start, "20"}, {End, "5"}}, {{End, AT1(ParticleEndFrame), 20, "20"}}},
        {"a later start moves the end",
         0,
         {{End, "10"}, {Start, "30"}},
         {{End, AT1(ParticleEndFrame), 30, "30"}, {Start, AT1(ParticleStartFrame), 30, "30"}}},
        {"count above 99999", 0, {{Count, "99999"}, {Count, nullptr}}, {{Count, AT1(ParticleNo), 99999, "99999"}}},
        {"end frame above 9999", 0, {{End, "9999"}, {End, nullptr}}, {{End, AT1(ParticleEndFrame), 9999, "9999"}}},
        {"count rounded", 0, {{Count, "7.6"}}, {{Count, AT1(ParticleNo), 8, "8"}}},
        {"variation above count - 1", 0, {{Count, "10"}, {CountVar, "50"}}, {{CountVar, AT1(ParticleNoVar), 9, "9"}}},
        {"a smaller count cuts its variation",
         0,
         {{Count, "100"}, {CountVar, "60"}, {Count, "40"}},
         {{CountVar, AT1(ParticleNoVar), 39, "39"}}},
        {"every 5 -> 2 with over 4 and over's variation 3",
         0,
         {{Every, "5"}, {EveryVar, "4"}, {Over, "4"}, {OverVar, "3"}, {Every, "2"}},
         {{Every, AT1(ParticleGenEveryNFrame), 2, "2"},
          {EveryVar, AT1(ParticleGenEveryNFrameVar), 1, "1"},
          {Over, AT1(ParticleGenOverNFrame), 2, "2"},
          {OverVar, AT1(ParticleGenOverNFrameVar), 1, "1"}}},
        {"every 0 takes over to 0", 0, {{Every, "0"}}, {{Over, AT1(ParticleGenOverNFrame), 0, "0"}}},
        {"every 1 after 0 makes over 1", 0, {{Every, "0"}, {Every, "1"}}, {{Over, AT1(ParticleGenOverNFrame), 1, "1"}}},
        {"over above every", 0, {{Every, "3"}, {Over, "9"}}, {{Over, AT1(ParticleGenOverNFrame), 3, "3"}}},
        {"lifetime 3 with variation 5",
         0,
         {{Lifetime, "3"}, {LifetimeVar, "5"}},
         {{LifetimeVar, AT1(ParticleLifetimeVar), 2, "2"}}},
        {"a shorter lifetime cuts its variation",
         0,
         {{Lifetime, "50"}, {LifetimeVar, "20"}, {Lifetime, "10"}},
         {{LifetimeVar, AT1(ParticleLifetimeVar), 9, "9"}}},
        {"random 0", 0, {{Random, "0"}}, {{Random, AT1(ParticleRandom), 0.01, "0.01"}}},
        {"random kept", 0, {{Random, "0.456"}}, {{Random, AT1(ParticleRandom), 0.456, "0.46"}}},
        {"scale 12", 0, {{Scale, "12"}}, {{Scale, [] { return CoordMapping; }, 9.999, "9.999"}}},
    });
}

// For fields with decimals, the limit of a variation is one shown step below the value: 0.9 for a
// velocity of 1.0 and 0.499 for an intensity decrease of 0.5. For a negative value its size
// counts, so an acceleration of -5 keeps a variation of 2 but cuts 6 to 4.9. At value 0 the
// variation becomes 0 and not negative.
TEST_F(ParticleFieldTest, PageFieldsKeepTheirLimitsDecimalsAndVariations) {
    WorldLimit = 500;  // a small world, so that a typed position can pass its edge
    Run({
        {"position rounded", Emission, {{103, "2.6"}}, {{103, AXIS1(ParticleGenPosition, 0), 3, "3"}}},
        {"position beyond the world", Emission, {{106, "777"}}, {{106, AXIS1(ParticleGenPosition, 1), 500, "500"}}},
        {"position negative", Emission, {{109, "-4"}}, {{109, AXIS1(ParticleGenPosition, 2), 0, "0"}}},
        {"rotation 200", Emission, {{113, "200"}}, {{113, AXIS1(ParticleGenRotate, 0), 180, "180.0"}}},
        {"spread angle rounded", Emission, {{158, "7.6"}}, {{158, AT1(ParticleVVectorAngle), 8, "8"}}},
        {"spread angle above 180",
         Emission,
         {{158, "180"}, {158, nullptr}},
         {{158, AT1(ParticleVVectorAngle), 180, "180"}}},
        {"velocity 1.0, variation typed 3",
         Emission,
         {{152, "1"}, {155, "3"}},
         {{155, AT1(ParticleVVectorVelocityVar), 0.9, "0.9"}}},
        {"velocity 5.0 with 4.9, then velocity 4.9",
         Emission,
         {{152, "5"}, {155, "4.9"}, {152, "4.9"}},
         {{155, AT1(ParticleVVectorVelocityVar), 4.9, "4.9"}, {152, AT1(ParticleVVectorVelocity), 4.9, "4.9"}}},
        {"velocity 0 leaves no variation",
         Emission,
         {{152, "2"}, {155, "1"}, {152, "0"}},
         {{155, AT1(ParticleVVectorVelocityVar), 0, "0.0"}}},
        {"scale 1.00 with 0.99, then scale 0.99",
         Emission,
         {{122, "1"}, {125, "0.99"}, {122, "0.99"}},
         {{125, AT1(ParticleGenScaleVar), 0.98, "0.98"}, {122, AT1(ParticleGenScale), 0.99, "0.99"}}},
        {"spin of y cut back by its value",
         Emission,
         {{138, "10"}, {147, "8"}, {138, "5"}},
         {{147, AXIS1(ParticleRotationVar, 1), 4.9, "4.9"}, {144, AXIS1(ParticleRotationVar, 0), 0, nullptr}}},
        {"acceleration -5 keeps variation 2",
         Forces,
         {{103, "10"}, {106, "2"}, {103, "-5"}},
         {{106, AT1(ParticleAccelerationVar), 2, "2.0"}, {103, AT1(ParticleAcceleration), -5, "-5.0"}}},
        {"acceleration -5 cuts variation 6",
         Forces,
         {{103, "10"}, {106, "6"}, {103, "-5"}},
         {{106, AT1(ParticleAccelerationVar), 4.9, "4.9"}}},
        {"friction with four decimals", Forces, {{111, "0.5"}}, {{111, AT1(ParticleFriction), 0.5, "0.5000"}}},
        {"friction above 1", Forces, {{111, "3"}}, {{111, AT1(ParticleFriction), 1, "1.0000"}}},
        {"intensity decrease with three decimals",
         Forces,
         {{139, "0.5"}, {142, "0.9"}},
         {{139, AT1(ParticleIntensityDecrease), 0.5, "0.500"},
          {142, AT1(ParticleIntensityDecreaseVar), 0.499, "0.499"}}},
        {"outer whirl 0 leaves no variation",
         Forces,
         {{132, "30"}, {135, "20"}, {132, "0"}},
         {{135, AT1(ParticleWhirlOuterVelocityVar), 0, "0.0"}}},
        {"reflexion with its variation",
         Collision,
         {{105, "0.5"}, {108, "0.49"}, {105, "0.49"}},
         {{108, AT1(ParticleReflexionVar), 0.48, "0.48"}}},
    });
    // The limit is a global that other tests use as well, so it is put back by hand.
    WorldLimit = 8388608;
}

TEST_F(ParticleEditorTest, CombosAndCheckButtonsStoreTheirState) {
    MakeSystems(1);
    struct Seen {
        // The values are collected at different moments, because a later click changes some of
        // them again: align is read once after each of its two clicks.
        int axis = -1, align = -1, alignAgain = -1, accel = -1, whirl = -1, mode = -1, collide = -1;
    } seen;
    OpenWith([&] {
        ThenChooseInCombo("d13h128Combo", 5);
        // The first click switches the check button on and the second off again, so both
        // directions are tested.
        ThenClick(&DialogWindowHandle, 131);
        ThenCheck([&] { seen.align = ParticleAlignToVVector[1]; });
        ThenClick(&DialogWindowHandle, 131);
        ThenCheck([&] {
            seen.alignAgain = ParticleAlignToVVector[1];
            seen.axis = ParticleVVectorAxis[1];
        });
        // The combo boxes of a page exist only while it is shown, so the page is switched before
        // its combos are looked for by name.
        ThenClick(&DialogWindowHandle, Forces);
        ThenChooseInCombo("d13h109Combo", 2);
        ThenChooseInCombo("d13h123Combo", 1);
        ThenCheck([&] {
            seen.accel = ParticleAVector[1];
            seen.whirl = ParticleWhirlwindOrientation[1];
        });
        ThenClick(&DialogWindowHandle, Collision);
        ThenChooseInCombo("d13h103Combo", 1);
        ThenClick(&DialogWindowHandle, 101);
        ThenCheck([&] {
            seen.mode = ParticleCollisionTestMode[1];
            seen.collide = ParticleCollisionTestOn[1];
        });
    });
    EXPECT_EQ(seen.axis, 5);
    EXPECT_EQ(seen.align, 1);
    EXPECT_EQ(seen.alignAgain, 0);
    EXPECT_EQ(seen.accel, 2);
    EXPECT_EQ(seen.whirl, 1);
    EXPECT_EQ(seen.mode, 1);
    EXPECT_EQ(seen.collide, 1);
}

// ---- Pages -------------------------------------------------------------------------------------

TEST_F(ParticleEditorTest, PagesShowStoredValuesAndOnlyTheirOwnControls) {
    MakeSystems(2);
    // These values are chosen to tell the pages apart: field 103 shows 7 as a position on one page
    // and -2.5 as an acceleration on the next.
    ParticleGenPosition[1] = {7, 0, 0};
    ParticleAcceleration[1] = -2.5;
    ParticleAcceleration[2] = 4;
    ParticleReflexion[1] = 1.25;
    ParticleCollisionTestMode[1] = 1;
    struct Seen {
        std::string first, second;
        bool velocityField = false, positionCombo = false, accelCombo = false;
    };
    std::vector<Seen> seen;
    OpenWith([&] {
        ThenCheck([&] {
            seen.push_back({Shown(103), "", Slot(152) != 0, Named("d13h128Combo") != 0, Named("d13h109Combo") != 0});
        });
        ThenClick(&DialogWindowHandle, Forces);
        ThenCheck([&] {
            seen.push_back({Shown(103), "", Slot(152) != 0, Named("d13h128Combo") != 0, Named("d13h109Combo") != 0});
        });
        // Chooses another system while the Forces page is open. The page must stay, and the field
        // must change to the second system's acceleration of 4.
        ThenClickListEntry(1);
        ThenCheck([&] { seen.push_back({Shown(103), "", false, false, false}); });
        ThenClickListEntry(0);
        ThenClick(&DialogWindowHandle, Collision);
        ThenCheck([&] {
            // In this last record the velocity flag stands for field 103 instead of 152. Neither
            // the position nor the acceleration field may be left over on the Collision page.
            seen.push_back({Shown(105), std::to_string(plat::GetListIndex(Named("d13h103Combo"))), Slot(103) != 0,
                            Named("d13h128Combo") != 0, Named("d13h109Combo") != 0});
        });
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "7");
    EXPECT_TRUE(seen[0].velocityField);
    EXPECT_TRUE(seen[0].positionCombo);
    EXPECT_FALSE(seen[0].accelCombo);
    EXPECT_EQ(seen[1].first, "-2.5");
    EXPECT_FALSE(seen[1].velocityField);
    EXPECT_FALSE(seen[1].positionCombo);
    EXPECT_TRUE(seen[1].accelCombo);
    EXPECT_EQ(seen[2].first, "4.0");
    EXPECT_EQ(seen[3].first, "1.25");
    EXPECT_EQ(seen[3].second, "1");
    EXPECT_FALSE(seen[3].velocityField);
    EXPECT_FALSE(seen[3].accelCombo);
    // Switching pages changed nothing.
    EXPECT_DOUBLE_EQ(ParticleGenPosition[1][0], 7);
    EXPECT_DOUBLE_EQ(ParticleAcceleration[1], -2.5);
    // Pages count from 0, so Collision, the third, is 2.
    EXPECT_EQ(ParticleEditorPage, 2);

    // The page comes back at the next opening.
    int reopened = -1;
    bool reflexionField = false;
    // The second opening clicks no page button, so field 105 can be there only if the remembered
    // page was really built.
    OpenWith([&] {
        ThenCheck([&] {
            reopened = ParticleEditorPage;
            reflexionField = Slot(105) != 0;
        });
    });
    EXPECT_EQ(reopened, 2);
    EXPECT_TRUE(reflexionField);
}

// ---- Emitter -----------------------------------------------------------------------------------

TEST_F(ParticleEditorTest, EmitterIsChosenInThePickerAndMustBeAPlainMesh) {
    // The first object is a plain mesh and is accepted. The next two can be picked in the tree,
    // but the editor refuses them, the ball for its kind and the dots for being drawn as spheres.
    const int mesh = test_scene::AddTriangle(0, "Nozzle");
    const int ball = test_scene::AddTriangle(4, "Ball");
    ObjectKind[ball] = KindSphere;
    const int dots = test_scene::AddTriangle(8, "Dots");
    ObjectRecordTable[dots].PointsAsSpheres = 1;
    const int other = test_scene::AddTriangle(12, "Other");
    MakeSystems(2);
    // Starts the editor on system 2, so a choice wrongly stored under system 1 would show.
    LastParticleSystem = 2;
    std::string caption;
    std::vector<int> refs;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, Emitter);
        ThenPickInTree(mesh, 34);
        ThenCheck([&] {
            refs.push_back(ParticleRefObject[2]);
            caption = ControlCaption[Slot(Emitter)];
        });
        ThenClick(&DialogWindowHandle, Emitter);
        ThenPickInTree(ball, 34);
        ThenCheck([&] { refs.push_back(ParticleRefObject[2]); });
        ThenClick(&DialogWindowHandle, Emitter);
        ThenPickInTree(dots, 34);
        ThenCheck([&] { refs.push_back(ParticleRefObject[2]); });
        ThenClick(&DialogWindowHandle, Emitter);
        ThenPickInTree(other, 33);
        // After Cancel the selection is recorded instead of the reference: it must still be 2, as
        // the picker may not disturb the editor's list. The reference itself is checked after
        // closing.
        ThenCheck([&] { refs.push_back(ListIndexWork); });
    });
    EXPECT_EQ(refs, (std::vector<int>{mesh, mesh, mesh, 2}));
    EXPECT_EQ(caption, "Nozzle");
    EXPECT_EQ(ParticleRefObject[2], mesh);
    EXPECT_EQ(ParticleRefObject[1], 0);
    // One message for the ball and one for the dots; the accepted mesh and the cancelled choice
    // show none.
    EXPECT_EQ(BoxesWith("reference object of the particle system"), 2);
}

// Each of these objects has a row in the picker and can be clicked, yet OK does not take it over,
// and the reference stays 0. Unlike the sphere objects of the test before, they bring no message.
TEST_F(ParticleEditorTest, PickerRefusesLightsBonesAndHelpers) {
    const int bone = test_scene::AddTriangle(0, "Bone");
    ObjectRecordTable[bone].BoneKind = 1;
    const int helper = test_scene::AddTriangle(4, "Helper");
    ObjectRecordTable[helper].HelperObject = 1;
    const int light = LightList[1];
    MakeSystems(1);
    std::vector<int> refs;
    OpenWith([&] {
        for (const int o : {bone, helper, light}) {
            ThenClick(&DialogWindowHandle, Emitter);
            ThenPickInTree(o, 34);
            ThenCheck([&] { refs.push_back(ParticleRefObject[1]); });
        }
    });
    EXPECT_EQ(refs, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(BoxesWith("reference object of the particle system"), 0);
}

// ---- Files -------------------------------------------------------------------------------------

TEST_F(ParticleEditorTest, SavedSystemLoadsBackEqualAtTheEnd) {
    const int mesh = test_scene::AddTriangle(0);
    MakeSystems(2);
    ParticleSystemName[1] = "Spray";
    ParticleSystemText[1] = "fine drops";
    // The reference is set on purpose: the loaded system must come back with 0 and not with this
    // object.
    ParticleRefObject[1] = static_cast<std::int16_t>(mesh);
    ParticleNo[1] = 321;
    ParticleVVectorVelocity[1] = 12.5;
    ParticleGenPosition[1] = {1, 2, 3};
    ParticleWhirlwindOn[1] = 1;
    ParticleReflexion[1] = 0.75;
    const std::string file = PathOf("spray.ptl");
    // Saving and loading a particle file uses the file dialog, but must leave the project's own
    // path alone.
    const std::string projectPath = ProjectFilePath;
    int selectionAfterLoad = -1;
    std::vector<std::string> list;
    OpenWith([&] {
        ThenClickListEntry(0);
        // The answer is set before the button is clicked, since the dialog takes it at once. It
        // stays in force for the Load that follows.
        ThenCheck([&] { fileDialogAnswer_ = file; });
        ThenClick(&DialogWindowHandle, Save);
        ThenCheck([&] { EXPECT_EQ(ProjectFilePath, projectPath); });
        ThenClick(&DialogWindowHandle, Load);
        ThenCheck([&] {
            selectionAfterLoad = ListIndexWork;
            list = ListEntries();
            fileDialogAnswer_.reset();
        });
    });
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(ParticleSystemCount, 3);
    // The loaded system goes behind the two existing ones and is selected; system 1, from which it
    // was saved, stays in place.
    EXPECT_EQ(selectionAfterLoad, 3);
    EXPECT_EQ(list, (std::vector<std::string>{"Spray", "sys2", "Spray"}));
    EXPECT_EQ(ParticleSystemText[3], "fine drops");
    EXPECT_EQ(ParticleRefObject[3], 0);
    EXPECT_EQ(ParticleNo[3], 321);
    EXPECT_DOUBLE_EQ(ParticleVVectorVelocity[3], 12.5);
    EXPECT_EQ(ParticleGenPosition[3], (ParticleTriple{1, 2, 3}));
    EXPECT_EQ(ParticleWhirlwindOn[3], 1);
    EXPECT_DOUBLE_EQ(ParticleReflexion[3], 0.75);
    EXPECT_EQ(ProjectFilePath, projectPath);
    EXPECT_EQ(LastParticleSystem, 3);
}

TEST_F(ParticleEditorTest, DamagedFileIsReportedAndTheEditorGoesOn) {
    MakeSystems(1);
    const std::string file = PathOf("broken.ptl");
    // The first line breaks off in the middle of its keyword. The temporary stream closes at the
    // end of the statement, so the bytes are on disk before the editor reads them.
    std::ofstream(file, std::ios::binary) << "BRVK3D-PARTICLESYST";
    const std::string empty = PathOf("empty.ptl");
    {
        // The inner block closes this file in time as well. Its head is complete, but the end mark
        // follows directly, so there is no system to load. Binary mode keeps the line ends as
        // written.
        std::ofstream out(empty, std::ios::binary);
        out << "BRVK3D-PARTICLESYSTEM\n\rVERSION\n\r10.05\n\rDATE\n\r01.01.2026\n\r>EOF\n\r";
    }
    SceneModified = 0;
    int countAfterBroken = -1, selectionAfterEmpty = -1;
    bool stillOpen = false;
    OpenWith([&] {
        ThenCheck([&] { fileDialogAnswer_ = file; });
        ThenClick(&DialogWindowHandle, Load);
        ThenCheck([&] { countAfterBroken = ParticleSystemCount; });
        ThenCheck([&] { fileDialogAnswer_ = empty; });
        ThenClick(&DialogWindowHandle, Load);
        ThenCheck([&] {
            fileDialogAnswer_.reset();
            selectionAfterEmpty = ListIndexWork;
            stillOpen = DialogWindowHandle != 0 && Win4DialogId == OwnerParticleEditor;
        });
    });
    EXPECT_EQ(countAfterBroken, 1);
    // Only the broken file is reported; the one without a system loads quietly and adds nothing.
    EXPECT_EQ(BoxesWith("particle system file"), 1);
    EXPECT_EQ(selectionAfterEmpty, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ParticleSystemCount, 1);
    EXPECT_NE(SceneModified, 0);  // a load marks the scene changed even when it added nothing
}

// ---- Closing -----------------------------------------------------------------------------------

TEST_F(ParticleEditorTest, ClosingRecordsOneUndoStepOnlyAfterAChange) {
    MakeSystems(1);
    // Both starting values are tried because the flag must be neither set nor cleared when the
    // editor closes without a change.
    for (const std::uint8_t before : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(before));
        SceneModified = before;
        const int steps = UndoStepCount;
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, Forces);  // a page switch is no change
            ThenClickListEntry(0);                   // nor is a click in the list
        });
        EXPECT_EQ(SceneModified, before);
        EXPECT_EQ(UndoStepCount, steps);
    }
    SceneModified = 0;
    const int steps = UndoStepCount;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, New);
        ThenType(&DialogWindowHandle, Count, "77");
    });
    EXPECT_NE(SceneModified, 0);
    // The new system and the typed count belong to one opening and therefore make one step, not
    // two.
    ASSERT_EQ(UndoStepCount, steps + 1);
    EXPECT_EQ(UndoStepName[UndoStepCount], CommonText[50]);
    EXPECT_EQ(ParticleSystemCount, 2);
    // New selects the system it makes, so the 77 goes to system 2.
    EXPECT_EQ(ParticleNo[2], 77);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(Win4DialogId, 0);
}

TEST_F(ParticleEditorTest, UndoBringsBackTheSystemsOfBeforeTheOpening) {
    MakeSystems(1);
    ParticleNo[1] = 5;
    int countAfterClose = -1, countAfterUndo = -1, particlesAfterUndo = -1;
    // The menu command is queued here and not called directly, because the undo key has to reach
    // the main program after the editor has closed, while the message loop still runs.
    Then([this] { RunMenuCommand(CommandParticleEditor); });
    ThenClick(&DialogWindowHandle, New);
    ThenClickListEntry(0);
    ThenType(&DialogWindowHandle, Count, "900");
    ThenClick(&DialogWindowHandle, Close);
    Then([&] {
        countAfterClose = ParticleSystemCount;
        // The key is sent with the focus in a viewport; 26 is the control character that belongs
        // to Ctrl+Z.
        plat::SetFocus(ActiveViewportWindow);
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    // A step of its own, so that the undo has been carried out before the tables are read.
    Then([&] {
        countAfterUndo = ParticleSystemCount;
        particlesAfterUndo = ParticleNo[1];
    });
    ThenStop();
    RunUntilEnd();
    EXPECT_EQ(countAfterClose, 2);
    EXPECT_EQ(countAfterUndo, 1);
    // The undo takes back both changes, the added system and the count of 900 typed into system 1.
    EXPECT_EQ(particlesAfterUndo, 5);
}

TEST_F(ParticleEditorTest, EnterAndEscCloseAndF1OpensItsHelp) {
    for (const int key : {plat::vk::Escape, plat::vk::Return}) {
        // Cleared in each round, so that the second key cannot pass on the help page opened in the
        // first.
        LastHelpPage.clear();
        ThenKey(plat::vk::F1);
        ThenKey(key, key == plat::vk::Return ? 13 : 27);
        Open();
        EXPECT_EQ(DialogWindowHandle, 0) << key;
        EXPECT_EQ(Win4DialogId, 0) << key;
        EXPECT_TRUE(HelpOpened(71)) << key;
    }
}

// ---- End to end --------------------------------------------------------------------------------

// The menu opens the editor; a system made there with an emitter from the picker, 20 particles
// and velocity 5 renders: through frames 1..10 the particles move away from the emitter along
// its negative y axis (the default direction of flight), further at every frame.
TEST_F(ParticleEditorTest, ASystemMadeInTheEditorRendersAlongTheEmittersNegativeY) {
    // A unit cube; its y axis runs from point 0 to point 3.
    const int emitter = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "Nozzle");
    // Its axes as a generator leaves them: the world axes about the centre.
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) {
            const double c = 0.5, unit = a == k ? 1 : 0;
            // Each axis has a pair of points, one unit before and one behind the centre. For y
            // these are point 2 at (0.5, -0.5, 0.5) and point 3 at (0.5, 1.5, 0.5); point 6 is the
            // centre itself. Present and base frame are set alike, so the emitter starts without
            // any movement.
            ObjectFrame(emitter, 2 * a, k) = ObjectBaseFrame(emitter, 2 * a, k) = c - unit;
            ObjectFrame(emitter, 2 * a + 1, k) = ObjectBaseFrame(emitter, 2 * a + 1, k) = c + unit;
            ObjectFrame(emitter, 6, k) = ObjectBaseFrame(emitter, 6, k) = c;
        }
    ParticleSystemOn = 1;
    AnimStartFrame = 1;
    AnimEndFrame = AnimFrameCount = 10;
    struct Seen {
        int frame;
        double along, across;  // of the particles' mean, from the emitter's centre
    };
    std::vector<Seen> seen;
    // Called for the rendered frames in place of drawing them, which lets the test measure the
    // particles while they stand as the render would see them.
    AnimationFrameRenderer = [&seen, emitter] {
        // The scene is in camera space here: the emitter's -y is measured from its own points.
        const int p0 = ObjectFirstPoint[emitter], p2 = p0 + 3;
        // From point 3 to point 0, which is the cube's y axis backwards. Because it is taken from
        // the moved points, it holds in whatever space the scene stands at that moment.
        double down[3] = {PointX[p0] - PointX[p2], PointY[p0] - PointY[p2], PointZ[p0] - PointZ[p2]};
        const double len = std::sqrt(down[0] * down[0] + down[1] * down[1] + down[2] * down[2]);
        double mean[3] = {0, 0, 0};
        int corners = 0;
        for (int n = 1; n <= ObjectCount; ++n) {
            if (!ParticleCopyFlag[n]) continue;
            // The mean is taken over facet corners and not over the object's point range, so
            // points that belong to no facet, such as the trailer, do not pull it away. A point
            // shared by several facets counts once for each.
            for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                for (const int p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
                    mean[0] += PointX[p], mean[1] += PointY[p], mean[2] += PointZ[p];
                    ++corners;
                }
        }
        // Frames without particles leave no record, and a zero axis would lead to a division by
        // zero.
        if (corners == 0 || len == 0) return;
        double centre[3] = {0, 0, 0};
        for (int p = ObjectFirstPoint[emitter]; p <= ObjectLastPoint[emitter]; ++p)
            centre[0] += PointX[p], centre[1] += PointY[p], centre[2] += PointZ[p];
        double d[3], along = 0;
        for (int k = 0; k < 3; ++k) {
            d[k] = mean[k] / corners - centre[k] / ObjectPointCount[emitter];
            // Adds up the projection of the distance on the unit vector along -y; a negative sum
            // would mean flight the other way.
            along += d[k] * down[k] / len;
        }
        double across = 0;
        // What remains after the part along the axis is removed is the sideways distance. For d =
        // (3, 4, 0) and the axis (0, 1, 0), along is 4 and across is 3.
        for (int k = 0; k < 3; ++k) across += std::pow(d[k] - along * down[k] / len, 2);
        seen.push_back({CurrentFrame, along, std::sqrt(across)});
    };
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, New);
        ThenClick(&DialogWindowHandle, Emitter);
        ThenPickInTree(emitter, 34);
        ThenType(&DialogWindowHandle, Count, "20");
        ThenType(&DialogWindowHandle, End, "10");
        // Field 152 is the velocity on the Emission page, which is the page shown at this opening,
        // so no page button is needed.
        ThenType(&DialogWindowHandle, 152, "5");
    });
    // The animation render that Render > Render animation leaves to the tool loop (803); its
    // playback is not run here.
    RunRenderCommand(803);
    // The hook refers to the local list above and must be gone before the test returns.
    AnimationFrameRenderer = nullptr;
    ParticleSystemOn = 0;
    ASSERT_EQ(ParticleSystemCount, 1);
    EXPECT_EQ(ParticleRefObject[1], emitter);
    // Makes sure there are enough records for the comparison of neighbours below and that back()
    // has an element.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.back().frame, 10);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].frame);
        EXPECT_GT(seen[i].along, seen[i - 1].along);             // further from the emitter every frame
        EXPECT_LT(seen[i].across, 1e-6 + 0.01 * seen[i].along);  // and straight along -y
    }
    EXPECT_GT(seen.back().along, 20);
}

}  // namespace
