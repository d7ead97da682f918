/*
 * Stores each distinct text once in a table for the whole process. The constructor searches and
 * extends it under a mutex, and Text() then indexes it without locking.
 */
#include "midi/SharedName.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {
struct NameTable {
    std::array<std::string, 256> names;  // entries never move once written
    std::atomic<int> count{1};           // entry 0 is the empty text
    std::mutex mutex;
};

NameTable& Table() {
    static NameTable table;
    return table;
}
}  // namespace

SharedName::SharedName(std::string_view text) {
    if (text.empty()) return;
    NameTable& table = Table();
    std::lock_guard lock(table.mutex);
    int count = table.count.load(std::memory_order_relaxed);
    // Entry 0 stands for the empty text, which has already returned above.
    for (int i = 1; i < count; ++i) {
        if (table.names[i] == text) {
            index_ = static_cast<uint8_t>(i);
            return;
        }
    }
    if (count == static_cast<int>(table.names.size())) throw std::length_error("Too many distinct names");
    table.names[count] = std::string(text);
    // Stored after the string is written, so the count covers finished entries.
    table.count.store(count + 1, std::memory_order_release);
    index_ = static_cast<uint8_t>(count);
}

const std::string& SharedName::Text() const {
    return Table().names[index_];
}
