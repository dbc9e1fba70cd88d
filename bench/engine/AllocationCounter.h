#pragma once
// Counts every heap allocation made through operator new in this process (the benchmark replaces it).
#include <cstddef>

namespace qs::bench {
size_t AllocationCount();
}
