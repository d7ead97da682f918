#include "midi/EventArena.h"

#include <sys/mman.h>

#include <new>

namespace {
// A block's count starts this high, so that events released while the block is still in use never
// bring it to zero; sealing takes the bias off and adds the number of events placed.
constexpr int64_t Bias = int64_t{1} << 62;
std::atomic<std::size_t> mapped{0};

// A block's worth of memory aligned to its size. A mapping twice the size always holds one such
// span; the parts around it are given back at once.
void* MapBlock(bool hugePages) {
    constexpr std::size_t size = EventArena::BlockSize;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    if (reinterpret_cast<uintptr_t>(memory) % size != 0) {
        munmap(memory, size);
        memory = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
        const uintptr_t aligned = (start + size - 1) & ~(uintptr_t{size} - 1);
        if (aligned > start) munmap(memory, aligned - start);
        if (aligned + size < start + 2 * size) munmap(reinterpret_cast<void*>(aligned + size), start + size - aligned);
        memory = reinterpret_cast<void*>(aligned);
    }
    if (hugePages) madvise(memory, size, MADV_HUGEPAGE);
    mapped.fetch_add(size, std::memory_order_relaxed);
    return memory;
}

void UnmapBlock(void* block) {
    munmap(block, EventArena::BlockSize);
    mapped.fetch_sub(EventArena::BlockSize, std::memory_order_relaxed);
}
}  // namespace

struct alignas(16) EventArena::Block {
    std::atomic<int64_t> live{Bias};
};

EventArena::~EventArena() { Seal(); }

EventArena::Scope::Scope(EventArena& arena) : previous_(current_) { current_ = &arena; }
EventArena::Scope::~Scope() {
    current_ = previous_;
    lastPlaced_ = nullptr;
}

void EventArena::Release(const void* p) {
    Block* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{BlockSize} - 1));
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        UnmapBlock(block);
    }
}

std::size_t EventArena::MappedBytes() { return mapped.load(std::memory_order_relaxed); }

void EventArena::StartBlock() {
    Seal();
    void* memory = MapBlock(blocks_++ > 0);
    block_ = new (memory) Block();
    next_ = static_cast<std::byte*>(memory) + sizeof(Block);
    end_ = static_cast<std::byte*>(memory) + BlockSize;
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
        UnmapBlock(block);
    }
}
