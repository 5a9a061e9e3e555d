#pragma once
// Stepping over parts of a file that a reader does not read.
#include <cstdint>

// Moves the read position of the file open on the numbered channel forward by
// n bytes. Returns false (position unchanged) when the channel is not open or
// the position cannot be moved.
bool SkipFileBytes(int channel, std::int64_t n);
