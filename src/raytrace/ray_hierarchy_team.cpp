// The hierarchy build's threads: helpers that wait for a round, take its pieces by an atomic
// count tagged with the round, and report each piece done.
#include "raytrace/ray_hierarchy_team.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "render/row_workers.h"

namespace {

// How long a thread looks for the next round, or the round's last pieces, before it sleeps.
constexpr std::chrono::microseconds Watch{200};

// Whether `done` held before Watch passed, checked between yields to other threads.
template <class Done>
bool Watched(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + Watch;
    for (int k = 0;; ++k) {
        if (done()) return true;
        if (k % 16 == 15 && std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
}

// The kept team and whether a lease holds it.
std::mutex KeptTeamMutex;
std::unique_ptr<HierarchyTeam> KeptTeam;
bool KeptTeamLeased = false;

}  // namespace

KeptTeamLease::KeptTeamLease(int threads) {
    if (threads > 1) {
        const std::lock_guard<std::mutex> lock(KeptTeamMutex);
        if (!KeptTeamLeased) {
            if (!KeptTeam || KeptTeam->Threads() != threads) {
                KeptTeam.reset();
                KeptTeam = std::make_unique<HierarchyTeam>(threads);
            }
            KeptTeamLeased = kept_ = true;
            team_ = KeptTeam.get();
            return;
        }
    }
    own_ = std::make_unique<HierarchyTeam>(threads);
    team_ = own_.get();
}

KeptTeamLease::~KeptTeamLease() {
    if (!kept_) return;
    const std::lock_guard<std::mutex> lock(KeptTeamMutex);
    KeptTeamLeased = false;
}

HierarchyTeam::HierarchyTeam(int threads) : watch_(threads <= UsableCoreCount()) {
    for (int i = 1; i < threads; ++i) helpers_.emplace_back([this] { Help(); });
}

EvenRuns HierarchyTeam::RunsOver(std::int64_t count) const {
    if (Threads() <= 1) return {count, 1};
    constexpr std::int64_t ShortestRun = 4096;
    return {count, static_cast<int>(std::clamp<std::int64_t>(count / ShortestRun, 1, 4 * std::int64_t{Threads()}))};
}

HierarchyTeam::~HierarchyTeam() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void HierarchyTeam::Run(int pieces, const std::function<void(int)>& job) {
    if (helpers_.empty() || pieces <= 1) {
        for (int i = 0; i < pieces; ++i) job(i);
        return;
    }
    std::uint32_t round = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        round = ++round_;
        const std::uint64_t tag = static_cast<std::uint64_t>(round) << 32;
        finished_.store(0, std::memory_order_relaxed);
        failure_ = nullptr;
        failed_.store(false, std::memory_order_relaxed);
        job_.store(&job, std::memory_order_relaxed);
        posted_.store(tag | static_cast<std::uint32_t>(pieces), std::memory_order_relaxed);
        next_.store(tag, std::memory_order_release);
    }
    wake_.notify_all();
    Work(round);
    const auto allDone = [&] { return finished_.load(std::memory_order_acquire) == pieces; };
    if (watch_) Watched(allDone);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, allDone);
    if (failure_) {
        const std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}

void HierarchyTeam::Help() {
    std::uint32_t seen = 0;
    const auto posted = [this] { return static_cast<std::uint32_t>(next_.load(std::memory_order_acquire) >> 32); };
    for (;;) {
        // A round posted since the last one seen is joined at once; otherwise the helper looks
        // for the next one for a while, then sleeps until one is posted.
        if (const std::uint32_t round = posted(); round != seen) {
            seen = round;
            Work(round);
            continue;
        }
        if (watch_ && Watched([&] { return posted() != seen; })) continue;
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
    }
}

void HierarchyTeam::Work(std::uint32_t round) {
    constexpr std::uint64_t Low = 0xffffffffull;
    const std::uint64_t tag = static_cast<std::uint64_t>(round) << 32;
    // The round's count of pieces, posted before the round; a later round posted means this
    // one is over.
    const std::uint64_t posted = posted_.load(std::memory_order_acquire);
    if ((posted & ~Low) != tag) return;
    const int pieces = static_cast<int>(posted & Low);
    for (;;) {
        std::uint64_t next = next_.load(std::memory_order_relaxed);
        do {
            if ((next & ~Low) != tag || static_cast<int>(next & Low) >= pieces) return;
        } while (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acquire, std::memory_order_relaxed));
        const int i = static_cast<int>(next & Low);
        const std::function<void(int)>& job = *job_.load(std::memory_order_relaxed);
        if (!failed_.load(std::memory_order_relaxed)) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
                failed_.store(true, std::memory_order_relaxed);
            }
        }
        // The last piece wakes a caller asleep in Run; the lock keeps it from missing the call
        // between its look at the count and its sleep.
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces) {
            { const std::lock_guard<std::mutex> lock(mutex_); }
            done_.notify_all();
        }
    }
}

// job(begin, end) over runs of [0, count) on the team; whether every run answered true.
bool AllRuns(HierarchyTeam& team, std::int64_t count, const std::function<bool(std::size_t, std::size_t)>& job) {
    const EvenRuns runs = team.RunsOver(count);
    std::vector<char> answers(static_cast<std::size_t>(runs.pieces), 0);
    team.Run(runs.pieces, [&](int k) {
        answers[static_cast<std::size_t>(k)] =
            job(static_cast<std::size_t>(runs.Cut(k)), static_cast<std::size_t>(runs.Cut(k + 1))) ? 1 : 0;
    });
    return std::all_of(answers.begin(), answers.end(), [](char a) { return a != 0; });
}
