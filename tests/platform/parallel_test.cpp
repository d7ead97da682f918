/*
 * Checks a parallel loop that cuts a range of items into slices and hands each slice to a callback
 * as a begin and an end. The tests cover which items are visited, whether slices really run at
 * once, how an exception gets out, and calls nested in a slice. Shared counters are atomic because
 * callbacks may run on several threads.
 */
#include "platform/core/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every item is visited once, whatever the count against the slice: fewer than a slice, a
// remainder, none; shared, in slices no larger than asked, else in one call.
TEST(ParallelFor, VisitsEveryItemOnceInWholeSlices) {
    struct Case {
        size_t count, grain, threads;
    } cases[] = {{0, 4, 8}, {3, 4, 8}, {1000, 7, 8}, {4096, 512, 8}, {100000, 512, 3}, {50, 1, 1}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> seen(c.count);
        std::atomic<int> badSlices{0};
        // Work is shared only when it fills two slices. 3 items at a grain of 4 come in one call;
        // 1000 at a grain of 7 give 142 full slices and 6 items over.
        const bool shared = c.threads > 1 && parallel::Threads() > 1 && c.count >= 2 * c.grain;
        const size_t largest = shared ? c.grain : c.count;
        parallel::For(c.count, c.grain, c.threads, [&](size_t begin, size_t end) {
            // Counted here and checked once after the loop, so a bad slice is reported together
            // with its case.
            if (end <= begin || end - begin > largest || end > c.count) ++badSlices;
            for (size_t i = begin; i < end; ++i) ++seen[i];
        });
        EXPECT_EQ(badSlices, 0) << c.count << " / " << c.grain;
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i], 1) << c.count << " / " << c.grain << " at " << i;
    }
}

TEST(ParallelFor, SharesTheWorkAndPassesOnAThrownErrorAfterEverySlice) {
    if (parallel::Threads() < 2) GTEST_SKIP() << "one core";
    // Slices that wait for one another finish only when they run at once.
    std::atomic<int> arrived{0};
    parallel::For(2, 1, 2, [&](size_t, size_t) {
        ++arrived;
        while (arrived < 2) std::this_thread::yield();
    });
    EXPECT_EQ(arrived, 2);

    std::atomic<int> done{0};
    EXPECT_THROW(parallel::For(64, 1, 8,
                               [&](size_t begin, size_t) {
                                   // With a grain of 1, begin is the slice's number. Slice 5
                                   // throws before the increment, leaving 63 of 64.
                                   if (begin == 5) throw std::runtime_error("slice 5");
                                   ++done;
                               }),
                 std::runtime_error);
    EXPECT_EQ(done, 63) << "the other slices still ran";
}

TEST(ParallelFor, ACallFromInsideASliceRunsThere) {
    std::atomic<int> inner{0};
    parallel::For(8, 1, 8, [&](size_t, size_t) {
        const std::thread::id self = std::this_thread::get_id();
        // The nested call must stay on the thread of its outer slice. However it cuts its 4 items,
        // the lengths add up to 4, and 8 outer slices give 32.
        parallel::For(4, 1, 8, [&](size_t b, size_t e) {
            EXPECT_EQ(std::this_thread::get_id(), self);
            inner += static_cast<int>(e - b);
        });
    });
    EXPECT_EQ(inner, 32);
}

}  // namespace
