// This binary's one counting allocator, apart from the tests so that the compiler never sees a test's new and
// delete next to the replaced functions.
#include "tests/game/player/AllocationCounter.h"

#include "tests/support/CountingAllocator.h"

long qs::test::HeapAllocations() { return AllocationCount(); }
