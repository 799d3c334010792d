#pragma once
// The one place that names the coroutine header, so that a toolchain with only the
// experimental form needs a change here alone.
#if __has_include(<coroutine>)
#include <coroutine>
namespace bf::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace bf::coro
#else
#include <experimental/coroutine>
namespace bf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace bf::coro
#endif
