// The kept team of the render's passes: renders that take it one after another get the same
// threads, and two that hold a lease at once never work on one team.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "raytrace/ray_hierarchy_team.h"
#include "render/row_workers.h"

namespace {

// Every piece of `rounds` rounds of `pieces` pieces run once on the leased team; each piece works
// a little, so that rounds of two threads overlap.
void ExpectEveryPieceOnceOn(HierarchyTeam& team, int round, int pieces) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(pieces));
    team.Run(pieces, [&](int k) {
        volatile double work = 0;
        for (int i = 0; i < 3000; ++i) work = work + i;
        runs[static_cast<std::size_t>(k)].fetch_add(1);
    });
    for (int k = 0; k < pieces; ++k) ASSERT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << "round " << round;
}

void ExpectEveryPieceOnce(int threads, int rounds, int pieces) {
    for (int r = 0; r < rounds; ++r) {
        const KeptTeamLease team(threads);
        ExpectEveryPieceOnceOn(*team, r, pieces);
    }
}

TEST(KeptTeamTest, LeasesOneAfterAnotherGetTheKeptTeamOfTheirCount) {
    HierarchyTeam* first = nullptr;
    {
        const KeptTeamLease lease(4);
        first = &*lease;
        EXPECT_EQ(lease->Threads(), 4);
    }
    {
        const KeptTeamLease lease(4);
        EXPECT_EQ(&*lease, first) << "the threads are kept between leases";
    }
    const KeptTeamLease alone(1);
    EXPECT_EQ(alone->Threads(), 1);
    const KeptTeamLease three(3);
    EXPECT_EQ(three->Threads(), 3);
}

TEST(KeptTeamTest, ALeaseTakenWhileAnotherHoldsTheTeamGetsItsOwn) {
    const KeptTeamLease held(4);
    const KeptTeamLease second(4);
    EXPECT_NE(&*second, &*held);
    EXPECT_EQ(second->Threads(), 4);
}

// Two threads each taking leases and running rounds at once: were they handed one team, their
// rounds would take each other's pieces.
TEST(KeptTeamTest, TwoThreadsLeasingAtOnceEachRunEveryPieceOnce) {
    std::latch start(2);
    std::thread other([&] {
        start.arrive_and_wait();
        ExpectEveryPieceOnce(4, 200, 37);
    });
    start.arrive_and_wait();
    ExpectEveryPieceOnce(4, 200, 37);
    other.join();
}

// A piece that throws: Run throws it again once the round is over, every other piece run at
// most once, and the team's next rounds (quick ones, whose helpers are still looking for work
// and ones after they sleep) run every piece once.
TEST(KeptTeamTest, APieceThatThrowsFailsItsRoundOnlyAndTheTeamGoesOn) {
    const KeptTeamLease team(4);
    for (const int failing : {0, 5, 36}) {
        std::vector<std::atomic<int>> runs(37);
        EXPECT_THROW(team->Run(37,
                               [&](int k) {
                                   runs[static_cast<std::size_t>(k)].fetch_add(1);
                                   if (k == failing) throw std::runtime_error("piece failed");
                               }),
                     std::runtime_error)
            << "piece " << failing;
        for (const std::atomic<int>& r : runs) EXPECT_LE(r.load(), 1);
        for (int r = 0; r < 20; ++r) ExpectEveryPieceOnceOn(*team, r, 37);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ExpectEveryPieceOnceOn(*team, 20, 37);
    }
}

// Rounds one after another, quick ones and ones after the helpers sleep, on a team that looks for
// the next round before it sleeps and on one of more threads than cores, which sleeps at once.
TEST(KeptTeamTest, RoundsOfTeamsThatLookBeforeTheySleepAndOfTeamsThatDoNotRunEveryPieceOnce) {
    for (const int threads : {std::min(4, UsableCoreCount()), UsableCoreCount() + 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        HierarchyTeam team(threads);
        for (int r = 0; r < 100; ++r) ExpectEveryPieceOnceOn(team, r, r % 7 == 0 ? 2 : 37);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ExpectEveryPieceOnceOn(team, 100, 37);
    }
}

}  // namespace
