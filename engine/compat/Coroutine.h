#pragma once
// The standard coroutine names, wherever the standard library keeps them. The browser toolchain's libc++
// still ships them only as <experimental/coroutine>; everything else includes this header instead of
// <coroutine>, so that gap is bridged here alone.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The compiler finds the traits there too, and warns at every coroutine; for the rest of the file.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
