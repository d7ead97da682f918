/*
 * Owns every game object and component and drives them from creation through the frame callbacks
 * to deletion. SceneRuntime holds the shared state; the Transform, Component and GameObject
 * methods and the free functions work on it. Attach registers a component and Activate gives it
 * Awake and OnEnable, put off while a SceneBuild is open; RunStarts then makes it eligible for the
 * update passes. Destruction has two stages: the destroy functions run the callbacks and mark the
 * life tokens dead, and FreeDead releases the memory later. Since a callback may create, move or
 * destroy objects, loops around callbacks use handles, copies or fixed counts.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <map>
#include <typeinfo>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_internal.h"

// The engine's private side of the scene: ownership, registries and the life-cycle passes.
struct SceneRuntime {
    static SceneRuntime& Get() {
        static SceneRuntime r;
        return r;
    }

    // Transforms without a parent, in sibling order; this list plays the part that children_ plays
    // for the others.
    std::vector<Transform*> roots;
    std::vector<Component*> components;  // creation order; nullptr where one was removed
    std::vector<std::uint8_t> frameCalls;  // each one's frameCalls_, side by side: the passes read only these
    // Number of nullptr entries in components, so that Compact can return at once when there are
    // none.
    std::size_t holes = 0;
    // Those with a frame call that have not started, and those with a fixed update, in creation
    // order: the fixed steps, up to scores of them a frame, visit only these, not every component.
    std::vector<Handle<Component>> unstarted, fixedUpdaters;
    std::vector<Handle<GameObject>> pendingObjects;
    std::vector<Handle<Component>> pendingComponents;
    // Number of SceneBuild scopes now open. While it is above zero, components that would get
    // Awake are put in deferred instead.
    int buildDepth = 0;
    std::vector<Handle<Component>> deferred;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
    std::function<Handle<GameObject>(const std::string&)> templateFallback;
    // Declared last so they are destroyed first, while the lists above still exist.
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    // Every live object, each knowing its place (ownedAt_): a removal moves the last one into it.
    std::vector<std::unique_ptr<GameObject>> objects;

    // Runs one life-cycle callback; a throwing callback is logged and the frame goes on.
    static void Call(Component* c, void (Component::*fn)(), const char* what) {
        // The exception must stop here, or one failing component would end the pass for all those
        // after it.
        try {
            (c->*fn)();
        } catch (const std::exception& e) {
            LogError(what, " failed on \"", c->gameObject()->name, "\": ", e.what());
        } catch (...) {
            LogError(what, " failed on \"", c->gameObject()->name, "\"");
        }
    }

    // Returns handles rather than pointers, because a callback run on one component may destroy
    // the next or grow the list being walked.
    static std::vector<Handle<Component>> ComponentsOf(const GameObject* go) {
        std::vector<Handle<Component>> out;
        out.reserve(go->components_.size());
        for (auto& c : go->components_)
            if (!c->destroying_) out.emplace_back(c.get());
        return out;
    }
    static std::vector<Handle<GameObject>> ChildrenOf(const GameObject* go) {
        std::vector<Handle<GameObject>> out;
        for (Transform* t : go->transform_.children_) out.emplace_back(t->gameObject());
        return out;
    }

    // Awake once, then OnEnable when the component is enabled and its object active.
    void Activate(Component* c) {
        if (buildDepth > 0 && !c->awoken_) {  // the build runs it at its end
            deferred.emplace_back(c);
            return;
        }
        // Awake may destroy this component or disable it, so the handle and all the conditions are
        // tested again before OnEnable. Awake itself runs on a disabled component too.
        Handle<Component> h(c);
        if (!c->awoken_) {
            c->awoken_ = true;
            Call(c, &Component::Awake, "Awake");
        }
        if (h && c->enabled_ && !c->enableCalled_ && !c->destroying_ && c->gameObject_->activeInHierarchy()) {
            // Set before the call, so that an OnEnable which disables its own component still gets
            // the matching OnDisable, and a nested Activate does not call OnEnable again.
            c->enableCalled_ = true;
            Call(c, &Component::OnEnable, "OnEnable");
        }
    }
    void Deactivate(Component* c) {
        // OnDisable is paired with an earlier OnEnable; a component that was never enabled gets
        // neither.
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Call(c, &Component::OnDisable, "OnDisable");
        }
    }

    // Parents come before children. The active state is read again for each component, since an
    // earlier callback may have hidden the object; a child switched off itself keeps its whole
    // subtree inactive.
    void PropagateActive(GameObject* go) {
        for (auto& h : ComponentsOf(go))
            if (h && go->activeInHierarchy()) Activate(h.Get());
        for (auto& child : ChildrenOf(go))
            if (child && child->activeSelf_ && child->activeInHierarchy()) PropagateActive(child.Get());
    }
    void PropagateInactive(GameObject* go) {
        for (auto& h : ComponentsOf(go)) {
            if (!h) continue;
            Deactivate(h.Get());
            // Runs for disabled components as well. Disabling a component through SetEnabled
            // leaves its routines running, while deactivating its object ends them.
            if (h) routinedetail::StopOwnedBy(h.Get());
        }
        for (auto& child : ChildrenOf(go))
            if (child && child->activeSelf_) PropagateInactive(child.Get());
    }

    // Reads frameCalls_ once, so the flags must be set before the component is attached. With
    // flags of 0 it enters neither list below and gets no Start from RunStarts.
    void Register(Component* c) {
        c->registryIndex_ = components.size();
        components.push_back(c);
        frameCalls.push_back(c->frameCalls_);
        if (c->frameCalls_ != 0) unstarted.emplace_back(c);
        if (c->frameCalls_ & kFrameFixedUpdate) fixedUpdaters.emplace_back(c);
    }
    void Unregister(Component* c) {
        // Checks that the slot still holds this component, so a second call does nothing. That
        // happens regularly: destruction unregisters, and ~Component does so again.
        if (c->registryIndex_ < components.size() && components[c->registryIndex_] == c) {
            // The slot is emptied, not erased, so the indexes of the others stay valid for a pass
            // that is walking the list.
            components[c->registryIndex_] = nullptr;
            frameCalls[c->registryIndex_] = 0;
            ++holes;
        }
    }
    // Closes the gaps while keeping creation order. From [A, null, B], A keeps index 0, B moves to
    // 1 and both lists shrink to 2. Each registryIndex_ must follow its component, or Unregister
    // would miss it.
    void Compact() {
        if (holes == 0) return;
        std::size_t w = 0;
        for (Component* c : components)
            if (c) {
                c->registryIndex_ = w;
                frameCalls[w] = c->frameCalls_;
                components[w++] = c;
            }
        components.resize(w);
        frameCalls.resize(w);
        holes = 0;
    }

    std::vector<Transform*>& SiblingsOf(Transform* t) { return t->parent_ ? t->parent_->children_ : roots; }
    void Unlink(Transform* t) {
        // A sibling list holds each object once; the newest children are found first.
        auto& list = SiblingsOf(t);
        auto it = std::find(list.rbegin(), list.rend(), t);
        // A reverse iterator's base is one element further on. For C in [A, B, C], next(it).base()
        // points at C itself.
        if (it != list.rend()) list.erase(std::next(it).base());
        // The transform is now in no list, though a null parent_ reads as a root. The caller must
        // link it again unless it is being destroyed.
        t->parent_ = nullptr;
    }

    void Collect(GameObject* go, std::vector<GameObject*>& out) {
        out.push_back(go);
        for (Transform* t : go->transform_.children_) Collect(t->gameObject(), out);
    }

    // Runs the callbacks of a whole tree, then marks it dead and parks its memory in deadObjects.
    // Within one round, all OnDisable calls come before the first OnDestroy, so an OnDestroy finds
    // the round's other components already disabled.
    void DestroyObjectNow(GameObject* go) {
        if (!go || go->destroying_ || !go->Alive()) return;
        // Callbacks may add children to the dying tree; keep collecting until none is new.
        std::vector<GameObject*> done;
        for (;;) {
            std::vector<GameObject*> tree;
            Collect(go, tree);
            std::vector<Handle<GameObject>> fresh;
            for (GameObject* o : tree)
                if (!o->destroying_) fresh.emplace_back(o);
            if (fresh.empty()) break;
            // The whole batch is marked before any callback, so destroying one of these objects
            // again from a callback returns at once.
            for (auto& o : fresh) o->destroying_ = true;
            for (auto& o : fresh)
                for (auto& c : ComponentsOf(o.Get()))
                    if (c) Deactivate(c.Get());
            for (auto& o : fresh)
                for (auto& c : ComponentsOf(o.Get()))
                    if (c) {
                        routinedetail::StopOwnedBy(c.Get());
                        // A component that had no Awake, for instance on an object that was never
                        // active, gets no OnDestroy either.
                        if (c->awoken_) Call(c.Get(), &Component::OnDestroy, "OnDestroy");
                    }
            for (auto& o : fresh)
                if (o) done.push_back(o.Get());
        }
        for (GameObject* o : done) {
            Transform* p = o->transform_.parent_;
            // Children whose parent dies too stay linked inside the dead tree. The root is cut
            // off, as is an object that a callback moved out from under a dying parent.
            if (o == go || !p || !p->gameObject_->destroying_) Unlink(&o->transform_);
        }
        for (GameObject* o : done) {
            for (auto& c : o->components_) {
                // Stopped a second time, because OnDestroy may have started a routine while its
                // owner still counted as alive.
                routinedetail::StopOwnedBy(c.get());
                Unregister(c.get());
                c->Life()->alive = false;
            }
            o->Life()->alive = false;
            o->transform_.Life()->alive = false;
        }
        // Free the whole tree later in the frame, so code still on the stack keeps valid memory.
        for (GameObject* o : done) {
            const std::size_t i = o->ownedAt_;
            if (i >= objects.size() || objects[i].get() != o) continue;
            deadObjects.push_back(std::move(objects[i]));
            // With five objects and i at 1, the object in slot 4 moves to slot 1, its ownedAt_
            // becomes 1 and the last slot is dropped. When the dying object is itself last, there
            // is nothing to move.
            if (i + 1 != objects.size()) {
                objects[i] = std::move(objects.back());
                objects[i]->ownedAt_ = i;
            }
            objects.pop_back();
        }
    }

    void DestroyComponentNow(Component* c) {
        if (!c || c->destroying_ || !c->Alive()) return;
        Handle<Component> h(c);
        // Marked first, so a callback that destroys the same component again returns at the check
        // above.
        c->destroying_ = true;
        Deactivate(c);
        routinedetail::StopOwnedBy(c);
        if (c->awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
        if (!h) return;  // its object went with it
        routinedetail::StopOwnedBy(c);
        Unregister(c);
        c->Life()->alive = false;
        auto& list = c->gameObject_->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                // Moves ownership out of the object but keeps the memory until FreeDead, as the
                // component's own method may still be running.
                deadComponents.push_back(std::move(*it));
                list.erase(it);
                break;
            }
    }

    void RequestDestroy(GameObject* go) {
        // The pending flag keeps an object from being queued twice, however often its destruction
        // is requested in a frame.
        if (!go || go->pendingDestroy_ || go->destroying_) return;
        go->pendingDestroy_ = true;
        pendingObjects.emplace_back(go);
    }
    void RequestDestroy(Component* c) {
        if (!c || c->pendingDestroy_ || c->destroying_) return;
        c->pendingDestroy_ = true;
        pendingComponents.emplace_back(c);
    }

    // Activates what the build held back, after all its objects exist, so an Awake can find
    // objects that were built later than its own.
    void EndBuild() {
        while (!deferred.empty()) {
            // Taken out of the member first, since an Awake may open a build of its own, which
            // fills and empties deferred again.
            auto batch = std::move(deferred);
            deferred.clear();
            // Components on inactive objects are dropped here without harm: PropagateActive wakes
            // them when their object becomes active. One queued twice is activated once, thanks to
            // its flags.
            for (auto& h : batch)
                if (h && !h->destroying_ && h->gameObject_->activeInHierarchy()) Activate(h.Get());
        }
    }

    // Frame passes.
    void RunStarts() {
        // Those made during the pass wait for the next one; those not ready yet (inactive) stay.
        const std::size_t n = unstarted.size();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = unstarted[i].Get();
            if (!c || c->started_) continue;
            if (c->awoken_ && c->isActiveAndEnabled()) {
                // Set before the call, so a Start that throws is not tried again and the component
                // still receives its updates.
                c->started_ = true;
                Call(c, &Component::Start, "Start");
            } else {
                unstarted[kept++] = unstarted[i];
            }
        }
        // Removes the slots between those kept and those added during the pass. With [A, B, C], B
        // inactive and D added by A's Start, B moves to slot 0 and slots 1 and 2 go, leaving [B,
        // D].
        unstarted.erase(unstarted.begin() + static_cast<std::ptrdiff_t>(kept), unstarted.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void RunFixedUpdates() {
        const std::size_t n = fixedUpdaters.size();
        bool gone = false;
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdaters[i].Get();
            if (!c) {
                gone = true;
                continue;
            }
            if (c->started_ && c->isActiveAndEnabled()) Call(c, &Component::FixedUpdate, "FixedUpdate");
        }
        // Dead handles are removed after the loop, because erasing during it would shift entries
        // not yet visited.
        if (gone) std::erase_if(fixedUpdaters, [](const Handle<Component>& h) { return !h; });
    }
    void RunPass(void (Component::*fn)(), std::uint8_t call, const char* what) {
        std::size_t n = components.size();
        // Components attached during the pass lie beyond n and wait for the next one. The second
        // bound guards against a list that has become shorter.
        for (std::size_t i = 0; i < n && i < components.size(); ++i) {
            if (!(frameCalls[i] & call)) continue;
            Component* c = components[i];
            // Tested at its turn, not up front, so a component disabled or destroyed earlier in
            // this pass is skipped.
            if (c && c->started_ && c->isActiveAndEnabled()) Call(c, fn, what);
        }
    }
    void FlushDestroy() {
        // Repeats until both queues stay empty, as OnDisable and OnDestroy may request further
        // destruction. Each queue is moved out before it is walked, so new requests go into a
        // fresh one.
        while (!pendingObjects.empty() || !pendingComponents.empty()) {
            auto comps = std::move(pendingComponents);
            pendingComponents.clear();
            for (auto& c : comps)
                if (c) DestroyComponentNow(c.Get());
            auto objs = std::move(pendingObjects);
            pendingObjects.clear();
            for (auto& o : objs)
                if (o) DestroyObjectNow(o.Get());
        }
    }
    void FreeDead() {
        // Destructors of freed objects must not find themselves in any list.
        auto objs = std::move(deadObjects);
        auto comps = std::move(deadComponents);
        deadObjects.clear();
        deadComponents.clear();
        // Components go before objects, so one removed on its own is freed before the object it
        // belonged to.
        comps.clear();
        objs.clear();
        // Closing the gaps changes indexes, so this must not run inside a pass over components.
        Compact();
    }
    void DestroyAll() {
        // Callbacks may create new roots while the old ones die. The limit of 8 rounds keeps one
        // that does so each time from looping forever. Objects kept across loads are destroyed
        // here as well.
        for (int guard = 0; guard < 8 && !roots.empty(); ++guard) {
            auto top = roots;
            std::vector<Handle<GameObject>> handles;
            for (Transform* t : top) handles.emplace_back(t->gameObject());
            for (auto& h : handles)
                if (h) DestroyObjectNow(h.Get());
        }
        pendingObjects.clear();
        pendingComponents.clear();
        deferred.clear();
        FreeDead();
    }
};

namespace scenedetail {
// The list contains nullptr where a component was removed since the last FreeDestroyed, so callers
// must skip those entries.
const std::vector<Component*>& AllComponents() {
    return SceneRuntime::Get().components;
}
void RunStarts() {
    SceneRuntime::Get().RunStarts();
}
void RunFixedUpdate() {
    SceneRuntime::Get().RunFixedUpdates();
}
void RunUpdate() {
    SceneRuntime::Get().RunPass(&Component::Update, kFrameUpdate, "Update");
}
void RunLateUpdate() {
    SceneRuntime::Get().RunPass(&Component::LateUpdate, kFrameLateUpdate, "LateUpdate");
}
void FlushDestroy() {
    SceneRuntime::Get().FlushDestroy();
}
void FreeDestroyed() {
    SceneRuntime::Get().FreeDead();
}
void DestroyAll() {
    SceneRuntime::Get().DestroyAll();
}
std::size_t ObjectCount() {
    // Counts inactive objects too, but not destroyed ones still waiting to be freed.
    return SceneRuntime::Get().objects.size();
}
}  // namespace scenedetail

SceneObject::~SceneObject() {
    // Covers objects deleted without passing through the destroy functions, so that whoever shares
    // the token sees them as dead.
    life_->alive = false;
}

// ---- Transform ----

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts a transform as its own child, so this also refuses making it its own
    // parent. A cycle would make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        LogError("SetParent refused: \"", gameObject_->name, "\" cannot go under its own child \"",
            newParent->gameObject()->name, "\"");
        return;
    }
    auto& rt = SceneRuntime::Get();
    bool wasActive = gameObject_->activeInHierarchy();
    // The world values depend on the old parent, so they are read before Unlink clears it.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    rt.Unlink(this);
    parent_ = newParent;
    rt.SiblingsOf(this).push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5. On an axis
        // where the parent's scale is 0 the world value is stored unchanged.
        localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    // Callbacks come last, when the lists and the placement are final, and only if the move
    // changed the effective active state.
    bool nowActive = gameObject_->activeInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive)
            rt.PropagateActive(gameObject_);
        else
            rt.PropagateInactive(gameObject_);
    }
}

// Moves many objects at once and keeps their local values, so their world placement may change.
// They are appended to the new parent in the order given.
void Transform::SetParentOfAll(const std::vector<Transform*>& objects, Transform* newParent) {
    auto& rt = SceneRuntime::Get();
    std::unordered_set<Transform*> moving;
    std::vector<std::vector<Transform*>*> lists;
    std::vector<std::pair<Transform*, bool>> moved;
    for (Transform* t : objects) {
        // The insert comes last in this test, so moving holds just the accepted ones; it also
        // drops duplicates.
        if (!t || t->parent_ == newParent || (newParent && newParent->IsChildOf(t)) || !moving.insert(t).second)
            continue;
        auto* list = &rt.SiblingsOf(t);
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
        moved.emplace_back(t, t->gameObject_->activeInHierarchy());
    }
    // One pass over each old sibling list, however many leave it.
    for (auto* list : lists) std::erase_if(*list, [&](Transform* t) { return moving.count(t) != 0; });
    for (auto& [t, wasActive] : moved) {
        t->parent_ = newParent;
        rt.SiblingsOf(t).push_back(t);
    }
    // A separate loop, so that the callbacks see the whole group under its new parent rather than
    // half moved.
    for (auto& [t, wasActive] : moved) {
        const bool nowActive = t->gameObject_->activeInHierarchy();
        if (wasActive == nowActive) continue;
        if (nowActive)
            rt.PropagateActive(t->gameObject_);
        else
            rt.PropagateInactive(t->gameObject_);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Child index " + std::to_string(index) + " of \"" + gameObject_->name +
                                "\" is out of range");
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    auto& list = SceneRuntime::Get().SiblingsOf(const_cast<Transform*>(this));
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SceneRuntime::Get().SiblingsOf(this);
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the removal: moving A in [A, B, C] to index 5 clamps to 2 and gives [B, C, A],
    // while index 1 gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SceneRuntime::Get().SiblingsOf(this).size()));
}

// Follows child names step by step, inactive children included, and takes the first match at each
// level without going back to try another. Empty parts are skipped, so "/a//b" equals "a/b"; an
// empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// Counts the transform itself as well as its ancestors, and gives false for a null ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}
void Transform::SetPosition(Vector3 p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}
Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}
void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // world one, in that order.
    localRotation = parent_ ? parent_->rotation().Inverse() * q : q;
}
Vector3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent it
    // can differ from what localToWorldMatrix does.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
Vector3 Transform::TransformPoint(Vector3 p) const {
    return localToWorldMatrix().MultiplyPoint(p);
}
// Undoes the ancestors first, then this transform's position, rotation and scale. With position
// (1,0,0), scale 2 and no rotation, (5,0,0) becomes (2,0,0). An axis scaled to 0 cannot be
// reversed and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 r = localRotation.Inverse() * (q - localPosition);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(r.z, localScale.z)};
}

// ---- Component ----

Component::~Component() {
    // Does nothing after a regular destruction; it matters for a component deleted while still
    // registered.
    SceneRuntime::Get().Unregister(this);
}

Transform* Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject_ || destroying_) return;
    auto& rt = SceneRuntime::Get();
    if (value) {
        // A component still waiting for its Awake just keeps the flag; Activate reads it when its
        // turn comes.
        if (awoken_ && gameObject_->activeInHierarchy()) rt.Activate(this);
    } else {
        rt.Deactivate(this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return routinedetail::Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
    routinedetail::Stop(routine);
}

void Component::StopAllCoroutines() {
    routinedetail::StopOwnedBy(this);
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() = default;

Handle<GameObject> GameObject::Create(std::string name, Transform* parent) {
    auto& rt = SceneRuntime::Get();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // Must match the slot filled by the next line, since DestroyObjectNow uses it to find the
    // owning pointer without a search.
    go->ownedAt_ = rt.objects.size();
    rt.objects.push_back(std::move(owned));
    // The parent is set first, because SiblingsOf picks the list to join from it.
    go->transform_.parent_ = parent;
    rt.SiblingsOf(&go->transform_).push_back(&go->transform_);
    return Handle<GameObject>(go);
}

// Worked out by walking up the parents on each call; nothing is cached, so a change to any
// ancestor takes effect at once.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go;
         go = go->transform_.parent_ ? go->transform_.parent_->gameObject_ : nullptr)
        if (!go->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroying_) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    bool now = activeInHierarchy();
    // Under an inactive parent the flag changes but the effective state does not, so no callbacks
    // run.
    if (was == now) return;
    Engine::NoteMotion();  // an object shown or hidden changes the picture
    auto& rt = SceneRuntime::Get();
    if (now)
        rt.PropagateActive(this);
    else
        rt.PropagateInactive(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    auto& rt = SceneRuntime::Get();
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Registered before Activate, so an Awake that destroys its own component finds it in the
    // lists it must leave.
    rt.Register(raw);
    if (activeInHierarchy() && !destroying_) rt.Activate(raw);  // waits while a build is under way
}

// A name with a slash is a path from the roots, one without is searched at any depth: "/A" matches
// just a root, "A" also a nested object. Both forms skip inactive objects.
Handle<GameObject> GameObject::Find(std::string_view nameOrPath) {
    auto& rt = SceneRuntime::Get();
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        std::size_t slash = path.find('/');
        std::string_view top = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Transform* r : rt.roots) {
            if (r->gameObject()->name != top || !r->gameObject()->activeSelf_) continue;
            Transform* t = rest.empty() ? r : r->Find(rest);
            // If the path fails or ends at an inactive object, the next root of the same name is
            // tried.
            if (t && t->gameObject()->activeInHierarchy()) return Handle<GameObject>(t->gameObject());
        }
        return {};
    }
    // Depth first through active objects, in sibling order.
    std::vector<Transform*> stack(rt.roots.rbegin(), rt.roots.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (!go->activeSelf_ || go->destroying_) continue;
        if (go->name == nameOrPath) return Handle<GameObject>(go);
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    return {};
}

// ---- free functions ----

void Destroy(GameObject* go) {
    // The object stays alive and usable until FlushDestroy handles the queue.
    SceneRuntime::Get().RequestDestroy(go);
}
void Destroy(Component* c) {
    SceneRuntime::Get().RequestDestroy(c);
}

void DestroyImmediate(GameObject* go) {
    // Callbacks run before this returns and handles then read as empty, but the memory remains
    // until FreeDestroyed.
    SceneRuntime::Get().DestroyObjectNow(go);
}
void DestroyImmediate(Component* c) {
    SceneRuntime::Get().DestroyComponentNow(c);
}

void DontDestroyOnLoad(GameObject* go) {
    // The mark goes on the root, since LoadScene tests just the roots; the whole tree around the
    // object is therefore kept.
    if (go) go->transform()->root()->gameObject()->keepAcrossLoads_ = true;
}

void LoadScene(const std::function<void()>& build) {
    auto& rt = SceneRuntime::Get();
    std::vector<Handle<GameObject>> leaving;
    for (Transform* t : rt.roots)
        if (!t->gameObject()->keptAcrossLoads()) leaving.emplace_back(t->gameObject());
    // Works from collected handles, because each destruction changes the list of roots.
    for (auto& h : leaving) DestroyImmediate(h);
    // Opened after the old scene has gone, so its OnDestroy calls are over before the new objects
    // get their Awake at the end of this scope.
    SceneBuild scope;
    if (build) build();
}

SceneBuild::SceneBuild() {
    ++SceneRuntime::Get().buildDepth;
}
SceneBuild::~SceneBuild() {
    auto& rt = SceneRuntime::Get();
    // Builds nest: an Instantiate inside a LoadScene takes the depth from 2 to 1 and runs nothing,
    // and the outermost scope wakes everything.
    if (--rt.buildDepth == 0) rt.EndBuild();
}

void RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    // A second registration under the same path replaces the first.
    SceneRuntime::Get().templates[path] = std::move(builder);
}

bool HasTemplate(const std::string& path) {
    // Does not ask the fallback, so Instantiate may succeed for a path that gives false here.
    return SceneRuntime::Get().templates.count(path) > 0;
}

void SetTemplateFallback(std::function<Handle<GameObject>(const std::string& path)> fallback) {
    SceneRuntime::Get().templateFallback = std::move(fallback);
}

Handle<GameObject> Instantiate(const std::string& path, Transform* parent) {
    auto& rt = SceneRuntime::Get();
    auto it = rt.templates.find(path);
    Handle<GameObject> root;
    {
        // The scope closes after the parent is set, so each Awake sees the object in its final
        // place.
        SceneBuild scope;
        if (it != rt.templates.end())
            root = it->second();
        else if (rt.templateFallback)
            root = rt.templateFallback(path);
        if (!root) throw TemplateNotFound(path);
        // Keeps the template's local position, rotation and scale relative to the new parent.
        if (parent) root->transform()->SetParent(parent, false);
    }
    // May be empty when no outer build is open, as an Awake that ran at the end of the scope can
    // have destroyed the object.
    return root;
}

// Returns a copy, inactive roots included, so the caller may create or destroy objects while
// walking it.
std::vector<Handle<GameObject>> RootObjects() {
    std::vector<Handle<GameObject>> out;
    for (Transform* t : SceneRuntime::Get().roots) out.emplace_back(t->gameObject());
    return out;
}
