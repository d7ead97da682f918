#include "midi/EventArena.h"

#include <new>

namespace {
// A block's count starts this high, so that events released while the block is still in use never
// bring it to zero; sealing takes the bias off and adds the number of events placed.
constexpr int64_t Bias = int64_t{1} << 62;
// The alignment of every event class (checked where the events are made).
constexpr std::size_t Alignment = 8;

thread_local EventArena* current = nullptr;
thread_local const void* lastPlaced = nullptr;
}  // namespace

struct alignas(16) EventArena::Block {
    std::atomic<int64_t> live{Bias};
};

EventArena::~EventArena() { Seal(); }

EventArena::Scope::Scope(EventArena& arena) : previous_(current) { current = &arena; }
EventArena::Scope::~Scope() {
    current = previous_;
    lastPlaced = nullptr;
}

void* EventArena::Allocate(std::size_t size) { return current ? current->Place(size) : nullptr; }

bool EventArena::Placed(const void* p) { return current && p == lastPlaced; }

void EventArena::Release(const void* p) {
    Block* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{BlockSize} - 1));
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        ::operator delete(static_cast<void*>(block), std::align_val_t{BlockSize});
    }
}

void* EventArena::Place(std::size_t size) {
    size = (size + Alignment - 1) & ~(Alignment - 1);
    if (size > BlockSize / 8) return nullptr;
    if (!block_ || static_cast<std::size_t>(end_ - next_) < size) {
        Seal();
        void* memory = ::operator new(BlockSize, std::align_val_t{BlockSize});
        block_ = new (memory) Block();
        next_ = static_cast<std::byte*>(memory) + sizeof(Block);
        end_ = static_cast<std::byte*>(memory) + BlockSize;
    }
    void* p = next_;
    next_ += size;
    ++placed_;
    lastPlaced = p;
    return p;
}

void EventArena::Seal() {
    if (!block_) return;
    Block* block = block_;
    const int64_t adjust = placed_ - Bias;
    block_ = nullptr;
    next_ = end_ = nullptr;
    placed_ = 0;
    if (block->live.fetch_add(adjust, std::memory_order_acq_rel) + adjust == 0) {
        block->~Block();
        ::operator delete(static_cast<void*>(block), std::align_val_t{BlockSize});
    }
}
