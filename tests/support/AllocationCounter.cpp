/*
 * Compiles the counting operators new and delete into a test program.
 */
#include "tests/support/AllocationCounter.h"

#include "tests/support/CountingAllocator.h"

long qs::test::HeapAllocations() { return AllocationCount(); }
