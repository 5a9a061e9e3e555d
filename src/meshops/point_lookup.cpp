#include "meshops/point_lookup.h"

#include <cmath>

namespace {
// Cells wider than the span a search covers, so that most searches look at one cell.
constexpr double CellSize = 8 * PointLookup::Tolerance;
}  // namespace

std::int64_t PointLookup::CellOf(double v) { return static_cast<std::int64_t>(std::floor(v / CellSize)); }

std::uint64_t PointLookup::KeyOf(std::int64_t cx, std::int64_t cy, std::int64_t cz) {
    // Mixes the three cell numbers; entries of colliding cells are told apart by their positions.
    std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(cz) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

// The slot holding key, or the empty slot where it would go (linear probing).
std::size_t PointLookup::SlotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((key ^ (key >> 29)) * 0xBF58476D1CE4E5B9ull >> 17) & mask;
    while (slots_[i].newest >= 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

void PointLookup::Rehash(std::size_t slots) {
    std::vector<Slot> old(slots, Slot{0, -1});
    old.swap(slots_);
    for (const Slot& s : old)
        if (s.newest >= 0) slots_[SlotOf(s.key)] = s;
}

void PointLookup::Reserve(std::size_t points) {
    entries_.reserve(points);
    std::size_t slots = 16;
    while (slots < 2 * points) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
}

void PointLookup::Add(std::int32_t index, double x, double y, double z) {
    if (2 * (usedSlots_ + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
    const std::uint64_t key = KeyOf(CellOf(x), CellOf(y), CellOf(z));
    Slot& slot = slots_[SlotOf(key)];
    if (slot.newest < 0) ++usedSlots_, slot.key = key;
    entries_.push_back({index, slot.newest, x, y, z});
    slot.newest = static_cast<std::int32_t>(entries_.size()) - 1;
}

std::int32_t PointLookup::Find(double x, double y, double z) const {
    if (slots_.empty()) return -1;
    // The cells of x - tolerance and x + tolerance, one cell apart at most (a little margin
    // keeps a rounded border from hiding one).
    const double margin = 1.5 * Tolerance;
    const std::int64_t x0 = CellOf(x - margin), x1 = CellOf(x + margin);
    const std::int64_t y0 = CellOf(y - margin), y1 = CellOf(y + margin);
    const std::int64_t z0 = CellOf(z - margin), z1 = CellOf(z + margin);
    std::int32_t best = -1;
    std::uint64_t seen[8];
    int seenCount = 0;
    for (std::int64_t i = x0; i <= x1; ++i)
        for (std::int64_t j = y0; j <= y1; ++j)
            for (std::int64_t k = z0; k <= z1; ++k) {
                const std::uint64_t key = KeyOf(i, j, k);
                bool again = false;
                for (int s = 0; s < seenCount; ++s) again = again || seen[s] == key;
                if (again) continue;
                if (seenCount < 8) seen[seenCount++] = key;
                for (std::int32_t e = slots_[SlotOf(key)].newest; e >= 0;
                     e = entries_[static_cast<std::size_t>(e)].next) {
                    const Entry& en = entries_[static_cast<std::size_t>(e)];
                    if (std::fabs(en.x - x) < Tolerance && std::fabs(en.y - y) < Tolerance &&
                        std::fabs(en.z - z) < Tolerance && (best < 0 || en.index < best))
                        best = en.index;
                }
            }
    return best;
}

void PointLookup::Clear() {
    slots_.clear();
    usedSlots_ = 0;
    entries_.clear();
}
