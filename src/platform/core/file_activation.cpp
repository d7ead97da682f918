/*
 * Hands opened files to subscribers: Activate describes the path on the calling thread, then posts
 * a job to the main queue that calls the handlers.
 */
#include "platform/core/file_activation.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/main_queue.h"

namespace fs = std::filesystem;

namespace {
struct Subscriber {
    int id;
    FileActivation::Handler handler;
};
// Guards both the list and nextId.
std::mutex subscribersMutex;
std::vector<Subscriber> subscribers;
int nextId = 1;
}  // namespace

int FileActivation::Subscribe(Handler handler) {
    std::lock_guard lock(subscribersMutex);
    subscribers.push_back({nextId, std::move(handler)});
    // Ids are not reused, even after Clear, so a stale id cannot remove a later subscriber.
    return nextId++;
}

void FileActivation::Unsubscribe(int id) {
    std::lock_guard lock(subscribersMutex);
    std::erase_if(subscribers, [id](const Subscriber& s) { return s.id == id; });
}

void FileActivation::Clear() {
    std::lock_guard lock(subscribersMutex);
    subscribers.clear();
}

ActivatedFile FileActivation::Describe(const fs::path& path) {
    ActivatedFile file;
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec) full = path;
    file.path = full.string();
    file.name = full.filename().string();
    // On failure, as for a missing file or a folder, file_size returns the largest value, hence
    // the check that reports 0.
    const auto size = fs::file_size(full, ec);
    file.size = ec ? 0 : static_cast<std::uint64_t>(size);
    return file;
}

void FileActivation::Activate(const fs::path& path) {
    ActivatedFile file = Describe(path);
    MainQueue::Post([file] {
        // Handlers run on a copy with the lock released, so they may subscribe or unsubscribe
        // without deadlock; one removed during this loop is still called.
        std::vector<Subscriber> current;
        {
            std::lock_guard lock(subscribersMutex);
            current = subscribers;
        }
        for (const auto& s : current) s.handler(file);
    });
}
