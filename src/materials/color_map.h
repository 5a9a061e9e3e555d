#pragma once
// The one lookup of every colour map: textures, the colour-range background
// and the sky, the lens effects and the landscapes read their maps through it.
#include <cstdint>

#include "model/material_records.h"

// The colour of `map` at t, as bytes. Entry 1 sits at position 0 (its position
// byte holds the entry count n), entries 2..n at their percent positions.
// t <= 0.001 gives entry 1, t >= 0.999 entry n; otherwise the entries are walked
// in order: t at an entry's position gives its colour, t between two entries
// the mix c_a + round(f (c_b - c_a)) (the step rounded half to even, the sum
// clamped to 0..255), and t beyond the last entry the last colour. A count of 0
// or above 30 (a damaged record) is read as 1 or 30, so only the record is read.
void ColorMapLookup(const ColorMapRecord& map, double t, std::uint8_t& red, std::uint8_t& green,
                    std::uint8_t& blue);
