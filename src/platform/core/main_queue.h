#pragma once
// The main-thread queue: any thread posts an action; the engine runs everything posted before
// the start of a frame at the start of that frame, in posting order. Actions posted while the
// queue is being run wait for the next frame.

#include <cstddef>
#include <functional>

class MainQueue {
  public:
    static void Post(std::function<void()> action);
    static void RunPending();  // engine side, main thread
    static std::size_t PendingCount();
    static void Clear();
};
