#pragma once
// The piece's notes of the plain bar look, drawn from baked chunks instead of one renderer each.
//
// Such a note only moves with the track time, and every note at the same speed: its body's
// geometry is baked once on the GPU and the chunk's matrix carries it down the view. The note
// objects stay what the rest of the program reads and changes; their body renderers are switched
// off while a chunk draws them. A chunk holds the notes of one band of depth, so drawing the
// chunks far to near, each sorted far to near, keeps the order the scene's sort gives single
// notes; a chunk grown too large is split in two. A chunk is baked again when one of its notes changes look, or when a note leaves it
// that may still be in view; the notes that left behind the keyboard wait in the chunk until it
// empties.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/baked_sprites.h"
#include "platform/render/scene.h"

class Note;

// Whether a note standing at `at` lies off where the batch draws it (`drawn`), beyond what
// float rounding of the motion gives.
bool NoteBatchStandsApart(Vector3 at, Vector3 drawn);

class NoteBatch {
  public:
    // Starts drawing a note: `base` is where its container stands at track time 0, `velocity`
    // how far it moves a second. A velocity other than the batch's gives its notes back first.
    void Add(Note& note, Vector3 base, Vector3 velocity);
    // The note changed look: its chunk is baked again before its next picture.
    void Touch(const Note& note);
    // The note leaves the batch; `behind`: it left past the keyboard, where time only takes it
    // further, so its chunk need not be baked again for it.
    void Remove(Note& note, bool behind);
    // Every note back to its own renderer, marked as given back.
    void Clear();

    // Bakes what changed and adds the chunks, moved to `trackTime`, under `parent` to the list.
    void Submit(DrawList& list, const Matrix4x4& parent, float trackTime, int sortingOrder);

    size_t NoteCount() const { return notes_; }
    // The note is drawn from its chunk as last baked: nothing asks for the chunk to be baked again.
    bool Baked(const Note& note) const;
    size_t ChunkCount() const { return chunks_.size(); }
    Vector3 velocity() const { return velocity_; }

  private:
    struct Chunk {
        std::vector<Handle<Note>> notes;  // dead ones (left behind) stay until a bake
        std::vector<char> left;           // per note: it left the batch
        BakedSprites baked;
        bool dirty = true;
        int live = 0;
        bool holdsLeft = false;
        double bakedAt = 0;  // track time the baked geometry stands at
    };
    Chunk* ChunkOf(const Note& note);
    void Bake(Chunk& chunk, double trackTime);
    // The chunk's notes in order and their geometry as staged for the GPU; touches only the chunk.
    BakedSprites::Staged Stage(Chunk& chunk, double trackTime);
    void Unbatch(Note& note);

    // Splits a chunk grown past its size in two at its middle depth.
    void Split(float low);

    // By the lowest depth each takes; together they take every depth.
    std::map<float, Chunk> chunks_;
    Vector3 velocity_{0, 0, 0};
    uint32_t order_ = 0;
    size_t notes_ = 0;
    float lastTime_ = 0;
};

// Draws the note batch of the notes manager for each camera that sees the notes' layer.
class NoteBatchRenderer : public Renderer {
  public:
    std::shared_ptr<NoteBatch> batch;
    Handle<GameObject> notesParent;
    std::function<float()> trackTime;
    void Submit(DrawList& list) override;
};
