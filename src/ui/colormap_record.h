#pragma once
// The colour range that colour-map bars and colour-map buttons draw; materials, lights and
// the landscape keep their ranges in this layout (material files and project files store it
// byte for byte).
#include <cstdint>

// One colour range: up to 30 entries of position, red, green, blue. Entry 0's
// position holds the entry count n; positions of entries 1..n-1 are percent.
struct ColorMapRecord {
    struct Entry {
        std::uint8_t Position;
        std::uint8_t Red;
        std::uint8_t Green;
        std::uint8_t Blue;
    };
    Entry Entries[30];
};
static_assert(sizeof(ColorMapRecord) == 120);
