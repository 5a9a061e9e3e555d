#include "render/row_workers.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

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
