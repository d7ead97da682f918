// Pooled note objects. A note leaving the view goes, with its parts, under the inactive pool
// object instead of being destroyed, and the next note of the same make takes it again, reset to
// a fresh object's state: a dense piece sends thousands of notes a second through the view, and
// making and destroying their objects (each renderer joins and leaves the scene's lists) costs
// more than the notes' drawing.

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"
#include "visuals/notes/NoteStyles.h"

namespace {

constexpr int kPooled = 1, kWithTrace = 2, kWithOutline = 4;

void ResetTransform(GameObject* go) {
    if (!go) return;
    Transform* t = go->transform();
    t->localPosition = {};
    t->localRotation = Quaternion{};
    t->localScale = {1, 1, 1};
}

// The state a sprite renderer is made with.
void ResetSpriteRenderer(SpriteRenderer* r) {
    if (!r) return;
    r->sprite.reset();
    r->color = Color(1, 1, 1, 1);
    r->drawMode = SpriteDrawMode::Simple;
    r->size = {1, 1};
    r->flipX = r->flipY = false;
    r->SetSharedMaterials({nullptr});
    r->SetPropertyBlock(MaterialPropertyBlock{});
    r->sortingOrder = 0;
    r->reflectionProbeUsage = ReflectionProbeUsage::Off;
    r->shadowCastingMode = ShadowCastingMode::Off;
    r->SetEnabled(true);
}

void ResetPart(const Handle<GameObject>& part) {
    if (!part) return;
    ResetTransform(part.Get());
    ResetSpriteRenderer(part->GetComponent<SpriteRenderer>().Get());
}

}  // namespace

int NoteAnimation::PoolKind() const {
    const SceneSingleton* s = Scene();
    // Editor notes, 3D bodies and labels keep the one-object-per-note life.
    if (!s || GetSimpleDraw() || s->NoteDimensions == "3D" || s->NoteLabelsOn) return 0;
    return kPooled | (IsCircle(s->NoteStyle) ? kWithTrace : 0) | (OutlineIsOn() ? kWithOutline : 0);
}

int NoteAnimation::PoolKindOf(const Note& n) {
    if (n.label || n.noteGlow || n.noteMeshFilter || n.boxCollider || n.noteObjectComponent || !n.note) return 0;
    return kPooled | (n.noteTrace ? kWithTrace : 0) | (n.outline ? kWithOutline : 0);
}

void NoteAnimation::ClearNotePool() {
    for (PooledNote& p : pooledNotes_)
        if (p.container) Destroy(p.container.Get());
    pooledNotes_.clear();
}

NoteAnimation::PooledNote NoteAnimation::TakePooledNote() {
    const int kind = PoolKind();
    if (kind != pooledKind_) {
        ClearNotePool();
        pooledKind_ = kind;
    }
    while (!pooledNotes_.empty()) {
        PooledNote p = pooledNotes_.back();
        pooledNotes_.pop_back();
        if (!p.container || !p.note || !p.body) continue;
        static_cast<NoteState&>(*p.note) = NoteState{};
        ResetTransform(p.container.Get());
        ResetPart(p.body);
        ResetPart(p.trace);
        ResetPart(p.outline);
        return p;
    }
    return {};
}

void NoteAnimation::ReleaseNotes(const std::vector<GameObject*>& containers) {
    const int kind = PoolKind();
    if (kind != pooledKind_) {
        ClearNotePool();
        pooledKind_ = kind;
    }
    if (!notePool_) {
        notePool_ = GameObject::Create("Note Pool", transform());
        notePool_->SetActive(false);
    }
    std::vector<Transform*> pooled;
    pooled.reserve(containers.size());
    for (GameObject* go : containers) {
        if (!go || !go->Alive()) continue;
        Handle<Note> n = go->GetComponent<Note>();
        if (n && n->batched && noteBatch) noteBatch->Remove(*n, leavingBehind_ && n->animationProgress >= 1);
        if (kind != 0 && n && PoolKindOf(*n) == kind) {
            pooledNotes_.push_back({go, n->note, n->noteTrace, n->outline, n});
            pooled.push_back(go->transform());
        } else {
            DestroyNote(go, n.Get());
        }
    }
    Transform::SetParentOfAll(pooled, notePool_->transform());

}
