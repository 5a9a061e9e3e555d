#pragma once
// Anti-aliasing inside the ray-traced pixel loop: the fast mode traces a checkerboard and fills
// the pixels between from their traced neighbours; the adaptive mode supersamples pixels whose
// colour differs from the row above or from the left neighbour by more than AntialiasThreshold.
// Both keep the colours of the rows above by column (RowCacheA..C and RowSupersampled).
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class RowWorkers;

// Fast mode, after the pixel at CurrentColumn, CurrentRow whose colour is in PixelColorR.. has
// been traced (`traced`) or filled with the background: spreads its object id to the skipped
// neighbours, fills the skipped pixels that now have all their neighbours, and advances
// CurrentColumn by the skipped column (not at the last two columns of the view).
void InterpolateSkippedPixels(bool traced);
// Adaptive mode, after the pixel just traced (PixelColorR..): compares it with the row cache and
// the previous pixel and supersamples where they differ; then caches its colour.
void AdaptiveAntialiasPixel();
// Supersamples pixel (x, y), whose present colour is in ResultColorR..: (AntialiasDepth + 1)^2
// samples on a regular grid from the pixel's corner, the present one included; leaves the mean
// in ResultColorR.., writes it into the picture and averages the depth and sparkle buffers too.
void SupersamplePixel(int x, int y);

// The row cache of rows worked on several threads at once: each column's cached colour and its
// supersampled mark (RowSupersampled) on a cache line of its own, as neighbouring rows work
// columns a step apart at the same time.
struct alignas(64) SharedCacheColumn {
    double r = 0, g = 0, b = 0;
    std::uint8_t supersampled = 0;
};
using SharedRowCache = std::vector<SharedCacheColumn>;
// A shared cache holding this thread's RowCacheA..C and RowSupersampled, and those set from it.
SharedRowCache ShareRowCache();
void TakeBackRowCache(const SharedRowCache& shared);
// The row cache the calling thread works on from now: `shared`, or its own again (null).
void UseAntialiasRowCache(SharedRowCache* shared);

// Rows anti-aliased on several threads at once. A row reaches a column (the anti-aliasing at it,
// or a background pixel that caches its colour) only once the row before it has finished the
// columns up to one beyond it: the pixels of the two rows that the column reads or writes are
// then final, and the row before touches none of them again. `before` holds the progress of the
// row before (null for the first row of a pass), `own` that of this row; a stop of `workers` ends
// the wait, after which the row leaves the cache alone. With `watch` a row that must wait watches
// the row before for a moment before it sleeps: for workers that each have a core of their own,
// never for more workers than cores.
//
// A row's progress, on a cache line of its own: `column` is the first column the row has not
// finished; `awaited` the column the row behind it sleeps until (none: the largest int), so that
// the row wakes the row behind it once, when that column is reached, rather than at every column
// it tells.
struct alignas(64) AntialiasRowProgress {
    std::atomic<int> column{std::numeric_limits<int>::min()};
    std::atomic<int> awaited{std::numeric_limits<int>::max()};
};
struct AntialiasRowOrder {
    AntialiasRowProgress* before = nullptr;
    AntialiasRowProgress* own = nullptr;
    const RowWorkers* workers = nullptr;
    bool watch = false;
    // The rows give way rather than wait (ColumnToAwait): a row wakes `workers` (Wake) when it
    // reaches the column the row behind awaits, or ends.
    bool givesWay = false;
};
// Starts a row under `order` (a default order: the row waits for nothing, as on one thread).
void StartAntialiasRow(const AntialiasRowOrder& order);
// Ends the row started: every column is finished.
void EndAntialiasRow();
// Waits until the current row may work column x; false when the render stopped meanwhile.
bool ReachAntialiasColumn(int x);
// For rows that give way: none when the current row may work column x now (ReachAntialiasColumn
// then returns at once), otherwise the column of the row before from which on the row goes on,
// named as the one awaited. With `before` the row has worked the columns before x (it stands
// where ReachAntialiasColumn (x) would be called), and tells them finished first.
std::optional<int> ColumnToAwait(int x, bool before);
// The current row's place in the order, put aside while its thread works other rows.
struct AntialiasRowPlace {
    AntialiasRowOrder order;
    bool givenUp = false;
    int told = 0;
};
// Takes the current row off this thread (which then has none) and gives back its place.
AntialiasRowPlace LeaveAntialiasRow();
// Makes the row in `place` the current row again.
void ReturnToAntialiasRow(const AntialiasRowPlace& place);
// Stores ResultColorR.. as the colour cached for column x of the current row.
void StoreInRowCache(int x);
