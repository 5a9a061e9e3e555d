#pragma once
// Finding a point of a growing list again by its position: two points count as one when each
// coordinate differs by less than 1e-6. Points are hashed by cells of eight times the tolerance
// in one open-addressed table; a search looks at the cells (one or two a side) that points within
// the tolerance can lie in, and still returns the lowest number within the tolerance, as a walk
// over the whole list from its start would.
#include <cstdint>
#include <vector>

class PointLookup {
public:
    static constexpr double Tolerance = 1e-6;

    // Registers point number `index` at (x, y, z); numbers are registered in rising order.
    void Add(std::int32_t index, double x, double y, double z);
    // Room for `points` registrations without growing the table.
    void Reserve(std::size_t points);
    // The lowest registered number within the tolerance of (x, y, z), or -1.
    std::int32_t Find(double x, double y, double z) const;
    void Clear();

private:
    struct Entry {
        std::int32_t index;
        std::int32_t next;  // the entry added before it to the same cell, or -1
        double x, y, z;
    };
    struct Slot {
        std::uint64_t key;
        std::int32_t newest;  // the cell's newest entry, or -1 for an empty slot
    };
    static std::int64_t CellOf(double v);
    static std::uint64_t KeyOf(std::int64_t cx, std::int64_t cy, std::int64_t cz);
    std::size_t SlotOf(std::uint64_t key) const;
    void Rehash(std::size_t slots);
    std::vector<Slot> slots_;  // a power of two long, at most half full
    std::size_t usedSlots_ = 0;
    std::vector<Entry> entries_;
};
