#pragma once
// Free physical memory, the figure the capacity checks compare against.
#include <cstdint>
#include <optional>

namespace plat {

// Bytes of physical memory available to the program now (falls as memory is used).
// Returns the override when one is set.
std::uint64_t FreePhysicalMemory();

// Tests set a fixed figure here; std::nullopt returns to the real one.
void SetFreeMemoryOverride(std::optional<std::uint64_t> bytes);

}  // namespace plat
