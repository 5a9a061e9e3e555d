#include "render/row_workers.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/sys/threads.h"
#include "render/render_buffers.h"
#include "render/render_window.h"

namespace {

template <typename T>
void SaveTableRow(const Table<T, 2>& table, int row, std::vector<T>& out) {
    out.clear();
    if (row < 0 || row > table.Upper(1)) return;
    for (int c = 0; c <= table.Upper(0); ++c) out.push_back(table(c, row));
}

template <typename T>
void RestoreTableRow(Table<T, 2>& table, int row, const std::vector<T>& saved) {
    if (row < 0 || row > table.Upper(1)) return;
    for (int c = 0; c <= table.Upper(0) && c < static_cast<int>(saved.size()); ++c) table(c, row) = saved[static_cast<std::size_t>(c)];
}

std::size_t ImageRowBytes() { return static_cast<std::size_t>(std::max<int>(ImageWidth, 0)) * 3; }

// The stack of a worker. The C library keeps the stacks of ended threads, up to 40 MB in all, for
// the threads started next; workers of the default 8 MB overflow that from five on, and each
// render then unmaps and maps their stacks again (some milliseconds before and after its rows on
// eight threads). A row's deepest calls (50 nested rays) take a small part of this.
constexpr std::size_t WorkerStackBytes = std::size_t{2} << 20;

}  // namespace

// A thread that sleeps until it is given a body, runs it, tells it done and sleeps again, until
// it is ended.
class KeptRowThread {
public:
    KeptRowThread() : thread_(WorkerStackBytes, [this] { Serve(); }) {}
    KeptRowThread(const KeptRowThread&) = delete;
    KeptRowThread& operator=(const KeptRowThread&) = delete;
    ~KeptRowThread() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        given_.notify_one();
        thread_.Join();
    }

    // Runs `body` on the thread; the last body must be done.
    void Run(std::function<void()> body) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            body_ = std::move(body);
            done_ = false;
        }
        given_.notify_one();
    }
    // Waits until the body given last is done.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [&] { return done_; });
    }

private:
    void Serve() {
        for (;;) {
            {
                std::function<void()> body;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    given_.wait(lock, [&] { return quit_ || body_; });
                    if (!body_) return;
                    body = std::move(body_);
                    body_ = nullptr;
                }
                body();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                done_ = true;
            }
            ended_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable given_, ended_;
    std::function<void()> body_;
    bool done_ = true, quit_ = false;
    plat::SizedThread thread_;  // last: it starts once the rest is made
};

namespace {

// The kept threads not in a run; ended, each after the body it runs, at the program's exit.
struct IdleRowThreads {
    std::mutex mutex;
    std::vector<std::unique_ptr<KeptRowThread>> threads;
};

IdleRowThreads& Idle() {
    static IdleRowThreads idle;
    return idle;
}

// A kept thread for a run: one idle, otherwise a new one.
std::unique_ptr<KeptRowThread> TakeRowThread() {
    IdleRowThreads& idle = Idle();
    {
        const std::lock_guard<std::mutex> lock(idle.mutex);
        if (!idle.threads.empty()) {
            std::unique_ptr<KeptRowThread> thread = std::move(idle.threads.back());
            idle.threads.pop_back();
            return thread;
        }
    }
    return std::make_unique<KeptRowThread>();
}

void KeepRowThread(std::unique_ptr<KeptRowThread> thread) {
    IdleRowThreads& idle = Idle();
    const std::lock_guard<std::mutex> lock(idle.mutex);
    idle.threads.push_back(std::move(thread));
}

}  // namespace

int RenderThreadCount() {
    if (const char* text = std::getenv("QUORVANE_RENDER_THREADS")) {
        char* end = nullptr;
        const long count = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && count >= 1 && count <= 1024) return static_cast<int>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

int UsableCoreCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

RowWorkers::RowWorkers() = default;

RowWorkers::~RowWorkers() {
    Stop();
    for (std::unique_ptr<KeptRowThread>& thread : threads_) {
        thread->Wait();
        KeepRowThread(std::move(thread));
    }
}

void RowWorkers::Launch(int threads, void (RowWorkers::*work)(int)) {
    // Idle() made before any thread is taken, so that it outlives every run's threads.
    Idle();
    const int count = threads < 1 ? 1 : threads;
    for (int worker = 0; worker < count; ++worker) {
        threads_.push_back(TakeRowThread());
        threads_.back()->Run([this, work, worker] { (this->*work)(worker); });
    }
}

void RowWorkers::Reset(std::vector<int> rows) {
    Join();
    rows_ = std::move(rows);
    finished_ = std::make_unique<std::atomic<bool>[]>(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) finished_[i].store(false, std::memory_order_relaxed);
    next_.store(0, std::memory_order_relaxed);
    stopping_.store(false, std::memory_order_relaxed);
    ended_ = 0, awaited_ = NotAwaited;
    failure_ = nullptr;
    job_ = nullptr, givingWay_ = nullptr, ready_ = nullptr;
    inFlight_ = 0;
    putBack_.clear();
    awaits_.clear(), isPutBack_.clear(), putBackCount_.clear(), notReadyAt_.clear();
}

void RowWorkers::Start(std::vector<int> rows, int threads, RowJob job) {
    Reset(std::move(rows));
    job_ = std::move(job);
    Launch(threads, &RowWorkers::Work);
}

void RowWorkers::StartGivingWay(std::vector<int> rows, int threads, std::size_t inFlight, GivingWayJob job,
                                RowReady ready, std::vector<std::size_t> awaits) {
    Reset(std::move(rows));
    givingWay_ = std::move(job), ready_ = std::move(ready);
    const std::size_t n = rows_.size();
    if (awaits.size() == n) {
        awaits_ = std::move(awaits);
        isPutBack_.assign(n, 0), putBackCount_.assign(n, 0), notReadyAt_.assign(n, 0);
    }
    const int count = threads < 1 ? 1 : threads;
    inFlightLimit_ = std::max(inFlight, static_cast<std::size_t>(count));
    Launch(count, &RowWorkers::WorkGivingWay);
}

void RowWorkers::Fail() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
    }
    Stop();
}

void RowWorkers::Work(int worker) {
    for (;;) {
        if (Stopping()) return;
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= rows_.size()) return;
        try {
            job_(rows_[index], worker);
        } catch (...) {
            Fail();
            return;
        }
        RowEnded(index);
    }
}

bool RowWorkers::ReadyPutBack(std::size_t index) {
    if (awaits_.empty()) return ready_(index);
    // The row awaited moves on only on a worker: while it stays put back, an answer stands.
    const std::size_t awaited = awaits_[index];
    const bool still = awaited < rows_.size() && isPutBack_[awaited];
    if (still && notReadyAt_[index] == putBackCount_[awaited]) return false;
    if (ready_(index)) return true;
    notReadyAt_[index] = still ? putBackCount_[awaited] : 0;
    return false;
}

std::size_t RowWorkers::NextGivingWay() {
    const std::size_t none = rows_.size();
    for (auto at = putBack_.begin(); at != putBack_.end(); ++at) {
        if (!ReadyPutBack(*at)) continue;
        const std::size_t index = *at;
        putBack_.erase(at);
        if (!awaits_.empty()) isPutBack_[index] = 0;
        return index;
    }
    const std::size_t next = next_.load(std::memory_order_relaxed);
    if (inFlight_ < inFlightLimit_ && next < rows_.size()) {
        next_.store(next + 1, std::memory_order_relaxed);
        ++inFlight_;
        return next;
    }
    return none;
}

void RowWorkers::WorkGivingWay(int worker) {
    const std::size_t none = rows_.size();
    for (;;) {
        std::size_t index = none;
        for (;;) {
            // Read before the rows are looked at: a wake-up after the look changes it.
            const std::uint32_t seen = wakes_.load(std::memory_order_seq_cst);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (Stopping() || (inFlight_ == 0 && next_.load(std::memory_order_relaxed) >= rows_.size())) return;
                index = NextGivingWay();
            }
            if (index != none) break;
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            wakes_.wait(seen, std::memory_order_seq_cst);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
        }
        bool finished = false;
        try {
            finished = givingWay_(index, worker);
        } catch (...) {
            Fail();
            return;
        }
        if (finished) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                --inFlight_;
            }
            RowEnded(index);
            Wake();  // a row may begin in its place
        } else {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                putBack_.insert(std::lower_bound(putBack_.begin(), putBack_.end(), index), index);
                if (!awaits_.empty()) isPutBack_[index] = 1, ++putBackCount_[index], notReadyAt_[index] = 0;
            }
            // The row may be ready for a worker asleep, which looked before it was put back (a
            // Wake of the job's own came before the row was in the list).
            Wake();
        }
    }
}

void RowWorkers::Wake() const {
    // A worker counts itself asleep after it read the count it sleeps on, so one that this misses
    // finds the count changed.
    wakes_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) wakes_.notify_all();
}

void RowWorkers::RowEnded(std::size_t index) {
    bool awaited = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_[index].store(true, std::memory_order_release);
        ++ended_;
        awaited = index == awaited_ || (awaited_ == rows_.size() && ended_ == rows_.size());
    }
    if (awaited) rowEnded_.notify_all();
}

bool RowWorkers::Finished(std::size_t index) const {
    return index < rows_.size() && finished_[index].load(std::memory_order_acquire);
}

bool RowWorkers::WaitFor(std::size_t index, int milliseconds) {
    if (index >= rows_.size()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    awaited_ = index;
    rowEnded_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return finished_[index].load(std::memory_order_acquire) || Stopping(); });
    awaited_ = NotAwaited;
    return finished_[index].load(std::memory_order_acquire);
}

bool RowWorkers::WaitForAll(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    awaited_ = rows_.size();
    rowEnded_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return ended_ == rows_.size() || Stopping(); });
    awaited_ = NotAwaited;
    return ended_ == rows_.size();
}

void RowWorkers::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true, std::memory_order_relaxed);
    }
    rowEnded_.notify_all();
    Wake();
}

void RowWorkers::Join() {
    for (std::unique_ptr<KeptRowThread>& thread : threads_) {
        thread->Wait();
        KeepRowThread(std::move(thread));
    }
    threads_.clear();
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}

void PictureRowBackup::Save(int row) {
    const std::size_t at = static_cast<std::size_t>(std::max(row, 0)) * ImageRowBytes();
    image.clear();
    if (row >= 0 && at + ImageRowBytes() <= ImageBuffer.size())
        image.assign(ImageBuffer.begin() + static_cast<std::ptrdiff_t>(at),
                     ImageBuffer.begin() + static_cast<std::ptrdiff_t>(at + ImageRowBytes()));
    if (DepthBufferNeeded != 0) SaveTableRow(DepthBuffer, row, depth);
    if (ObjectIdBufferNeeded != 0) SaveTableRow(ObjectIdBuffer, row, ids);
    if (SparkleBufferNeeded != 0) SaveTableRow(SparkleBuffer, row, sparkle);
}

void PictureRowBackup::Restore(int row) const {
    const std::size_t at = static_cast<std::size_t>(std::max(row, 0)) * ImageRowBytes();
    if (!image.empty() && at + image.size() <= ImageBuffer.size())
        std::copy(image.begin(), image.end(), ImageBuffer.begin() + static_cast<std::ptrdiff_t>(at));
    RestoreTableRow(DepthBuffer, row, depth);
    RestoreTableRow(ObjectIdBuffer, row, ids);
    RestoreTableRow(SparkleBuffer, row, sparkle);
}
