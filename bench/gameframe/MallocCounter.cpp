#include "MallocCounter.h"

#include <atomic>

// glibc's own entry points; the definitions below take the place of malloc for every library of the process.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {
std::atomic<size_t> g_mallocs{0};  // the driver allocates from its worker threads too
}

extern "C" {
void* malloc(size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

size_t qs::bench::MallocCount() { return g_mallocs.load(std::memory_order_relaxed); }
