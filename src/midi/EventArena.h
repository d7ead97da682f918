#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Memory for the events of one file read: the events are placed one after another in large blocks
// instead of taking one heap allocation each. A block goes back to the system as a whole once the
// last event placed in it is released, wherever and whenever that happens; the arena itself lives
// only while it places events. Blocks are mapped memory aligned to their size: a block takes pages
// as they are touched (a small file costs a few), but for a large read (one expected to fill a
// block, or the second block on) asks for huge pages, which spare most of the page faults.
class EventArena {
  public:
    static constexpr std::size_t BlockSize = std::size_t{1} << 21;

    EventArena() = default;
    explicit EventArena(bool large) : blocks_(large ? 1 : 0) {}
    EventArena(const EventArena&) = delete;
    EventArena& operator=(const EventArena&) = delete;
    // The block in use is handed over to its events.
    ~EventArena();

    // While a scope stands, the events made on this thread are placed in the arena.
    class Scope {
      public:
        explicit Scope(EventArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        EventArena* previous_;
    };

    // Storage from this thread's arena, or null without one (or for an object too large). Inline:
    // a file read asks once per event.
    static void* Allocate(std::size_t size) {
        EventArena* arena = current_;
        if (!arena) return nullptr;
        size = (size + Alignment - 1) & ~(Alignment - 1);
        if (size > MaxObject) return nullptr;
        if (static_cast<std::size_t>(arena->end_ - arena->next_) < size) arena->StartBlock();
        void* p = arena->next_;
        arena->next_ += size;
        ++arena->placed_;
        lastPlaced_ = p;
        return p;
    }
    // Whether `p` is the storage this thread's arena placed last: an event's constructor asks.
    static bool Placed(const void* p) { return current_ && p == lastPlaced_; }
    // The storage of an arena event is no longer used.
    static void Release(const void* p);
    // Bytes of blocks mapped now, by every arena of the process (for memory figures).
    static std::size_t MappedBytes();

  private:
    struct Block;
    // The alignment of every event class (checked where the events are made).
    static constexpr std::size_t Alignment = 8;
    // Larger objects take heap memory of their own.
    static constexpr std::size_t MaxObject = BlockSize / 256;

    void StartBlock();
    void Seal();

    static inline constinit thread_local EventArena* current_ = nullptr;
    static inline constinit thread_local const void* lastPlaced_ = nullptr;

    Block* block_ = nullptr;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    int64_t placed_ = 0;
    int blocks_ = 0;
};
