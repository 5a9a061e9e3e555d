#include "render/row_workers.h"

#include <chrono>
#include <cstdlib>
#include <string>

int RenderThreadCount() {
    if (const char* text = std::getenv("QUORVANE_RENDER_THREADS")) {
        char* end = nullptr;
        const long count = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && count >= 1 && count <= 1024) return static_cast<int>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

RowWorkers::~RowWorkers() {
    Stop();
    for (std::thread& thread : threads_) thread.join();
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
    for (int worker = 0; worker < count; ++worker) threads_.emplace_back([this, worker] { Work(worker); });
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
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}
