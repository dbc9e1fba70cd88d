#include "AllocationCounter.h"

#include "tests/support/CountingAllocator.h"  // the one counting allocator, shared with the steady-frame tests

size_t qs::bench::AllocationCount() { return size_t(qs::test::AllocationCount()); }
void qs::bench::SetAllocationHook(void (*hook)(size_t)) { qs::test::g_onAllocation = hook; }
