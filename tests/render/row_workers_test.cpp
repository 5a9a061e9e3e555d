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

// Nested calls 4 KB each, `depth` deep, each writing into its caller's frame (so that no call
// can take its caller's place); what they wrote.
int DeepCalls(int depth, volatile char* caller = nullptr) {
    volatile char frame[4096];
    for (std::size_t i = 0; i < sizeof frame; i += 512) frame[i] = static_cast<char>(depth + i);
    if (caller) caller[depth % 8 * 512] = static_cast<char>(depth);
    if (depth == 0) return 0;
    const int below = DeepCalls(depth - 1, frame);
    return below + frame[(depth - 1) % 8 * 512];
}

// A row job may go a megabyte deep into its worker's stack (a row's deepest rays take a small
// part of that), whichever way the rows are worked.
TEST(RowWorkers, ARowHasAMegabyteOfStack) {
    constexpr int Depth = 256;
    const int want = DeepCalls(Depth);
    std::atomic<int> wrong{0};
    RowWorkers workers;
    workers.Start(RowsFrom(0, 16, 1), 4, [&](int, int) { wrong += DeepCalls(Depth) != want; });
    workers.Join();
    workers.StartGivingWay(RowsFrom(0, 16, 1), 4, 8, [&](std::size_t, int) {
        wrong += DeepCalls(Depth) != want;
        return true;
    }, [](std::size_t) { return true; });
    workers.Join();
    EXPECT_EQ(wrong.load(), 0);
}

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

// The thread showing the rows looks at them every few milliseconds; the end of the last row wakes
// it at once, and so does a stop (the row held then still running).
TEST(RowWorkers, AWaitForEveryRowEndsWithTheLastRowOrAStop) {
    using Clock = std::chrono::steady_clock;
    constexpr auto Long = std::chrono::seconds(20);
    const int longMs = static_cast<int>(std::chrono::milliseconds(Long).count());
    for (const bool stop : {false, true}) {
        std::atomic<bool> release{false};
        RowWorkers workers;
        workers.Start(RowsFrom(0, 10, 1), 4, [&](int row, int) {
            while (row == 7 && !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!workers.WaitFor(9, 50)) {
        }
        EXPECT_FALSE(workers.WaitForAll(20)) << "row 7 is held";
        EXPECT_FALSE(workers.Finished(7));
        std::thread ender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (stop)
                workers.Stop();
            else
                release = true;
        });
        const auto start = Clock::now();
        EXPECT_EQ(workers.WaitForAll(longMs), !stop) << (stop ? "stopped" : "released");
        EXPECT_LT(Clock::now() - start, Long / 2) << (stop ? "stopped" : "released") << ": woken, not timed out";
        ender.join();
        release = true;
        workers.Join();
        for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(workers.Finished(i)) << i;
    }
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

// A number of the calling thread's own, given at its first call: a thread started anew gets a new
// one (where the C library may give it the id of a thread ended before).
int ThreadSerial() {
    static std::atomic<int> given{0};
    thread_local const int serial = ++given;
    return serial;
}

// The threads of a run, each seen in one of its rows: every worker waits in its row until all
// have come, so that each of the `threads` workers works one row.
std::set<int> ThreadsOfARun(RowWorkers& workers, int threads, bool givingWay) {
    std::mutex mutex;
    std::set<int> seen;
    std::atomic<int> arrived{0};
    const auto row = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            seen.insert(ThreadSerial());
        }
        ++arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (arrived.load() < threads && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    };
    if (givingWay)
        workers.StartGivingWay(RowsFrom(0, threads, 1), threads, static_cast<std::size_t>(threads),
                               [&](std::size_t, int) { return row(), true; }, [](std::size_t) { return true; });
    else
        workers.Start(RowsFrom(0, threads, 1), threads, [&](int, int) { row(); });
    workers.Join();
    return seen;
}

// A run's threads, none of them the calling thread, are kept for the next run of either kind;
// two runs at once each have threads of their own.
TEST(RowWorkers, TheThreadsOfARunAreKeptForTheRunsAfterIt) {
    RowWorkers workers;
    const std::set<int> first = ThreadsOfARun(workers, 4, false);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first.count(ThreadSerial()), 0u);
    EXPECT_EQ(ThreadsOfARun(workers, 4, true), first);
    EXPECT_EQ(ThreadsOfARun(workers, 4, false), first);

    // A run started while another runs: its rows end while the other's first row still waits.
    std::atomic<bool> release{false};
    std::set<int> outer;
    std::mutex mutex;
    workers.Start(RowsFrom(0, 2, 1), 2, [&](int, int) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            outer.insert(ThreadSerial());
        }
        while (!release.load()) std::this_thread::yield();
    });
    RowWorkers other;
    const std::set<int> inner = ThreadsOfARun(other, 3, false);
    release = true;
    workers.Join();
    EXPECT_EQ(inner.size(), 3u);
    for (const int id : outer) EXPECT_EQ(inner.count(id), 0u);
}

// Rows that give way: each row gives way `times` times; a row put back is ready only for a worker
// other than the one that put it back, so that every row is taken up again by another worker.
struct GivingWayRun {
    explicit GivingWayRun(int rowCount) : slices(static_cast<std::size_t>(rowCount)), last(slices.size()), running(slices.size()) {}
    std::vector<std::atomic<int>> slices;
    std::vector<std::thread::id> last;  // the thread of the row's last slice
    std::vector<std::atomic<int>> running;
    std::atomic<int> inFlight{0}, mostInFlight{0}, overlapping{0}, sameWorker{0};
};

class GivingWayThreads : public ::testing::TestWithParam<int> {};

TEST_P(GivingWayThreads, EveryRowGoesOnWhereItGaveWayOnAnotherWorkerAndEndsOnce) {
    const int threads = GetParam(), times = 3;
    const std::size_t limit = 6;
    GivingWayRun run(60);
    RowWorkers workers;
    workers.StartGivingWay(RowsFrom(0, 60, 1), threads, limit, [&](std::size_t i, int) {
        if (run.running[i].fetch_add(1) != 0) ++run.overlapping;
        const int slice = run.slices[i]++;
        if (slice == 0) {
            const int now = ++run.inFlight;
            int most = run.mostInFlight.load();
            while (now > most && !run.mostInFlight.compare_exchange_weak(most, now)) {}
        } else if (run.last[i] == std::this_thread::get_id()) {
            ++run.sameWorker;
        }
        run.last[i] = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        const bool finished = slice == times;
        if (finished) --run.inFlight;
        --run.running[i];
        // The row put back is ready for the other workers: they look again.
        if (!finished) workers.Wake();
        return finished;
    }, [&](std::size_t i) { return run.last[i] != std::this_thread::get_id(); });
    for (std::size_t i = 0; i < run.slices.size(); ++i) ASSERT_TRUE(workers.WaitFor(i, 20000)) << "row " << i;
    workers.Join();
    for (std::size_t i = 0; i < run.slices.size(); ++i) EXPECT_EQ(run.slices[i].load(), times + 1) << "row " << i;
    EXPECT_EQ(run.overlapping.load(), 0) << "a row worked on two workers at once";
    EXPECT_EQ(run.sameWorker.load(), 0) << "a row taken up by a worker it was not ready for";
    EXPECT_LE(run.mostInFlight.load(), static_cast<int>(limit));
    EXPECT_GT(run.mostInFlight.load(), threads) << "more rows in flight than workers";
}

INSTANTIATE_TEST_SUITE_P(Threads, GivingWayThreads, ::testing::Values(2, 4));

TEST(RowWorkers, ARowPutBackIsTakenUpByAWorkerAsleepItIsReadyFor) {
    // Two workers, one row: the worker that begins it gives way once without a Wake, after the
    // other has found nothing to do and gone to sleep; the row is ready only for that other one.
    std::atomic<int> slices{0};
    std::thread::id first;
    RowWorkers workers;
    workers.StartGivingWay(RowsFrom(0, 1, 1), 2, 2, [&](std::size_t, int) {
        if (slices++ > 0) return true;
        first = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
    }, [&](std::size_t) { return std::this_thread::get_id() != first; });
    EXPECT_TRUE(workers.WaitFor(0, 5000)) << "the row put back was left asleep";
    workers.Stop();
    workers.Join();
    EXPECT_EQ(slices.load(), 2);
}

TEST(RowWorkers, TheOldestRowPutBackThatIsReadyGoesOnFirst) {
    // One worker, three rows in flight, each row in two slices: row 0 gives way and is ready once
    // row 1 has begun, which gives way too. Rows 0 and 1 then go on, oldest first, before row 2
    // begins, though there is room for it.
    std::vector<std::pair<int, int>> order;  // row, slice
    std::vector<int> slices(4, 0);
    RowWorkers workers;
    workers.StartGivingWay(RowsFrom(0, 4, 1), 1, 3, [&](std::size_t i, int) {
        const int slice = slices[i]++;
        order.emplace_back(static_cast<int>(i), slice);
        return slice == 1;
    }, [&](std::size_t i) { return i != 0 || slices[1] > 0; });
    workers.Join();
    const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
    EXPECT_EQ(order, expected);
}

TEST(RowWorkers, ARowPutBackBehindARowPutBackIsAskedAgainOnlyOnceThatRowGoesOn) {
    // One worker, six rows in flight, each row awaiting the row before and each giving way once
    // at its start: row 0 is ready once released, row i > 0 once row i - 1 has ended. Until the
    // release every row is begun and put back; a row behind a row put back is asked once then,
    // and once more when the row before has gone on and ended.
    constexpr std::size_t Rows = 6;
    std::vector<int> slices(Rows, 0);
    std::vector<std::atomic<int>> asked(Rows);
    std::vector<std::atomic<bool>> ended(Rows);
    std::atomic<bool> released{false};
    std::vector<std::size_t> awaits{Rows};
    for (std::size_t i = 1; i < Rows; ++i) awaits.push_back(i - 1);
    RowWorkers workers;
    workers.StartGivingWay(RowsFrom(0, Rows, 1), 1, Rows, [&](std::size_t i, int) {
        if (slices[i]++ == 0) return false;
        ended[i] = true;
        return true;
    }, [&](std::size_t i) {
        ++asked[i];
        return i == 0 ? released.load() : ended[i - 1].load();
    }, awaits);
    // The last row asked is the last put back; the worker then sleeps until the release.
    for (int waited = 0; asked[Rows - 1].load() == 0 && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (std::size_t i = 1; i < Rows; ++i) EXPECT_EQ(asked[i].load(), 1) << "row " << i << " before the release";
    released = true;
    workers.Wake();
    for (std::size_t i = 0; i < Rows; ++i) ASSERT_TRUE(workers.WaitFor(i, 5000)) << "row " << i << " left put back";
    workers.Join();
    for (std::size_t i = 1; i < Rows; ++i) EXPECT_EQ(asked[i].load(), 2) << "row " << i;
    EXPECT_EQ(slices, std::vector<int>(Rows, 2));
}

// Rows that each give way a few times and go on only once the row they await has gone further
// (or ended), the first row only once every row has come as far as it: every row ends, whatever
// rows await which, on one worker and on several. A row found not ready behind the first row put
// back must be looked at again when the first row goes on; a row left out then stays put back
// for good, the first row waits for it, and the waits time out.
struct AwaitingLayout {
    const char* name;
    std::vector<std::size_t> awaits;  // 99: none
};

class AwaitingRows : public ::testing::TestWithParam<int> {};

TEST_P(AwaitingRows, EveryRowEndsWhenItsRowAwaitedGoesOnAfterItGaveWay) {
    const int threads = GetParam(), times = 4;
    const std::vector<AwaitingLayout> layouts{
        {"a chain, each row awaiting the one before", {99, 0, 1, 2, 3, 4, 5, 6}},
        {"two rows awaiting each row, as with the rows between them left out", {99, 0, 0, 2, 2, 4, 4, 6}},
        {"every row awaiting the first", {99, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const AwaitingLayout& layout : layouts) {
        const std::size_t n = layout.awaits.size();
        std::vector<std::size_t> awaits;
        for (const std::size_t a : layout.awaits) awaits.push_back(a == 99 ? n : a);
        std::vector<std::atomic<int>> slices(n);
        std::vector<std::atomic<bool>> ended(n);
        std::atomic<int> early{0};
        const auto ready = [&](std::size_t i) {
            const std::size_t a = awaits[i];
            if (a < n) return ended[a].load() || slices[a].load() > slices[i].load();
            for (std::size_t j = 0; j < n; ++j)
                if (!ended[j].load() && slices[j].load() < slices[i].load()) return false;
            return true;
        };
        RowWorkers workers;
        workers.StartGivingWay(RowsFrom(0, static_cast<int>(n), 1), threads, n, [&](std::size_t i, int) {
            if (slices[i].load() > 0 && !ready(i)) ++early;
            if (slices[i].fetch_add(1) + 1 <= times) return false;
            ended[i] = true;
            return true;
        }, ready, awaits);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_TRUE(workers.WaitFor(i, 5000)) << layout.name << ": row " << i << " left put back";
        workers.Join();
        EXPECT_EQ(early.load(), 0) << layout.name << ": a row went on before it was ready";
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(slices[i].load(), times + 1) << layout.name << ": row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, AwaitingRows, ::testing::Values(1, 3));

TEST(RowWorkers, AStopLeavesTheRowsPutBackAndEndsTheWorkers) {
    std::atomic<int> slices{0}, afterStop{0};
    std::atomic<bool> stopped{false};
    RowWorkers workers;
    // Every row gives way at once and is never ready: the workers sleep until the stop.
    workers.StartGivingWay(RowsFrom(0, 100, 1), 3, 8, [&](std::size_t, int) {
        if (stopped) ++afterStop;
        ++slices;
        return false;
    }, [](std::size_t) { return false; });
    while (slices.load() < 8) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(slices.load(), 8) << "only the rows in flight begin";
    stopped = true;
    workers.Stop();
    workers.Join();
    EXPECT_EQ(afterStop.load(), 0);
    EXPECT_FALSE(workers.Finished(0));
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
