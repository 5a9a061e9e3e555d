// The animation editor's key operations reached as the user reaches them: a right press in the
// dope sheet opens the context menu and an item is clicked (through the add-track submenu for
// its items). Small tracks of one or two objects; expected frames worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "anim_editor_fixture.h"
#include "animation/animation_state.h"
#include "animation/editor/key_operations.h"
#include "model/capacity.h"
#include "model/object_naming.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "ui/messages.h"

namespace {

using namespace anim_editor_test;

constexpr double Pi = 3.14159265358979323846;

class KeyOperationsTest : public AnimEditorTest {
protected:
    void SetUp() override {
        AnimEditorTest::SetUp();
        a_ = NewObject();
        b_ = NewObject();
        Arrange({{a_, 0}, {b_, 0}}, {});
        ASSERT_TRUE(EnsureAnimationKeyCapacity(ObjectCount, 12, 0, false));
        AnimFrameCount = 40;
        AnimEndFrame = 40;
        AnimStartFrame = 1;
        CurrentFrame = AnimRangeAnchorFrame = 1;
        AnimEditorFirstFrame = 1;
        AnimEditorZoom = 2;
        TreeFirstRow = 0;
        KeyShiftFrames = 10;
        OpenEditor(7, 14);
        DialogModified = 0;
    }

    // Object o is chosen in the editor with the rows of `mask`, all of them selected.
    static void Rows(int o, std::uint32_t mask) {
        ObjectRecord& r = ObjectRecordTable[o];
        r.TrackMask = r.ShownTrackMask = mask;
        r.TrackCount = 0;
        for (int t = 0; t < 7; ++t) r.TrackCount += (mask >> t) & 1u;
        AnimEditorRowObject[o] = 1;
    }
    static std::vector<int> FramesOf(int o, int t) {
        std::vector<int> out;
        for (int k = 1; k <= TrackKeyCount(o - 1, t); ++k) out.push_back(KeyFrame(k, o - 1, t));
        return out;
    }

    // A right press in the sheet; once the menu is open `look` sees it, then the item with the
    // command is clicked (0: the menu is dismissed with Esc).
    void Choose(int command, const std::function<void(plat::MenuId)>& look = {}) {
        const plat::Point at = plat::ClientToScreen(AnimBoxFrame, {200, 20});
        bool looked = false, done = false;
        host_->SetIdleHandler([&] {
            const plat::MenuId menu = plat::OpenPopupMenu();
            if (done || !menu) return;
            if (look && !looked) {
                looked = true;
                look(menu);
            }
            if (command == 0) {
                done = true;
                host_->Key(plat::vk::Escape, 27);
                return;
            }
            int submenu = -1;
            for (int i = 0; i < plat::MenuItemCount(menu); ++i) {
                const plat::MenuItem item = plat::GetMenuItemAt(menu, i);
                if (item.submenu) submenu = i;
                if (item.command != command || item.submenu) continue;
                done = true;
                const plat::Rect r = plat::PopupItemScreenRect(i);
                host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                return;
            }
            ASSERT_GE(submenu, 0) << "no item " << command;
            const plat::Rect r = plat::PopupItemScreenRect(submenu);
            host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        host_->Click(at.x, at.y, plat::kRightButton);
        host_->RunUntilIdle();
        host_->SetIdleHandler(nullptr);
        host_->RunUntilIdle();
        EXPECT_TRUE(done) << "the menu did not open";
    }

    int a_ = 0, b_ = 0;
};

// Each case: one track of object a with keys (and their on/off states or spline flags), the
// range, the item; the keys, flags, range and length after it.
TEST_F(KeyOperationsTest, MenuItemsOnSmallTracks) {
    constexpr int Delete = 4, Cut = 5, Shift = 6, Linear = 7, Spline = 8;
    struct Case {
        const char* name;
        int track;
        std::vector<int> keys, flags;
        int frame, anchor, command;
        std::vector<int> keysAfter, flagsAfter;
        int frameAfter, anchorAfter, lengthAfter;
    } const cases[] = {
        {"deleting an on/off switch inverts the later keys",
         4,
         {5, 15, 30},
         {0, 1, 0},
         10,
         20,
         Delete,
         {5, 30},
         {0, 1},
         10,
         20,
         40},
        {"deleting keeps the later frames", 0, {5, 12, 30}, {}, 20, 10, Delete, {5, 30}, {}, 20, 10, 40},
        {"a cut closes the gap; the length becomes the last key",
         0,
         {5, 15, 30},
         {},
         10,
         20,
         Cut,
         {5, 19},
         {},
         9,
         9,
         19},
        {"a cut from frame 1 leaves the frame at 1", 0, {3, 8}, {}, 5, 1, Cut, {3}, {}, 1, 1, 3},
        {"a cut of 3..5 leaves the frame at 2", 0, {4, 10}, {}, 3, 5, Cut, {7}, {}, 2, 2, 7},
        {"a shift moves the keys from the frame on and lengthens",
         0,
         {20, 50, 80},
         {},
         50,
         50,
         Shift,
         {20, 60, 90},
         {},
         50,
         50,
         90},
        {"a shift past frame 9999 moves nothing", 0, {20, 50, 9995}, {}, 50, 50, Shift, {20, 50, 9995}, {}, 50, 50, 40},
        {"splines on over the range",
         0,
         {5, 10, 15, 20, 25},
         {0, 0, 0, 0, 0},
         10,
         20,
         Spline,
         {5, 10, 15, 20, 25},
         {0, 1, 1, 1, 0},
         10,
         20,
         40},
        {"splines off over the range",
         0,
         {5, 10, 15, 20, 25},
         {1, 1, 1, 1, 1},
         20,
         10,
         Linear,
         {5, 10, 15, 20, 25},
         {1, 0, 0, 0, 1},
         20,
         10,
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int r = a_ - 1;
        for (int t = 0; t < 7; ++t) TrackKeyCount(r, t) = TrackKeyCount(b_ - 1, t) = 0;
        Keys(a_, c.track, c.keys);
        for (std::size_t k = 0; k <= c.flags.size() && !c.flags.empty(); ++k) {
            const int v = k == 0 ? 1 : c.flags[k - 1];
            (c.track == 4 ? KeyOff(static_cast<int>(k), r) : KeyBsplineOn(static_cast<int>(k), r)) =
                static_cast<std::uint8_t>(v);
        }
        Rows(a_, 1u << c.track);
        AnimFrameCount = 40;
        AnimEndFrame = 40;
        CurrentFrame = c.frame;
        AnimRangeAnchorFrame = c.anchor;
        QueuedMessageCount = 0;
        Choose(c.command);

        EXPECT_EQ(FramesOf(a_, c.track), c.keysAfter);
        for (std::size_t k = 1; k <= c.flagsAfter.size(); ++k) {
            const int i = static_cast<int>(k);
            EXPECT_EQ(c.track == 4 ? KeyOff(i, r) : KeyBsplineOn(i, r), c.flagsAfter[k - 1]) << "key " << k;
        }
        EXPECT_EQ(CurrentFrame, c.frameAfter);
        EXPECT_EQ(AnimRangeAnchorFrame, c.anchorAfter);
        EXPECT_EQ(AnimFrameCount, c.lengthAfter);
        const bool refused = c.keysAfter == c.keys && c.command == Shift;
        if (c.command == Cut || (c.command == Shift && !refused)) EXPECT_EQ(AnimEndFrame, c.lengthAfter);
        EXPECT_EQ(QueuedMessageCount, refused ? 1 : 0);
        if (refused) EXPECT_NE(QueuedMessage[1].find("9999"), std::string::npos) << QueuedMessage[1];
        QueuedMessageCount = 0;
    }
}

// Keys on two objects: an operation acts only on the selected tracks of the chosen objects.
TEST_F(KeyOperationsTest, OperationsActOnSelectedTracksOfChosenObjectsOnly) {
    Keys(a_, 0, {5, 15});
    Keys(a_, 2, {5, 15});
    Keys(b_, 0, {5, 15});
    Rows(a_, 1u | 4u);
    ObjectRecordTable[a_].ShownTrackMask = 1;  // a's scale row is not selected
    Rows(b_, 1u);
    AnimEditorRowObject[b_] = 0;  // b is not chosen
    CurrentFrame = AnimRangeAnchorFrame = 15;
    Choose(4);
    EXPECT_EQ(FramesOf(a_, 0), std::vector<int>{5});
    EXPECT_EQ(FramesOf(a_, 2), (std::vector<int>{5, 15}));
    EXPECT_EQ(FramesOf(b_, 0), (std::vector<int>{5, 15}));
    EXPECT_EQ(DialogModified, 255);
}

// Rotation keys about z at 10, 20, 30 turned 10, 30 and 70 degrees (the rest key at 0); every
// stored turn starts as a marker. Deleting the middle key gives the key at 30 the turn from
// the key at 10 (60 degrees; the axis a x b of the two X axes points down z) and keeps its
// axes; deleting the last key changes no turn.
TEST_F(KeyOperationsTest, DeletingARotationKeyRecomputesTheTurnOfTheNextKey) {
    const double degrees[4] = {0, 10, 30, 70};
    struct Case {
        int deleted;
        std::vector<int> after;
        double lastAngle;  // the angle of the last key left, -1: the marker
    } const cases[] = {{20, {10, 30}, 60.0}, {30, {10, 20}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        const int r = a_ - 1;
        Keys(a_, 1, {10, 20, 30});
        for (int k = 0; k <= 3; ++k) {
            const double t = degrees[k] * Pi / 180;
            const double rows[4][3] = {
                {std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}, {0, 0, 1}, {1, 0, 0}};
            for (int row = 0; row < 4; ++row)
                for (int i = 0; i < 3; ++i) KeyRotationFrame(k, r, row, i) = rows[row][i];
            KeyRotationAngle(k, r) = 9.0;
        }
        Rows(a_, 2u);
        CurrentFrame = AnimRangeAnchorFrame = c.deleted;
        Choose(4);
        ASSERT_EQ(FramesOf(a_, 1), c.after);
        EXPECT_EQ(KeyRotationAngle(1, r), 9.0);
        if (c.lastAngle < 0) {
            EXPECT_EQ(KeyRotationAngle(2, r), 9.0);
            EXPECT_EQ(KeyRotationFrame(2, r, 3, 0), 1.0);
            continue;
        }
        EXPECT_NEAR(KeyRotationAngle(2, r), c.lastAngle * Pi / 180, 1e-9);
        EXPECT_NEAR(KeyRotationFrame(2, r, 3, 0), 0, 1e-9);
        EXPECT_NEAR(KeyRotationFrame(2, r, 3, 1), 0, 1e-9);
        EXPECT_NEAR(KeyRotationFrame(2, r, 3, 2), -1, 1e-9);
        EXPECT_NEAR(KeyRotationFrame(2, r, 0, 0), std::cos(70 * Pi / 180), 1e-12);  // the key's axes stay
        EXPECT_NEAR(KeyRotationFrame(2, r, 0, 1), std::sin(70 * Pi / 180), 1e-12);
    }
}

// The position row added from the submenu goes to the mesh, not to a light of kind 0 (ambient,
// no place); adding does not mark a change.
TEST_F(KeyOperationsTest, AddingATrackSkipsObjectsWhoseKindLacksIt) {
    ObjectKind[b_] = KindLight;
    LightKind[b_] = 0;
    Rows(a_, 0);
    Rows(b_, 0);
    Choose(21);
    EXPECT_EQ(ObjectRecordTable[a_].TrackMask, 1u);
    EXPECT_EQ(ObjectRecordTable[a_].ShownTrackMask, 1u);
    EXPECT_EQ(ObjectRecordTable[a_].TrackCount, 1);
    EXPECT_EQ(ObjectRecordTable[b_].TrackMask, 0u);
    EXPECT_EQ(ObjectRecordTable[b_].TrackCount, 0);
    EXPECT_EQ(DialogModified, 0);
}

// Deleting a row empties it; its rest key keeps its values.
TEST_F(KeyOperationsTest, DeletingATrackKeepsItsRestKey) {
    const int r = a_ - 1;
    Keys(a_, 0, {5, 10});
    KeyPosition(0, r, 0) = 1;
    KeyPosition(0, r, 1) = 2;
    KeyPosition(0, r, 2) = 3;
    Rows(a_, 1u | 2u);
    ObjectRecordTable[a_].ShownTrackMask = 1;
    Choose(2);
    EXPECT_EQ(ObjectRecordTable[a_].TrackMask, 2u);
    EXPECT_EQ(ObjectRecordTable[a_].TrackCount, 1);
    EXPECT_EQ(TrackKeyCount(r, 0), 0);
    EXPECT_EQ(KeyFrame(0, r, 0), 0);
    EXPECT_EQ(KeyPosition(0, r, 0), 1);
    EXPECT_EQ(KeyPosition(0, r, 1), 2);
    EXPECT_EQ(KeyPosition(0, r, 2), 3);
    EXPECT_EQ(DialogModified, 255);
}

// With a range selected the set-key and shift items are greyed; with one frame they are not.
// The shift item starts with the frames it shifts by.
TEST_F(KeyOperationsTest, SetKeyAndShiftItemsNeedASingleFrame) {
    Rows(a_, 1u);
    for (const int anchor : {9, 5}) {
        CurrentFrame = 5;
        AnimRangeAnchorFrame = anchor;
        const bool single = anchor == 5;
        Choose(0, [&](plat::MenuId menu) {
            EXPECT_EQ(plat::IsMenuItemEnabled(menu, 3), single) << anchor;
            EXPECT_EQ(plat::IsMenuItemEnabled(menu, 6), single) << anchor;
            EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 4));
            EXPECT_EQ(plat::GetMenuItemText(menu, 6).rfind("10 ", 0), 0u) << plat::GetMenuItemText(menu, 6);
        });
    }
}

// Setting keys with the position and rotation rows selected keys both, the rotation as a forced
// track; the user's forced scale track is not keyed and ForceTracks is kept.
TEST_F(KeyOperationsTest, SetKeysKeysTheRotationAndLeavesTheUsersForcedTracks) {
    const int r = a_ - 1;
    Rows(a_, 1u | 2u | 4u);
    ObjectRecordTable[a_].ShownTrackMask = 1u | 2u;
    ForceTracks = 4;
    CurrentFrame = AnimRangeAnchorFrame = 10;
    Choose(3);
    EXPECT_EQ(FramesOf(a_, 0), std::vector<int>{10});
    EXPECT_EQ(FramesOf(a_, 1), std::vector<int>{10});
    EXPECT_EQ(TrackKeyCount(r, 2), 0);
    EXPECT_EQ(ForceTracks, 4);
    EXPECT_EQ(DialogModified, 255);
    ForceTracks = 0;
}

// The add-track button shows the submenu alone: at the pointer when it lies on the button, else
// at the button's lower left corner.
TEST_F(KeyOperationsTest, AddTrackButtonShowsTheSubmenuAtTheButton) {
    const int slot = Slot(11);
    ASSERT_NE(slot, 0);
    const plat::Point corner = plat::ClientToScreen(DialogWindowHandle, {ControlLeft[slot], ControlBottom[slot]});
    const plat::Point onButton =
        plat::ClientToScreen(DialogWindowHandle, {ControlLeft[slot] + 5, (ControlTop[slot] + ControlBottom[slot]) / 2});
    struct Case {
        const char* name;
        plat::Point pointer, menuAt;
    } const cases[] = {{"pointer elsewhere", {5, 5}, corner}, {"pointer on the button", onButton, onButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_->MouseMove(c.pointer.x, c.pointer.y);
        host_->RunUntilIdle();
        plat::Rect shown{};
        int first = 0;
        host_->SetIdleHandler([&] {
            if (!plat::MenuLoopActive() || first != 0) return;
            shown = plat::GetWindowRect(plat::OpenPopupWindow());
            first = plat::GetMenuItemAt(plat::OpenPopupMenu(), 0).command;
            host_->Key(plat::vk::Escape, 27);
        });
        ShowAnimEditorPopup(false, 11);
        host_->SetIdleHandler(nullptr);
        EXPECT_EQ(first, 20);
        EXPECT_EQ(shown.left, c.menuAt.x);
        EXPECT_EQ(shown.top, c.menuAt.y);
    }
}

}  // namespace
