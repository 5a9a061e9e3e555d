/*
 * Checks the bookkeeping shared by the controls: claiming and releasing slots, the registry that
 * lists them, and the characters a field accepts. A slot is a fixed place in the per-control
 * tables, while a registry row is a place in creation order, so the two numbers part ways once a
 * control is released. InitControlTables must run before each test because the tables are globals.
 */
#include <gtest/gtest.h>

#include "ui/control_tables.h"

namespace {

class ControlTablesTest : public ::testing::Test {
protected:
    void SetUp() override { InitControlTables(); }

    static int Create(int window, int command, int kind = KindButton) {
        return ClaimControlSlot(window, command, kind);
    }
    // Lists the slots in registry order; rows count from 1 up to and including ControlCount.
    static std::vector<int> RegistrySlots() {
        std::vector<int> s;
        for (int e = 1; e <= ControlCount; ++e) s.push_back(ControlRegistry[e][RegistrySlot]);
        return s;
    }
};

TEST_F(ControlTablesTest, StartsEmptyWithTheSharedConstants) {
    EXPECT_EQ(ControlCount, 0);
    // Slots run from 1 to 300 and index 0 is spare, hence 301 elements.
    ASSERT_EQ(ControlSlotUsed.size(), 301u);
    ASSERT_EQ(ControlRegistry.size(), 301u);
    for (int s = 0; s <= 300; ++s) EXPECT_EQ(ControlSlotUsed[s], 0);
    EXPECT_EQ(SliderKnobWidth, 10);
    EXPECT_EQ(ControlFlagBits[0], 0);
    // Entry i holds 2 to the power i, as 1024 for 10 shows, except that entry 0 is 0 and not 1.
    EXPECT_EQ(ControlFlagBits[1], 2);
    EXPECT_EQ(ControlFlagBits[10], 1024);
    EXPECT_EQ(ControlKindCodes[10], 10);
    EXPECT_EQ(ButtonStateCodes[0], 0);
    EXPECT_EQ(ButtonStateCodes[1], 1);
    EXPECT_EQ(FieldValue, 0);
    EXPECT_TRUE(FieldText.empty());
    EXPECT_EQ(Create(7, 100), 1);
}

TEST_F(ControlTablesTest, CreatorRuleSetsEntryAndDefaults) {
    // A slot left behind by an earlier control: disabled, hidden, with a tool tip.
    ControlEnabled[1] = 0;
    ControlDetailTable[1].Hidden = 1;
    ControlTooltip[1] = "old";
    const int slot = Create(42, 17, KindSlider);
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(ControlSlotUsed[1], 1);
    EXPECT_EQ(ControlKind[1], KindSlider);
    EXPECT_EQ(ControlEnabled[1], 1);
    EXPECT_EQ(ControlDetailTable[1].Hidden, 0);
    EXPECT_TRUE(ControlTooltip[1].empty());
    EXPECT_EQ(ControlCount, 1);
    // A row holds slot, window, command and kind, in that order.
    EXPECT_EQ(ControlRegistry[1], (std::array<std::int32_t, 4>{1, 42, 17, KindSlider}));
}

TEST_F(ControlTablesTest, DestroyedSlotIsReusedAndItsEntryGoesLast) {
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(Create(1, 10 + i), i);
    ASSERT_TRUE(ReleaseControlSlot(3));
    EXPECT_EQ(ControlCount, 4);
    EXPECT_EQ(RegistrySlots(), (std::vector<int>{1, 2, 4, 5}));
    // Row 3 now describes slot 4, whose command is 14. Code that keeps a row number across a
    // release would point at another control.
    EXPECT_EQ(ControlRegistry[3][RegistryCommand], 14);  // later entries moved down whole
    // The freed slot 3 is the lowest one and is taken again, but its row is added at the end.
    EXPECT_EQ(Create(2, 99), 3);
    EXPECT_EQ(RegistrySlots(), (std::vector<int>{1, 2, 4, 5, 3}));
    EXPECT_EQ(ControlRegistry[5][RegistryWindow], 2);
    EXPECT_EQ(ControlRegistry[5][RegistryCommand], 99);
}

TEST_F(ControlTablesTest, ReleasingAnUnregisteredSlotChangesNothing) {
    Create(1, 1);
    Create(1, 2);
    // Slot 5 is valid but unclaimed; 0, -1 and 301 lie outside the range and are refused as well.
    EXPECT_FALSE(ReleaseControlSlot(5));
    EXPECT_FALSE(ReleaseControlSlot(0));
    EXPECT_FALSE(ReleaseControlSlot(-1));
    EXPECT_FALSE(ReleaseControlSlot(301));
    EXPECT_EQ(ControlCount, 2);
    EXPECT_EQ(RegistrySlots(), (std::vector<int>{1, 2}));
}

TEST_F(ControlTablesTest, TheThreeHundredFirstControlGetsNoSlot) {
    for (int i = 1; i <= 300; ++i) ASSERT_EQ(Create(1, i), i);
    // A result of 0 means that no slot was free, which works because 0 is never a real slot.
    EXPECT_EQ(Create(1, 301), 0);
    EXPECT_EQ(ControlCount, 300);
    EXPECT_EQ(ControlRegistry[300][RegistrySlot], 300);
    ASSERT_TRUE(ReleaseControlSlot(120));
    EXPECT_EQ(Create(1, 302), 120);
}

TEST_F(ControlTablesTest, FieldCharacterSets) {
    struct Case { int set; char c; bool ok; };
    const Case cases[] = {
        {0, 'x', true}, {0, '7', true}, {2, '#', true},
        {1, '0', true}, {1, '9', true}, {1, '.', true}, {1, '-', true}, {1, '+', true},
        {1, 'e', false}, {1, ' ', false}, {1, ',', false},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldAcceptsChar(c.set, c.c), c.ok) << c.set << " '" << c.c << "'";
}

}  // namespace
