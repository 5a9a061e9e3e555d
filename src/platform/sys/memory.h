#pragma once
// Free physical memory, the figure the capacity checks compare against, and the mapping of a
// large buffer ahead of its first use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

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
// Asks for large pages (2 MB) in a buffer of 4 MB or more, where whole ones fit in it, without
// mapping anything: each first write there then maps a large page at once instead of stopping at
// every small one. A smaller buffer is left as it is; only a hint, contents stay as they are.
void AdviseLargePages(void* data, std::size_t bytes);
// Both of the above for a work buffer of 4 MB or more; a smaller buffer is left as it is.
void MapLargeBufferAhead(void* data, std::size_t bytes);

// An allocator whose resize leaves new elements as the memory gives them, for large work tables
// written whole before they are read: on a big table, setting them first costs as much as the
// pass that fills them. (Their elements are aggregates, whose lifetime begins with the storage.)
// A large block is mapped ahead of its first use (MapLargeBufferAhead).
template <class T>
struct LeftUnsetAllocator : std::allocator<T> {
    LeftUnsetAllocator() = default;
    template <class U>
    LeftUnsetAllocator(const LeftUnsetAllocator<U>&) noexcept {}
    template <class U>
    struct rebind {
        using other = LeftUnsetAllocator<U>;
    };
    T* allocate(std::size_t n) {
        T* p = std::allocator<T>::allocate(n);
        MapLargeBufferAhead(p, n * sizeof(T));
        return p;
    }
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using UnsetVector = std::vector<T, LeftUnsetAllocator<T>>;

// ---- Zeroed mappings ----
// Whole pages of memory that read zero until written, for tables that grow and shrink in place:
// growing keeps the contents without copying them and the new part costs nothing until it is
// written; zeroing a large part hands its pages back instead of writing them. Sizes are in bytes;
// a mapping's size is rounded up to whole pages, one of 4 MB or more to whole large pages, and
// such a mapping, also where a remapping takes it there, is advised for large pages as above.

// Size of a mapping that holds `bytes`.
std::size_t MappedSize(std::size_t bytes);

// A fresh mapping of MappedSize(bytes) zero bytes; nullptr when the system refuses it (or for 0).
void* MapZeroed(std::size_t bytes);

// Makes a mapping of `oldBytes` hold `newBytes`, keeping its first min(old, new) bytes; the rest
// reads zero. It may move. Returns the mapping, or nullptr, leaving the old mapping as it was,
// when the system refuses.
void* RemapZeroed(void* data, std::size_t oldBytes, std::size_t newBytes);

// Tests set a cap here: a mapping or remapping to more bytes is refused, as the system refuses
// one it cannot give; std::nullopt lifts it.
void SetMappingCapOverride(std::optional<std::size_t> bytes);

// Gives a mapping of `bytes` back.
void Unmap(void* data, std::size_t bytes);

// Sets `bytes` bytes from `data` inside a mapping to zero: the whole pages among them are handed
// back (they read zero again), the ends are written where their pages were written before
// (plat::ZeroWrittenPages); a part under 256 KB is written so throughout.
void ZeroMapped(void* data, std::size_t bytes);

// Marks a part of a mapping that the table holding it does not use, so that a checked build
// reports reads and writes there, and back again before the table uses it. Nothing otherwise.
void MarkUnused(const void* data, std::size_t bytes);
void MarkInUse(const void* data, std::size_t bytes);

}  // namespace plat
