#pragma once
// Moves inside the zeroed mappings of the pool columns (platform/sys/memory.h) that leave alone
// the pages that read zero anyway: on a machine where the first touch of a page is dear, a
// column whose pages were never written (or hold only zeros) then costs nothing to move.
#include <cstddef>

namespace plat {

// Moves `bytes` bytes inside one zeroed mapping from `from` down to `to` (below it), as memmove
// does, without touching memory that reads zero anyway: pages of the source never written (or
// handed back) are not read, zeros are written only onto pages written before, and a page of the
// destination never written stays so where the source brings it only zeros. Where the system
// cannot tell which pages were written, and for small moves, a plain memmove.
void MoveMappedDown(void* to, const void* from, std::size_t bytes);

// Sets `bytes` bytes from `data` inside one zeroed mapping to zero, as memset does, writing only
// on the pages written before: a page never written (or handed back) reads zero already and
// stays untouched, so clearing the end of a column where nothing was written costs no page (in a
// mapping advised for large pages, not a whole large page). Where the system cannot tell which
// pages were written, a plain memset.
void ZeroWrittenPages(void* data, std::size_t bytes);

}  // namespace plat
