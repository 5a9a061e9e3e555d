#pragma once
// The threads that build the meshes' hierarchies (and prepare the facets of large meshes): kept
// for one scene preparation, so that the many short passes of a build (the facets of one node
// binned, then moved to their sides) do not start threads of their own. The calling thread works
// with them; Run returns when every piece is done, without waiting for a helper that has not woken
// yet (on a busy machine it may wake after the pieces are gone, and then finds none). Between
// rounds a helper, and the calling thread waiting for the last pieces, first look again for a
// while, giving way to other threads, before they sleep: the rounds of a build follow each other
// within a fraction of a millisecond, and a thread woken from sleep on a busy machine may start
// later than that. A helper that looks sees the next round posted and joins it without the team's
// lock: the helpers taking the lock one after another as a round starts would each wait for the
// one before, and join a short round late or not at all. A team of more threads than the process
// has cores never looks: the threads looking would take the cores of those with pieces to work.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// [0, count) cut into `pieces` runs of nearly equal length: run k is [Cut(k), Cut(k + 1)).
struct EvenRuns {
    std::int64_t count;
    int pieces;
    std::int64_t Cut(int k) const { return count * k / pieces; }
};

class HierarchyTeam {
public:
    // `threads` in all, the calling thread counted.
    explicit HierarchyTeam(int threads);
    HierarchyTeam(const HierarchyTeam&) = delete;
    HierarchyTeam& operator=(const HierarchyTeam&) = delete;
    ~HierarchyTeam();

    int Threads() const { return static_cast<int>(helpers_.size()) + 1; }
    // A pass over `count` items cut for the team: enough runs to keep the threads busy, none so
    // short that starting it costs more than it saves; one run when the team is one thread.
    EvenRuns RunsOver(std::int64_t count) const;
    // job(0 .. pieces - 1), each once, in any order on the team (in order when alone); throws
    // again what a job threw.
    void Run(int pieces, const std::function<void(int)>& job);

private:
    void Help();
    // Works pieces of round `round` while there are any.
    void Work(std::uint32_t round);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::uint32_t round_ = 0;  // under mutex_: the last round posted, for the helpers that sleep
    // The job of the round: read by a helper only once it has taken a piece, which keeps the
    // round from ending (and the job from changing) until the piece is done.
    std::atomic<const std::function<void(int)>*> job_{nullptr};
    // The round in the high half and its count of pieces in the low half, posted before next_
    // names the round.
    std::atomic<std::uint64_t> posted_{0};
    // The round in the high half, the next piece to take in the low half: a helper of a round
    // gone by cannot take a piece of the next one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> finished_{0};  // pieces of the round done
    const bool watch_;  // threads look for the next round before they sleep
    bool quit_ = false;
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};  // failure_ is set
    std::vector<std::thread> helpers_;
};

// job(begin, end) over the team's runs of [0, count) (RunsOver); whether every run answered true.
bool AllRuns(HierarchyTeam& team, std::int64_t count, const std::function<bool(std::size_t, std::size_t)>& job);

// The team of a render's passes over large meshes (the cell masks, the facet preparation, the
// hierarchy build, the projection), kept between passes and renders: starting and ending the
// threads of a team costs more than many of the passes. A lease holds the kept team of
// `threads` threads (made, or made again for another count, when needed); while one lease holds
// it, another gets a team of its own, so that two renders at once never share one.
class KeptTeamLease {
public:
    explicit KeptTeamLease(int threads);
    KeptTeamLease(const KeptTeamLease&) = delete;
    KeptTeamLease& operator=(const KeptTeamLease&) = delete;
    ~KeptTeamLease();

    HierarchyTeam& operator*() const { return *team_; }
    HierarchyTeam* operator->() const { return team_; }

private:
    std::unique_ptr<HierarchyTeam> own_;
    HierarchyTeam* team_ = nullptr;
    bool kept_ = false;
};
