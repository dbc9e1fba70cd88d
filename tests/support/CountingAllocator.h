#pragma once
// Replaces the global allocation functions to count heap allocations of the whole program (a test binary or a
// benchmark); included in exactly one source file per program: the tests' tests/support/AllocationCounter.cpp
// (HeapAllocations()), the benchmarks' bench/engine/AllocationCounter.cpp.
#include <cstdlib>
#include <new>

namespace qs::test {
inline long g_allocationCount = 0;
// Called on every counted allocation when set (a benchmark recording where they come from); must not allocate.
inline void (*g_onAllocation)(std::size_t) = nullptr;
inline long AllocationCount() { return g_allocationCount; }
// Not inlined into operator new, so the compiler never pairs its malloc with a delete it sees.
[[gnu::noinline]] inline void* CountedAlloc(std::size_t n) {
    ++g_allocationCount;
    if (g_onAllocation) g_onAllocation(n);
    return std::malloc(n ? n : 1);
}
// Not inlined into operator delete either: with optimisation GCC would otherwise see a free of what operator new
// returned and warn of a mismatch.
[[gnu::noinline]] inline void CountedFree(void* p) { std::free(p); }
}  // namespace qs::test

void* operator new(std::size_t n) {
    if (void* p = qs::test::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = qs::test::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return qs::test::CountedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return qs::test::CountedAlloc(n); }
void operator delete(void* p) noexcept { qs::test::CountedFree(p); }
void operator delete[](void* p) noexcept { qs::test::CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { qs::test::CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { qs::test::CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { qs::test::CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { qs::test::CountedFree(p); }
