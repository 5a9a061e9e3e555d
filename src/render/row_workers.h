#pragma once
// Rows of a picture worked on several threads while the calling thread keeps the program alive:
// the workers take the rows of a list in its order, each row once, and the calling thread waits
// for them one at a time (in the list's order, say), so that it can show each finished row, move
// the progress and look for a stop between waits.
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

// The threads a render works on: QUORVANE_RENDER_THREADS when it holds a whole number of at
// least 1 (tests and benches set it), otherwise the machine's hardware threads.
int RenderThreadCount();
// The cores this process may run on (its affinity), at least 1.
int UsableCoreCount();

class RowWorkers {
public:
    // Works one row; `worker` numbers the thread (0 .. threads - 1), for state kept per thread.
    using RowJob = std::function<void(int row, int worker)>;

    RowWorkers() = default;
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;
    ~RowWorkers();  // stops and joins

    // Starts `threads` workers (at least one) on `rows`; a second start waits for the first run
    // to end.
    void Start(std::vector<int> rows, int threads, RowJob job);
    // Whether the row at `index` in the list has been worked.
    bool Finished(std::size_t index) const;
    // Waits until the row at `index` has been worked or `milliseconds` pass. After a stop it
    // returns at once (rows not yet started are never worked): join, then read Finished.
    bool WaitFor(std::size_t index, int milliseconds);
    // No row is started after this; a job reads Stopping() to end within its row.
    void Stop();
    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
    // Waits for every worker to end, then throws again what a job threw (the first, if several).
    void Join();

private:
    void Work(int worker);
    void RowEnded(std::size_t index);

    std::vector<int> rows_;
    std::unique_ptr<std::atomic<bool>[]> finished_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable rowEnded_;
    std::vector<std::thread> threads_;
    std::exception_ptr failure_;
    RowJob job_;
};

// A row of the picture and of the buffers beside it (depth, object ids, sparkle) as it was before a
// worker rendered it: a render stopped on several threads puts back the rows rendered beyond the
// last one it showed, so that the picture holds what a render stopped on one thread holds.
struct PictureRowBackup {
    std::vector<std::uint8_t> image, sparkle;
    std::vector<std::int32_t> depth;
    std::vector<std::int16_t> ids;
    void Save(int row);
    void Restore(int row) const;
};

