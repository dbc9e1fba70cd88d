#pragma once
// Counts every heap allocation made through operator new in this process (the benchmark replaces it).
#include <cstddef>

namespace qs::bench {
size_t AllocationCount();
// Called on every operator new while set (null: none); it must not allocate itself.
void SetAllocationHook(void (*hook)(size_t bytes));
}  // namespace qs::bench
