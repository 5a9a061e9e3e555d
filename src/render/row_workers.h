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

// A worker thread kept between runs (row_workers.cpp): the runs of the program share them.
class KeptRowThread;

// The workers' threads are kept between runs, started on first use and ended at the program's
// exit: a run starts no thread (unless more threads run at once than ever before) and finds the
// thread-local tables of the run before in place. A job sets up, at its worker's first row,
// every thread-local value a row reads that the run before may have left.
class RowWorkers {
public:
    // Works one row; `worker` numbers the thread (0 .. threads - 1), for state kept per thread.
    using RowJob = std::function<void(int row, int worker)>;
    // Works on the row at `index` in the list as far as it can: true when the row is finished,
    // false when it gives way (it waits for something) and is put back to go on later, on
    // whichever worker takes it.
    using GivingWayJob = std::function<bool(std::size_t index, int worker)>;
    // Whether the row at `index`, put back, may go on.
    using RowReady = std::function<bool(std::size_t index)>;

    RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;
    ~RowWorkers();  // stops and joins

    // Starts `threads` workers (at least one) on `rows`; a second start waits for the first run
    // to end.
    void Start(std::vector<int> rows, int threads, RowJob job);
    // As Start, for rows that may give way: up to `inFlight` rows (at least `threads`) are begun
    // and not finished at a time; a worker goes on with the oldest row put back that is ready,
    // otherwise begins the next row while fewer than `inFlight` are in flight, otherwise sleeps
    // until Wake or until another row is put back. Rows put back when the run stops are left as
    // they are. `awaits`, when given, names for each row the row (its index in the list; none:
    // rows.size()) whose progress alone can make it ready once put back: a row found not ready
    // while the row it awaits is put back too is not looked at again until that row goes on.
    void StartGivingWay(std::vector<int> rows, int threads, std::size_t inFlight, GivingWayJob job, RowReady ready,
                        std::vector<std::size_t> awaits = {});
    // A row put back may have become ready: the sleeping workers look again.
    void Wake() const;
    // Whether the row at `index` in the list has been worked.
    bool Finished(std::size_t index) const;
    // Waits until the row at `index` has been worked or `milliseconds` pass. After a stop it
    // returns at once (rows not yet started are never worked): join, then read Finished. One
    // thread waits at a time (WaitFor or WaitForAll).
    bool WaitFor(std::size_t index, int milliseconds);
    // Waits until every row has been worked or `milliseconds` pass, as WaitFor; the rows ended
    // meanwhile do not wake the waiting thread, which then looks at them all in one go.
    bool WaitForAll(int milliseconds);
    // No row is started after this; a job reads Stopping() to end within its row.
    void Stop();
    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
    // Waits for every worker to end, then throws again what a job threw (the first, if several).
    void Join();

private:
    void Reset(std::vector<int> rows);
    // Runs `work` on `threads` kept threads (at least one), numbered 0 .. threads - 1.
    void Launch(int threads, void (RowWorkers::*work)(int));
    void Work(int worker);
    void WorkGivingWay(int worker);
    // The next row for a worker of StartGivingWay (under mutex_), or none: rows_.size().
    std::size_t NextGivingWay();
    // Whether the row at `index`, put back, may go on (under mutex_).
    bool ReadyPutBack(std::size_t index);
    void Fail();
    void RowEnded(std::size_t index);

    std::vector<int> rows_;
    std::unique_ptr<std::atomic<bool>[]> finished_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    // Under mutex_: the rows ended, and the row whose end wakes the waiting thread (rows_.size():
    // the last row to end; none while nobody waits).
    std::size_t ended_ = 0, awaited_ = NotAwaited;
    static constexpr std::size_t NotAwaited = static_cast<std::size_t>(-1);
    std::condition_variable rowEnded_;
    std::vector<std::unique_ptr<KeptRowThread>> threads_;  // taken from the kept ones for a run
    std::exception_ptr failure_;
    RowJob job_;
    GivingWayJob givingWay_;
    RowReady ready_;
    std::size_t inFlightLimit_ = 0, inFlight_ = 0;
    std::vector<std::size_t> putBack_;  // in list order
    // Per row of a run given `awaits`, under mutex_: the row it awaits; whether it is put back and
    // how many times it was; and the count of the row awaited when this row was last found not
    // ready with that row put back (0: not so found).
    std::vector<std::size_t> awaits_;
    std::vector<char> isPutBack_;
    std::vector<std::uint32_t> putBackCount_, notReadyAt_;
    mutable std::atomic<std::uint32_t> wakes_{0};
    std::atomic<int> sleepers_{0};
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

