#include "raytrace/antialiasing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "desk/viewport_layout.h"
#include "model/scene_tables.h"
#include "raytrace/image_pass.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/trace_ray.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/row_workers.h"

namespace {

// How far the row before must be ahead: column x reads and writes the row cache and the pixels at
// x - 1 and x (the fast mode reads the row before's at x + 1 too), and the row before writes
// them last when it works column x + 1 (it supersamples its previous pixel there).
constexpr int ColumnsAhead = 2;
// A row tells the row behind it how far it has come at most once in this many columns.
constexpr int ColumnsTold = 2;
// A row that gives way goes on once the row before is this many columns further than it needs:
// a row taken up again just as the row before gets to where it waits would soon give way again.
constexpr int ColumnsGivenWay = 8;
// A row that must wait first watches the row before for this long before it sleeps: the row
// before is mostly a few pixels from where it is awaited, and a sleeping thread takes longer to
// wake than that.
constexpr auto WatchBeforeSleep = std::chrono::microseconds(50);

thread_local SharedRowCache* Shared = nullptr;
thread_local AntialiasRowOrder Order;
thread_local bool RowGivenUp = false;
thread_local int PublishedColumn = 0;  // the last column told
// The column the row before was last seen to have reached. The columns before it stay finished,
// so that a column up to it needs no new look at the row before's progress, which the row before
// keeps writing on its own core: a look at every pixel would fetch that cache line at every
// column or two it tells.
thread_local int SeenBefore = std::numeric_limits<int>::min();

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb CurrentPixel() { return {PixelColorR, PixelColorG, PixelColorB}; }
Rgb PreviousPixel() { return {PrevPixelColorR, PrevPixelColorG, PrevPixelColorB}; }
Rgb Cached(int x) {
    const auto i = static_cast<std::size_t>(x);
    if (Shared) return {(*Shared)[i].r, (*Shared)[i].g, (*Shared)[i].b};
    return {RowCacheA[i], RowCacheB[i], RowCacheC[i]};
}
void Cache(int x, const Rgb& c) {
    const auto i = static_cast<std::size_t>(x);
    if (Shared)
        (*Shared)[i].r = c.r, (*Shared)[i].g = c.g, (*Shared)[i].b = c.b;
    else
        RowCacheA[i] = c.r, RowCacheB[i] = c.g, RowCacheC[i] = c.b;
}
std::uint8_t& Supersampled(std::size_t i) { return Shared ? (*Shared)[i].supersampled : RowSupersampled[i]; }
void SetResult(const Rgb& c) { ResultColorR = c.r, ResultColorG = c.g, ResultColorB = c.b; }
Rgb Result() { return {ResultColorR, ResultColorG, ResultColorB}; }

bool Differs(const Rgb& a, const Rgb& b) {
    const double t = AntialiasThreshold;
    return std::abs(a.r - b.r) > t || std::abs(a.g - b.g) > t || std::abs(a.b - b.b) > t;
}

bool InPicture(int x, int y) { return x >= 0 && y >= 0 && x < ImageWidth && y < ImageHeight; }
bool InDepthBuffer(int x, int y) { return x >= 0 && y >= 0 && x <= DepthBuffer.Upper(0) && y <= DepthBuffer.Upper(1); }
std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }
std::size_t ByteIndex(int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(ImageWidth) + static_cast<std::size_t>(x)) * 3;
}

// Averages of a few neighbours, for the colour of a skipped pixel and for its depth.
struct Mean {
    Rgb sum;
    double depth = 0;
    int count = 0, depths = 0;
    void Add(const Rgb& c) { sum.r += c.r, sum.g += c.g, sum.b += c.b, ++count; }
    void AddDepth(int x, int y) {
        if (InDepthBuffer(x, y)) depth += DepthBuffer(x, y), ++depths;
    }
    Rgb Colour() const { return {sum.r / count, sum.g / count, sum.b / count}; }
};

// Writes a skipped pixel from the mean of its neighbours; the depth as well when the buffer is kept.
void FillSkipped(int x, int y, const Mean& m, bool withDepth) {
    const Rgb c = m.Colour();
    WriteImagePixel(x, y, c.r, c.g, c.b);
    if (withDepth && DepthBufferNeeded != 0 && m.depths > 0 && InDepthBuffer(x, y))
        DepthBuffer(x, y) = static_cast<std::int32_t>(std::min(std::nearbyint(m.depth / m.depths), static_cast<double>(FarDistance)));
}

void SpreadObjectId(int x, int y) {
    if (ObjectIdBufferNeeded == 0) return;
    if (x > ObjectsLeftColumn && x - 1 <= ObjectIdBuffer.Upper(0)) ObjectIdBuffer(x - 1, y) = PixelObjectId;
    if (x == ObjectsRightColumn - 1 && x + 1 <= ObjectIdBuffer.Upper(0)) ObjectIdBuffer(x + 1, y) = PixelObjectId;
}

// Fields trace every other row only: the pixel skipped in this row is the mean of its left and
// right neighbours.
void InterpolateWithinRow(int x, int y, int right) {
    if (x <= 2 || (IdOnlyRow & 1) != 0 || !InPicture(x, y)) return;
    const Rgb c = CurrentPixel();
    const std::size_t left = ByteIndex(x - 2, y), mid = ByteIndex(x - 1, y);
    const double current[3] = {c.r * 255, c.g * 255, c.b * 255};
    for (int k = 0; k < 3; ++k) ImageBuffer[mid + k] = Byte((current[k] + ImageBuffer[left + k]) / 2);
    const bool depth = DepthBufferNeeded != 0 && InDepthBuffer(x, y);
    if (x == right - 1 && InPicture(x + 1, y)) {
        const std::size_t next = ByteIndex(x + 1, y);
        for (int k = 0; k < 3; ++k) ImageBuffer[next + k] = ImageBuffer[mid + k];
        if (depth && InDepthBuffer(x + 1, y)) DepthBuffer(x + 1, y) = DepthBuffer(x, y);
    }
    if (depth) DepthBuffer(x - 1, y) = static_cast<std::int32_t>(
        std::floor((static_cast<double>(DepthBuffer(x - 2, y)) + DepthBuffer(x, y)) / 2));
}

// The skipped pixel above the current one has all its traced neighbours once this one is done.
void FillSkippedAbove(int x, int y, int right) {
    if (RowsTraced <= 1 || y < 1) return;
    Mean m;
    m.Add(CurrentPixel());
    m.AddDepth(x, y);
    if (PixelsInRow > 1 && x >= 1) m.Add(Cached(x - 1)), m.AddDepth(x - 1, y - 1);
    if (x < right) m.Add(Cached(x + 1)), m.AddDepth(x + 1, y - 1);
    if (RowsTraced > 2) m.Add(Cached(x)), m.AddDepth(x, y - 2);
    FillSkipped(x, y - 1, m, true);
}

// Nothing is traced below the last row, so its own gaps are filled from this row and the one above.
void FillSkippedInLastRow(int x, int y, int right) {
    if (PixelsInRow > 1 && x >= 1) {
        Mean m;
        m.Add(CurrentPixel());
        m.AddDepth(x, y);
        if (RowsTraced > 1) m.Add(Cached(x - 1)), m.AddDepth(x - 1, y - 1);
        if (PixelsInRow > 2) m.Add(PreviousPixel()), m.AddDepth(x - 2, y);
        FillSkipped(x - 1, y, m, true);
    }
    if (x == right - 1) {
        Mean m;
        m.Add(CurrentPixel());
        m.AddDepth(x, y);
        if (RowsTraced > 1) m.Add(Cached(x + 1)), m.AddDepth(x + 1, y - 1);
        FillSkipped(x + 1, y, m, RowsTraced > 1);
    }
}

// The fast mode's work at pixel (x, y): the object id spread, the skipped pixels filled, the
// colour cached.
void FillSkippedAround(bool traced, int x, int y, int right) {
    if (traced) SpreadObjectId(x, y);
    if (FieldRenderingActive != 0) {
        InterpolateWithinRow(x, y, right);
        return;
    }
    FillSkippedAbove(x, y, right);
    if (y == ViewRectBottom[0]) FillSkippedInLastRow(x, y, right);
    Cache(x, CurrentPixel());
    PrevPixelColorR = PixelColorR, PrevPixelColorG = PixelColorG, PrevPixelColorB = PixelColorB;
}

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Whether the row before has finished the columns before `wanted`, by what was last seen of it
// or, when that is not enough, by a new look.
bool RowBeforeReached(int wanted) {
    if (SeenBefore >= wanted) return true;
    SeenBefore = Order.before->column.load(std::memory_order_acquire);
    return SeenBefore >= wanted;
}

// Whether the row before reaches column `column` within WatchBeforeSleep.
bool WatchRowBefore(int column) {
    const auto reached = [column] { return Order.before->column.load(std::memory_order_acquire) >= column; };
    if (reached()) return true;
    const auto until = std::chrono::steady_clock::now() + WatchBeforeSleep;
    do {
        for (int i = 0; i < 64; ++i) {
            if (reached()) return true;
            Relax();
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Sleeps until the row before reaches column `column`; false when the render stopped meanwhile.
// The row before wakes this one when it tells a column from `column` on (or ends): this row
// names the column before it looks, and the row before tells before it looks at the name.
bool SleepUntilRowBefore(int column) {
    AntialiasRowProgress& before = *Order.before;
    for (;;) {
        if (Order.workers && Order.workers->Stopping()) return false;
        before.awaited.store(column, std::memory_order_seq_cst);
        const int seen = before.column.load(std::memory_order_seq_cst);
        if (seen >= column) {
            before.awaited.store(std::numeric_limits<int>::max(), std::memory_order_relaxed);
            return true;
        }
        before.column.wait(seen, std::memory_order_acquire);
    }
}

// Tells the row behind that the columns before x are finished, and wakes it when it sleeps until
// one of them.
void TellColumn(int x) {
    AntialiasRowProgress& own = *Order.own;
    own.column.store(x, std::memory_order_seq_cst);
    int awaited = own.awaited.load(std::memory_order_seq_cst);
    // Cleared only while it still names the column seen: the row behind may name a later one
    // meanwhile, and then looks at the column itself.
    if (x >= awaited && own.awaited.compare_exchange_strong(awaited, std::numeric_limits<int>::max())) {
        if (Order.givesWay)
            Order.workers->Wake();
        else
            own.column.notify_all();
    }
}

// Tells the columns before x finished when a few more have been since the last telling (or
// `now`).
void TellUpTo(int x, bool now) {
    if (x >= PublishedColumn + (now ? 1 : ColumnsTold)) {
        TellColumn(x);
        PublishedColumn = x;
    }
}

}  // namespace

SharedRowCache ShareRowCache() {
    SharedRowCache shared(RowCacheA.size());
    for (std::size_t i = 0; i < shared.size(); ++i) {
        shared[i].r = RowCacheA[i], shared[i].g = RowCacheB[i], shared[i].b = RowCacheC[i];
        if (i < RowSupersampled.size()) shared[i].supersampled = RowSupersampled[i];
    }
    return shared;
}

void TakeBackRowCache(const SharedRowCache& shared) {
    for (std::size_t i = 0; i < shared.size() && i < RowCacheA.size(); ++i) {
        RowCacheA[i] = shared[i].r, RowCacheB[i] = shared[i].g, RowCacheC[i] = shared[i].b;
        if (i < RowSupersampled.size()) RowSupersampled[i] = shared[i].supersampled;
    }
}

void UseAntialiasRowCache(SharedRowCache* shared) { Shared = shared; }

void StartAntialiasRow(const AntialiasRowOrder& order) {
    Order = order;
    SeenBefore = std::numeric_limits<int>::min();
    RowGivenUp = false;
    PublishedColumn = std::numeric_limits<int>::min() / 2;
    if (Order.own) Order.own->column.store(std::numeric_limits<int>::min(), std::memory_order_release);
}

void EndAntialiasRow() {
    if (Order.own) {
        // A row ended by a stop may have left columns undone, and no longer keeps the rows after
        // it behind the rows before it: those rows stop where they would wait for it.
        const bool stopped = RowGivenUp || (Order.workers && Order.workers->Stopping());
        Order.own->column.store(stopped ? std::numeric_limits<int>::min() + 1 : std::numeric_limits<int>::max(),
                                std::memory_order_seq_cst);
        if (Order.givesWay)
            Order.workers->Wake();
        else
            Order.own->column.notify_all();
    }
    Order = {};
    SeenBefore = std::numeric_limits<int>::min();
}

AntialiasRowPlace LeaveAntialiasRow() {
    const AntialiasRowPlace place{Order, RowGivenUp, PublishedColumn};
    Order = {};
    SeenBefore = std::numeric_limits<int>::min();
    RowGivenUp = false;
    return place;
}

void ReturnToAntialiasRow(const AntialiasRowPlace& place) {
    Order = place.order;
    SeenBefore = std::numeric_limits<int>::min();
    RowGivenUp = place.givenUp;
    PublishedColumn = place.told;
}

std::optional<int> ColumnToAwait(int x, bool before) {
    if (RowGivenUp || !Order.own || !Order.before) return std::nullopt;
    const int wanted = x + ColumnsAhead;
    AntialiasRowProgress& rowBefore = *Order.before;
    if (RowBeforeReached(wanted)) return std::nullopt;
    if (Order.workers && Order.workers->Stopping()) return std::nullopt;
    // The row behind may be waiting for the columns this row has finished.
    if (before) TellUpTo(x, true);
    const int until = wanted + ColumnsGivenWay;
    rowBefore.awaited.store(until, std::memory_order_seq_cst);
    if (rowBefore.column.load(std::memory_order_seq_cst) >= wanted) {
        rowBefore.awaited.store(std::numeric_limits<int>::max(), std::memory_order_relaxed);
        return std::nullopt;
    }
    return until;
}

bool ReachAntialiasColumn(int x) {
    if (RowGivenUp) return false;
    if (!Order.own) return true;
    // The columns before x are finished: told every few columns.
    TellUpTo(x, false);
    if (!Order.before) return true;
    const int wanted = x + ColumnsAhead;
    if (RowBeforeReached(wanted)) return true;
    // The row before always moves on (to its end at the latest, soon after a stop), so the wait
    // ends; after a short watch it sleeps rather than spins, as the thread it waits for may need
    // this core.
    if (Order.watch && WatchRowBefore(wanted)) return true;
    if (SleepUntilRowBefore(wanted)) return true;
    RowGivenUp = true;
    return false;
}

void StoreInRowCache(int x) {
    if (ReachAntialiasColumn(x)) Cache(x, Result());
}

void InterpolateSkippedPixels(bool traced) {
    const int x = CurrentColumn, y = CurrentRow, right = ViewRectRight[0];
    if (ReachAntialiasColumn(x)) FillSkippedAround(traced, x, y, right);
    if (CurrentColumn < right - 1) {
        ++CurrentColumn;
        ++PixelsInRow;
    }
}

void AdaptiveAntialiasPixel() {
    const int x = CurrentColumn, y = CurrentRow;
    const auto ix = static_cast<std::size_t>(x);
    if (!ReachAntialiasColumn(x)) return;
    if ((IdOnlyRow & 1) == 0) {
        SupersamplingActive = 255;
        auto supersampleCurrent = [&] {
            SetResult(CurrentPixel());
            SupersamplePixel(x, y);
            PixelColorR = ResultColorR, PixelColorG = ResultColorG, PixelColorB = ResultColorB;
            Supersampled(ix) = 1;
        };
        if (RowsTraced > 1) {
            if (FieldRenderingActive != 0) {
                Supersampled(ix) = 0;  // the row above belongs to the other field
            } else if (Differs(CurrentPixel(), Cached(x))) {
                if (Supersampled(ix) == 0) {
                    SetResult(Cached(x));
                    SupersamplePixel(x, y - 1);
                }
                supersampleCurrent();
            } else {
                Supersampled(ix) = 0;
            }
        }
        if (PixelsInRow > 1 && x >= 1 && Differs(CurrentPixel(), PreviousPixel())) {
            if (Supersampled(ix) == 0) supersampleCurrent();
            if (Supersampled(ix - 1) == 0) {
                SetResult(PreviousPixel());
                SupersamplePixel(x - 1, y);
                Cache(x - 1, Result());
                Supersampled(ix - 1) = 1;
            }
        }
        SupersamplingActive = 0;
    }
    Cache(x, CurrentPixel());
    PrevPixelColorR = PixelColorR, PrevPixelColorG = PixelColorG, PrevPixelColorB = PixelColorB;
}

void SupersamplePixel(int x, int y) {
    const double keptY = RayScreenY;
    const int n = AntialiasDepth + 1;
    Rgb sum = Result();
    double depth = 0, sparkle = 0;
    const bool depthKept = DepthBufferNeeded != 0 && InDepthBuffer(x, y);
    const bool sparkleKept = SparkleBufferNeeded != 0 && x <= SparkleBuffer.Upper(0) && y <= SparkleBuffer.Upper(1) && x >= 0 && y >= 0;
    if (depthKept) depth = DepthBuffer(x, y);
    if (sparkleKept) sparkle = SparkleBuffer(x, y);
    IrradianceStoreOn = 255;
    IrradianceStored = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            if (i == 0 && j == 0) continue;
            RayScreenX = x + static_cast<double>(i) / n;
            RayScreenY = y + static_cast<double>(j) / n;
            RayDepth = -1;
            ReflectionCount = 0, TransparencyCount = 0;
            PixelSparkle = 0, PixelDepth = FarDistance;
            TraceRay(0, 0, 0, 0, 0, 1, 1.0, 0, false, 0);
            if (HitFound == 1) {
                depth += PixelDepth;
                sparkle += std::min(std::nearbyint(PixelSparkle * 255), 255.0);
                sum.r += ResultColorR, sum.g += ResultColorG, sum.b += ResultColorB;
            }
            if ((IrradianceStored & 1) != 0) IrradianceReuseOn = 255;
        }
    }
    const double samples = static_cast<double>(n) * n;
    SetResult({sum.r / samples, sum.g / samples, sum.b / samples});
    if (depthKept) DepthBuffer(x, y) = static_cast<std::int32_t>(std::min(std::nearbyint(depth / samples), static_cast<double>(FarDistance)));
    if (sparkleKept) SparkleBuffer(x, y) = static_cast<std::uint8_t>(std::min(std::nearbyint(sparkle / samples), 255.0));
    WriteImagePixel(x, y, ResultColorR, ResultColorG, ResultColorB);
    RayScreenY = keptY;
    IrradianceStoreOn = 0, IrradianceReuseOn = 0;
}
