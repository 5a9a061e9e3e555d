#include "render/row_workers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "render/render_buffers.h"
#include "render/render_window.h"

// A set of threads that each run one call of a work at a time: work(0) .. work(count - 1), one a
// thread, in a round; the threads wait between rounds.
class RowThreads {
public:
    explicit RowThreads(int count) {
        for (int worker = 0; worker < count; ++worker) threads_.emplace_back([this, worker] { Loop(worker); });
    }
    RowThreads(const RowThreads&) = delete;
    RowThreads& operator=(const RowThreads&) = delete;
    ~RowThreads() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    int Count() const { return static_cast<int>(threads_.size()); }
    // Starts a round; `work` lives until Wait returns.
    void Begin(const std::function<void(int)>& work) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            running_ = Count();
            ++round_;
        }
        wake_.notify_all();
    }
    // Until every thread's call of the round has returned.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return running_ == 0; });
        work_ = nullptr;
    }

private:
    void Loop(int worker) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* work = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || round_ != seen; });
                if (quit_) return;
                seen = round_, work = work_;
            }
            (*work)(worker);
            const std::lock_guard<std::mutex> lock(mutex_);
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* work_ = nullptr;
    std::uint64_t round_ = 0;
    int running_ = 0;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

namespace {

// The kept threads and whether a run holds them.
std::mutex KeptThreadsMutex;
std::unique_ptr<RowThreads> KeptThreads;
bool KeptThreadsHeld = false;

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

RowWorkers::RowWorkers() = default;

RowWorkers::~RowWorkers() {
    Stop();
    EndRun();
}

void RowWorkers::Start(std::vector<int> rows, int threads, RowJob job) {
    Join();
    rows_ = std::move(rows);
    finished_ = std::make_unique<std::atomic<bool>[]>(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) finished_[i].store(false, std::memory_order_relaxed);
    next_.store(0, std::memory_order_relaxed);
    stopping_.store(false, std::memory_order_relaxed);
    failure_ = nullptr;
    job_ = std::move(job);
    const int count = threads < 1 ? 1 : threads;
    {
        const std::lock_guard<std::mutex> lock(KeptThreadsMutex);
        if (!KeptThreadsHeld) {
            if (!KeptThreads || KeptThreads->Count() != count) {
                KeptThreads.reset();
                KeptThreads = std::make_unique<RowThreads>(count);
            }
            KeptThreadsHeld = kept_ = true;
            threads_ = KeptThreads.get();
        }
    }
    if (!threads_) {
        if (!own_ || own_->Count() != count) own_ = std::make_unique<RowThreads>(count);
        threads_ = own_.get();
    }
    work_ = [this](int worker) { Work(worker); };
    threads_->Begin(work_);
}

void RowWorkers::EndRun() {
    if (!threads_) return;
    threads_->Wait();
    threads_ = nullptr;
    if (!kept_) return;
    kept_ = false;
    const std::lock_guard<std::mutex> lock(KeptThreadsMutex);
    KeptThreadsHeld = false;
}

void RowWorkers::Work(int worker) {
    for (;;) {
        if (Stopping()) return;
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= rows_.size()) return;
        try {
            job_(rows_[index], worker);
        } catch (...) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
            }
            Stop();
            return;
        }
        RowEnded(index);
    }
}

void RowWorkers::RowEnded(std::size_t index) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_[index].store(true, std::memory_order_release);
    }
    rowEnded_.notify_all();
}

bool RowWorkers::Finished(std::size_t index) const {
    return index < rows_.size() && finished_[index].load(std::memory_order_acquire);
}

bool RowWorkers::WaitFor(std::size_t index, int milliseconds) {
    if (index >= rows_.size()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    rowEnded_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return finished_[index].load(std::memory_order_acquire) || Stopping(); });
    return finished_[index].load(std::memory_order_acquire);
}

void RowWorkers::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true, std::memory_order_relaxed);
    }
    rowEnded_.notify_all();
}

void RowWorkers::Join() {
    EndRun();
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
