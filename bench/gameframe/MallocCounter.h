#pragma once
// Counts every malloc, calloc and realloc of the process, the GL driver's included (the program replaces them).
#include <cstddef>

namespace qs::bench {
size_t MallocCount();
}
