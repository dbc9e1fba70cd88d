// The binary's one counting allocator, in a file of its own so that no test's news and deletes inline it.
#include "tests/support/CountingAllocator.h"

namespace qs::test {
long HeapAllocations() { return AllocationCount(); }
}  // namespace qs::test
