#include "meshops/point_lookup.h"

#include <cmath>

std::int64_t PointLookup::CellOf(double v) { return static_cast<std::int64_t>(std::floor(v / (2 * Tolerance))); }

std::uint64_t PointLookup::KeyOf(std::int64_t cx, std::int64_t cy, std::int64_t cz) {
    // Mixes the three cell numbers; entries of colliding cells are told apart by their positions.
    std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(cz) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

void PointLookup::Add(std::int32_t index, double x, double y, double z) {
    cells_[KeyOf(CellOf(x), CellOf(y), CellOf(z))].push_back({index, x, y, z});
}

std::int32_t PointLookup::Find(double x, double y, double z) const {
    const std::int64_t cx = CellOf(x), cy = CellOf(y), cz = CellOf(z);
    std::int32_t best = -1;
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
        for (std::int64_t j = cy - 1; j <= cy + 1; ++j)
            for (std::int64_t k = cz - 1; k <= cz + 1; ++k) {
                const auto it = cells_.find(KeyOf(i, j, k));
                if (it == cells_.end()) continue;
                for (const Entry& e : it->second)
                    if (std::fabs(e.x - x) < Tolerance && std::fabs(e.y - y) < Tolerance &&
                        std::fabs(e.z - z) < Tolerance && (best < 0 || e.index < best))
                        best = e.index;
            }
    return best;
}

void PointLookup::Clear() { cells_.clear(); }
