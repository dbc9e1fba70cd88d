#pragma once
// Heap allocations of this test program so far, counted by its one counting allocator (CountingAllocator.h),
// which the program links in as the library qs_allocation_counter (its deps.cmake: list(APPEND QS_TEST_DEPS
// qs_allocation_counter)). It lives in a source file of its own, apart from the tests, so that the compiler never
// sees a test's new and delete next to the replaced functions.
namespace qs::test {
long HeapAllocations();
}  // namespace qs::test
