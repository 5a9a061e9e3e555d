// Rows worked on several threads: every row once, waits in the list's order, stops and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "render/row_workers.h"

namespace {

std::vector<int> RowsFrom(int first, int count, int step) {
    std::vector<int> rows;
    for (int i = 0; i < count; ++i) rows.push_back(first + i * step);
    return rows;
}

class RowWorkersThreads : public ::testing::TestWithParam<int> {};

TEST_P(RowWorkersThreads, EveryRowIsWorkedOnceAndCanBeAwaitedInOrder) {
    const std::vector<int> rows = RowsFrom(7, 200, 2);  // every other row, as fields take them
    std::vector<std::atomic<int>> worked(rows.back() + 1);
    std::atomic<int> badWorker{0};
    RowWorkers workers;
    workers.Start(rows, GetParam(), [&](int row, int worker) {
        if (worker < 0 || worker >= GetParam()) ++badWorker;
        ++worked[static_cast<std::size_t>(row)];
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        while (!workers.WaitFor(i, 50)) ASSERT_FALSE(workers.Stopping());
        EXPECT_EQ(worked[static_cast<std::size_t>(rows[i])].load(), 1) << "row " << rows[i];
    }
    workers.Join();
    const int total = std::accumulate(worked.begin(), worked.end(), 0,
                                      [](int sum, const std::atomic<int>& n) { return sum + n.load(); });
    EXPECT_EQ(total, 200);
    EXPECT_EQ(badWorker.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, RowWorkersThreads, ::testing::Values(1, 2, 4, 16));

TEST(RowWorkers, AStopStartsNoFurtherRowAndLetsTheCurrentOneEnd) {
    std::vector<int> started;
    std::atomic<bool> inRowFive{false};
    RowWorkers workers;
    workers.Start(RowsFrom(0, 50, 1), 1, [&](int row, int) {
        started.push_back(row);
        if (row != 5) return;
        inRowFive = true;
        while (!workers.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(workers.WaitFor(4, 10000));
    while (!inRowFive) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(workers.Finished(5));
    workers.Stop();
    EXPECT_FALSE(workers.WaitFor(6, 10000));  // at once: row 6 is never worked
    workers.Join();
    EXPECT_EQ(started, RowsFrom(0, 6, 1));
    EXPECT_TRUE(workers.Finished(5));
    EXPECT_FALSE(workers.Finished(6));
}

TEST(RowWorkers, AJobsFailureStopsTheRunAndIsThrownByJoin) {
    std::atomic<int> afterFailure{0};
    std::atomic<bool> failed{false};
    RowWorkers workers;
    workers.Start(RowsFrom(0, 1000, 1), 3, [&](int row, int) {
        if (row == 10) {
            failed = true;
            throw std::runtime_error("row 10");
        }
        if (failed) ++afterFailure;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    EXPECT_THROW(workers.Join(), std::runtime_error);
    EXPECT_FALSE(workers.Finished(10));
    EXPECT_LT(afterFailure.load(), 990);  // the other workers stopped taking rows
    // The object can be started again after a failure.
    std::atomic<int> worked{0};
    workers.Start(RowsFrom(0, 10, 1), 2, [&](int, int) { ++worked; });
    workers.Join();
    EXPECT_EQ(worked.load(), 10);
}

TEST(RowWorkers, DestroyingARunningSetStopsIt) {
    std::atomic<int> worked{0};
    {
        RowWorkers workers;
        workers.Start(RowsFrom(0, 100000, 1), 4, [&](int, int) {
            ++worked;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
    }
    EXPECT_LT(worked.load(), 100000);
}

TEST(RenderThreadCount, TheEnvironmentSetsItWhenItHoldsACountOfAtLeastOne) {
    const int hardware = std::thread::hardware_concurrency() == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"1", 1}, {"4", 4}, {"13", 13}, {"0", hardware}, {"-2", hardware},
                          {"", hardware}, {"3x", hardware}, {"many", hardware}};
    for (const Case& c : cases) {
        setenv("QUORVANE_RENDER_THREADS", c.value, 1);
        EXPECT_EQ(RenderThreadCount(), c.expected) << '"' << c.value << '"';
    }
    unsetenv("QUORVANE_RENDER_THREADS");
    EXPECT_EQ(RenderThreadCount(), hardware);
}

}  // namespace
