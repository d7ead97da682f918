#pragma once
// The scene graph: game objects with a transform and components, their life cycle, handles,
// object templates by resource path and frame-spanning routines (routine.h).
//
// A manager component:
//
//   class UIManager : public Component {
//    public:
//     static inline Handle<UIManager> Instance;
//     void Awake() override {
//       TakeSingleton(Instance, this);   // a second copy destroys its own object (at frame end)
//       ...                              // the rest of Awake still runs on that copy
//     }
//   };
//   Handle<GameObject> go = GameObject::Create("UIManager");
//   go->AddComponent<UIManager>();       // Awake and OnEnable run now (the object is active)
//
// A routine:   StartCoroutine(Fade(0.5f));  // its first step runs inside this call
//              RoutineHandle r = StartCoroutine(...);  StopCoroutine(r);
//
// Handles: keep Handle<T>, never raw pointers, in fields, lambdas and routines. A handle reads as
// none once its object is destroyed; using it then throws MissingObjectError. Raw pointers that
// the API returns (gameObject(), transform(), GetChild) are for use on the spot.
//
// Frame order (engine.h): main-thread queue, FixedUpdate steps, Start, Update, routines, LateUpdate,
// drawing, end-of-frame routines, then the objects given to Destroy are destroyed.
// Awake runs when a component is added to an active object (or when its object first becomes
// active); while a SceneBuild or Instantiate is under way, Awake and OnEnable wait until the whole
// tree is built, so builders can wire references first. Start runs before the first Update or
// FixedUpdate of a component that is active and enabled at that point.
//
// Templates: RegisterTemplate("UI/Alert Modal Window", builder) from an explicit registration
// function (static registrars in a library can be dropped by the linker).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/render/math.h"
#include "platform/core/routine.h"

class GameObject;
class Transform;
class Component;

struct LifeToken {
    bool alive = true;
};

class MissingObjectError : public std::logic_error {
  public:
    MissingObjectError() : std::logic_error("The object behind this handle has been destroyed") {}
};

// Base of everything a handle can point at.
class SceneObject {
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    virtual ~SceneObject();
    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    bool Alive() const { return life_->alive; }

  protected:
    SceneObject() : life_(std::make_shared<LifeToken>()) {}

  private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // T may also be an interface that scene components implement.
    Handle(T* p) : ptr_(p) {
        if (!p) return;
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            life_ = p->Life();
        } else {
            static_assert(std::is_polymorphic_v<T>,
                          "a handle points at a scene object or an interface of one");
            if (auto* so = dynamic_cast<const SceneObject*>(p)) life_ = so->Life();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : ptr_(other.Get()) {
        if (ptr_) life_ = other.life_;
    }

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

  private:
    template <class U>
    friend class Handle;
    T* Checked() const {
        if (T* p = Get()) return p;
        throw MissingObjectError();
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

class Transform final : public SceneObject {
  public:
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};

    GameObject* gameObject() const { return gameObject_; }
    Transform* parent() const { return parent_; }
    Transform* root();
    // Moves this object under `parent` (nullptr: to the top level), as the last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // SetParent(parent, false) for each object, in order, removing them from their old parents in
    // one pass: many children leave a large parent at the cost of one.
    static void SetParentOfAll(const std::vector<Transform*>& objects, Transform* parent);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // throws std::out_of_range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name or by path of names ("Content/Row 1"), inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 lossyScale() const;
    Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { localRotation = Quaternion::Euler(deg); }
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    Matrix4x4 localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;

  private:
    friend class GameObject;
    friend struct SceneRuntime;
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class Component : public SceneObject {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    Handle<T> GetComponent() const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& routine);
    void StopAllCoroutines();

    // Life cycle. Each runs at most once per occasion; exceptions are logged, never passed on.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend struct SceneRuntime;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without its OnDisable yet
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    std::size_t registryIndex_ = 0;
    // Which of Start, Update, FixedUpdate, LateUpdate the component's class overrides (FrameCall bits):
    // the frame passes skip a component that has none of them to run.
    std::uint8_t frameCalls_ = 0xFF;
};

enum FrameCall : std::uint8_t { kFrameStart = 1, kFrameUpdate = 2, kFrameFixedUpdate = 4, kFrameLateUpdate = 8 };

// The frame calls class T overrides: a member T inherits unchanged from Component has Component's type.
template <class T>
constexpr std::uint8_t FrameCallsOf() {
    using Base = void (Component::*)();
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Base>) m |= kFrameStart;
    if constexpr (!std::is_same_v<decltype(&T::Update), Base>) m |= kFrameUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) m |= kFrameFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) m |= kFrameLateUpdate;
    return m;
}

class GameObject final : public SceneObject {
  public:
    // A new active object at the top level or under `parent`.
    static Handle<GameObject> Create(std::string name = "GameObject", Transform* parent = nullptr);
    // An active object by name, or by path of names from a top-level object ("Canvas/Panel").
    static Handle<GameObject> Find(std::string_view nameOrPath);

    ~GameObject() override;

    std::string name;
    int layer = 0;
    std::string tag = "Untagged";

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    template <class T, class... Args>
    Handle<T> AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->frameCalls_ = FrameCallsOf<T>();
        Attach(std::move(owned));
        return Handle<T>(raw);
    }
    template <class T>
    Handle<T> GetComponent() const {
        return Handle<T>(FindComponent<T>());
    }
    // As GetComponent, without a handle: for loops over many objects that keep no reference.
    template <class T>
    T* FindComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroying_) return p;
        return nullptr;
    }
    template <class T>
    std::vector<Handle<T>> GetComponents() const {
        std::vector<Handle<T>> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroying_) out.emplace_back(p);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    Handle<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return {};
        if (auto h = GetComponent<T>()) return h;
        for (Transform* child : transform_.children())
            if (auto h = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return h;
        return {};
    }
    template <class T>
    std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Handle<T>> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    Handle<T> GetComponentInParent() const {
        for (const GameObject* go = this; go;
             go = go->transform_.parent() ? go->transform_.parent()->gameObject() : nullptr)
            if (auto h = go->GetComponent<T>()) return h;
        return {};
    }
    std::size_t componentCount() const { return components_.size(); }

  private:
    friend class Transform;
    friend class Component;
    friend struct SceneRuntime;
    friend void DontDestroyOnLoad(GameObject* go);
    explicit GameObject(std::string n);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<Handle<T>>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        auto mine = GetComponents<T>();
        out.insert(out.end(), mine.begin(), mine.end());
        for (Transform* child : transform_.children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t ownedAt_ = 0;  // the place in the scene's list of objects
    bool activeSelf_ = true;
    bool keepAcrossLoads_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
};

template <class T>
Handle<T> Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Destroy takes effect at the end of the current frame; the object still answers until then.
void Destroy(GameObject* go);
void Destroy(Component* c);
// At once: OnDisable and OnDestroy run, the object leaves the scene and its handles read none.
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);
template <class T>
void Destroy(const Handle<T>& h) {
    if (T* p = h.Get()) Destroy(p);
}
template <class T>
void DestroyImmediate(const Handle<T>& h) {
    if (T* p = h.Get()) DestroyImmediate(p);
}

// Keeps a top-level object (or the top of the tree it is in) when another scene is loaded.
void DontDestroyOnLoad(GameObject* go);
// Destroys every top-level object not kept across loads, then runs `build` as one SceneBuild.
void LoadScene(const std::function<void()>& build);

// The singleton step of a manager's Awake: the first copy becomes `instance` and is kept across
// scene loads; a later copy destroys its own object. True when `self` is the instance.
template <class T>
bool TakeSingleton(Handle<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        Destroy(self->gameObject());
        return false;
    }
    instance = Handle<T>(self);
    DontDestroyOnLoad(self->gameObject());
    return true;
}

// While one lives, Awake and OnEnable of new components wait; they run, in creation order,
// when the outermost one ends.
class SceneBuild {
  public:
    SceneBuild();
    ~SceneBuild();
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;
};

// Object templates by resource path.
using TemplateBuilder = std::function<Handle<GameObject>()>;
class TemplateNotFound : public std::runtime_error {
  public:
    explicit TemplateNotFound(const std::string& path)
        : std::runtime_error("No object template at resource path \"" + path + "\""), path_(path) {}
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
void RegisterTemplate(const std::string& path, TemplateBuilder builder);
bool HasTemplate(const std::string& path);
// Asked for paths that have no registered builder (the data-driven template reader); returns
// none when it has no such template either.
void SetTemplateFallback(std::function<Handle<GameObject>(const std::string& path)> fallback);
// Builds the template, puts it under `parent` keeping its local placement, then runs Awake.
// Throws TemplateNotFound for an unknown path.
Handle<GameObject> Instantiate(const std::string& path, Transform* parent = nullptr);

// The first live component of type T in the scene, active ones only unless asked.
template <class T>
Handle<T> FindObjectOfType(bool includeInactive = false);

// Every top-level object in order (a snapshot).
std::vector<Handle<GameObject>> RootObjects();

namespace scenedetail {
const std::vector<Component*>& AllComponents();  // may hold nullptr for removed entries
}

template <class T>
Handle<T> FindObjectOfType(bool includeInactive) {
    for (Component* c : scenedetail::AllComponents())
        if (auto* p = dynamic_cast<T*>(c); p && (includeInactive || c->isActiveAndEnabled()))
            return Handle<T>(p);
    return {};
}
