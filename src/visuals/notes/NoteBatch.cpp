#include "visuals/notes/NoteBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/parallel.h"
#include "visuals/notes/Note.h"

namespace {

// Notes a chunk holds before it is split: a light piece draws from one chunk, a dense one bakes
// only the chunks that new notes reach.
constexpr int kChunkNotes = 4096;
// Notes due to be baked in one picture from which their chunks are baked on several cores.
constexpr size_t kParallelBakeNotes = 4096;

bool SameVelocity(Vector3 a, Vector3 b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f * std::max(1.0f, std::fabs(x)); };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

Matrix4x4 LocalMatrix(const Transform& t) {
    return Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
}

}  // namespace

bool NoteBatchStandsApart(Vector3 at, Vector3 drawn) {
    auto off = [](float a, float b) { return std::fabs(a - b) > 1e-4f * std::max(1.0f, std::fabs(a)); };
    return off(at.x, drawn.x) || off(at.y, drawn.y) || off(at.z, drawn.z);
}

NoteBatch::Chunk* NoteBatch::ChunkOf(const Note& note) {
    if (!note.batched) return nullptr;
    auto it = chunks_.find(note.batchChunk);
    return it == chunks_.end() ? nullptr : &it->second;
}

void NoteBatch::Add(Note& note, Vector3 base, Vector3 velocity) {
    if (notes_ > 0 && !SameVelocity(velocity, velocity_)) Clear();
    if (notes_ == 0) velocity_ = velocity;
    if (chunks_.empty()) chunks_.try_emplace(-INFINITY);
    auto it = std::prev(chunks_.upper_bound(base.z));
    note.batched = true;
    note.batchGivenBack = false;
    note.batchBase = base;
    note.batchOrder = order_++;
    note.batchChunk = it->first;
    Chunk& chunk = it->second;
    note.batchSlot = static_cast<uint32_t>(chunk.notes.size());
    chunk.notes.emplace_back(&note);
    chunk.left.push_back(0);
    chunk.dirty = true;
    ++chunk.live;
    ++notes_;
    if (note.noteSpriteRenderer) note.noteSpriteRenderer->SetEnabled(false);
    if (chunk.live > kChunkNotes) Split(it->first);
}

void NoteBatch::Split(float low) {
    Chunk& chunk = chunks_.at(low);
    std::vector<Handle<Note>> kept;
    for (size_t i = 0; i < chunk.notes.size(); ++i)
        if (!chunk.left[i] && chunk.notes[i]) kept.push_back(chunk.notes[i]);
    std::vector<float> depths;
    depths.reserve(kept.size());
    for (const Handle<Note>& n : kept) depths.push_back(n->batchBase.z);
    std::nth_element(depths.begin(), depths.begin() + static_cast<std::ptrdiff_t>(depths.size() / 2), depths.end());
    const float middle = depths[depths.size() / 2];
    // All at one depth: nothing to split at.
    if (!(middle > low) || chunks_.count(middle)) return;
    Chunk& upper = chunks_[middle];
    Chunk& lower = chunks_.at(low);
    lower.notes.clear();
    lower.left.clear();
    lower.live = 0;
    for (const Handle<Note>& h : kept) {
        Chunk& to = h->batchBase.z >= middle ? upper : lower;
        h->batchChunk = h->batchBase.z >= middle ? middle : low;
        h->batchSlot = static_cast<uint32_t>(to.notes.size());
        to.notes.push_back(h);
        to.left.push_back(0);
        ++to.live;
    }
    lower.dirty = upper.dirty = true;
}

bool NoteBatch::Baked(const Note& note) const {
    if (!note.batched) return false;
    auto it = chunks_.find(note.batchChunk);
    return it != chunks_.end() && !it->second.dirty;
}

void NoteBatch::Touch(const Note& note) {
    if (Chunk* chunk = ChunkOf(note)) chunk->dirty = true;
}

void NoteBatch::Remove(Note& note, bool behind) {
    Chunk* chunk = ChunkOf(note);
    if (!chunk) return;
    const size_t i = note.batchSlot;
    if (i < chunk->notes.size() && !chunk->left[i] && chunk->notes[i].Get() == &note) {
        chunk->left[i] = 1;
        chunk->holdsLeft = true;
        --chunk->live;
        --notes_;
    }
    if (!behind) chunk->dirty = true;
    const float key = note.batchChunk;
    Unbatch(note);
    // An emptied chunk's depths go to the chunk below it.
    if (chunk->live <= 0 && key != -INFINITY) chunks_.erase(key);
}

void NoteBatch::Unbatch(Note& note) {
    note.batched = false;
    // The note's own renderer draws it again, from the next position written.
    if (note.noteSpriteRenderer) note.noteSpriteRenderer->SetEnabled(true);
    note.writtenPosition = {NAN, NAN, NAN};
}

void NoteBatch::Clear() {
    for (auto& [key, chunk] : chunks_)
        for (size_t i = 0; i < chunk.notes.size(); ++i)
            if (!chunk.left[i])
                if (Note* n = chunk.notes[i].Get()) {
                    Unbatch(*n);
                    n->batchGivenBack = true;
                }
    chunks_.clear();
    notes_ = 0;
}

BakedSprites::Staged NoteBatch::Stage(Chunk& chunk, double trackTime) {
    // Only the notes still in the batch; those that left are dropped now.
    // In the order the scene's sort gives single notes (the lower depth first); the earlier
    // addition first among equals. Sorted by keys read once: a dense piece bakes tens of thousands
    // of notes a frame, and each note read is a miss.
    struct Key {
        float z;
        uint32_t order;
        uint32_t slot;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(std::max(chunk.live, 0)));
    for (size_t i = 0; i < chunk.notes.size(); ++i)
        if (!chunk.left[i] && chunk.notes[i]) {
            const Note& n = *chunk.notes[i];
            keys.push_back({n.batchBase.z, n.batchOrder, static_cast<uint32_t>(i)});
        }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.z != b.z) return a.z < b.z;
        return a.order < b.order;
    });
    std::vector<Handle<Note>> kept;
    kept.reserve(keys.size());
    for (const Key& k : keys) kept.push_back(std::move(chunk.notes[k.slot]));
    std::vector<BakedSprites::Entry> entries;
    entries.reserve(kept.size());
    for (const Handle<Note>& h : kept) {
        const Note& n = *h;
        if (!n.noteSpriteRenderer || !n.note || !n.noteContainer) continue;
        const Transform& c = *n.noteContainer->transform();
        const Vector3 at{static_cast<float>(n.batchBase.x + velocity_.x * trackTime),
                         static_cast<float>(n.batchBase.y + velocity_.y * trackTime),
                         static_cast<float>(n.batchBase.z + velocity_.z * trackTime)};
        entries.push_back({n.noteSpriteRenderer.Get(), Matrix4x4::TRS(at, c.localRotation, c.localScale) *
                                                           LocalMatrix(*n.note->transform())});
    }
    BakedSprites::Staged staged = BakedSprites::Stage(entries);
    for (size_t i = 0; i < kept.size(); ++i) kept[i]->batchSlot = static_cast<uint32_t>(i);
    chunk.notes = std::move(kept);
    chunk.left.assign(chunk.notes.size(), 0);
    chunk.live = static_cast<int>(chunk.notes.size());
    chunk.holdsLeft = false;
    chunk.bakedAt = trackTime;
    chunk.dirty = false;
    return staged;
}

void NoteBatch::Bake(Chunk& chunk, double trackTime) { chunk.baked.Upload(Stage(chunk, trackTime)); }

void NoteBatch::Submit(DrawList& list, const Matrix4x4& parent, float trackTime, int sortingOrder) {
    // Time went back: the notes that left behind would come into view again.
    const bool back = trackTime < lastTime_;
    lastTime_ = trackTime;
    std::vector<Chunk*> due;
    size_t dueNotes = 0;
    for (auto& [key, chunk] : chunks_)
        if (chunk.dirty || (back && chunk.holdsLeft)) {
            due.push_back(&chunk);
            dueNotes += chunk.notes.size();
        }
    if (due.size() > 1 && dueNotes >= kParallelBakeNotes) {
        // Each chunk's notes are its own: their geometry is worked out on several cores, then
        // handed to the GPU here, where the context is current.
        SpriteRenderer::DefaultMaterial();  // made once, before any thread might ask for it
        std::vector<BakedSprites::Staged> staged(due.size());
        parallel::For(due.size(), 1, parallel::Threads(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) staged[i] = Stage(*due[i], trackTime);
        });
        for (size_t i = 0; i < due.size(); ++i) due[i]->baked.Upload(std::move(staged[i]));
    } else {
        for (Chunk* chunk : due) Bake(*chunk, trackTime);
    }
    for (auto& [key, chunk] : chunks_) {
        const float dt = static_cast<float>(trackTime - chunk.bakedAt);
        list.AddBaked(&chunk.baked, parent * Matrix4x4::Translate(velocity_ * dt), sortingOrder);
    }
}

void NoteBatchRenderer::Submit(DrawList& list) {
    if (!batch || !notesParent || !trackTime) return;
    batch->Submit(list, notesParent->transform()->localToWorldMatrix(), trackTime(), sortingOrder);
}
