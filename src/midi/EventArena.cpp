#include "midi/EventArena.h"

#include <sys/mman.h>

#include <condition_variable>
#include <deque>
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
    // Blocks faulted in and waiting for the reader, at most.
    static constexpr std::size_t Ahead = 6;
    // Blocks a helper maps at once (one mapping for several spares the address space's lock,
    // which the other helpers' page faults share).
    static constexpr std::size_t Run = 8;

    // Without a thread to spare the supply has failed, and the reader maps its own blocks.
    BlockSupply() {
        try {
            for (int i = 0; i < Helpers; ++i) helpers_.emplace_back([this] { Supply(); });
        } catch (const std::system_error&) {
            if (helpers_.empty()) failed_ = true;  // no helper runs to read it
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
        for (void* block : ready_) UnmapBlock(block);
    }
    BlockSupply(const BlockSupply&) = delete;
    BlockSupply& operator=(const BlockSupply&) = delete;

    // The next block made ahead, or null once the helpers can make none (the reader maps its own).
    void* Take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || failed_; });
        if (ready_.empty()) return nullptr;
        void* block = ready_.front();
        ready_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return block;
    }

  private:
    void Supply() {
        // Blocks this helper has mapped and not yet faulted in.
        std::vector<void*> run;
        struct GiveBack {
            std::vector<void*>& run;
            ~GiveBack() {
                for (void* block : run) UnmapBlock(block);
            }
        } giveBack{run};
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return stopping_ || failed_ || ready_.size() + making_ < Ahead; });
            if (stopping_ || failed_) return;
            ++making_;
            lock.unlock();
            void* block = nullptr;
            try {
                if (run.empty()) {
                    std::byte* blocks = MapBlocks(Run, true);
                    for (std::size_t i = Run; i-- > 0;) run.push_back(blocks + i * EventArena::BlockSize);
                }
                block = run.back();
                run.pop_back();
                madvise(block, EventArena::BlockSize, MADV_POPULATE_WRITE);
            } catch (const std::bad_alloc&) {
            }
            lock.lock();
            --making_;
            if (block)
                ready_.push_back(block);
            else
                failed_ = true;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<void*> ready_;
    std::size_t making_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::vector<std::thread> helpers_;
};

// The supplies of the arenas whose reads have grown large, by arena: an arena has no member for
// one, and a read asks only once a block.
std::mutex suppliesMutex;
std::unordered_map<const EventArena*, std::unique_ptr<BlockSupply>> supplies;

// Past this many blocks a read is taken to be a large one and gets its blocks made ahead.
constexpr int SuppliedFromBlock = 4;

void* SuppliedBlock(const EventArena* arena) {
    std::unique_ptr<BlockSupply>* supply;
    {
        std::lock_guard lock(suppliesMutex);
        supply = &supplies[arena];
        if (!*supply) *supply = std::make_unique<BlockSupply>();
    }
    // Only the arena's own thread reaches its entry, and only it removes it.
    return (*supply)->Take();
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
}
}  // namespace

struct alignas(16) EventArena::Block {
    std::atomic<int64_t> live{Bias};
};

EventArena::~EventArena() {
    Seal();
    if (blocks_ > SuppliedFromBlock) EndSupply(this);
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
    void* memory = blocks_ >= SuppliedFromBlock ? SuppliedBlock(this) : nullptr;
    if (!memory) memory = MapBlock(blocks_ > 0);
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
