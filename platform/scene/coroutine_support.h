#pragma once

// The coroutine library types the routines are written with. Older standard libraries
// (the browser build's) ship them only under std::experimental, which their compiler
// still accepts for C++20 coroutines; everywhere else they are the standard ones.
#if __has_include(<coroutine>)
#include <coroutine>
namespace game::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace game::coro
#else
#include <experimental/coroutine>
// Their compiler warns at every coroutine that the experimental names are going away; they
// are the only ones that library has, so the warning says nothing here.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace game::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace game::coro
#endif
