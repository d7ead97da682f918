#pragma once
// Passes over many independent items (a dense piece's notes) split over the machine's cores: the
// calling thread takes a share too, and returns once every share is done.

#include <cstddef>
#include <functional>

namespace parallel {

// Runs body(begin, end) over [0, count) in slices of `grain` items, on up to `maxThreads` threads
// with the caller's; inline, in one call over the whole range, when the count is below two
// slices, on a one-core machine, or when called from inside a body. The body touches only its own items' state; the first exception a
// slice throws reaches the caller once every slice is done.
void For(size_t count, size_t grain, size_t maxThreads, const std::function<void(size_t, size_t)>& body);

// The threads For may use at most, the caller's included.
size_t Threads();

}  // namespace parallel
