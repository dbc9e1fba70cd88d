#pragma once
// Heap allocations of this test binary so far (its one counting allocator lives in AllocationCounter.cpp, apart
// from the tests, so that the compiler never sees a test's new and delete next to the replaced functions).
namespace qs::test {
long HeapAllocations();
}  // namespace qs::test
