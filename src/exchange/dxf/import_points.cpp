#include "exchange/dxf/import_points.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/import_objects.h"
#include "exchange/import_services.h"
#include "generators/builder_state.h"
#include "model/pool_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "ui/control_tables.h"
#include "ui/fields.h"

namespace {

// The points of the object being built, hashed by cell. With a tolerance t > 0 a cell is 2t wide
// on each axis, so that the points within t of a candidate lie in at most two cells per axis;
// with t = 0 the key is the coordinates themselves. Each cell's chain runs in rising point order
// (points are added in order), so its first match is its lowest; the answer is the lowest over
// the cells, which is the plain scan's answer. Points too far out for a cell number, and
// candidates near them, go by the plain scan.
// The cells' chains by key, in a table of open addressing: a key's slot is found from the key's
// high bits (the keys are mixed, and their high bits the most), then by walking on to the next
// free slot. Kept at most half full.
class CellTable {
public:
    struct Chain {
        std::uint64_t key = 0;
        std::int32_t head = -1, tail = -1;  // head -1: a free slot
    };

    void Reset() {
        slots_.assign(16, Chain{});
        used_ = 0;
        shift_ = 60;
    }
    const Chain* Find(std::uint64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = key >> shift_;; i = (i + 1) & mask) {
            const Chain& c = slots_[i];
            if (c.head < 0) return nullptr;
            if (c.key == key) return &c;
        }
    }
    // The chain of the key, a new one (head -1) when it has none yet.
    Chain& Take(std::uint64_t key) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Chain& c = SlotOf(slots_, shift_, key);
        if (c.head < 0) {
            c.key = key;
            ++used_;
        }
        return c;
    }

private:
    static Chain& SlotOf(std::vector<Chain>& slots, int shift, std::uint64_t key) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = key >> shift;
        while (slots[i].head >= 0 && slots[i].key != key) i = (i + 1) & mask;
        return slots[i];
    }
    void Grow() {
        std::vector<Chain> larger(2 * slots_.size());
        const int shift = shift_ - 1;
        for (const Chain& c : slots_)
            if (c.head >= 0) SlotOf(larger, shift, c.key) = c;
        slots_.swap(larger);
        shift_ = shift;
    }

    std::vector<Chain> slots_ = std::vector<Chain>(16);
    std::size_t used_ = 0;
    int shift_ = 60;  // 64 - log2 of the slots
};

struct PointIndex {
    int object = -1;
    std::int32_t firstPoint = 0;
    double tolerance = -1;
    std::int32_t indexedEnd = 0;  // points firstPoint..indexedEnd are in the index
    CellTable cells;
    std::vector<std::int32_t> next;  // by point - firstPoint; -1 ends a chain
};

PointIndex gIndex;

constexpr double kCellLimit = 4503599627370496.0;  // 2^52: cell numbers stay exact below

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    v *= 0x9E3779B97F4A7C15ull;
    v ^= v >> 29;
    return (h ^ v) * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
}

std::uint64_t BitsOf(double v) {
    if (v == 0) v = 0;  // minus zero matches zero
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double CellWidth() { return 2 * gIndex.tolerance; }

std::uint64_t ExactKey(double x, double y, double z) { return Mix(Mix(Mix(0, BitsOf(x)), BitsOf(y)), BitsOf(z)); }

std::uint64_t CellKey(std::int64_t a, std::int64_t b, std::int64_t c) {
    return Mix(Mix(Mix(1, static_cast<std::uint64_t>(a)), static_cast<std::uint64_t>(b)),
               static_cast<std::uint64_t>(c));
}

// The key of a point, false when it has none (not finite, or too far out for a cell number).
bool KeyOf(double x, double y, double z, std::uint64_t& key) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    if (gIndex.tolerance == 0) {
        key = ExactKey(x, y, z);
        return true;
    }
    const double w = CellWidth();
    const double fx = x / w, fy = y / w, fz = z / w;
    if (!(std::fabs(fx) < kCellLimit && std::fabs(fy) < kCellLimit && std::fabs(fz) < kCellLimit)) return false;
    key = CellKey(static_cast<std::int64_t>(std::floor(fx)), static_cast<std::int64_t>(std::floor(fy)),
                  static_cast<std::int64_t>(std::floor(fz)));
    return true;
}

void AddPoint(std::int32_t i) {
    gIndex.next[static_cast<std::size_t>(i - gIndex.firstPoint)] = -1;
    std::uint64_t key;
    if (!KeyOf(PointX[i], PointY[i], PointZ[i], key)) return;
    CellTable::Chain& c = gIndex.cells.Take(key);
    if (c.head < 0)
        c.head = i;
    else
        gIndex.next[static_cast<std::size_t>(c.tail - gIndex.firstPoint)] = i;
    c.tail = i;
}

// Brings the index up to the points of the object below CurrentFacetIndex.
void UpdateIndex(int object) {
    const std::int32_t first = ObjectFirstPoint[object];
    const std::int32_t end = CurrentFacetIndex - 1;
    if (gIndex.object != object || gIndex.firstPoint != first || gIndex.tolerance != ImportMergeTolerance ||
        end < gIndex.indexedEnd) {
        gIndex.object = object;
        gIndex.firstPoint = first;
        gIndex.tolerance = ImportMergeTolerance;
        gIndex.indexedEnd = first - 1;
        gIndex.cells.Reset();
        gIndex.next.clear();
    }
    if (end >= first) gIndex.next.resize(static_cast<std::size_t>(end - first + 1));
    for (std::int32_t i = gIndex.indexedEnd + 1; i <= end; ++i) AddPoint(i);
    gIndex.indexedEnd = std::max(gIndex.indexedEnd, end);
}

bool Matches(std::int32_t i, double x, double y, double z, double t) {
    return std::fabs(x - PointX[i]) <= t && std::fabs(y - PointY[i]) <= t && std::fabs(z - PointZ[i]) <= t;
}

bool Excluded(std::int32_t i, int kind, std::int32_t first, std::int32_t second) {
    return (kind >= 2 && i == first) || (kind == 3 && i == second);
}

std::int32_t NewPoint() { return CurrentFacetIndex++; }

// The cells a candidate's matches can lie in along one axis; false when there are too many
// (the value is so large that a cell is finer than its rounding).
bool CellRange(double v, std::int64_t& lo, std::int64_t& hi) {
    const double f = v / CellWidth();
    if (!(std::fabs(f) < kCellLimit / 4)) return false;
    const double slack = 1e-6 + std::fabs(f) * 1e-15;
    lo = static_cast<std::int64_t>(std::floor(f - 0.5 - slack));
    hi = static_cast<std::int64_t>(std::floor(f + 0.5 + slack));
    return hi - lo <= 2;
}

// The lowest match in one chain below `best`; best when none.
std::int32_t LowestInChain(std::int32_t i, std::int32_t best, double x, double y, double z, int kind,
                           std::int32_t first, std::int32_t second) {
    const double t = gIndex.tolerance;
    for (; i >= 0 && i < best; i = gIndex.next[static_cast<std::size_t>(i - gIndex.firstPoint)])
        if (Matches(i, x, y, z, t) && !Excluded(i, kind, first, second)) return i;
    return best;
}

}  // namespace

void ResetImportPointIndex() { gIndex = PointIndex{}; }

std::int32_t MergeImportPointByScan(int object, int kind, std::int32_t first, std::int32_t second) {
    if (ImportMergePoints == 0 || kind < 1 || kind > 3) return NewPoint();
    const std::int32_t c = CurrentFacetIndex;
    const double x = PointX[c], y = PointY[c], z = PointZ[c], t = ImportMergeTolerance;
    for (std::int32_t i = ObjectFirstPoint[object]; i < c; ++i)
        if (Matches(i, x, y, z, t) && !Excluded(i, kind, first, second)) return i;
    return NewPoint();
}

std::int32_t MergeImportPoint(int object, int kind, std::int32_t first, std::int32_t second) {
    if (ImportMergePoints == 0 || kind < 1 || kind > 3) return NewPoint();
    if (!(ImportMergeTolerance >= 0)) return MergeImportPointByScan(object, kind, first, second);
    UpdateIndex(object);
    const std::int32_t c = CurrentFacetIndex;
    const double x = PointX[c], y = PointY[c], z = PointZ[c];
    std::int32_t best = c;
    auto chainOf = [&](std::uint64_t key) {
        if (const CellTable::Chain* c = gIndex.cells.Find(key))
            best = LowestInChain(c->head, best, x, y, z, kind, first, second);
    };
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return MergeImportPointByScan(object, kind, first, second);
    } else if (gIndex.tolerance == 0) {
        chainOf(ExactKey(x, y, z));
    } else {
        std::int64_t lx, hx, ly, hy, lz, hz;
        if (!CellRange(x, lx, hx) || !CellRange(y, ly, hy) || !CellRange(z, lz, hz))
            return MergeImportPointByScan(object, kind, first, second);
        std::uint64_t seen[27];
        int count = 0;
        for (std::int64_t a = lx; a <= hx; ++a)
            for (std::int64_t b = ly; b <= hy; ++b)
                for (std::int64_t d = lz; d <= hz; ++d) {
                    const std::uint64_t key = CellKey(a, b, d);
                    if (std::find(seen, seen + count, key) != seen + count) continue;
                    seen[count++] = key;
                    chainOf(key);
                }
    }
    return best < c ? best : NewPoint();
}

void ScaleImportToWindow() {
    if (ImportScaleToWindow == 0) return;
    ShowImportStatus(LanguageCode == "D"    ? "Skalierung auf Fenstermaße"
                     : LanguageCode == "GB" ? "Scaling To Window Dimension"
                                            : "");
    ScaleObjectsToViewports(ImportBaseObjectCount + 1, ObjectCount);
}

bool HandleImportOptionCommand(int command, int controlSlot) {
    const auto state = [controlSlot] {
        return static_cast<std::int16_t>(controlSlot > 0 && ControlValue[static_cast<std::size_t>(controlSlot)] ? 1
                                                                                                                : 0);
    };
    switch (command) {
        case ImportScaleCommand:
            ImportScaleToWindow = state();
            return true;
        case ImportMergeCommand:
            ImportMergePoints = state();
            return true;
        case ImportNormalsCommand:
            AdjustNormalsOn = state();
            return true;
        case ImportToleranceCommand: {
            const double v = FieldValue;
            ImportMergeTolerance = !(v > 0) ? 0.0 : std::min(v, ImportMergeToleranceMax);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.5f", ImportMergeTolerance);
            if (controlSlot > 0) SetFieldText(controlSlot, buf);
            return true;
        }
        default:
            return false;
    }
}

int ImportOptionSlots::Of(int command) const {
    switch (command) {
        case ImportMergeCommand:
            return merge;
        case ImportToleranceCommand:
            return tolerance;
        case ImportNormalsCommand:
            return normals;
        case ImportScaleCommand:
            return scale;
        default:
            return 0;
    }
}
