#pragma once
// The size of one patch surface.
#include <cstdint>

struct NurbsRecord {
    std::int16_t Columns;     // U
    std::int16_t Rows;        // V
    std::uint8_t Resolution;  // in-between points per span
    std::uint8_t Closed;      // 1 = closed around y
};
