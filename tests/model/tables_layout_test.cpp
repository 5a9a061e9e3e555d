#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "model/column_registry.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

class SceneTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DimSceneTables();
        DimObjectColumns();
    }
};

TEST(TableTest, FirstIndexVariesFastest) {
    Table<int, 3> t;
    t.Dim(2, 3, 1);
    ASSERT_EQ(t.Size(), 3u * 4u * 2u);
    t(1, 0, 0) = 7;
    t(0, 1, 0) = 8;
    t(0, 0, 1) = 9;
    EXPECT_EQ(t.Data()[1], 7);
    EXPECT_EQ(t.Data()[3], 8);
    EXPECT_EQ(t.Data()[12], 9);
    EXPECT_EQ(t.Upper(0), 2);
    EXPECT_EQ(t.Upper(1), 3);
    EXPECT_EQ(t.Upper(2), 1);
}

TEST(TableTest, LastFastestVariesTheLastIndexFastest) {
    Table<int, 3, TableOrder::LastFastest> t;
    t.Dim(2, 3, 1);
    ASSERT_EQ(t.Size(), 3u * 4u * 2u);
    t(0, 0, 1) = 7;
    t(0, 1, 0) = 8;
    t(1, 0, 0) = 9;
    t(2, 3, 1) = 10;
    EXPECT_EQ(t.Data()[1], 7);
    EXPECT_EQ(t.Data()[2], 8);
    EXPECT_EQ(t.Data()[8], 9);
    EXPECT_EQ(t.Data()[23], 10);
    EXPECT_EQ(t.Upper(0), 2);
    EXPECT_EQ(t.Upper(2), 1);
}

// Every element of a freshly dimensioned table is T{}, also where the memory it gets was written
// by a table released before: small tables (from the heap's recycled blocks) and large ones
// (fresh from the system), for plain numbers and plain records.
template <class T>
void ExpectRedimensionedTablesStartClear(const T& written) {
    for (const int upper : {3, 1000, 600000}) {
        SCOPED_TRACE("upper " + std::to_string(upper));
        for (int round = 0; round < 3; ++round) {
            Table<T, 2> t;
            t.Dim(upper, 1);
            for (std::size_t i = 0; i < t.Size(); ++i) ASSERT_TRUE(t.Data()[i] == T{}) << "element " << i;
            std::fill(t.Data(), t.Data() + t.Size(), written);
            t.Release();
            t.Dim(upper, 1);
            for (std::size_t i = 0; i < t.Size(); ++i) ASSERT_TRUE(t.Data()[i] == T{}) << "element " << i;
            std::fill(t.Data(), t.Data() + t.Size(), written);
        }
    }
}

struct PlainPair {
    double a;
    std::int32_t b;
    bool operator==(const PlainPair&) const = default;
};

TEST(TableTest, RedimensionedTablesStartClearWhateverTheirMemoryHeldBefore) {
    ExpectRedimensionedTablesStartClear<double>(-2.5);
    ExpectRedimensionedTablesStartClear<std::uint8_t>(255);
    ExpectRedimensionedTablesStartClear<PlainPair>({7.0, -1});
    // A table of texts is built element by element as before.
    Table<std::string, 1> texts;
    texts.Dim(4);
    texts(2) = "kept apart";
    texts.Dim(4);
    EXPECT_EQ(texts(2), "");
}

// Slots along each index, so that faster and slower indices vary around it, in both orders.
template <TableOrder O>
void ExpectCopyAndResetTouchOnlyThatSlot() {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        Table<int, 3, O> t;
        t.Dim(2, 4, 3);
        int v = 1;
        for (int c = 0; c <= 3; ++c)
            for (int b = 0; b <= 4; ++b)
                for (int a = 0; a <= 2; ++a) t(a, b, c) = v++;
        const Table<int, 3, O> before = t;
        const auto index = [axis](int a, int b, int c) { return axis == 0 ? a : axis == 1 ? b : c; };
        const auto with = [axis](int a, int b, int c, int slot) {
            return std::array<int, 3>{axis == 0 ? slot : a, axis == 1 ? slot : b, axis == 2 ? slot : c};
        };
        t.CopySlot(axis, 2, 1);
        for (int c = 0; c <= 3; ++c)
            for (int b = 0; b <= 4; ++b)
                for (int a = 0; a <= 2; ++a) {
                    const auto s = with(a, b, c, 2);
                    EXPECT_EQ(t(a, b, c), index(a, b, c) == 1 ? before(s[0], s[1], s[2]) : before(a, b, c))
                        << a << b << c;
                }
        t.ResetSlot(axis, 2);
        for (int c = 0; c <= 3; ++c)
            for (int b = 0; b <= 4; ++b)
                for (int a = 0; a <= 2; ++a) {
                    if (index(a, b, c) == 2) {
                        EXPECT_EQ(t(a, b, c), 0) << a << b << c;
                    } else if (index(a, b, c) == 0) {
                        EXPECT_EQ(t(a, b, c), before(a, b, c)) << a << b << c;
                    }
                }
    }
}

TEST(TableTest, CopyAndResetSlotTouchOnlyThatSlot) {
    {
        SCOPED_TRACE("first index fastest");
        ExpectCopyAndResetTouchOnlyThatSlot<TableOrder::FirstFastest>();
    }
    {
        SCOPED_TRACE("last index fastest");
        ExpectCopyAndResetTouchOnlyThatSlot<TableOrder::LastFastest>();
    }
}

// Overlapping runs of slots along the middle index, down and up: the destination holds what the
// sources held, every other slot is untouched (texts, so that a move that copied half an element
// or skipped one shows).
TEST(TableTest, MovingARunOfSlotsLandsEveryElement) {
    struct Case {
        int from, to, count;
    } cases[] = {{2, 0, 3}, {1, 2, 3}, {3, 1, 1}, {0, 4, 1}, {2, 2, 2}};
    for (const Case& k : cases) {
        Table<std::string, 3> t;
        t.Dim(1, 5, 2);
        for (int c = 0; c <= 2; ++c)
            for (int b = 0; b <= 5; ++b)
                for (int a = 0; a <= 1; ++a) t(a, b, c) = "a long text that is not kept inline " + std::to_string(a + 10 * b + 100 * c);
        const Table<std::string, 3> before = t;
        t.MoveSlots(1, k.from, k.to, k.count);
        for (int c = 0; c <= 2; ++c)
            for (int b = 0; b <= 5; ++b)
                for (int a = 0; a <= 1; ++a) {
                    const bool target = b >= k.to && b < k.to + k.count;
                    const bool source = b >= k.from && b < k.from + k.count;
                    if (target)
                        EXPECT_EQ(t(a, b, c), before(a, b - k.to + k.from, c)) << k.from << " to " << k.to;
                    else if (!source)
                        EXPECT_EQ(t(a, b, c), before(a, b, c)) << k.from << " to " << k.to;
                }
    }
}

// Calls f(a, b, c) for every element of a three-index table.
template <class Tab, class F>
void ForEachElement(const Tab& t, F f) {
    for (int c = 0; c <= t.Upper(2); ++c)
        for (int b = 0; b <= t.Upper(1); ++b)
            for (int a = 0; a <= t.Upper(0); ++a) f(a, b, c);
}

// The elements of two tables by their indices, with the index of the first that differs.
template <class A, class B>
::testing::AssertionResult SameElements(const A& x, const B& y) {
    if (x.Uppers() != y.Uppers()) return ::testing::AssertionFailure() << "bounds differ";
    std::string first;
    ForEachElement(x, [&](int a, int b, int c) {
        if (first.empty() && x(a, b, c) != y(a, b, c))
            first = std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ": " +
                    std::to_string(x(a, b, c)) + " against " + std::to_string(y(a, b, c));
    });
    if (first.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << first;
}

// A table holding room beyond one index, its room written with other values, against one
// dimensioned to the bounds alone with the same elements: every slot operation along every
// index, and raising the roomy bound (against a table dimensioned afresh to the new bounds with
// the old elements copied), leave both with the same elements.
template <TableOrder O>
void ExpectRoomLeavesSlotOperationsAlone() {
    const std::array<int, 3> upper{3, 4, 2};
    for (int roomy = 0; roomy < 3; ++roomy) {
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("room along " + std::to_string(roomy) + ", slots along " + std::to_string(axis));
            Table<int, 3, O> plain, spacious;
            plain.DimArray(upper);
            spacious.DimArray(upper, roomy, upper[roomy] + 3);
            ASSERT_EQ(spacious.Room(roomy), upper[roomy] + 3);
            spacious.Fill(-7);
            ForEachElement(plain, [&](int a, int b, int c) { plain(a, b, c) = spacious(a, b, c) = 1 + a + 10 * b + 100 * c; });
            const int last = upper[axis];
            const auto step = [&](const char* what, auto op) {
                op(plain);
                op(spacious);
                EXPECT_TRUE(SameElements(spacious, plain)) << what;
            };
            step("copy", [&](auto& t) { t.CopySlot(axis, 0, last); });
            step("move down", [&](auto& t) { t.MoveSlots(axis, 1, 0, last); });
            step("move up", [&](auto& t) { t.MoveSlots(axis, 0, 1, last); });
            step("fill", [&](auto& t) { t.FillSlot(axis, last, 42); });
            step("reset", [&](auto& t) { t.ResetSlot(axis, 1); });
            for (const auto& [x, y] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, last}})
                EXPECT_EQ(spacious.SlotsEqual(axis, x, y, std::equal_to<int>()),
                          plain.SlotsEqual(axis, x, y, std::equal_to<int>()))
                    << x << " and " << y;
        }
        SCOPED_TRACE("growth along " + std::to_string(roomy));
        for (const int by : {1, 3}) {
            Table<int, 3, O> spacious;
            spacious.DimArray(upper, roomy, upper[roomy] + 3);
            spacious.Fill(-7);
            ForEachElement(spacious, [&](int a, int b, int c) { spacious(a, b, c) = 1 + a + 10 * b + 100 * c; });
            std::array<int, 3> grown = upper;
            grown[roomy] += by;
            Table<int, 3, O> fresh;
            fresh.DimArray(grown);
            ForEachElement(spacious, [&](int a, int b, int c) { fresh(a, b, c) = spacious(a, b, c); });
            const int* data = spacious.Data();
            spacious.GrowWithinRoom(roomy, grown[roomy]);
            EXPECT_EQ(spacious.Data(), data) << "by " << by;
            EXPECT_TRUE(SameElements(spacious, fresh)) << "by " << by;
        }
    }
}

TEST(TableTest, RoomLeavesSlotOperationsAlone) {
    {
        SCOPED_TRACE("first index fastest");
        ExpectRoomLeavesSlotOperationsAlone<TableOrder::FirstFastest>();
    }
    {
        SCOPED_TRACE("last index fastest");
        ExpectRoomLeavesSlotOperationsAlone<TableOrder::LastFastest>();
    }
}

// The sizes are checked by the headers' static asserts; the offsets of a few fields here. The
// doubles of the light and surface records lie on eight-byte boundaries (a double bound by
// reference, as std::min or a test macro binds it, must be aligned).
TEST(RecordLayoutTest, FieldOffsetsOfTheRecords) {
    EXPECT_EQ(offsetof(ObjectRecord, TrackMask), 16u);
    EXPECT_EQ(offsetof(ObjectRecord, ParticleSourceObject), 24u);
    EXPECT_EQ(offsetof(ObjectRecord, TrackCount), 40u);
    EXPECT_EQ(offsetof(ObjectRecord, HelperObject), 54u);

    EXPECT_EQ(offsetof(SurfaceRecord, FresnelBase), 16u);
    EXPECT_EQ(offsetof(SurfaceRecord, Reflection), 24u);
    EXPECT_EQ(offsetof(SurfaceRecord, FireIterations), 108u);
    EXPECT_EQ(offsetof(SurfaceRecord, BitmapLayerCount), 126u);

    EXPECT_EQ(offsetof(LightRecord, GlobalScale), 16u);
    EXPECT_EQ(offsetof(LightRecord, MaxDistance), 48u);
    EXPECT_EQ(offsetof(LightRecord, Radius), 108u);
    EXPECT_EQ(offsetof(LightRecord, ShadowFeeler), 142u);

    EXPECT_EQ(offsetof(LandscapeLayerRecord, Height) % 8, 0u);
    EXPECT_EQ(offsetof(BitmapLayerRecord, ScaleY) % 8, 0u);
}

TEST_F(SceneTablesTest, PerObjectTablesHaveTheirBounds) {
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(ObjectKind.size(), 5002u);
    EXPECT_EQ(ObjectName.size(), 5001u);
    EXPECT_EQ(ObjectTexts.Upper(0), 2);
    EXPECT_EQ(ObjectTexts.Upper(1), 5000);
    EXPECT_EQ(ObjectBox.Upper(0), 5);
    EXPECT_EQ(ObjectBox.Upper(1), 5000);
    EXPECT_EQ(ObjectFrame.Upper(0), 5000);
    EXPECT_EQ(ObjectFrame.Upper(1), 6);
    EXPECT_EQ(ObjectVisible.Upper(0), 8);
    EXPECT_EQ(CurrentObject.size(), 9u);
    EXPECT_EQ(TrackKeyCount.Upper(0), 4999);
    EXPECT_EQ(TrackKeyCount.Upper(1), 6);
    EXPECT_EQ(TextureLayerFrames.Upper(0), 12);
    EXPECT_EQ(TextureLayerFrames.Upper(1), 5000);
    EXPECT_EQ(BitmapLayerTable.Upper(0), 11);
    EXPECT_EQ(AnimEditorRowObject.size(), 5004u);
    EXPECT_EQ(ObjectRandomTable.Upper(1), 255);
    EXPECT_EQ(MeshSectorLists.Upper(1), 65);
    // Object 1's ranges begin at 1.
    EXPECT_EQ(ObjectLastPoint[0] + 1, 1);
    EXPECT_EQ(ObjectLastFacet[0] + 1, 1);
}

TEST_F(SceneTablesTest, RegistryNamesAreUniqueAndFindable) {
    std::set<std::string> names;
    for (const auto& c : ObjectColumns()) EXPECT_TRUE(names.insert(c.name).second) << c.name;
    ASSERT_NE(FindObjectColumn("SurfaceRecordTable"), nullptr);
    EXPECT_EQ(FindObjectColumn("NoSuchColumn"), nullptr);
    // Derived columns are neither moved nor copied.
    for (const auto& c : ObjectColumns()) {
        if (c.roles & ColumnDerived) {
            EXPECT_FALSE(c.roles & (ColumnMoved | ColumnCopied)) << c.name;
        }
    }
}

}  // namespace

namespace {

TEST_F(SceneTablesTest, EveryColumnCanBeMarkedCopiedAndCompared) {
    for (const auto& c : ObjectColumns()) {
        c.markSlot(3, 0x5A);
        EXPECT_FALSE(c.slotsEqual(3, 4)) << c.name;
        c.copySlot(3, 4);
        EXPECT_TRUE(c.slotsEqual(3, 4)) << c.name;
        EXPECT_FALSE(c.slotsEqual(3, 2)) << c.name;
        c.resetSlot(3);
        EXPECT_TRUE(c.slotsEqual(3, 2)) << c.name;
    }
}

}  // namespace
