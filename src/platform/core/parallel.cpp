/*
 * Splits a range into slices that the caller and a fixed set of worker threads take from one
 * shared counter. For decides how many threads a pass is worth and either calls the body inline or
 * hands it to Pool::Run, which publishes the pass under mutex_, works through slices itself and
 * waits for the helpers. The per-thread insideBody flag keeps a body running in a pool pass from
 * entering Run again.
 */
#include "platform/core/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace parallel {
namespace {

// At most this many threads: the passes are bound by memory, and the rasteriser's threads want
// the other cores.
constexpr size_t kMaxThreads = 8;

// A nested Run would wait for runMutex_, which its own outer pass holds, and never return.
thread_local bool insideBody = false;

class Pool {
  public:
    Pool() {
        // hardware_concurrency may return 0, hence the floor of 1; one worker fewer is started
        // because the caller works too.
        const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
        const size_t workers = std::min(cores, kMaxThreads) - 1;
        for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    size_t Threads() const { return threads_.size() + 1; }

    void Run(size_t count, size_t grain, size_t helpers, const std::function<void(size_t, size_t)>& body) {
        // One pass at a time: a second caller waits for the first.
        std::lock_guard<std::mutex> running(runMutex_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            body_ = &body;
            count_ = count;
            grain_ = grain;
            next_.store(0);
            error_ = nullptr;
            helpers_ = helpers;
            busy_ = 0;
            // Marks a new pass: a worker compares this with the last generation it saw, so it
            // joins a pass once at most.
            ++generation_;
        }
        wake_.notify_all();
        Slices();
        // No slice is left by now, and helpers_ = 0 keeps late wakers out. The body belongs to the
        // caller, so Run may not return while busy_ counts a thread that could still call it.
        std::unique_lock<std::mutex> lock(mutex_);
        // The pass ends when no helper still holds a slice and none is left to take.
        helpers_ = 0;
        done_.wait(lock, [this] { return busy_ == 0; });
        body_ = nullptr;
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

  private:
    void Slices() {
        insideBody = true;
        for (;;) {
            const size_t begin = next_.fetch_add(grain_);
            // Count 10 with grain 4 gives begins 0, 4 and 8; the last slice ends at 10, and a
            // begin of 12 ends the loop.
            if (begin >= count_) break;
            try {
                (*body_)(begin, std::min(count_, begin + grain_));
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!error_) error_ = std::current_exception();
            }
        }
        insideBody = false;
    }

    void Work() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && helpers_ > 0); });
            if (stopping_) return;
            seen = generation_;
            // Takes a helper place and counts as busy before the lock is released, so Run can't
            // miss this thread.
            --helpers_;
            ++busy_;
            lock.unlock();
            Slices();
            lock.lock();
            if (--busy_ == 0) done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t, size_t)>* body_ = nullptr;
    size_t count_ = 0, grain_ = 1, helpers_ = 0, busy_ = 0;
    std::atomic<size_t> next_{0};
    uint64_t generation_ = 0;
    bool stopping_ = false;
    std::exception_ptr error_;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

size_t Threads() { return ThePool().Threads(); }

void For(size_t count, size_t grain, size_t maxThreads, const std::function<void(size_t, size_t)>& body) {
    grain = std::max<size_t>(grain, 1);
    const size_t slices = (count + grain - 1) / grain;
    const size_t threads = std::min({maxThreads, slices, insideBody ? size_t{1} : Threads()});
    if (threads <= 1) {
        if (count > 0) body(0, count);
        return;
    }
    ThePool().Run(count, grain, threads - 1, body);
}

}  // namespace parallel
