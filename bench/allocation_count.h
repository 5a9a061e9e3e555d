#pragma once
// Counts the allocations of a bench program, to show that a timed step allocates nothing.
// Replaces the global operator new and delete: include it in one file of a program only.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
long long AllocationCount = 0;
}

void* operator new(std::size_t n) {
    ++AllocationCount;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
