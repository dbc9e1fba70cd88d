#include "AllocationCounter.h"

#include "tests/support/CountingAllocator.h"  // the binary's one counting allocator

long qs::test::HeapAllocations() { return AllocationCount(); }
