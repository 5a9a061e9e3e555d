#pragma once
// Free physical memory, the figure the capacity checks compare against, and the mapping of a
// large buffer ahead of its first use.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat {

// Bytes of physical memory available to the program now (falls as memory is used).
// Returns the override when one is set.
std::uint64_t FreePhysicalMemory();

// Tests set a fixed figure here; std::nullopt returns to the real one.
void SetFreeMemoryOverride(std::optional<std::uint64_t> bytes);

// Maps the whole pages of a buffer not yet written in one request, so that filling it does not
// stop at every page. Only a hint: contents stay as they are, and nothing happens where the
// system refuses it.
void MapAhead(void* data, std::size_t bytes);

}  // namespace plat
