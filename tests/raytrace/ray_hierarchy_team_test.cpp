// The kept team of the render's passes: renders that take it one after another get the same
// threads, and two that hold a lease at once never work on one team.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "raytrace/ray_hierarchy_team.h"

namespace {

// Every piece of `rounds` rounds of `pieces` pieces run once on the leased team; each piece works
// a little, so that rounds of two threads overlap.
void ExpectEveryPieceOnce(int threads, int rounds, int pieces) {
    for (int r = 0; r < rounds; ++r) {
        const KeptTeamLease team(threads);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(pieces));
        team->Run(pieces, [&](int k) {
            volatile double work = 0;
            for (int i = 0; i < 3000; ++i) work = work + i;
            runs[static_cast<std::size_t>(k)].fetch_add(1);
        });
        for (int k = 0; k < pieces; ++k) ASSERT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << "round " << r;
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

}  // namespace
