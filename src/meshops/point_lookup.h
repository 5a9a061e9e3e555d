#pragma once
// Finding a point of a growing list again by its position: two points count as one when each
// coordinate differs by less than 1e-6. Points are hashed by cells of twice the tolerance (so
// that rounding at a cell border cannot hide a match two cells away); a search looks at the 27
// cells around the candidate and still returns the lowest number within the tolerance, as a
// walk over the whole list from its start would.
#include <cstdint>
#include <unordered_map>
#include <vector>

class PointLookup {
public:
    static constexpr double Tolerance = 1e-6;

    // Registers point number `index` at (x, y, z); numbers are registered in rising order.
    void Add(std::int32_t index, double x, double y, double z);
    // The lowest registered number within the tolerance of (x, y, z), or -1.
    std::int32_t Find(double x, double y, double z) const;
    void Clear();

private:
    struct Entry {
        std::int32_t index;
        double x, y, z;
    };
    static std::int64_t CellOf(double v);
    static std::uint64_t KeyOf(std::int64_t cx, std::int64_t cy, std::int64_t cz);
    std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
};
