#pragma once
// Events of the UI widgets: a list of listeners called in the order they were added.
//
// Two kinds of listener: persistent ones, wired by a template builder (they survive
// RemoveAllListeners, as a template's wiring does), and run-time ones that code adds and removes.
// Listeners may add or remove listeners while the event is being raised; the change counts from
// the next raise.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using ListenerId = uint64_t;

template <class... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId AddListener(Fn fn) { return Add(std::move(fn), false); }
    // Wiring that belongs to the object template; only RemoveListener(id) takes it away.
    ListenerId AddPersistentListener(Fn fn) { return Add(std::move(fn), true); }

    void RemoveListener(ListenerId id) {
        auto& list = *listeners_;
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
                   list.end());
    }
    // Removes the run-time listeners; the template's wiring stays.
    void RemoveAllListeners() {
        auto& list = *listeners_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.persistent; }),
                   list.end());
    }
    int GetListenerCount() const { return static_cast<int>(listeners_->size()); }
    int GetRuntimeListenerCount() const {
        return static_cast<int>(std::count_if(listeners_->begin(), listeners_->end(),
                                              [](const Entry& e) { return !e.persistent; }));
    }

    void Invoke(Args... args) const {
        // A copy: listeners may change the list, or destroy the widget that owns this event.
        auto keep = listeners_;
        std::vector<Fn> calls;
        calls.reserve(keep->size());
        for (const Entry& e : *keep) calls.push_back(e.fn);
        for (auto& fn : calls) fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        bool persistent;
        Fn fn;
    };
    ListenerId Add(Fn fn, bool persistent) {
        ListenerId id = ++nextId_;
        listeners_->push_back(Entry{id, persistent, std::move(fn)});
        return id;
    }
    std::shared_ptr<std::vector<Entry>> listeners_ = std::make_shared<std::vector<Entry>>();
    ListenerId nextId_ = 0;
};
