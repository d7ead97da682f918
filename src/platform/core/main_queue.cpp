/*
 * Keeps posted actions in one mutex-guarded vector that RunPending swaps out whole, so the actions
 * run unlocked and may themselves call Post or Clear without deadlock.
 */
#include "platform/core/main_queue.h"

#include <mutex>
#include <vector>

#include "platform/core/log.h"

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> pending;
}  // namespace

void MainQueue::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(queueMutex);
    pending.push_back(std::move(action));
}

void MainQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(pending);
    }
    for (auto& action : batch) {
        // A throwing action is logged and the rest of the batch still runs.
        try {
            action();
        } catch (const std::exception& e) {
            LogError("Main-thread action failed: ", e.what());
        } catch (...) {
            LogError("Main-thread action failed");
        }
    }
}

std::size_t MainQueue::PendingCount() {
    std::lock_guard lock(queueMutex);
    return pending.size();
}

// Actions already swapped into RunPending's batch are not dropped.
void MainQueue::Clear() {
    std::lock_guard lock(queueMutex);
    pending.clear();
}
