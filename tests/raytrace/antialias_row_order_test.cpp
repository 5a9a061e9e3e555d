// Anti-aliased rows on two threads: a row works a column only once the row before has finished
// the next one, and a row asleep for the row before is woken by the column it waits for, not
// only by the end of that row.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "raytrace/antialiasing.h"
#include "render/row_workers.h"

namespace {

using namespace std::chrono_literals;

constexpr int Columns = 120;

// The row before works its columns slowly, so that the row behind catches up with it and waits;
// `finished` is the last column it has finished.
void RowBefore(AntialiasRowProgress& own, std::atomic<int>& finished, int slowColumns,
               const std::function<void(int)>& atColumn = {}) {
    StartAntialiasRow({nullptr, &own, nullptr, false});
    for (int x = 0; x < Columns; ++x) {
        ASSERT_TRUE(ReachAntialiasColumn(x));
        if (atColumn) atColumn(x);
        if (x < slowColumns) std::this_thread::sleep_for(100us);
        finished.store(x);
    }
    EndAntialiasRow();
}

TEST(AntialiasRowOrder, ARowWorksAColumnOnlyOnceTheRowBeforeFinishedTheNext) {
    for (const bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watching before sleeping" : "sleeping at once");
        AntialiasRowProgress before, own;
        std::atomic<int> finished{-1};
        int early = 0;  // columns reached while the row before still worked the next one
        std::thread first([&] { RowBefore(before, finished, Columns); });
        std::thread second([&] {
            StartAntialiasRow({&before, &own, nullptr, watch});
            for (int x = 0; x < Columns; ++x) {
                ASSERT_TRUE(ReachAntialiasColumn(x));
                if (finished.load() < std::min(x + 1, Columns - 1)) ++early;
            }
            EndAntialiasRow();
        });
        first.join();
        second.join();
        EXPECT_EQ(early, 0);
        EXPECT_EQ(before.column.load(), std::numeric_limits<int>::max()) << "the row before ended whole";
    }
}

TEST(AntialiasRowOrder, ARowAsleepForTheRowBeforeWakesAtTheColumnItWaitsFor) {
    // The row before stops at column 60 until the row behind has passed column 58, which it may
    // only once the row before has reached 60: the row behind must be woken there.
    AntialiasRowProgress before, own;
    std::atomic<int> finished{-1}, behind{-1};
    bool passed = false;
    std::thread first([&] {
        RowBefore(before, finished, 60, [&](int x) {
            if (x != 60) return;
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (behind.load() < 58 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100us);
            passed = behind.load() >= 58;
        });
    });
    std::thread second([&] {
        StartAntialiasRow({&before, &own, nullptr, false});
        for (int x = 0; x < Columns; ++x) {
            ASSERT_TRUE(ReachAntialiasColumn(x));
            behind.store(x);
        }
        EndAntialiasRow();
    });
    first.join();
    second.join();
    EXPECT_TRUE(passed) << "the row behind slept on past the column it waited for";
    EXPECT_EQ(behind.load(), Columns - 1);
}

// Rows that give way, both worked on this thread in turn: a row behind that would wait names the
// column of the row before from which it goes on, and tells only the columns it has worked; the
// row before clears the name when it tells that column.
TEST(AntialiasRowOrder, ARowThatGivesWayTellsOnlyTheColumnsItWorkedAndNamesWhereItGoesOn) {
    constexpr int None = std::numeric_limits<int>::max();
    RowWorkers workers;
    AntialiasRowProgress before, own;
    StartAntialiasRow({nullptr, &before, &workers, false, true});
    for (int x = 0; x <= 10; ++x) ASSERT_TRUE(ReachAntialiasColumn(x));
    const AntialiasRowPlace first = LeaveAntialiasRow();
    const int told = before.column.load();
    ASSERT_GE(told, 9);

    StartAntialiasRow({&before, &own, &workers, false, true});
    // Where the row begins, before it worked any column: far enough behind, it goes on.
    EXPECT_FALSE(ColumnToAwait(told - 2, false).has_value());
    // Not far enough behind, it tells nothing at its start...
    const std::optional<int> atStart = ColumnToAwait(told - 1, false);
    ASSERT_TRUE(atStart.has_value());
    EXPECT_GT(*atStart, told);
    EXPECT_EQ(before.awaited.load(), *atStart);
    EXPECT_EQ(own.column.load(), std::numeric_limits<int>::min()) << "columns told before any was worked";
    // ...and at a column it stands at, it tells the columns before it.
    for (int x = 0; x < told - 1; ++x) ASSERT_TRUE(ReachAntialiasColumn(x));
    const std::optional<int> inRow = ColumnToAwait(told - 1, true);
    ASSERT_TRUE(inRow.has_value());
    EXPECT_EQ(own.column.load(), told - 1);
    const AntialiasRowPlace second = LeaveAntialiasRow();

    // The row before goes on: the name stays until it tells the column named.
    ReturnToAntialiasRow(first);
    int x = 11;
    for (; before.column.load() < *inRow; ++x) {
        EXPECT_EQ(before.awaited.load(), *inRow) << "cleared at column " << x;
        ASSERT_TRUE(ReachAntialiasColumn(x));
    }
    EXPECT_EQ(before.awaited.load(), None);
    EndAntialiasRow();
    ReturnToAntialiasRow(second);
    EXPECT_FALSE(ColumnToAwait(told - 1, true).has_value());
    EndAntialiasRow();
}

}  // namespace
