#include "midi/EventArena.h"
#include "midi/EventArenaSupply.h"

#include <sys/mman.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {
// A block's count starts this high, so that events released while the block is still in use never
// bring it to zero; sealing takes the bias off and adds the number of events placed.
constexpr int64_t Bias = int64_t{1} << 62;
std::atomic<std::size_t> mapped{0};

// `count` blocks' worth of memory aligned to the block size; each block may be given back on its
// own. A mapping one block larger always holds such a span; the parts around it are given back
// at once.
std::byte* MapBlocks(std::size_t count, bool hugePages) {
    constexpr std::size_t block = EventArena::BlockSize;
    const std::size_t size = count * block;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    if (reinterpret_cast<uintptr_t>(memory) % block != 0) {
        munmap(memory, size);
        memory = mmap(nullptr, size + block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
        const uintptr_t aligned = (start + block - 1) & ~(uintptr_t{block} - 1);
        if (aligned > start) munmap(memory, aligned - start);
        if (aligned + size < start + size + block)
            munmap(reinterpret_cast<void*>(aligned + size), start + block - aligned);
        memory = reinterpret_cast<void*>(aligned);
    }
    if (hugePages) madvise(memory, size, MADV_HUGEPAGE);
    mapped.fetch_add(size, std::memory_order_relaxed);
    return static_cast<std::byte*>(memory);
}

void* MapBlock(bool hugePages) { return MapBlocks(1, hugePages); }

void UnmapBlock(void* block) {
    munmap(block, EventArena::BlockSize);
    mapped.fetch_sub(EventArena::BlockSize, std::memory_order_relaxed);
}

// Blocks of a large read mapped and faulted in ahead of it by helper threads. Fresh memory costs
// a page fault per page, and the system's zeroing of new pages can take longer than the reading
// of the events placed in them; helpers touch the next blocks while the reader fills this one.
class BlockSupply {
  public:
    static constexpr int Helpers = 3;
    // Blocks faulted in and waiting for the reader, with those being made, at most.
    static constexpr std::size_t Ahead = 4;
    // Blocks a helper maps at once (one mapping for several spares the address space's lock,
    // which the other helpers' page faults share).
    static constexpr std::size_t Run = 8;

    // Without a thread to spare the reader maps every block itself.
    BlockSupply() {
        helpers_.reserve(Helpers);
        for (int i = 0; i < Helpers; ++i) {
            try {
                helpers_.emplace_back([this] { Supply(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    // The blocks made and not taken are given back.
    ~BlockSupply() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& helper : helpers_) helper.join();
        for (; count_ > 0; --count_, head_ = (head_ + 1) % Ahead) UnmapBlock(ready_[head_]);
    }
    BlockSupply(const BlockSupply&) = delete;
    BlockSupply& operator=(const BlockSupply&) = delete;

    // The next block made ahead, or null when none is ready: the reader then maps its own rather
    // than wait for a helper (on a busy machine a helper may not run for a while).
    void* Take() {
        std::unique_lock lock(mutex_);
        if (count_ == 0) return nullptr;
        void* block = ready_[head_];
        head_ = (head_ + 1) % Ahead;
        --count_;
        lock.unlock();
        changed_.notify_all();
        return block;
    }

  private:
    // Blocks a helper has mapped and not yet faulted in; given back when it stops.
    struct RunOfBlocks {
        std::array<void*, Run> blocks{};
        std::size_t left = 0;
        ~RunOfBlocks() {
            while (left > 0) UnmapBlock(blocks[--left]);
        }
        // The next block, faulted in; null when there is no memory for another run.
        void* Next() {
            if (left == 0) {
                try {
                    std::byte* mappedRun = MapBlocks(BlockSupply::Run, true);
                    for (; left < BlockSupply::Run; ++left)
                        blocks[left] = mappedRun + (BlockSupply::Run - 1 - left) * EventArena::BlockSize;
                } catch (const std::bad_alloc&) {
                    return nullptr;
                }
            }
            void* block = blocks[--left];
            madvise(block, EventArena::BlockSize, MADV_POPULATE_WRITE);
            return block;
        }
    };

    void Supply() {
        RunOfBlocks run;
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return stopping_ || failed_ || count_ + making_ < Ahead; });
            if (stopping_ || failed_) return;
            ++making_;
            lock.unlock();
            void* block = run.Next();
            lock.lock();
            --making_;
            // Out of memory: the reader maps what it still needs, or fails as it would have.
            if (!block) failed_ = true;
            else ready_[(head_ + count_++) % Ahead] = block;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<void*, Ahead> ready_{};
    std::size_t head_ = 0, count_ = 0;
    std::size_t making_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::vector<std::thread> helpers_;
};

// The supplies of the arenas whose reads have grown large, by arena: an arena has no member for
// one, and a read asks only once a block.
std::mutex suppliesMutex;
std::unordered_map<const EventArena*, std::unique_ptr<BlockSupply>> supplies;

// From this block on a read is a large one: each block it maps itself is timed as it is faulted
// in, and the first slow one starts the helpers (where pages come quickly they would only take
// the reader's share of a busy machine).
constexpr int SupplyStartsAtBlock = 3;
// A fresh block faulted in more slowly than this is slow: new pages come at well over 4 GB/s
// from memory the system has at hand, but several times slower where it must first fetch or
// clear them.
constexpr double DefaultSlowBlockSeconds = 0.0005;
std::atomic<double> slowBlockSeconds{DefaultSlowBlockSeconds};

bool FaultsInSlowly(void* block) {
    const auto started = std::chrono::steady_clock::now();
    madvise(block, EventArena::BlockSize, MADV_POPULATE_WRITE);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >=
           slowBlockSeconds.load(std::memory_order_relaxed);
}

void StartSupply(const EventArena* arena) {
    std::unique_ptr<BlockSupply> supply = std::make_unique<BlockSupply>();
    std::lock_guard lock(suppliesMutex);
    supplies[arena] = std::move(supply);
}

// The arena's helpers, or null. Only the arena's own thread reaches its entry, and only it
// removes it.
BlockSupply* SupplyOf(const EventArena* arena) {
    std::lock_guard lock(suppliesMutex);
    auto it = supplies.find(arena);
    return it == supplies.end() ? nullptr : it->second.get();
}

void EndSupply(const EventArena* arena) {
    std::unique_ptr<BlockSupply> supply;
    {
        std::lock_guard lock(suppliesMutex);
        auto it = supplies.find(arena);
        if (it == supplies.end()) return;
        supply = std::move(it->second);
        supplies.erase(it);
    }
    // The helpers stop here, outside the lock.
}
}  // namespace

void EventArenaSupply::SetSlowBlockSeconds(double seconds) {
    slowBlockSeconds.store(seconds < 0 ? DefaultSlowBlockSeconds : seconds, std::memory_order_relaxed);
}

struct alignas(16) EventArena::Block {
    std::atomic<int64_t> live{Bias};
};

EventArena::~EventArena() {
    Seal();
    if (blocks_ > SupplyStartsAtBlock) EndSupply(this);
}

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
    BlockSupply* supply = blocks_ > SupplyStartsAtBlock ? SupplyOf(this) : nullptr;
    void* memory = supply ? supply->Take() : nullptr;
    if (!memory) {
        memory = MapBlock(blocks_ > 0);
        if (blocks_ >= SupplyStartsAtBlock && !supply && FaultsInSlowly(memory)) StartSupply(this);
    }
    ++blocks_;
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
